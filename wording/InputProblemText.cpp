/*
 * Words one CaseInputProblem in two ways: worksheetProblemText gives a message of several lines
 * naming the field, problemText a single line without it. Both switch over the same kinds and
 * return an empty text for a kind they do not list, so a new kind needs a case in each.
 */
#include "wording/InputProblemText.h"

#include "text/TextFormat.h"

namespace {

// "1100 oppure 1,1": the two numbers a text such as 1.100 may mean.
std::string bothReadings(const std::string& text) {
    // Reads the text with the point as decimal mark, so 1.100 gives 1.1, then shows it with a
    // comma. The other reading takes the points as grouping and gives 1100.
    std::string decimal = shortestDecimal(readNumberText(text, DecimalMark::Point).value);
    for (char& c : decimal) {
        if (c == '.') c = ',';
    }
    return shortestDecimal(readNumberText(text, DecimalMark::Comma).value) + " oppure " + decimal;
}

std::string valueHead(const std::string& label, const std::string& shown) {
    // The carriage returns are the message's line breaks.
    return "Errore di input\r(  " + label + "  " + shown + "  )";
}

}  // namespace

std::string worksheetProblemText(const CaseInputProblem& problem, const std::string& label,
                                 const std::string& separator) {
    using Kind = CaseInputProblem::Kind;
    switch (problem.kind) {
    case Kind::Missing:
        return "Errore di input\r\r(  " + label + "  " + problem.text +
               ")\r\rI dati non sono stati inseriti in questo campo.";
    case Kind::NotANumber:
    // Both kinds get the same advice here; problemText tells them apart.
    case Kind::OutOfRange: return valueHead(label, problem.text) + "\r\rInserire solo dati numerici.";
    case Kind::NotPositive:
        // Shows the number as it was read, not the text typed.
        return valueHead(label, formatRegional(problem.number, 3, separator, 3)) +
               "\rLe deviazioni standard devono avere un valore positivo.";
    // The only kind worded without the field's label.
    case Kind::AmbiguousMark: return problem.text + ": scrivere " + bothReadings(problem.text);
    case Kind::NotACorrelation:
        return valueHead(label, formatRegional(problem.number, 3, separator, 3)) +
               "\rLa correlazione deve essere compresa tra -1 e 1 (esclusi).";
    case Kind::NotASize:
        return valueHead(label, formatRegional(problem.number, 3, separator, 3)) +
               "\rIl calore per la numerosità del campione deve essere un numero intero maggiore di 2.";
    }
    return {};
}

std::string problemText(const CaseInputProblem& problem) {
    using Kind = CaseInputProblem::Kind;
    switch (problem.kind) {
    case Kind::Missing: return "valore mancante";
    case Kind::NotANumber: return "non è un numero: \"" + problem.text + "\"";
    case Kind::OutOfRange: return "numero fuori dall'intervallo rappresentabile: \"" + problem.text + "\"";
    case Kind::NotPositive: return "la deviazione standard deve avere un valore positivo";
    case Kind::NotASize: return "la numerosità del campione deve essere un numero intero maggiore di 2";
    case Kind::NotACorrelation: return "la correlazione deve essere compresa tra -1 e 1 (esclusi)";
    case Kind::AmbiguousMark:
        return "\"" + problem.text + "\" si legge in due modi: scrivere " + bothReadings(problem.text);
    }
    return {};
}
