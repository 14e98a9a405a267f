// The comparison of two tests without its window, through the worksheet's
// one compute: the fields checked in order with the worksheet's warning, what
// the pair's data file keeps and how it is read back, the report and the
// picture the results window receives.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <variant>
#include <vector>

#include "tests/Expectations.h"
#include "text/Messages.h"
#include "worksheet/ComputeCommand.h"
#include "worksheet/Configuration.h"
#include "worksheet/PairCommand.h"
#include "tests/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

// Builds the worksheet that the tests start from. Most then send it through computed() to look at
// the refusal, data file text, report or picture, while the data file tests pass it straight to
// the pair's writer and reader. Fields follow the PairN to PairScoreY order, so an index means the
// same quantity in the input, the refusal and the data file. Passing {} gives eight blank fields,
// and omitted directions mean that low scores are the deficit in both tests.
WorksheetValues pairWorksheet(const std::array<std::string, 8>& fields, DeficitDirections directions = {}) {
    WorksheetValues values;
    values.fields = fields;
    values.directions = directions;
    // The captions must sit at the same index as their fields, because the refusals and the
    // report's input lines are expected to name each value by its caption.
    for (std::size_t k = 0; k < 8; ++k) values.labels[k] = pairFieldCaptions[k];
    values.commentsCaption = commentsCaption;
    return values;
}

// The first reference case (tests/reference/pair_exact.txt): a classical
// dissociation, X low, Y average.
const std::array<std::string, 8> classical = {"20", "50", "10", "100", "15", ".6", "25", "98"};

// Runs the same entry point as the worksheet, with the pair's configuration. The separator affects
// the numbers the report and picture show, not the typed texts, and follows marks a report that
// comes after earlier ones.
WorksheetOutcome computed(const WorksheetValues& worksheet, const std::string& separator = ".", bool follows = false) {
    ComputeOptions options;
    options.follows = follows;
    return computeWorksheet(worksheet, pairConfiguration(), separator, options);
}

class PairCommand : public ::testing::Test {};

// Each row carries a fault, the index of the field that must be blamed and a fragment of the
// warning. Fragments are enough because the full heading and value layout is spelled out in the
// first rows.
TEST_F(PairCommand, TheFirstFieldRefusedIsNamedWithItsCaptionAndNothingIsAccepted) {
    struct Case {
        std::array<std::string, 8> fields;
        int refused;
        const char* warning;
    };
    // The rows sit on the edges of the rules: a correlation of exactly 1 or -1 is refused, as are
    // a sample of 2 and a fractional 10.5. "5O" ends in a letter, not a zero. With r = 2 and a
    // blank X score, index 5 comes before index 6, so the correlation is named and the blank is
    // not.
    const Case cases[] = {
        {{"20", "50", "10", "100", "15", "1", "25", "98"},
         PairR,
         "Errore di input\r(  Correlazione tra X e Y nei controlli :  1.000  )\r"
         "La correlazione deve essere compresa tra -1 e 1 (esclusi)."},
        {{"20", "50", "10", "100", "15", "-1", "25", "98"},
         PairR,
         "(  Correlazione tra X e Y nei controlli :  -1.000  )"},
        {{"20", "50", "10", "100", "15", "1.5", "25", "98"}, PairR, "compresa tra -1 e 1"},
        {{"2", "50", "10", "100", "15", ".6", "25", "98"},
         PairN,
         "Errore di input\r(  Numerosità del campione di controllo :  2.000  )\r"
         "Il calore per la numerosità del campione deve essere un numero intero maggiore di 2."},
        {{"10.5", "50", "10", "100", "15", ".6", "25", "98"}, PairN, "numero intero maggiore di 2."},
        {{"20", "50", "0", "100", "15", ".6", "25", "98"},
         PairSdX,
         "(  Deviazione standard del test X nei controlli :  0.000  )\rLe deviazioni standard"},
        {{"20", "50", "10", "100", "-15", ".6", "25", "98"}, PairSdY, "Le deviazioni standard"},
        {{"20", "50", "10", "100", "15", ".6", "25", ""},
         PairScoreY,
         "(  Punteggio del soggetto al test Y :  )\r\rI dati non sono stati inseriti"},
        {{"20", "5O", "10", "100", "15", ".6", "25", "98"}, PairMeanX, "Inserire solo dati numerici."},
        // Later faults wait for the first one, in the fields' order.
        {{"20", "50", "10", "100", "15", "2", "", "98"}, PairR, "La correlazione"},
        {{"", "", "", "", "", "", "", ""}, PairN, "(  Numerosità del campione di controllo :  )"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.warning);
        const WorksheetOutcome outcome = computed(pairWorksheet(c.fields));
        // Stops the test before the empty optional would be dereferenced below.
        ASSERT_TRUE(outcome.refusal.has_value());
        EXPECT_EQ(outcome.refusal->field, c.refused);
        EXPECT_NE(outcome.refusal->warning.find(c.warning), std::string::npos) << outcome.refusal->warning;
        // A refusal must leave every output empty, so that no file text, report or picture comes
        // from rejected fields.
        EXPECT_FALSE(outcome.dataFileContent.has_value());
        EXPECT_TRUE(outcome.reportLines.empty());
        EXPECT_FALSE(outcome.picture.has_value());
    }
}

// One test has high scores as its deficit and the other low, so a swap of the two flags would show
// up in the data file, the signs and the difference's label.
TEST_F(PairCommand, AcceptedFieldsAndDirectionsBecomeTheComparisonsValuesAndItsDataFile) {
    const WorksheetOutcome outcome = computed(pairWorksheet({"20", "400.50", "80", "-5", "10", "-.35", "800", "-.5"},
                                                            {true, false}));
    EXPECT_FALSE(outcome.refusal.has_value());
    // The first six fields keep their typed spelling, then come the flags 1 for X and 0 for Y,
    // each item followed by a space. The scores 800 and -.5 are left out.
    EXPECT_EQ(outcome.dataFileContent, std::optional<std::string>("20 400.50 80 -5 10 -.35 1 0 "));
    ASSERT_TRUE(outcome.picture.has_value());
    const auto& picture = std::get<PairPictureCase>(*outcome.picture);
    EXPECT_EQ(picture.n, 20);
    EXPECT_TRUE(picture.negatedX);
    EXPECT_FALSE(picture.negatedY);
    EXPECT_DOUBLE_EQ(picture.zX, -(800 - 400.5) / 80);  // turned round: high is the deficit
    // Y is not turned round, so its sign stays: (-0.5 + 5) / 10 = 0.45, against -4.99375 for X.
    EXPECT_DOUBLE_EQ(picture.zY, (-0.5 + 5) / 10);
    EXPECT_EQ(picture.typed[PairMeanX], "400.50");
    EXPECT_EQ(picture.difference, "-X - Y");
}

// Joins the lines so that a fragment can be searched for without fixing its line number, and so
// that a failure can print the whole report.
std::string reportText(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

TEST_F(PairCommand, TheReportNamesEveryFieldByItsCaptionAndEndsWithTheVerdict) {
    WorksheetValues worksheet = pairWorksheet(classical);
    worksheet.commentLines = {"paziente A, 9 anni"};
    const WorksheetOutcome outcome = computed(worksheet, ",");
    // The iterator range below reads 16 lines, so a shorter report has to stop here.
    ASSERT_GT(outcome.reportLines.size(), 16u);
    const std::vector<std::string> head(outcome.reportLines.begin(), outcome.reportLines.begin() + 16);
    // The inputs are echoed as typed: the correlation stays ".6" although the report's separator
    // is a comma.
    EXPECT_EQ(head, std::vector<std::string>(
                        {"", "Confronto tra due test: la differenza tra i punteggi è anormale?", "",
                         " Note: paziente A, 9 anni", " ", " INPUTS:", " Numerosità del campione di controllo = 20",
                         " Media del test X nei controlli = 50", " Deviazione standard del test X nei controlli = 10",
                         " Media del test Y nei controlli = 100", " Deviazione standard del test Y nei controlli = 15",
                         " Correlazione tra X e Y nei controlli = .6", " Punteggio del soggetto al test X = 25",
                         " Punteggio del soggetto al test Y = 98",
                         " Deficit nel test X se il punteggio è basso, nel test Y se è basso", ""}));
    // The reference's values (tests/reference/pair_exact.txt), as the
    // report rounds them.
    const std::string text = reportText(outcome.reportLines);
    // For X alone, (25 - 50) / (10 × √(21/20)) = -2.440 with 20 - 1 = 19 degrees of freedom. For
    // the difference, the standard deviation is √(100 + 225 - 2 × 0.6 × 10 × 15) = √145, and (-73
    // + 50) / (√145 × √(21/20)) = -1.864.
    for (const char* line : {"Test X da solo (deficit se il punteggio è basso): t = -2,440, gradi di libertà = 19",
                             "differenza X - Y: t = -1,864, gradi di libertà = 19",
                             "t = -2,461, gradi di libertà = 19, probabilità a due code = 0,024",
                             " Esito: dissociazione classica: il test X mostra un deficit, il test Y no"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    }
    EXPECT_TRUE(outcome.warnings.empty());
    // The picture's numbers take the report's separator.
    ASSERT_TRUE(outcome.picture.has_value());
    EXPECT_EQ(std::get<PairPictureCase>(*outcome.picture).decimalSeparator, ",");
}

// With follows set, a rule of 36 dashes comes first and pushes the title to index 2; in a report
// that stands alone it is at index 1.
TEST_F(PairCommand, AReportAfterOthersIsSeparatedAsASingleTestsIs) {
    const std::vector<std::string> lines = computed(pairWorksheet(classical), ".", true).reportLines;
    ASSERT_GT(lines.size(), 3u);
    EXPECT_EQ(lines[0], std::string(36, '-'));
    EXPECT_EQ(lines[2], pairTitle);
}

class PairDataFile : public ::testing::Test {
protected:
    // Writes raw bytes past the pair's own writer, so a test can set up short or malformed files.
    void put(const std::string& bytes) const { putFileBytes(path, bytes); }
    std::string bytes() const { return fileBytes(path); }

    // Members are initialised in declaration order, and path is built from folder, which comes
    // from scratch, so these three must keep their order.
    ScratchFolder scratch{"vardolen-pair"};
    std::string folder = scratch.path();
    std::string path = dataFilePath(folder, pairDataFileName);
};

// The flags come from the second argument, not from the worksheet: here the worksheets keep their
// default directions, yet the file text shows 1 0 and 0 1.
TEST_F(PairDataFile, KeepsTheSixValuesOfTheSampleAsTypedAndTheDirectionsNotTheScores) {
    EXPECT_EQ(pairDataFileContent(pairWorksheet(classical), {}), "20 50 10 100 15 .6 0 0 ");
    EXPECT_EQ(pairDataFileContent(pairWorksheet({"20", "400.50", "80", "-5", "10", "-.35", "800", "-.5"}),
                                  {true, false}),
              "20 400.50 80 -5 10 -.35 1 0 ");
    EXPECT_EQ(pairDataFileContent(pairWorksheet(classical), {false, true}), "20 50 10 100 15 .6 0 1 ");
}

TEST_F(PairDataFile, ReadsBackTheSampleAndTheDirectionsAndLeavesTheScoresEmpty) {
    writeDataFile(path, pairDataFileContent(pairWorksheet({"20", "400.50", "80", "-5", "10", "-.35", "800", "49"}),
                                            {true, false}));
    WorksheetValues values = pairWorksheet({});
    // Starts with both flags opposite to the file's, so the checks below pass only if the load
    // overwrites each of them.
    DeficitDirections directions{false, true};
    const LoadOutcome outcome = loadPairDataFile(path, values, directions);
    EXPECT_TRUE(outcome.fileFound);
    EXPECT_TRUE(outcome.loaded);
    EXPECT_TRUE(outcome.error.empty());
    // Values come back as numbers written out again, not as typed: 400.50 returns as 400.5 and
    // -.35 as -0.35.
    EXPECT_EQ(values.fields, (std::array<std::string, 8>{"20", "400.5", "80", "-5", "10", "-0.35", "", ""}));
    EXPECT_TRUE(directions.highIsDeficitX);
    EXPECT_FALSE(directions.highIsDeficitY);
    // Written through the same whole-or-nothing writer as the single test's
    // file, in Windows-1252: nothing here needs more than ASCII.
    EXPECT_EQ(bytes(), "20 400.50 80 -5 10 -.35 1 0 ");
}

// Covers three cases in turn, reusing the same variables, so what a case must prove has to be
// reset before its load.
TEST_F(PairDataFile, AMissingFileAShortOneAndABadValueAreReadAsTheSingleTestsFileIs) {
    WorksheetValues values = pairWorksheet({});
    DeficitDirections directions;
    LoadOutcome outcome = loadPairDataFile(path, values, directions);
    EXPECT_FALSE(outcome.fileFound);
    EXPECT_EQ(values.fields[0], "");

    // Six values only: each test's low scores are the deficit.
    put("12 50 10\n60 12 0.3");
    // Both flags are raised first, so finding them false afterwards shows that a file without
    // flags resets them rather than leaving them alone.
    directions = {true, true};
    outcome = loadPairDataFile(path, values, directions);
    EXPECT_TRUE(outcome.loaded);
    EXPECT_EQ(values.fields[5], "0.3");
    EXPECT_FALSE(directions.highIsDeficitX);
    EXPECT_FALSE(directions.highIsDeficitY);

    put("12 abc 10");
    // Blanks the fields left by the previous load; otherwise the 50 read there could still be in
    // the second field and hide where reading stopped.
    values = pairWorksheet({});
    outcome = loadPairDataFile(path, values, directions);
    EXPECT_TRUE(outcome.fileFound);
    EXPECT_FALSE(outcome.loaded);
    EXPECT_EQ(outcome.error, "Invalid numeric input");
    EXPECT_EQ(values.fields[0], "12");  // what was read before the bad value stays
    EXPECT_EQ(values.fields[1], "");

    // The single test's file beside it is not the pair's.
    EXPECT_NE(dataFilePath(folder, dataFileName), path);
}

}  // namespace
