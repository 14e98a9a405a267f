// The compute command without its window: fields to values, values to the
// report.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "worksheet/ComputeCommand.h"
#include "matrix/MatrixValues.h"
#include "tests/Expectations.h"
#include "tests/ExpectedReports.h"
#include "text/Messages.h"
#include "worksheet/Configuration.h"

namespace {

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

class ComputeCommand : public ::testing::Test {
protected:
    MessageRecorder recorder;
};

TEST_F(ComputeCommand, AcceptedFieldsBecomeTheAnalysisValues) {
    WorksheetCase values;
    EXPECT_EQ(readInputFields(worksheetWith("50.5", "10", "10.", "-65"), 4, values, recorder, "."), -1);
    EXPECT_TRUE(recorder.messages.empty());
    EXPECT_EQ(values.inputs.mean, 50.5);
    EXPECT_EQ(values.inputs.sd, 10);
    EXPECT_EQ(values.inputs.n, 10);
    EXPECT_EQ(values.inputs.score, -65);
}

TEST_F(ComputeCommand, TheFirstFieldRefusedStopsTheReadingWithOneMessage) {
    struct Case { std::vector<std::string> fields; int rejected; const char* message; };
    const Case cases[] = {
        {{"", "", "", ""}, 0, "(  Media del campione di controllo :  )\r\rI dati non sono stati inseriti"},
        {{"50", "0", "10", "65"}, 1, "Le deviazioni standard devono avere un valore positivo."},
        {{"50", "10", "2", "65"}, 2, "deve essere un numero intero maggiore di 2."},
        {{"50", "10", "10.5", "65"}, 2, "deve essere un numero intero maggiore di 2."},
        {{"50", "10", "10", ""}, 3, "(  Punteggio del soggetto :  )\r\rI dati non sono stati inseriti"},
        {{"50", "10", "1O", "65"}, 2, "(  Numerosità del campione di controllo:  1O  )\r\rInserire solo dati numerici."},
        {{"50", "-1", "2", ""}, 1, "Le deviazioni standard"},  // later faults wait for the first one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields[0] + " " + c.fields[1] + " " + c.fields[2] + " " + c.fields[3]);
        recorder.messages.clear();
        WorksheetCase values;
        EXPECT_EQ(readInputFields(worksheetWith(c.fields[0], c.fields[1], c.fields[2], c.fields[3]), 4, values, recorder, "."),
                  c.rejected);
        ASSERT_EQ(recorder.messages.size(), 1u);
        EXPECT_EQ(recorder.messages[0].kind, MessageRecorder::Kind::Warning);
        EXPECT_NE(recorder.messages[0].text.find(c.message), std::string::npos) << recorder.messages[0].text;
    }
}

TEST_F(ComputeCommand, OnlyTheFieldsInUseAreRead) {
    WorksheetValues worksheet = worksheetWith("50", "10", "10", "65");
    worksheet.fields[4] = "abc";  // fields 5 to 7 are read only when in use
    worksheet.fields[7] = "3";
    WorksheetCase values;
    EXPECT_EQ(readInputFields(worksheet, 4, values, recorder, "."), -1);
    EXPECT_EQ(values.matrixOrder, 0);
    EXPECT_EQ(readInputFields(worksheet, 5, values, recorder, "."), 4);
    worksheet.fields[4] = "1";
    EXPECT_EQ(readInputFields(worksheet, 7, values, recorder, "."), 5);  // field 6 empty; field 8 not yet in use
    worksheet.fields[5] = worksheet.fields[6] = "1";
    EXPECT_EQ(readInputFields(worksheet, 8, values, recorder, "."), -1);
    EXPECT_EQ(values.matrixOrder, 3);
    // The eighth field's order is held to a sample size's rule, with the
    // eighth field's caption.
    worksheet.fields[7] = "2";
    recorder.messages.clear();
    EXPECT_EQ(readInputFields(worksheet, 8, values, recorder, "."), 7);
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].text, "Errore di input\r(  Input 8 :  2.000  )\r"
                                         "Il calore per la numerosità del campione deve essere un numero intero maggiore di 2.");
}

TEST_F(ComputeCommand, TheReportOfAnAnalysisIsTheWindowsReport) {
    WorksheetCase values;
    const WorksheetValues worksheet = worksheetWith("50", "10", "10", "65");
    ASSERT_EQ(readInputFields(worksheet, 4, values, recorder, "."), -1);
    LineVector memo;
    writeComputeReport(memo, worksheet, ReportSettings{reportTitle, 4, false, false}, analyse(values, recorder), ".");
    EXPECT_EQ(memo.lines, report50101065(reportTitle));
}

TEST_F(ComputeCommand, TheReportListsTheFieldsInUseAndTheMatrixOfTheStage) {
    WorksheetValues worksheet = worksheetWith("50", "10", "10", "65");
    worksheet.fields = {"50", "10", "10", "65", "1", "2", "3", "3"};
    worksheet.matrixOrder = 3;
    worksheet.matrix[1][1] = worksheet.matrix[2][2] = worksheet.matrix[3][3] = 1;
    worksheet.matrix[2][1] = worksheet.matrix[1][2] = 0.25;
    worksheet.matrix[3][2] = worksheet.matrix[2][3] = -0.5;
    WorksheetCase values;
    ASSERT_EQ(readInputFields(worksheet, 8, values, recorder, "."), -1);
    LineVector memo;
    writeComputeReport(memo, worksheet, ReportSettings{reportTitle, 8, false, true}, analyse(values, recorder), ".");
    const std::vector<std::string> inputs(memo.lines.begin() + 4, memo.lines.begin() + 12);
    EXPECT_EQ(inputs.back(), " Input 8 = 3");
    EXPECT_EQ(inputs[4], " Input 5 = 1");
    const auto matrix = std::find(memo.lines.begin(), memo.lines.end(), " Correlation matrix:");
    ASSERT_NE(matrix, memo.lines.end());
    EXPECT_EQ(*(matrix + 1), " 1:  1.000 ");
    EXPECT_EQ(*(matrix + 2), " 2:  0.250  1.000 ");
    EXPECT_EQ(*(matrix + 3), " 3:  0.000 -0.500  1.000 ");
    EXPECT_EQ(*(matrix + 4), "");
}

TEST(GridCellText, EmptyOutsideTheCellsHeld) {
    const GridCells cells = {{"1", "2"}, {"3"}};
    EXPECT_EQ(gridCellText(cells, 0, 2), "2");
    EXPECT_EQ(gridCellText(cells, 1, 1), "3");
    EXPECT_EQ(gridCellText(cells, 1, 2), "");
    EXPECT_EQ(gridCellText(cells, 2, 1), "");
    EXPECT_EQ(gridCellText(cells, 0, 0), "");
    EXPECT_EQ(gridCellText(cells, -1, 1), "");
}

class MatrixCells : public ComputeCommand {};

TEST_F(MatrixCells, ARuleForEachCell) {
    struct Case { const char* text; int row, column; bool accepted; double value; bool asked; };
    const Case cases[] = {
        {"0.5", 2, 1, true, 0.5, false},     {"-0.999", 3, 1, true, -0.999, false},
        {"1", 2, 1, false, 0, false},        {"-1", 2, 1, false, 0, false},
        {"1.000", 2, 2, true, 1, false},     {"-1", 2, 2, false, 0, false},  // the diagonal may hold 1, not -1
        {"0.000", 2, 1, true, 0, true},      {"0", 2, 1, true, 0, false},
        {"", 3, 2, true, 0, false},          {"0.000", 2, 2, true, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.row) + "," + std::to_string(c.column));
        recorder.messages.clear();
        recorder.answer(true);
        bool confirmed = false;
        double value = 99;
        EXPECT_EQ(readMatrixCell(c.text, c.row, c.column, confirmed, value, recorder), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(value, c.value);
        }
        EXPECT_EQ(confirmed, c.asked);
        const bool asked = !recorder.messages.empty() && recorder.messages[0].kind == MessageRecorder::Kind::Confirmation;
        EXPECT_EQ(asked, c.asked);
        if (!c.accepted) {
            ASSERT_EQ(recorder.messages.size(), 1u);
            EXPECT_EQ(recorder.messages[0].text,
                      "Valid matrix values are BETWEEN -1 and 1. Please re-enter matrix values");
        }
    }
}

TEST_F(MatrixCells, TheZeroQuestionIsAskedOnceAndNoKeepsTheCellRefused) {
    bool confirmed = false;
    double value = 0;
    recorder.answer(false);
    EXPECT_FALSE(readMatrixCell("0.000", 3, 1, confirmed, value, recorder));
    EXPECT_FALSE(confirmed);
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].text, "Do you want continue with cell (3,1) set to the default value of '0.000'?");
    recorder.answer(true);
    EXPECT_TRUE(readMatrixCell("0.000", 3, 1, confirmed, value, recorder));
    EXPECT_TRUE(readMatrixCell("0.000", 3, 1, confirmed, value, recorder));
    EXPECT_EQ(recorder.messages.size(), 2u);  // asked again only until answered Yes
}

TEST_F(MatrixCells, OrdersAboveTwentyAreRefusedQuotingTheField) {
    EXPECT_TRUE(checkMatrixOrder("Input 8 :", "20", 20, recorder));
    EXPECT_TRUE(recorder.messages.empty());
    EXPECT_FALSE(checkMatrixOrder("Input 8 :", "21", 21, recorder));
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].text,
              "Errore di input\r(  Input 8 :  21  )\rL'ordine della matrice non può superare 20.");
}

TEST(MatrixBlock, SeededFromTheMatrixOrTheIdentityAndCopiedBack) {
    std::vector<double> block(matrixBlockOrder * matrixBlockOrder, 7.0);
    CorrelationMatrixValues matrix{};
    matrix[2][1] = matrix[1][2] = 0.3;
    seedMatrixBlock(block.data(), 3, matrix, false);
    EXPECT_EQ(blockElement(block.data(), 2, 2), 1.0);
    EXPECT_EQ(blockElement(block.data(), 2, 1), 0.0);
    EXPECT_EQ(blockElement(block.data(), 4, 4), 7.0);  // beyond the order: untouched
    seedMatrixBlock(block.data(), 3, matrix, true);
    EXPECT_EQ(blockElement(block.data(), 1, 2), 0.3);
    blockElement(block.data(), 3, 1) = -0.5;
    CorrelationMatrixValues back{};
    copyMatrixBlock(block.data(), 3, back);
    EXPECT_EQ(back[3][1], -0.5);
    EXPECT_EQ(back[1][2], 0.3);
    EXPECT_EQ(back[4][4], 0.0);
}

}  // namespace
