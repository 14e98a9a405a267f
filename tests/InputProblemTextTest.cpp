// The Italian texts of refused values and of the core's errors: the
// worksheet's warnings quote the caption and what was typed, the batch's
// reasons are short, and the core's typed errors read as they always did.

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "analysis/AnalysisErrors.h"
#include "analysis/CaseCore.h"
#include "distrib/ArgumentError.h"
#include "wording/ErrorText.h"
#include "wording/InputProblemText.h"

#include "tests/Expectations.h"
#include "worksheet/Configuration.h"

namespace {

// The warning the worksheet shows for these four texts.
std::string worksheetWarning(const std::array<std::string, 4>& texts, const std::string& separator = ".") {
    // The texts stand in the order mean, standard deviation, size, score; the problem's field
    // index picks the caption from the same order.
    const CaseCheck check = checkCaseInputs(texts, WorksheetGrammar{});
    // A plain word stands for "no problem", so that accepted inputs fit in the same table as the
    // warnings.
    if (!check.problem) return "accepted";
    return worksheetProblemText(*check.problem, fieldCaptions[check.problem->field], separator);
}

TEST(InputProblemText, TheWorksheetQuotesTheCaptionAndWhatWasTyped) {
    struct Case {
        std::array<std::string, 4> texts;
        std::string warning;
    };
    // Each refused row has one wrong field, so the table does not settle which problem is reported
    // first. Missing or non-numeric input is quoted as typed, while a number out of range is shown
    // as parsed, with three decimals: "-1.5" becomes -1.500 and "2" becomes 2.000. A size must be
    // whole, above 2 and at most 2147483647; one more gets the same warning as 3.5, and "10."
    // counts as the whole number 10.
    const Case cases[] = {
        {{"", "10", "20", "65"},
         "Errore di input\r\r(  Media del campione di controllo :  )\r\rI dati non sono stati inseriti in questo campo."},
        {{"50", "1.2.3", "20", "65"},
         "Errore di input\r(  Deviazione standard del campione di controllo :  1.2.3  )\r\rInserire solo dati numerici."},
        {{"50", "10", "20", "5-"},
         "Errore di input\r(  Punteggio del soggetto :  5-  )\r\rInserire solo dati numerici."},
        {{"50", "10", "abc", "65"},
         "Errore di input\r(  Numerosità del campione di controllo:  abc  )\r\rInserire solo dati numerici."},
        {{"50", "0", "20", "65"},
         "Errore di input\r(  Deviazione standard del campione di controllo :  0.000  )\r"
         "Le deviazioni standard devono avere un valore positivo."},
        {{"50", "-1.5", "20", "65"},
         "Errore di input\r(  Deviazione standard del campione di controllo :  -1.500  )\r"
         "Le deviazioni standard devono avere un valore positivo."},
        {{"50", "10", "2", "65"},
         "Errore di input\r(  Numerosità del campione di controllo:  2.000  )\r"
         "Il calore per la numerosità del campione deve essere un numero intero maggiore di 2."},
        {{"50", "10", "3.5", "65"},
         "Errore di input\r(  Numerosità del campione di controllo:  3.500  )\r"
         "Il calore per la numerosità del campione deve essere un numero intero maggiore di 2."},
        {{"50", "10", "2147483648", "65"},
         "Errore di input\r(  Numerosità del campione di controllo:  2147483648.000  )\r"
         "Il calore per la numerosità del campione deve essere un numero intero maggiore di 2."},
        {{"50", "10", "10.", "65"}, "accepted"},
        {{"50", "10", "2147483647", "65"}, "accepted"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.texts[0] + " " + c.texts[1] + " " + c.texts[2] + " " + c.texts[3]);
        EXPECT_EQ(worksheetWarning(c.texts), c.warning);
    }
}

TEST(InputProblemText, TheWorksheetsNumbersTakeTheSeparatorGiven) {
    // The separator changes only how the number is shown: the typed text still uses a point. The
    // blanks and the bracket in the searched text make sure that the whole number matches, not a
    // part of it.
    EXPECT_NE(worksheetWarning({"50", "-1.5", "20", "65"}, ",").find("  -1,500  )"), std::string::npos);
    EXPECT_NE(worksheetWarning({"50", "10", "3.5", "65"}, ",").find("  3,500  )"), std::string::npos);
}

TEST(InputProblemText, TheShortReasonsNameWhatIsWrong) {
    using Kind = CaseInputProblem::Kind;
    struct Case {
        Kind kind;
        std::string text;
        std::string reason;
    };
    // An ambiguous mark is answered with both readings, built from the text: in "1.100" the point
    // may separate thousands, giving 1100, or decimals, giving 1,1 with the trailing zeros
    // dropped. The sign stays in both readings of "-12.500". The reasons for a missing value, a
    // deviation and a size do not quote the text.
    const Case cases[] = {
        {Kind::Missing, "", "valore mancante"},
        {Kind::NotANumber, "6 5", "non è un numero: \"6 5\""},
        {Kind::OutOfRange, "1e999", "numero fuori dall'intervallo rappresentabile: \"1e999\""},
        {Kind::NotPositive, "0", "la deviazione standard deve avere un valore positivo"},
        {Kind::NotASize, "2,5", "la numerosità del campione deve essere un numero intero maggiore di 2"},
        {Kind::AmbiguousMark, "1.100", "\"1.100\" si legge in due modi: scrivere 1100 oppure 1,1"},
        {Kind::AmbiguousMark, "-12.500", "\"-12.500\" si legge in due modi: scrivere -12500 oppure -12,5"},
    };
    // The second and fourth members are the same in all rows, so the reasons can differ only
    // through the kind and the text.
    for (const Case& c : cases) EXPECT_EQ(problemText({c.kind, 1, c.text, 0}), c.reason);
}

TEST(ErrorText, TheCoresErrorsReadInItalianWithTheSeparatorGiven) {
    struct Case {
        // An exception_ptr keeps the concrete type of the error; a std::exception held by value
        // would be sliced and lose the identifier, kind or stage that the wording depends on.
        std::exception_ptr error;
        std::string text;
    };
    // The second argument of ArgumentError is the limit quoted in the text, written without
    // needless decimals: 2147483647 and 0,5. The last row is an ordinary runtime_error, whose own
    // message must pass through unchanged.
    const Case cases[] = {
        {std::make_exception_ptr(ArgumentError(1303, 2147483647.0L)),
         "Parametro non valido: deve essere minore di 2147483647"},
        {std::make_exception_ptr(ArgumentError(1315, 0.5L)),
         "Probabilità non valida: deve essere minore o uguale a 0,5"},
        {std::make_exception_ptr(ArgumentError(1362)), "La distribuzione non ha media"},
        {std::make_exception_ptr(MathError(MathError::Kind::Overflow)),
         "Superamento della capacità numerica in virgola mobile"},
        {std::make_exception_ptr(MathError(MathError::Kind::InvalidOperation)),
         "Operazione in virgola mobile non valida"},
        {std::make_exception_ptr(NoncentralitySearchError(NoncentralitySearchError::Stage::Bracket, 100)),
         "La ricerca della non centralità non trova un intervallo dopo 100 passi"},
        {std::make_exception_ptr(NoncentralitySearchError(NoncentralitySearchError::Stage::Convergence, 400)),
         "La ricerca della non centralità non converge dopo 400 passi"},
        {std::make_exception_ptr(SampleTooSmallError()), "Il campione di controllo deve avere almeno 2 soggetti"},
        {std::make_exception_ptr(NonFiniteResultError()), "il calcolo non ha dato un valore finito"},
        {std::make_exception_ptr(std::runtime_error("Impossibile aprire il file")), "Impossibile aprire il file"},
    };
    for (const Case& c : cases) {
        try {
            // Rethrowing and catching by reference hands errorText the original object, as a
            // caller's catch block would.
            std::rethrow_exception(c.error);
        } catch (const std::exception& e) {
            // Only the row with the limit 0.5 shows the effect of the comma; the other texts hold
            // no fraction.
            EXPECT_EQ(errorText(e, ","), c.text);
        }
    }
}

TEST(ErrorText, TheCoreItselfSaysNothingInItalian) {
    // What the core raises carries no user text: the words are the front
    // ends' to choose.
    EXPECT_EQ(std::string(ArgumentError(1301, 0).what()).find("valido"), std::string::npos);
    // The searched words come from the Italian texts: "valido" from those for refused parameters,
    // "virgola" from "virgola mobile" in those for arithmetic errors. Finding one in what() would
    // mean that user wording had moved into the core.
    EXPECT_EQ(std::string(MathError(MathError::Kind::DivisionByZero).what()).find("virgola"), std::string::npos);
}

}  // namespace
