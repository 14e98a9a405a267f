// A battery's patients scored against a norms set: the norms read with the
// series' rules, each test scored exactly as the single-test analysis
// scores the same four numbers, nothing dropped.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "batch/BatchRun.h"
#include "batch/BatteryRun.h"
#include "batch/CorrelationFile.h"
#include "batch/NormsFile.h"
#include "tests/BatchFixture.h"

namespace {

// Binary mode keeps the file's line breaks as they are on every platform; the norms test relies on
// it, since it expects a "\r\n" inside a note. EXPECT_TRUE doesn't stop the test, so a missing
// fixture yields an empty string and the checks that follow fail too.
std::string batteryFixture(const std::string& name) {
    std::ifstream in(std::string(BATTERY_FIXTURES) + "/" + name, std::ios::binary);
    EXPECT_TRUE(in) << "no fixture " << name;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Each call parses the file afresh and returns its own set. findNorm hands back pointers into the
// set it is given, so a test must keep its copy alive while it uses them.
NormsSet fixtureNorms() {
    std::istringstream in(batteryFixture("norme.csv"));
    return readNormsSet(in);
}

}  // namespace

// The set is checked by position: entries 0 and 1 are the prose test for two ages, entry 4 the
// vocabulary test without a group. Later checks compare addresses with these positions, so
// reordering the fixture's rows breaks them.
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
    // A row that can't be used goes to problems and not to norms, and the good rows around it are
    // still read. The battery test below meets the same row again through the score given for
    // "Fluenza".
    ASSERT_EQ(set.problems.size(), 1u);
    EXPECT_EQ(set.problems[0], "riga 6: media: valore mancante");
    // A test with one norm and no group serves every group; a test with
    // groups only its own.
    EXPECT_EQ(findNorm(set, "vocabolario", "11 anni"), &set.norms[4]);
    // The test is known but has norms for other groups only, so the answer is null, not the
    // nearest group's norm.
    EXPECT_EQ(findNorm(set, "Memoria di prosa", "10 anni"), nullptr);
    // Names match whatever their case. Comparing the address, not the values, proves that the
    // 9-year row itself was found.
    EXPECT_EQ(findNorm(set, "MEMORIA DI PROSA", "9 anni"), &set.norms[1]);
}

// The round trip goes through text, so plain EXPECT_EQ on mean and sd holds only if the export
// writes enough digits to restore the same double. The first note holds a line break, which must
// come back inside its field and not start a new row.
TEST(Norms, ExportedAndReadAgainTheyAreTheSame) {
    const NormsSet set = fixtureNorms();
    std::istringstream again(normsCsv(set, ';', ','));
    const NormsSet read = readNormsSet(again);
    // Must be fatal: the loop indexes both lists by the same k and would run past the end of a
    // shorter one.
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

// Runs the whole battery into a string, then rebuilds each scored line as a one-row case file,
// scores that with the ordinary batch run and compares the printed columns. Any difference in
// rounding or formatting between the two paths shows up as a text difference.
TEST(Battery, EachTestIsTheSingleTestAnalysisToTheByte) {
    const NormsSet set = fixtureNorms();
    std::istringstream patients(batteryFixture("pazienti.csv"));
    std::string output;
    BatteryRunNotes notes;
    const BatchSummary summary = scoreBattery(
        patients, set,
        [&](const std::string& bytes) {
            // Appending keeps the result right whether the output arrives in one piece or in many.
            output += bytes;
            return true;
        },
        BatchOptions{}, notes);
    // Columns that match neither a role nor a test of the norms are reported here, yet they are
    // still copied to the output, as the header check below shows. A mistyped test name such as
    // "Memoriaa" is thus noticed and not scored.
    EXPECT_EQ(notes.unknownColumns, std::vector<std::string>({"nome", "Memoriaa"}));
    const auto records = recordsOf(output, ';');
    // A line per patient and test given, in the file's order.
    ASSERT_EQ(records.size(), 8u);
    EXPECT_EQ(std::vector<std::string>(records[0].begin(), records[0].begin() + 7),
              std::vector<std::string>({"id", "group", "nome", "Memoriaa", "test", "score", "t"}));
    EXPECT_EQ(records[0].back(), "error");
    // Seven rows are the eight records less the header; the two failures are the lines below with
    // an error text. A failed test still has its line.
    EXPECT_EQ(summary.rows, 7);
    EXPECT_EQ(summary.failed, 2);
    // An empty error marks a scored line; a failed one has an empty deficit, since there is no
    // result to judge.
    struct Line {
        const char* id;
        const char* test;
        const char* deficit;
        const char* error;
    };
    const Line lines[] = {
        {"A01", "Memoria di prosa", "sì", ""},
        {"A01", "Tempo di lettura", "sì", ""},  // 180 s where high is the deficit
        {"A01", "Vocabolario", "no", ""},
        {"A01", "Fluenza", "",
         "riga 2: le norme del test \"Fluenza\" non sono utilizzabili (riga 6 del file delle norme)"},
        {"A02", "Memoria di prosa", "",
         "riga 3: il gruppo \"10 anni\" non è nelle norme del test \"Memoria di prosa\""},
        {"A03", "Memoria di prosa", "no", ""},
        {"A03", "Tempo di lettura", "no", ""},
    };
    for (std::size_t i = 0; i < std::size(lines); ++i) {
        SCOPED_TRACE(lines[i].test);
        // Record 0 is the header, so expected line i is record i + 1.
        const auto& record = records[i + 1];
        EXPECT_EQ(record[0], lines[i].id);
        EXPECT_EQ(record[4], lines[i].test);
        // The last two columns are counted from the end; the first ones follow the patients' file,
        // whose four columns put the test name at index 4 and the score at 5.
        EXPECT_EQ(record[record.size() - 2], lines[i].deficit);
        EXPECT_EQ(record.back(), lines[i].error);
        if (!std::string(lines[i].error).empty()) continue;
        // The same four numbers as a case series: its result columns, byte
        // for byte.
        const NormRow* norm = findNorm(set, record[4], record[1]);
        ASSERT_NE(norm, nullptr);
        // The stream prints six significant digits by default, enough for values like 12.5 or
        // 1050. A fixture norm with more digits would be rounded here, and the byte comparison
        // would then fail though the scoring agreed.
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
        // Ten result columns on each side. They start at 6 in the battery, after four patient
        // columns, test and score, and at 4 in the case series, after mean, sd, n and score.
        EXPECT_EQ(std::vector<std::string>(record.begin() + 6, record.begin() + 16),
                  std::vector<std::string>(expected.begin() + 4, expected.begin() + 14));
    }
}

// The profile line follows its patient's tests: A01 takes records 1 to 4 and its profile 5, A02 6
// and 7, A03 8, 9 and 10. That makes the eight records of the plain run plus three.
TEST(Battery, WithCorrelationsEachPatientHasAProfileLine) {
    const NormsSet set = fixtureNorms();
    std::istringstream matrixFile(batteryFixture("correlazioni.csv"));
    const TestCorrelations correlations = readCorrelations(matrixFile, std::nullopt, std::nullopt);
    ASSERT_EQ(correlations.tests.size(), 4u);
    std::istringstream patients(batteryFixture("pazienti.csv"));
    std::string output;
    BatteryRunNotes notes;
    scoreBattery(
        patients, set,
        [&](const std::string& bytes) {
            output += bytes;
            return true;
        },
        BatchOptions{}, notes, &correlations);
    const auto records = recordsOf(output, ';');
    ASSERT_EQ(records.size(), 11u);
    const std::vector<std::string> tail(records[0].end() - 6, records[0].end());
    EXPECT_EQ(tail, std::vector<std::string>({"deficit_count", "percent_healthy_at_least", "mahalanobis_d2",
                                              "profile_p", "profile_percent_more_unusual", "error"}));
    // A03: two tests, neither a deficit. Its distance by hand: z of the two
    // tests and their correlation -0.35; its tail, chi-square with 2
    // degrees of freedom, is exp(-D^2/2).
    const auto& profile = records[10];
    EXPECT_EQ(profile[0], "A03");
    EXPECT_EQ(profile[4], "profilo");
    // The deviations keep their raw sign even for reading time, where high is the deficit; turning
    // one round would flip the cross term. Here z1 = 0.4667, z2 = -0.2045, so D^2 is about 0.2197
    // and its tail about 0.896.
    const double z1 = (15.5 - 14.1) / 3.0, z2 = (95.5 - 100) / 22, r = -0.35;
    const double d2 = (z1 * z1 + z2 * z2 - 2 * r * z1 * z2) / (1 - r * r);
    // The output carries the decimal comma, while std::stod expects a point in the default locale
    // and would stop at the comma.
    const auto number = [](std::string text) {
        for (char& c : text) {
            if (c == ',') c = '.';
        }
        return std::stod(text);
    };
    EXPECT_EQ(profile[profile.size() - 6], "0");
    EXPECT_EQ(profile[profile.size() - 5], "");  // no deficit: no percentage
    EXPECT_NEAR(number(profile[profile.size() - 4]), d2, 1e-9 * d2);
    EXPECT_NEAR(number(profile[profile.size() - 3]), std::exp(-d2 / 2), 1e-9);
    EXPECT_EQ(profile.back(), "");
    // A02's only test has no norm for its group: its profile says why.
    EXPECT_EQ(records[7][4], "profilo");
    EXPECT_EQ(records[7].back(), "riga 3: il profilo si calcola quando ogni test dato ha un risultato");
}

TEST(Battery, CorrelationsThatCannotHoldAreRefusedNamingTheTests) {
    // The words are an excerpt of the message, so wording around them can change without breaking
    // the case.
    struct Case {
        std::string file;
        const char* words;
    };
    // In the first case each value is a possible correlation, but the three together are not: the
    // determinant is 1 + 2(0.9)(0.9)(-0.9) - 3(0.81) = -2.888, and a correlation matrix can't have
    // a negative one. Checking pairs alone would let it through.
    const Case cases[] = {
        {";A;B;C\nA;1;;\nB;0.9;1;\nC;0.9;-0.9;1\n", "queste correlazioni non possono valere tutte insieme"},
        {";A;B\nA;1;\nB;1.2;1\n", "la correlazione tra \"A\" e \"B\" deve essere compresa tra -1 e 1"},
        {";A;B\nA;1;0.4\nB;0.3;1\n", "la correlazione tra \"A\" e \"B\" ha due valori diversi"},
        {";A;B\nA;1;\n", "manca la riga del test \"B\""},
        {",A,B\nA,1,\nB,0,4,1\n", "la riga del test \"B\" ha più campi dell'intestazione"},
        {";A;B\nA;1;\nB;0.3;1\nb;0.4;1\n", "la riga del test \"B\" compare due volte (righe 3 e 4)"},
        {";A;B\nA;1;\nB;0.3;1\nC;0.4;0.1\n", "la riga 4 della matrice delle correlazioni nomina \"C\", che non è"},
        {";A;B;A\nA;1;;\nB;0.3;1;\n", "il test \"A\" compare due volte nella prima riga"},
        {";A;B\nA;1;\n;0.3;1\n", "la riga 3 della matrice delle correlazioni ha dei valori ma non il nome"},
        // A matrix per group: every refusal says whose.
        {"gruppo;test;A;B\n8 anni;A;1;\n8 anni;B;0.3;1\n9 anni;A;1;\n9 anni;B;-1.5;1\n",
         "nel gruppo \"9 anni\": la correlazione tra \"A\" e \"B\" deve essere compresa tra -1 e 1"},
        {"test;fascia;A;B;C\nA;8 anni;1;;\nB;8 anni;0.9;1;\nC;8 anni;0.9;-0.9;1\n",
         "nel gruppo \"8 anni\": queste correlazioni non possono valere tutte insieme"},
        {"gruppo;;A;B\n;A;1;\n;B;0.3;0.4\n", "nelle righe senza gruppo: la correlazione di \"B\" con sé stesso"},
        {"gruppo;test;A;B\n8 anni;A;1;\n8 anni;B;0.3;1\n9 anni;A;1;0.2\n",
         "nel gruppo \"9 anni\": c'è la correlazione tra \"A\" e \"B\", ma manca la riga del test \"B\""},
        {"gruppo;test;A;B\n8 anni;A;1;\n8 anni;B;;1\n",
         "nel gruppo \"8 anni\": manca la correlazione tra \"B\" e \"A\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words);
        std::istringstream in(c.file);
        try {
            // The point is fixed as decimal mark, so 0.9 isn't left to detection. Some cases hold
            // two groups, which this function refuses in any case; the expected words require that
            // the fault inside a group be reported first.
            readCorrelations(in, '.', std::nullopt);
            ADD_FAILURE() << "accepted";
        } catch (const BatchInputError& e) {
            EXPECT_NE(std::string(e.what()).find(c.words), std::string::npos) << e.what();
        }
    }
}

TEST(Battery, ARowWiderThanItsHeaderIsNeverRead) {
    // Decimal commas left unquoted in a file separated by commas shift the
    // values one column on: the row is named, never read.
    std::istringstream normsFile("test,media,ds,n\nA,12,5,3,40\nB,50,10,20\n");
    const NormsSet set = readNormsSet(normsFile);
    ASSERT_EQ(set.norms.size(), 1u);
    EXPECT_EQ(set.norms[0].test, "B");
    ASSERT_EQ(set.problems.size(), 1u);
    // rfind with position 0 tests that the message starts with these words; what follows them is
    // left free.
    EXPECT_EQ(set.problems[0].rfind("riga 2: la riga ha più campi dell'intestazione", 0), 0u) << set.problems[0];
    std::istringstream patients("id,B\nP1,45,5\nP2,45\n");
    std::string output;
    BatteryRunNotes notes;
    scoreBattery(
        patients, set,
        [&](const std::string& bytes) {
            output += bytes;
            return true;
        },
        BatchOptions{}, notes);
    // The output is separated as the patients' file is: commas here, semicolons in the other runs.
    const auto records = recordsOf(output, ',');
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[1].back().rfind("riga 2: la riga ha più campi dell'intestazione", 0), 0u) << records[1].back();
    EXPECT_EQ(records[2].back(), "");
}

TEST(Battery, EachGroupItsOwnCorrelations) {
    std::istringstream file(batteryFixture("correlazioni_per_gruppo.csv"));
    const CorrelationSet set = readCorrelationSet(file, std::nullopt, std::nullopt);
    ASSERT_EQ(set.matrices.size(), 2u);
    EXPECT_EQ(set.matrices[0].group, "8 anni");
    EXPECT_EQ(set.matrices[1].group, "9 anni");
    EXPECT_EQ(set.matrices[1].tests,
              std::vector<std::string>({"Memoria di prosa", "Tempo di lettura", "Vocabolario", "Fluenza"}));
    // Rows and columns follow the order of that matrix's own tests, so at(3, 2) of the second one
    // is "Fluenza" with "Vocabolario".
    EXPECT_EQ(set.matrices[0].matrix.at(1, 0), -0.35);
    EXPECT_EQ(set.matrices[1].matrix.at(0, 1), -0.5);
    EXPECT_EQ(set.matrices[1].matrix.at(3, 2), 0.4);
    // Groups named as the norms name them; none for a group without its
    // own and no matrix for every group.
    EXPECT_EQ(correlationsForGroup(set, "9 ANNI"), &set.matrices[1]);
    EXPECT_EQ(correlationsForGroup(set, "10 anni"), nullptr);
    EXPECT_EQ(correlationsForGroup(set, ""), nullptr);
    // Rows without a group: the matrix of every group without its own. A
    // group may leave out a test (no row, no value in its column). A title
    // above the table and a note below it are passed over.
    std::istringstream mixed(
        "\"Correlazioni, manuale\"\ntest,gruppo,A,B,C\nA,,1,,\nB,,0.2,1,\nC,,0.1,0.3,1\n"
        "A,9 anni,1,,\nC,9 anni,0.5,,1\nFonte: manuale di prova,,,,\n");
    const CorrelationSet withDefault = readCorrelationSet(mixed, '.', std::nullopt);
    ASSERT_EQ(withDefault.matrices.size(), 2u);
    // No row names "8 anni", so it falls back to the matrix of the rows without a group, which
    // comes first in the file.
    EXPECT_EQ(correlationsForGroup(withDefault, "8 anni"), &withDefault.matrices[0]);
    EXPECT_EQ(correlationsForGroup(withDefault, "9 anni"), &withDefault.matrices[1]);
    EXPECT_EQ(withDefault.matrices[1].tests, std::vector<std::string>({"A", "C"}));
    // With B left out, C moves up to index 1, and its 0.5 with A is found at (1, 0), not (2, 0).
    EXPECT_EQ(withDefault.matrices[1].matrix.at(1, 0), 0.5);
    // One matrix for every group is what readCorrelations reads.
    std::istringstream again(batteryFixture("correlazioni_per_gruppo.csv"));
    // The file holds two groups' matrices, and choosing one silently would apply it to the wrong
    // patients, so the call must throw.
    EXPECT_THROW(readCorrelations(again, std::nullopt, std::nullopt), BatchInputError);
}

TEST(Battery, EachPatientsProfileTakesItsGroupsCorrelations) {
    const NormsSet norms = fixtureNorms();
    std::istringstream file(batteryFixture("correlazioni_per_gruppo.csv"));
    const CorrelationSet set = readCorrelationSet(file, std::nullopt, std::nullopt);
    std::istringstream patients(batteryFixture("pazienti.csv"));
    std::string output;
    BatteryRunNotes notes;
    scoreBattery(
        patients, norms,
        [&](const std::string& bytes) {
            output += bytes;
            return true;
        },
        BatchOptions{}, notes, set);
    const auto records = recordsOf(output, ';');
    ASSERT_EQ(records.size(), 11u);
    // A03 is 9: its two tests correlate -0.5 there (-0.35 at 8).
    const auto& profile = records[10];
    ASSERT_EQ(profile[4], "profilo");
    // The same deviations as in the single-matrix test, with only r changed: D^2 falls from about
    // 0.2197 to 0.2189. The gap is small but far above the 1e-9 relative tolerance, so using the
    // wrong group's matrix fails.
    const double z1 = (15.5 - 14.1) / 3.0, z2 = (95.5 - 100) / 22, r = -0.5;
    const double d2 = (z1 * z1 + z2 * z2 - 2 * r * z1 * z2) / (1 - r * r);
    std::string printed = profile[profile.size() - 4];
    std::replace(printed.begin(), printed.end(), ',', '.');
    EXPECT_NEAR(std::stod(printed), d2, 1e-9 * d2);
    EXPECT_EQ(profile.back(), "");
    // A group with norms for its test but no correlations of its own, and
    // no matrix for every group: the profile says so.
    std::istringstream other("codice;gruppo;Vocabolario\nB01;10 anni;1000\nB02;;1000\n");
    // The sink appends, so the first run's text must go before the second run writes to the same
    // string.
    output.clear();
    scoreBattery(
        other, norms,
        [&](const std::string& bytes) {
            output += bytes;
            return true;
        },
        BatchOptions{}, notes, set);
    const auto lines = recordsOf(output, ';');
    // The header, then a test line and a profile line for each of the two patients.
    ASSERT_EQ(lines.size(), 5u);
    // The vocabulary norm serves every group, so B01's test is scored; the missing matrix costs
    // only the profile.
    EXPECT_EQ(lines[1].back(), "");
    EXPECT_EQ(lines[2].back(), "riga 2: il gruppo \"10 anni\" non ha una matrice delle correlazioni");
    // A patient without a group gets a different message from one whose group has no matrix, since
    // here it is the patient's row that lacks something.
    EXPECT_EQ(lines[4].back(), "riga 3: le correlazioni sono per gruppo: manca il gruppo del paziente");
}
