/*
 * Holds the report on a single case to its exact lines. singleCase turns typed texts into a
 * ReportContent with the statistic and its limits computed, and writeReport appends the lines to a
 * LineVector, which the tests then read by position. A line added to or taken from the report's
 * layout therefore moves the indices in several tests at once. The tests vary one thing at a time:
 * a second report, comment lines, the decimal separator, and the grid with its matrix.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/ConfidenceLimits.h"
#include "wording/Report.h"
#include "analysis/SingleCaseStatistic.h"
#include "tests/ExpectedReports.h"
#include "text/Messages.h"

#include "tests/Expectations.h"
#include "worksheet/Configuration.h"

namespace {

// Each input goes in twice: as its text, which the report repeats as typed, and as a number for
// the computation. The texts must use a decimal point even where the report is written with a
// comma, since stod in the default C locale stops at a comma.
ReportContent singleCase(const std::string& mean, const std::string& sd, const std::string& n,
                         const std::string& score) {
    ReportContent content;
    content.title = reportTitle;
    // The worksheet's own captions: the report's lines below are written out.
    content.fields = {
        {fieldCaptions[0], mean}, {fieldCaptions[1], sd}, {fieldCaptions[2], n}, {fieldCaptions[3], score}};
    const double m = std::stod(mean), s = std::stod(sd), x = std::stod(score);
    const auto size = static_cast<std::int32_t>(std::stod(n));
    content.result = singleCaseTest(m, s, size, x);
    content.limits = confidenceLimits(m, s, size, x);
    return content;
}

TEST(LabelValueLine, NamesTheValueByTheCaptionBeforeItsColon) {
    struct Case {
        std::string caption, value, line;
    };
    // The text is cut at the last colon, so "a:b" keeps its own, and blanks outside the caption
    // go. A blank before that colon stays, which is why "controllo :" gives "controllo = 50" and
    // "controllo:" gives "controllo= 10". With no colon, " = " is added.
    const Case cases[] = {
        {"Media del campione di controllo :", "50", " Media del campione di controllo = 50"},
        {"Numerosità del campione di controllo:", "10", " Numerosità del campione di controllo= 10"},
        {"  Punteggio del soggetto :  ", "65", " Punteggio del soggetto = 65"},
        {"Rapporto a:b :", "1", " Rapporto a:b = 1"},
        {"Input 5", "7", " Input 5 = 7"},
        {"", "7", "  = 7"},
    };
    for (const auto& c : cases) EXPECT_EQ(labelValueLine(c.caption, c.value), c.line) << c.caption;
}

TEST(Report, OneComputationLineByLine) {
    LineVector memo;
    writeReport(memo, singleCase("50", "10", "10", "65"), ".");
    const std::vector<std::string> expected = report50101065(reportTitle);
    EXPECT_EQ(memo.lines, expected);
}

TEST(Report, ASecondReportFollowsAHyphenLine) {
    LineVector memo;
    writeReport(memo, singleCase("50", "10", "10", "65"), ".");
    const std::size_t first = memo.lines.size();
    writeReport(memo, singleCase("100", "15", "20", "70"), ".");
    ASSERT_EQ(memo.lines.size(), 2 * first + 1);
    EXPECT_EQ(memo.lines[first], std::string(36, '-'));
    EXPECT_EQ(memo.lines[first + 1], "");
    // (70 - 100) / (15 * sqrt(21/20)) = -30 / 15.370 = -1.952.
    EXPECT_EQ(memo.lines[first + 13], " quello del campione di controllo, t = -1.952");
    EXPECT_EQ(memo.lines[first + 14], " Probabilità ad una coda = 0.033");
    EXPECT_EQ(memo.lines[first + 15], " Probabilità a due code = 0.066");
    EXPECT_EQ(memo.lines[first + 18], " minore del soggetto =  3.29%");
    EXPECT_EQ(memo.lines[first + 19], " Limite inferiore dell'Intervallo di Fiducia del 95% = 0.29%");
}

TEST(Report, CommentLinesComeBeforeTheInputs) {
    LineVector memo;
    // "10.50" would lose its last zero if the report printed the parsed number instead of the
    // text.
    ReportContent content = singleCase("50", "10.50", "10", "65");
    content.commentLines = {"abc", "def"};
    writeReport(memo, content, ".");
    ASSERT_GE(memo.lines.size(), 9u);
    EXPECT_EQ(memo.lines[3], " Note: abc");
    EXPECT_EQ(memo.lines[4], std::string(15, ' ') + "def");
    EXPECT_EQ(memo.lines[5], " ");
    EXPECT_EQ(memo.lines[6], " INPUTS:");
    EXPECT_EQ(memo.lines[8], " Deviazione standard del campione di controllo = 10.50");  // as typed
}

TEST(Report, NumbersTakeTheSeparatorGivenAndFieldTextsStayAsTyped) {
    LineVector memo;
    // The mean keeps its typed point while the computed numbers take the comma: t = (65 - 50.5) /
    // (10 * sqrt(1.1)) = 1.3825, printed as 1,383.
    writeReport(memo, singleCase("50.5", "10", "10", "65"), ",");
    EXPECT_EQ(memo.lines[4], " Media del campione di controllo = 50.5");
    EXPECT_EQ(memo.lines[12], " quello del campione di controllo, t = 1,383");  // 1.3825208
    EXPECT_EQ(memo.lines[17], " minore del soggetto =  89,99%");                // 89.99248
    // The first 55 characters are the label up to the number. The label has no comma, so the one
    // sought next can only come from the limit itself.
    EXPECT_EQ(memo.lines[18].substr(0, 55), " Limite inferiore dell'Intervallo di Fiducia del 95% = ");
    EXPECT_NE(memo.lines[18].find(','), std::string::npos);
}

TEST(Report, GridBlockAndMatrixRows) {
    LineVector memo;
    ReportContent content = singleCase("50", "10", "10", "65");
    content.gridMode = true;
    content.gridTitle = "Column names";
    content.gridColumns = 2;
    content.gridRows = 2;
    // The empty cell and the "x" both come out as 0.000.
    content.gridCells = {{"1.5", "-2"}, {"", "x"}};
    // The matrix is indexed from 1. Only the lower triangle and the diagonal are filled, and the
    // rows expected below show no more than that, so the zero left at [1][2] never appears.
    CorrelationMatrixValues matrix{};
    matrix[1][1] = 1;
    matrix[2][1] = 0.25;
    matrix[2][2] = 1;
    content.matrixMode = true;
    content.matrixOrder = 2;
    // The content holds only a pointer, so the matrix must outlive the call to writeReport.
    content.matrix = &matrix;
    writeReport(memo, content, ".");
    // Nine lines, 9 to 17, from the grid's title to the last row of the matrix.
    const std::vector<std::string> block(memo.lines.begin() + 9, memo.lines.begin() + 18);
    const std::vector<std::string> expected = {
        std::string(9, ' ') + "Column names",
        " Item    1       2    ",
        "         _______________",
        "  0:   1.500  -2.000",
        "  1:   0.000   0.000",
        "",
        " Correlation matrix:",
        " 1:  1.000 ",
        " 2:  0.250  1.000 ",
    };
    // The cell the scan refuses ("x") is printed with the scan's value; its
    // warning is the compute's, before the report: writing a report never
    // says anything to the user (it has no sink to say it to).
    EXPECT_EQ(block, expected);
}

}  // namespace
