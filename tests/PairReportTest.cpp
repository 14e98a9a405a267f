// The comparison's report: each number with its meaning, the difference as
// tested, the verdict with its reasons, in the user's decimal separator.

#include <gtest/gtest.h>

#include <string>

#include "tests/Expectations.h"
#include "text/TextFormat.h"
#include "wording/PairReport.h"

namespace {

// Scores the inputs, writes the report into an empty LineVector and joins its lines. A newline
// follows each line, the last one too, and the width check in NumbersTakeTheSeparatorGiven needs
// that: it cuts a line only where it finds its newline.
std::string reportOf(const PairInputs& inputs, const std::string& separator = ".") {
    PairReportContent content;
    content.result = scorePair(inputs);
    content.fields = {{"Numerosità del campione di controllo:", std::to_string(inputs.n)}};
    LineVector lines;
    writePairReport(lines, content, separator);
    std::string text;
    for (const std::string& line : lines.lines) text += line + "\n";
    return text;
}

}  // namespace

TEST(PairReport, TheVerdictSaysWhichConditionHeldOrFailed) {
    struct Case {
        PairInputs inputs;
        const char* verdict;
    };
    // As z scores: -2.5 and -0.13; -5 and -2.2; -3 and -0.2, where five controls and r = 0 leave
    // the difference too uncertain; -0.2 and 0.1.
    const Case cases[] = {
        {{20, 50, 10, 100, 15, 0.6, 25, 98},
         "dissociazione classica: il test X mostra un deficit, il test Y no, e la "
         "differenza tra i due test è significativa"},
        {{20, 50, 10, 50, 10, 0.5, 0, 28}, "dissociazione forte: entrambi i test mostrano un deficit e la differenza"},
        {{5, 50, 10, 50, 10, 0.0, 20, 48},
         "nessuna dissociazione: il test X mostra un deficit, ma la differenza tra i "
         "due test è non significativa"},
        {{20, 50, 10, 50, 10, 0.5, 48, 51}, "nessuna dissociazione: nessuno dei due test mostra un deficit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.verdict);
        // rfind from position 0 matches only at the start, so the opening of the verdict is held
        // and the words after it are free.
        EXPECT_EQ(verdictText(scorePair(c.inputs), ".").rfind(c.verdict, 0), 0u)
            << verdictText(scorePair(c.inputs), ".");
    }
}

TEST(PairReport, TheDifferenceIsNamedAsTested) {
    // The flags add up on one object: the last call has both set. A set flag turns the sign of its
    // own term and leaves the other.
    PairInputs inputs{20, 400, 80, 50, 10, 0.5, 800, 49};
    EXPECT_EQ(testedDifference(scorePair(inputs)), "X - Y");
    inputs.highIsDeficitX = true;
    EXPECT_EQ(testedDifference(scorePair(inputs)), "-X - Y");
    inputs.highIsDeficitY = true;
    EXPECT_EQ(testedDifference(scorePair(inputs)), "-X + Y");
}

TEST(PairReport, NumbersTakeTheSeparatorGiven) {
    // No wanted text holds a newline, so each must stand whole within one report line; a wrap that
    // splits one fails here.
    const std::string report = reportOf({20, 50, 10, 100, 15, 0.6, 25, 98}, ",");
    // The reference's values (tests/reference/pair_exact.txt), rounded.
    for (const char* line :
         {"Test X da solo (deficit se il punteggio è basso): t = -2,440, gradi di libertà = 19",
          "tra i controlli = 0,012: deficit (sotto 0,05)", "differenza X - Y: t = -1,864, gradi di libertà = 19",
          "t = -2,461, gradi di libertà = 19, probabilità a due code = 0,024", "ampiezza dell'effetto (z_DCC) = -2,65",
          " Esito: dissociazione classica"}) {
        EXPECT_NE(report.find(line), std::string::npos) << line << "\n" << report;
    }
    // The condition sets end before the body uses it. Characters are counted, since in UTF-8 an
    // accented letter takes two bytes and would make a line seem too long.
    for (std::size_t start = 0, end; (end = report.find('\n', start)) != std::string::npos; start = end + 1) {
        EXPECT_LE(characterCount(report.substr(start, end - start)), 100u);
    }
}
