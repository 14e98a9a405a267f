// The compute command without its window: one compute from the worksheet's
// values to everything the window shows and stores.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <variant>
#include <vector>

#include "matrix/MatrixValues.h"
#include "tests/Expectations.h"
#include "tests/ExpectedReports.h"
#include "text/Messages.h"
#include "wording/WorksheetText.h"
#include "worksheet/ComputeCommand.h"
#include "worksheet/Configuration.h"

namespace {

// Builds a worksheet as if the four values had been typed. They stay text, so a test can hand over
// "10." or "1O" and see how the compute reads it. Fields 5 to 8 start empty; a test that puts them
// in use must fill them, or the compute is refused at the first empty one.
WorksheetValues worksheetWith(const std::string& mean, const std::string& sd, const std::string& n,
                              const std::string& score) {
    WorksheetValues values;
    values.fields = {mean, sd, n, score, "", "", "", ""};
    // The worksheet's own captions: the reports and warnings below are
    // written out.
    for (std::size_t k = 0; k < 8; ++k) values.labels[k] = fieldCaptions[k];
    values.commentsCaption = commentsCaption;
    return values;
}

// Starts from the single-case configuration and changes just how many fields are read and whether
// the eighth one gives the order of a matrix.
WorksheetConfiguration withFields(std::int32_t inputCount, bool matrixMode = false) {
    WorksheetConfiguration configuration = singleCaseConfiguration();
    configuration.inputCount = inputCount;
    configuration.matrixMode = matrixMode;
    return configuration;
}

// A refused compute does nothing but refuse.
void expectOnlyRefused(const WorksheetOutcome& outcome) {
    // The refusal itself is left to the caller, because this check also serves a compute that
    // ended when the matrix stage was left, where there is no refusal.
    EXPECT_FALSE(outcome.dataFileContent.has_value());
    EXPECT_FALSE(outcome.error.has_value());
    EXPECT_TRUE(outcome.warnings.empty());
    EXPECT_TRUE(outcome.reportLines.empty());
    EXPECT_FALSE(outcome.picture.has_value());
}

TEST(ComputeCommand, AcceptedFieldsReachTheDataFileTheReportAndThePicture) {
    const WorksheetOutcome outcome = computeWorksheet(worksheetWith("50.5", "10", "10.", "-65"),
                                                      singleCaseConfiguration(), ".");
    EXPECT_FALSE(outcome.refusal.has_value());
    // The texts are stored as typed, so "10." keeps its point. Each of the eight fields is
    // followed by one space: the five at the end are the one after -65 and one for each of the
    // four empty fields.
    EXPECT_EQ(outcome.dataFileContent, std::optional<std::string>("50.5 10 10. -65     "));
    EXPECT_TRUE(outcome.warnings.empty());
    ASSERT_GT(outcome.reportLines.size(), 7u);
    EXPECT_EQ(outcome.reportLines[4], " Media del campione di controllo = 50.5");
    EXPECT_EQ(outcome.reportLines[6], " Numerosità del campione di controllo= 10.");
    ASSERT_TRUE(outcome.picture.has_value());
    // The picture is a variant; std::get throws if it holds another kind, which fails the test.
    const auto& picture = std::get<PictureCase>(*outcome.picture);
    EXPECT_EQ(picture.mean, 50.5);
    EXPECT_EQ(picture.sd, 10);
    EXPECT_EQ(picture.n, 10);
    EXPECT_EQ(picture.score, -65);
}

TEST(ComputeCommand, TheFirstFieldRefusedStopsTheComputeWithItsWarning) {
    struct Case {
        std::vector<std::string> fields;
        // Counted from 0, as the refusal counts its fields. The message is a fragment to be found
        // in the warning, not the whole of it.
        int rejected;
        const char* message;
    };
    // A sample size of 2 is refused because it must be greater than 2, and 10.5 because it must be
    // whole. "1O" ends in the letter O, so it is refused as text before any rule on its size. The
    // last row has three faults, in fields 1, 2 and 3, and only the first is told.
    const Case cases[] = {
        {{"", "", "", ""}, 0, "(  Media del campione di controllo :  )\r\rI dati non sono stati inseriti"},
        {{"50", "0", "10", "65"}, 1, "Le deviazioni standard devono avere un valore positivo."},
        {{"50", "10", "2", "65"}, 2, "deve essere un numero intero maggiore di 2."},
        {{"50", "10", "10.5", "65"}, 2, "deve essere un numero intero maggiore di 2."},
        {{"50", "10", "10", ""}, 3, "(  Punteggio del soggetto :  )\r\rI dati non sono stati inseriti"},
        {{"50", "10", "1O", "65"},
         2,
         "(  Numerosità del campione di controllo:  1O  )\r\rInserire solo dati numerici."},
        {{"50", "-1", "2", ""}, 1, "Le deviazioni standard"},  // later faults wait for the first one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields[0] + " " + c.fields[1] + " " + c.fields[2] + " " + c.fields[3]);
        const WorksheetOutcome outcome = computeWorksheet(worksheetWith(c.fields[0], c.fields[1], c.fields[2],
                                                                        c.fields[3]),
                                                          singleCaseConfiguration(), ".");
        // The refusal is dereferenced below, so the test has to stop here if there is none.
        ASSERT_TRUE(outcome.refusal.has_value());
        EXPECT_EQ(outcome.refusal->field, c.rejected);
        EXPECT_NE(outcome.refusal->warning.find(c.message), std::string::npos) << outcome.refusal->warning;
        ASSERT_TRUE(outcome.refusal->problem.has_value());
        EXPECT_EQ(outcome.refusal->problem->field, static_cast<std::size_t>(c.rejected));
        expectOnlyRefused(outcome);
    }
    // The warning's number takes the separator given.
    const WorksheetOutcome comma = computeWorksheet(worksheetWith("50", "-1.5", "10", "65"), singleCaseConfiguration(),
                                                    ",");
    ASSERT_TRUE(comma.refusal.has_value());
    EXPECT_NE(comma.refusal->warning.find("  -1,500  )"), std::string::npos) << comma.refusal->warning;
}

TEST(ComputeCommand, OnlyTheFieldsInUseAreRead) {
    WorksheetValues worksheet = worksheetWith("50", "10", "10", "65");
    worksheet.fields[4] = "abc";  // fields 5 to 7 are read only when in use
    worksheet.fields[7] = "3";
    // The worksheet is captured by reference, so each call sees the edits made since the last one.
    // -1 stands for no refusal because 0 is already the first field.
    const auto refused = [&](std::int32_t inputCount) {
        const WorksheetOutcome outcome = computeWorksheet(worksheet, withFields(inputCount), ".");
        return outcome.refusal ? outcome.refusal->field : -1;
    };
    EXPECT_EQ(refused(4), -1);
    EXPECT_EQ(refused(5), 4);
    worksheet.fields[4] = "1";
    // With seven fields in use the reading passes the "1" now in index 4 and stops at index 5, the
    // sixth field. The "3" in index 7 plays no part until eight are in use, and is then accepted
    // as greater than 2.
    EXPECT_EQ(refused(7), 5);  // field 6 empty; field 8 not yet in use
    worksheet.fields[5] = worksheet.fields[6] = "1";
    EXPECT_EQ(refused(8), -1);
    // The eighth field's order is held to a sample size's rule, with the
    // eighth field's caption.
    worksheet.fields[7] = "2";
    const WorksheetOutcome outcome = computeWorksheet(worksheet, withFields(8), ".");
    ASSERT_TRUE(outcome.refusal.has_value());
    EXPECT_EQ(outcome.refusal->field, 7);
    EXPECT_EQ(outcome.refusal->warning,
              "Errore di input\r(  Input 8 :  2.000  )\r"
              "Il calore per la numerosità del campione deve essere un numero intero maggiore di 2.");
    expectOnlyRefused(outcome);
}

TEST(ComputeCommand, TheReportIsTheWindowsAndAfterOthersStartsWithTheirSeparator) {
    const WorksheetValues worksheet = worksheetWith("50", "10", "10", "65");
    EXPECT_EQ(computeWorksheet(worksheet, singleCaseConfiguration(), ".").reportLines, report50101065(reportTitle));
    ComputeOptions following;
    following.follows = true;
    std::vector<std::string> expected = report50101065(reportTitle);
    // A report that follows others differs by one line put in front; the rest, title included,
    // must stay the same.
    expected.insert(expected.begin(), std::string(36, '-'));
    EXPECT_EQ(computeWorksheet(worksheet, singleCaseConfiguration(), ".", following).reportLines, expected);
}

TEST(ComputeCommand, WhatStopsTheAnalysisIsToldAfterTheSampleIsStored) {
    // A score ten thousand million SDs away takes the limits' search past
    // the library's range.
    const WorksheetOutcome outcome = computeWorksheet(worksheetWith("0", ".00001", "3", "999999"),
                                                      singleCaseConfiguration(), ",");
    // The typed values pass the field checks, so this is no refusal: the failure comes back in the
    // error, after the data file's content has been made but with no report lines or picture.
    EXPECT_FALSE(outcome.refusal.has_value());
    EXPECT_EQ(outcome.dataFileContent, std::optional<std::string>("0 .00001 3 999999     "));
    EXPECT_EQ(outcome.error, std::optional<std::string>("Parametro non valido: deve essere minore di 2147483647"));
    EXPECT_TRUE(outcome.reportLines.empty());
    EXPECT_FALSE(outcome.picture.has_value());
}

TEST(ComputeCommand, TheMatrixStageIsAskedForTheOrderTypedAndItsMatrixReported) {
    WorksheetValues worksheet = worksheetWith("50", "10", "10", "65");
    worksheet.fields = {"50", "10", "10", "65", "1", "2", "3", "3"};
    // Keeps every order the stage is called with, so that comparing it with a single 3 proves both
    // the order and that the stage ran once.
    std::vector<std::int32_t> asked;
    ComputeOptions options;
    options.matrixStage = [&](std::int32_t order) -> std::optional<CorrelationMatrixValues> {
        asked.push_back(order);
        // Rows and columns are counted from 1. The matrix starts at zero, so the pair 3,1, which
        // is never set, must come out as 0.000 in the file and the report.
        CorrelationMatrixValues matrix{};
        matrix[1][1] = matrix[2][2] = matrix[3][3] = 1;
        matrix[2][1] = matrix[1][2] = 0.25;
        matrix[3][2] = matrix[2][3] = -0.5;
        return matrix;
    };
    const WorksheetOutcome outcome = computeWorksheet(worksheet, withFields(8, true), ".", options);
    EXPECT_EQ(asked, std::vector<std::int32_t>{3});
    EXPECT_EQ(outcome.matrixOrder, 3);
    ASSERT_TRUE(outcome.matrix.has_value());
    EXPECT_EQ((*outcome.matrix)[3][2], -0.5);
    // After the eight fields comes the lower triangle, row by row with its diagonal: 1.000, then
    // 0.250 1.000, then 0.000 -0.500 1.000.
    EXPECT_EQ(outcome.dataFileContent,
              std::optional<std::string>("50 10 10 65 1 2 3 3  1.000 0.250 1.000 0.000 -0.500 1.000"));
    const std::vector<std::string>& lines = outcome.reportLines;
    const std::vector<std::string> inputs(lines.begin() + 4, lines.begin() + 12);
    EXPECT_EQ(inputs.back(), " Input 8 = 3");
    EXPECT_EQ(inputs[4], " Input 5 = 1");
    const auto matrix = std::find(lines.begin(), lines.end(), " Correlation matrix:");
    // The lines after the heading are read through this iterator, so it must not be the end.
    ASSERT_NE(matrix, lines.end());
    EXPECT_EQ(*(matrix + 1), " 1:  1.000 ");
    EXPECT_EQ(*(matrix + 2), " 2:  0.250  1.000 ");
    EXPECT_EQ(*(matrix + 3), " 3:  0.000 -0.500  1.000 ");
    EXPECT_EQ(*(matrix + 4), "");
}

TEST(ComputeCommand, LeavingTheMatrixStageOrAnOrderAboveTwentyDoesNothingElse) {
    WorksheetValues worksheet = worksheetWith("50", "10", "10", "65");
    worksheet.fields = {"50", "10", "10", "65", "1", "1", "1", "3"};
    int stages = 0;
    ComputeOptions options;
    // Returning no matrix is how the stage says it was left; the counter shows whether it was
    // reached at all.
    options.matrixStage = [&](std::int32_t) -> std::optional<CorrelationMatrixValues> {
        ++stages;
        return std::nullopt;
    };
    const WorksheetOutcome left = computeWorksheet(worksheet, withFields(8, true), ".", options);
    EXPECT_EQ(stages, 1);
    EXPECT_TRUE(left.leftMatrixStage);
    EXPECT_FALSE(left.refusal.has_value());
    EXPECT_FALSE(left.matrix.has_value());
    // Nothing was refused here, but the outcome must be just as empty as after a refusal.
    expectOnlyRefused(left);

    // 21 would pass as a sample size; it is the matrix's limit of 20 that refuses it.
    worksheet.fields[7] = "21";
    const WorksheetOutcome refused = computeWorksheet(worksheet, withFields(8, true), ".", options);
    EXPECT_EQ(stages, 1);  // refused before the stage
    ASSERT_TRUE(refused.refusal.has_value());
    EXPECT_EQ(refused.refusal->field, 7);
    EXPECT_EQ(refused.refusal->warning,
              "Errore di input\r(  Input 8 :  21  )\rL'ordine della matrice non può superare 20.");
    // Unlike the refusals by the field rules, this one carries a field and a warning but no
    // problem.
    EXPECT_FALSE(refused.refusal->problem.has_value());
    expectOnlyRefused(refused);
}

TEST(ComputeCommand, AGridCellTheScanRefusesIsWarnedOfWithTheReport) {
    WorksheetConfiguration configuration = singleCaseConfiguration();
    configuration.gridMode = true;
    WorksheetValues worksheet = worksheetWith("50", "10", "10", "65");
    worksheet.gridTitle = "Column names";
    worksheet.gridColumns = 2;
    worksheet.gridRows = 2;
    // "1.2.3" is read as far as 1.2 and "x" gives 0, both refused by the scan. The empty cell is
    // no fault: it is stored as empty text, not as 0.
    worksheet.gridCells = {{"1.5", "1.2.3"}, {"", "x"}};
    const WorksheetOutcome outcome = computeWorksheet(worksheet, configuration, ".");
    // One warning for each of the two refused cells. They are kept apart from the ordinary
    // warnings, and the report is still made.
    EXPECT_EQ(outcome.reportWarnings, std::vector<std::string>(2, invalidCellText));
    EXPECT_TRUE(outcome.warnings.empty());
    EXPECT_NE(std::find(outcome.reportLines.begin(), outcome.reportLines.end(), "  0:   1.500   1.200"),
              outcome.reportLines.end());
    // The file keeps the number the worksheet took from each refused cell.
    EXPECT_EQ(outcome.dataFileContent, std::optional<std::string>("50 10 10 65     1.5 1.2  0 "));
    // Without the grid, its cells are neither read nor warned of.
    EXPECT_TRUE(computeWorksheet(worksheet, singleCaseConfiguration(), ".").reportWarnings.empty());
}

TEST(GridCellText, EmptyOutsideTheCellsHeld) {
    // Rows are counted from 0 but columns from 1, so 0,2 is "2" and column 0 holds nothing. The
    // second row is shorter, which makes 1,2 fall outside the cells although 0,2 does not.
    const GridCells cells = {{"1", "2"}, {"3"}};
    EXPECT_EQ(gridCellText(cells, 0, 2), "2");
    EXPECT_EQ(gridCellText(cells, 1, 1), "3");
    EXPECT_EQ(gridCellText(cells, 1, 2), "");
    EXPECT_EQ(gridCellText(cells, 2, 1), "");
    EXPECT_EQ(gridCellText(cells, 0, 0), "");
    EXPECT_EQ(gridCellText(cells, -1, 1), "");
}

TEST(MatrixCells, ARuleForEachCell) {
    using Verdict = MatrixCellReading::Verdict;
    struct Case {
        const char* text;
        int row, column;
        // Whether the question about a zero has already been answered with a Yes for this cell.
        bool confirmed;
        Verdict verdict;
        double value;
    };
    // Off the diagonal a value must lie strictly between -1 and 1. The question about zero depends
    // on the exact text "0.000", off the diagonal: "0" or a leading space avoids it.
    const Case cases[] = {
        {"0.5", 2, 1, false, Verdict::Accepted, 0.5},
        {"-0.999", 3, 1, false, Verdict::Accepted, -0.999},
        {"1", 2, 1, false, Verdict::OutOfRange, 1},
        {"-1", 2, 1, false, Verdict::OutOfRange, -1},
        {"1.000", 2, 2, false, Verdict::Accepted, 1},  // the diagonal may hold 1, not -1
        {"-1", 2, 2, false, Verdict::OutOfRange, -1},
        {"0.000", 2, 1, false, Verdict::ZeroToConfirm, 0},
        {"0.000", 2, 1, true, Verdict::Accepted, 0},  // asked once: a Yes is remembered
        {"0", 2, 1, false, Verdict::Accepted, 0},     // not the text "0.000": no question
        {" 0.000", 2, 1, false, Verdict::Accepted, 0},
        {"", 3, 2, false, Verdict::Accepted, 0},  // an empty cell is 0
        {"0.000", 2, 2, false, Verdict::Accepted, 0},
        {"0.5.1", 2, 1, false, Verdict::NotANumber, 0.5},  // the scan's value
        {"1.5.1", 2, 1, false, Verdict::NotANumber, 1.5},  // refused as text before its range
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.row) + "," + std::to_string(c.column));
        const MatrixCellReading reading = readMatrixCell(c.text, c.row, c.column, c.confirmed);
        EXPECT_EQ(reading.verdict, c.verdict);
        // The value is checked for every verdict, since a refused cell still reports the number
        // that was read.
        EXPECT_EQ(reading.value, c.value);
    }
}

TEST(MatrixBlock, SeededFromTheMatrixOrTheIdentityAndCopiedBack) {
    CorrelationMatrixValues matrix{};
    matrix[2][1] = matrix[1][2] = 0.3;
    // Lies outside the order of 3 used below, to show that seeding stops at the order.
    matrix[4][4] = 7;
    // With false the matrix is ignored and the identity is seeded: 2,1 is 0 although the matrix
    // holds 0.3 there.
    MatrixBlock block = seededMatrixBlock(3, matrix, false);
    EXPECT_EQ(block.at(2, 2), 1.0);
    EXPECT_EQ(block.at(2, 1), 0.0);
    EXPECT_EQ(block.at(4, 4), 0.0);  // beyond the order: not seeded
    block = seededMatrixBlock(3, matrix, true);
    EXPECT_EQ(block.at(1, 2), 0.3);
    EXPECT_EQ(block.at(4, 4), 0.0);
    block.at(3, 1) = -0.5;
    // Indices run from 1 up to and including the block's order, so this element must be within its
    // storage.
    block.at(matrixBlockOrder, matrixBlockOrder) = 2;  // the block's last element
    CorrelationMatrixValues back{};
    back[4][4] = 9;
    // The block holds 0 at 4,4, so copying more than the first three rows and columns would wipe
    // out the 9.
    copyMatrixBlock(block, 3, back);
    EXPECT_EQ(back[3][1], -0.5);
    EXPECT_EQ(back[1][2], 0.3);
    EXPECT_EQ(back[4][4], 9.0);  // beyond the order: untouched
}

}  // namespace
