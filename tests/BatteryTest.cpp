// A battery's patients scored against a norms set: the norms read with the
// series' rules, each test scored exactly as the single-test analysis
// scores the same four numbers, nothing dropped.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "batch/BatchRun.h"
#include "batch/BatteryRun.h"
#include "batch/NormsFile.h"
#include "tests/BatchFixture.h"

namespace {

std::string batteryFixture(const std::string& name) {
    std::ifstream in(std::string(BATTERY_FIXTURES) + "/" + name, std::ios::binary);
    EXPECT_TRUE(in) << "no fixture " << name;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

NormsSet fixtureNorms() {
    std::istringstream in(batteryFixture("norme.csv"));
    return readNormsSet(in);
}

}  // namespace

TEST(Norms, AnItalianExportIsReadAndItsBadRowNamed) {
    const NormsSet set = fixtureNorms();
    EXPECT_EQ(set.decimal, ',');
    ASSERT_EQ(set.norms.size(), 5u);
    EXPECT_EQ(set.norms[0].test, "Memoria di prosa");
    EXPECT_EQ(set.norms[0].group, "8 anni");
    EXPECT_DOUBLE_EQ(set.norms[0].mean, 12.5);
    EXPECT_DOUBLE_EQ(set.norms[0].sd, 3.2);
    EXPECT_EQ(set.norms[0].n, 40);
    EXPECT_EQ(set.norms[0].note, "Norme inventate per le prove,\r\nseconda edizione");
    EXPECT_TRUE(set.norms[2].highIsDeficit);
    EXPECT_DOUBLE_EQ(set.norms[4].mean, 1050);  // a thousands point beside decimal commas
    ASSERT_EQ(set.problems.size(), 1u);
    EXPECT_EQ(set.problems[0], "riga 6: media: valore mancante");
    // A test with one norm and no group serves every group; a test with
    // groups only its own.
    EXPECT_EQ(findNorm(set, "vocabolario", "11 anni"), &set.norms[4]);
    EXPECT_EQ(findNorm(set, "Memoria di prosa", "10 anni"), nullptr);
    EXPECT_EQ(findNorm(set, "MEMORIA DI PROSA", "9 anni"), &set.norms[1]);
}

TEST(Norms, ExportedAndReadAgainTheyAreTheSame) {
    const NormsSet set = fixtureNorms();
    std::istringstream again(normsCsv(set, ';', ','));
    const NormsSet read = readNormsSet(again);
    ASSERT_EQ(read.norms.size(), set.norms.size());
    for (std::size_t k = 0; k < set.norms.size(); ++k) {
        EXPECT_EQ(read.norms[k].test, set.norms[k].test);
        EXPECT_EQ(read.norms[k].group, set.norms[k].group);
        EXPECT_EQ(read.norms[k].mean, set.norms[k].mean);
        EXPECT_EQ(read.norms[k].sd, set.norms[k].sd);
        EXPECT_EQ(read.norms[k].n, set.norms[k].n);
        EXPECT_EQ(read.norms[k].highIsDeficit, set.norms[k].highIsDeficit);
        EXPECT_EQ(read.norms[k].note, set.norms[k].note);
    }
}

TEST(Battery, EachTestIsTheSingleTestAnalysisToTheByte) {
    const NormsSet set = fixtureNorms();
    std::istringstream patients(batteryFixture("pazienti.csv"));
    std::string output;
    BatteryRunNotes notes;
    const BatchSummary summary = scoreBattery(
        patients, set, [&](const std::string& bytes) { output += bytes; return true; }, BatchOptions{}, notes);
    EXPECT_EQ(notes.unknownColumns, std::vector<std::string>({"nome", "Memoriaa"}));
    const auto records = recordsOf(output, ';');
    // A line per patient and test given, in the file's order.
    ASSERT_EQ(records.size(), 8u);
    EXPECT_EQ(std::vector<std::string>(records[0].begin(), records[0].begin() + 7),
              std::vector<std::string>({"id", "group", "nome", "Memoriaa", "test", "score", "t"}));
    EXPECT_EQ(records[0].back(), "error");
    EXPECT_EQ(summary.rows, 7);
    EXPECT_EQ(summary.failed, 2);
    struct Line { const char* id; const char* test; const char* deficit; const char* error; };
    const Line lines[] = {
        {"A01", "Memoria di prosa", "sì", ""},
        {"A01", "Tempo di lettura", "sì", ""},  // 180 s where high is the deficit
        {"A01", "Vocabolario", "no", ""},
        {"A01", "Fluenza", "", "riga 2: le norme del test \"Fluenza\" non sono utilizzabili (riga 6 del file delle norme)"},
        {"A02", "Memoria di prosa", "", "riga 3: il gruppo \"10 anni\" non è nelle norme del test \"Memoria di prosa\""},
        {"A03", "Memoria di prosa", "no", ""},
        {"A03", "Tempo di lettura", "no", ""},
    };
    for (std::size_t i = 0; i < std::size(lines); ++i) {
        SCOPED_TRACE(lines[i].test);
        const auto& record = records[i + 1];
        EXPECT_EQ(record[0], lines[i].id);
        EXPECT_EQ(record[4], lines[i].test);
        EXPECT_EQ(record[record.size() - 2], lines[i].deficit);
        EXPECT_EQ(record.back(), lines[i].error);
        if (!std::string(lines[i].error).empty()) continue;
        // The same four numbers as a case series: its result columns, byte
        // for byte.
        const NormRow* norm = findNorm(set, record[4], record[1]);
        ASSERT_NE(norm, nullptr);
        const auto comma = [](double value) {
            std::ostringstream text;
            text << value;
            std::string written = text.str();
            for (char& c : written) {
                if (c == '.') c = ',';
            }
            return written;
        };
        const std::string text = "mean;sd;n;score\n" + comma(norm->mean) + ";" + comma(norm->sd) + ";" +
                                 std::to_string(norm->n) + ";" + record[5] + "\n";
        BatchOptions decimalComma;
        decimalComma.decimal = ',';
        const auto expected = recordsOf(score(text, decimalComma).output, ';')[1];
        EXPECT_EQ(std::vector<std::string>(record.begin() + 6, record.begin() + 16),
                  std::vector<std::string>(expected.begin() + 4, expected.begin() + 14));
    }
}
