// Series of pairs (two tests per patient) in vardolen-batch: an Italian
// spreadsheet's file scored row by row as the comparison's core scores it,
// held to the independent reference values.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "batch/BatchRun.h"
#include "batch/PairScoring.h"
#include "tests/BatchFixture.h"
#include "tests/ReferenceTables.h"

namespace {

// Turns each point in the text, so it fits a lone number and not a whole row.
std::string withComma(std::string text) {
    for (char& c : text) {
        if (c == '.') c = ',';
    }
    return text;
}

// Long double: a limit of the far-tail case is 5.35e-821 percent.
long double numberOf(const std::string& text) {
    // The way back from withComma: stold expects the point in the default C locale. It throws on a
    // text without a number, so an empty cell ends the test instead of passing for 0.
    std::string point = text;
    for (char& c : point) {
        if (c == ',') c = '.';
    }
    return std::stold(point);
}

}  // namespace

// The input is built from the texts of the reference file, not from parsed numbers, so reading the
// file is tested along with the scoring. Results are then looked up by column name, row by row.
TEST(PairSeries, AnItalianFileIsScoredAsTheReferenceHasIt) {
    const std::vector<PairReferenceRow> reference = readPairReference();
    ASSERT_EQ(reference.size(), 10u);
    // Italian names, decimal commas, ";" and which score is the deficit.
    std::string input =
        "\xEF\xBB\xBF"
        "codice;n;media_x;ds_x;media_y;ds_y;r;punteggio_x;punteggio_y;deficit_se_x;"
        "deficit_se_y\r\n";
    // The code P1 to P10 and the ten inputs make eleven fields a row, which is the 11 that offsets
    // the result columns below.
    for (std::size_t i = 0; i < reference.size(); ++i) {
        input += "P" + std::to_string(i + 1);
        // The first eight inputs are numbers and take the comma; the last two are the words "alto"
        // or "basso" and go in unchanged.
        for (std::size_t k = 0; k < 10; ++k)
            input += ";" + (k < 8 ? withComma(reference[i].inputTexts[k]) : reference[i].inputTexts[k]);
        input += "\r\n";
    }
    const SeriesRun run = score(input);
    EXPECT_EQ(run.summary.failed, 0);
    const auto records = recordsOf(run.output, ';');
    // The heading and ten rows. This is an assertion that stops the test, because the lines below
    // index the records directly.
    ASSERT_EQ(records.size(), 11u);
    const std::vector<std::string> names = pairResultColumnNames();
    // Each record is the eleven input columns, the results in the order of pairResultColumnNames,
    // and the error text last.
    ASSERT_EQ(records[0].size(), 11u + names.size() + 1);
    EXPECT_EQ(std::vector<std::string>(records[0].begin() + 11, records[0].end() - 1), names);
    EXPECT_EQ(records[0].back(), "error");
    // Reference columns (pair_reference.py's order) and the output's.
    const std::pair<std::size_t, const char*> compared[] = {{0, "t_x"},
                                                            {1, "p_x"},
                                                            {2, "t_y"},
                                                            {3, "p_y"},
                                                            {4, "udt_t"},
                                                            {5, "udt_p_one_tailed"},
                                                            {6, "udt_percent_below"},
                                                            {9, "udt_percent_below_lower"},
                                                            {10, "udt_percent_below_upper"},
                                                            {11, "udt_effect"},
                                                            {12, "udt_effect_lower"},
                                                            {13, "udt_effect_upper"},
                                                            {14, "rsdt_t"},
                                                            {15, "rsdt_p_two_tailed"},
                                                            {16, "z_dcc"}};
    // The position in a full record: the first result name gives 11, the second 12.
    const auto column = [&](const char* name) {
        return 11 + static_cast<std::size_t>(std::find(names.begin(), names.end(), name) - names.begin());
    };
    // One entry for each reference row, in the file's order. A deficit alone is no dissociation:
    // the second row has "nessuna" here and "x" below, the tenth "nessuna" and "y".
    const char* verdicts[] = {"classica", "nessuna",  "nessuna", "classica", "classica",
                              "classica", "classica", "forte",   "nessuna",  "nessuna"};
    const char* deficits[] = {"x", "x", "", "x", "x", "x", "x", "entrambi", "", "y"};
    for (std::size_t i = 0; i < reference.size(); ++i) {
        SCOPED_TRACE(i + 1);
        // Record 0 is the heading, so reference row i is record i + 1.
        const auto& record = records[i + 1];
        for (const auto& [at, name] : compared) {
            SCOPED_TRACE(name);
            // at() throws if the reference row has too few values, where a plain index would read
            // past the end.
            const long double want = reference[i].values.at(at);
            // Ten significant digits printed: within 1e-9 of the true value.
            ASSERT_LT(column(name), record.size());
            // The tolerance is relative, so that tiny tail probabilities are held as tightly as
            // large values. Rounding to ten significant digits costs at most 5e-10 of the value,
            // which leaves about half of the 1e-9 for the computation.
            EXPECT_LE(std::fabs(numberOf(record[column(name)]) - want), 1e-9L * std::fabs(want))
                << name << ": " << record[column(name)];
        }
        EXPECT_EQ(record[column("dissociation")], verdicts[i]);
        EXPECT_EQ(record[column("deficit_test")], deficits[i]);
        EXPECT_EQ(record.back(), "");
    }
}

// Having both score_x with score_y and a plain score leaves the kind of series undecided. The
// whole file is refused by an exception, unlike a bad row, which gets its reasons in the error
// column.
TEST(PairSeries, ASingleTestsColumnsBesideAPairsAreRefused) {
    try {
        score("n,mean_x,sd_x,mean_y,sd_y,r,score_x,score_y,score\n20,50,10,60,12,0.5,30,55,40\n");
        // Reached only if score returns, so a file that is accepted cannot pass the test
        // unnoticed.
        ADD_FAILURE() << "scored";
    } catch (const BatchInputError& e) {
        EXPECT_NE(std::string(e.what()).find("sia le colonne di un solo test"), std::string::npos) << e.what();
    }
}

TEST(PairSeries, RowsRefusedWithEveryReason) {
    // Row a has r at the excluded bound 1. Row b has three faults at once, and its "alto" is
    // accepted. Row c has only an unknown deficit word.
    const SeriesRun run = score(
        "id,n,mean_x,sd_x,mean_y,sd_y,r,score_x,score_y,deficit_if_x\n"
        "a,20,50,10,60,12,1,30,55,low\n"
        "b,2,50,0,60,12,0.5,30,,alto\n"
        "c,20,50,10,60,12,0.5,30,55,medio\n");
    const auto records = recordsOf(run.output, ',');
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[1].back(), "riga 2: r: la correlazione deve essere compresa tra -1 e 1 (esclusi)");
    // All the reasons for one row share one cell, joined by "; ", with the missing value ahead of
    // the values out of range.
    EXPECT_EQ(records[2].back(),
              "riga 3: score_y: valore mancante; n: la numerosità del campione deve essere un numero intero maggiore "
              "di 2; sd_x: la deviazione standard deve avere un valore positivo");
    EXPECT_EQ(records[3].back(), "riga 4: deficit_if_x: si accettano basso o alto, non \"medio\"");
    // Rows are counted, not reasons: row b adds one although it has three.
    EXPECT_EQ(run.summary.failed, 3);
}
