// The battery of the desktop without its window: the norms sets the
// program keeps, a sitting saved and reopened, every test scored exactly as
// the single test's worksheet scores the same four numbers, the report and
// its CSV, and the profile picture's scene.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "batch/BatchRun.h"
#include "batch/BatteryRun.h"
#include "battery/NormsStore.h"
#include "battery/Sitting.h"
#include "battery/TypedCorrelations.h"
#include "results/BatteryPicture.h"
#include "results/PictureScene.h"
#include "text/TextFormat.h"
#include "wording/BatteryReport.h"
#include "wording/PairReport.h"
#include "wording/Report.h"

namespace fs = std::filesystem;

namespace {

// The bytes are read in binary so that line ends and Windows-1252 letters reach the importer as
// they lie on disk. A missing fixture is recorded as a failure and gives an empty text, after
// which the test runs on.
std::string fixture(const std::string& name) {
    std::ifstream in(std::string(BATTERY_FIXTURES) + "/" + name, std::ios::binary);
    EXPECT_TRUE(in) << "no fixture " << name;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A store in a folder of its own, removed at the end.
class StoreTest : public ::testing::Test {
protected:
    // The folder's name joins the process id and the test's name, so tests run at the same time in
    // separate processes do not share one. Anything left there by an earlier run is cleared first.
    // Neither the folder nor its "norme" subfolder is created here: the store starts from a path
    // that does not exist yet.
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("vardolen-battery-" + std::to_string(::getpid()) + "-" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        store_ = std::make_unique<NormsStore>((folder_ / "norme").string());
    }
    // It runs also when an ASSERT has ended the test body early, so a failed test leaves no folder
    // behind.
    void TearDown() override { fs::remove_all(folder_); }
    NormsStore& store() { return *store_; }

private:
    fs::path folder_;
    // Held by pointer because its path is known only in SetUp; store() is valid from then on.
    std::unique_ptr<NormsStore> store_;
};

// The lines come back as laid out, wrapped and indented. Checks of width or of a table row need
// them so; checks of a phrase go through wordsOf.
std::vector<std::string> reportOf(const BatteryOutcome& outcome, const std::string& separator = ".") {
    LineVector lines;
    writeBatteryReport(lines, outcome, separator);
    return lines.lines;
}

// The report's words, its wrapped lines joined again.
std::string wordsOf(const std::vector<std::string>& report) {
    std::string text;
    // Each line loses its indent and gains one blank at its end, so a phrase broken between two
    // lines can be found as one string. Blank lines are skipped: for them find_first_not_of gives
    // npos, and substr would throw on it.
    for (const std::string& line : report) {
        const std::size_t start = line.find_first_not_of(' ');
        if (start != std::string::npos) text += line.substr(start) + " ";
    }
    return text;
}

// The single test's worksheet report of the same four numbers.
std::vector<std::string> singleReport(const CaseInputs& inputs, const std::string& separator) {
    // Only the title, the result and the limits are filled in. The title's text does not matter,
    // since callers look lines up by how they begin.
    const CaseResult result = scoreCase(inputs);
    ReportContent content;
    content.title = "titolo";
    content.result = result.analysis.result;
    content.limits = result.analysis.limits;
    LineVector lines;
    writeReport(lines, content, separator);
    return lines.lines;
}

// What follows the first line that begins with head.
std::string after(const std::vector<std::string>& lines, const std::string& head) {
    // rfind with position 0 can match only at the line's start, so a heading quoted further along
    // a line does not count. Blanks in head must agree exactly with the report's. Without a match
    // the failure is recorded and an empty string returned, and the caller's comparison still
    // runs.
    for (const std::string& line : lines) {
        if (line.rfind(head, 0) == 0) return line.substr(head.size());
    }
    ADD_FAILURE() << "no line " << head;
    return {};
}

// The table's cells of the row of test: its name, then the values split at
// blanks, an interval "[a; b]" kept whole.
std::vector<std::string> tableRow(const std::vector<std::string>& report, const std::string& test) {
    for (const std::string& line : report) {
        // Two blanks are asked for after the name, so "A" does not pick up the row of "A (alto)",
        // where a single blank follows the A. A caller after such a row must pass the name with
        // its mark.
        if (line.rfind(" " + test + "  ", 0) != 0) continue;
        std::vector<std::string> cells{test};
        // Reading starts past the leading blank and the name, so a name of several words, such as
        // "Memoria di prosa", stays one cell.
        std::istringstream in(line.substr(test.size() + 1));
        for (std::string word; in >> word;) {
            // An open interval takes in the next word: "[1.2;" followed by "3.4]" becomes the one
            // cell "[1.2; 3.4]". The test for an empty cell comes first because front() and back()
            // need at least one character.
            if (!cells.back().empty() && cells.back().front() == '[' && cells.back().back() != ']') {
                cells.back() += " " + word;
            } else {
                cells.push_back(word);
            }
        }
        return cells;
    }
    ADD_FAILURE() << "no row " << test;
    return {};
}

// The scores are given as typed text, not numbers, so a test can also pass an empty or unreadable
// one. The code, the two-line note and the date are fixed. withNorms adds the set's norms as they
// stand now, which is what changedNorms later compares with an edited set.
Sitting sittingOf(const KeptSet& set, const std::string& group,
                  std::vector<std::pair<std::string, std::string>> scores) {
    Sitting sitting;
    sitting.setId = set.id;
    sitting.setName = set.name;
    sitting.group = group;
    sitting.code = "P-017";
    sitting.note = "prima riga\nseconda riga";
    sitting.date = "03/01/2027";
    for (const auto& [test, score] : scores) sitting.scores.push_back({test, score, {}});
    return withNorms(sitting, set);
}

}  // namespace

TEST_F(StoreTest, AnImportedSetIsKeptListedReadBackExportedAndRemoved) {
    // No delimiter or decimal mark is passed here: both are found from the file's own content, and
    // the two expectations on them below check that.
    const KeptSet imported = store().importSet(fixture("norme.csv"), "Norme di prova");
    // The row without a mean is named and not kept.
    ASSERT_EQ(imported.norms.problems.size(), 1u);
    EXPECT_EQ(imported.norms.problems[0], "riga 6: media: valore mancante");
    EXPECT_EQ(imported.delimiter, ';');
    EXPECT_EQ(imported.decimal, ',');
    // The test without a group is offered in each group.
    EXPECT_EQ(groupsOf(imported), std::vector<std::string>({"8 anni", "9 anni"}));
    // Five norms give three tests here: the two of "8 anni" are left out, and Vocabolario, which
    // has no group, comes in. The expected list also fixes their order.
    std::vector<std::string> offered;
    for (const NormRow* norm : testsOf(imported, "9 anni")) offered.push_back(norm->test);
    EXPECT_EQ(offered, std::vector<std::string>({"Memoria di prosa", "Tempo di lettura", "Vocabolario"}));
    const std::vector<KeptSetEntry> listed = store().list();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].name, "Norme di prova");
    EXPECT_EQ(listed[0].id, imported.id);

    // Reading by id goes back to what was written on disk, not to the object importSet returned.
    // The refused row was not written, so the set read back has no problems to report.
    const KeptSet read = store().read(imported.id);
    EXPECT_EQ(read.name, "Norme di prova");
    EXPECT_EQ(read.delimiter, ';');
    EXPECT_EQ(read.decimal, ',');
    ASSERT_EQ(read.norms.norms.size(), 5u);
    EXPECT_TRUE(read.norms.problems.empty());
    // Means and SDs are compared with EXPECT_EQ, without a tolerance: the stored form must bring
    // each number back exactly, not rounded as a report would print it.
    for (std::size_t k = 0; k < read.norms.norms.size(); ++k) {
        const NormRow &a = read.norms.norms[k], &b = imported.norms.norms[k];
        EXPECT_EQ(a.test, b.test);
        EXPECT_EQ(a.group, b.group);
        EXPECT_EQ(a.mean, b.mean);
        EXPECT_EQ(a.sd, b.sd);
        EXPECT_EQ(a.n, b.n);
        EXPECT_EQ(a.highIsDeficit, b.highIsDeficit);
        EXPECT_EQ(a.note, b.note);
    }
    // Exported in the imported file's dialect, Windows-1252, and read again
    // by the batch to the same norms.
    const std::string csv = exportedCsv(read);
    EXPECT_NE(csv.find("Memoria di prosa;8 anni;12,5;3,2;40;basso;"), std::string::npos);
    // In UTF-8 the letters from à to ÿ begin with the byte C3, è being C3 A8, while Windows-1252
    // writes è as the single byte E8. Finding C3 would mean the text was exported without
    // conversion.
    EXPECT_EQ(csv.find("\xC3"), std::string::npos);  // no UTF-8
    std::istringstream again(csv);
    const NormsSet back = readNormsSet(again);
    ASSERT_EQ(back.norms.size(), 5u);
    // A thousands mark in the exported 1050 would come back as another number or as a refused row.
    EXPECT_EQ(back.norms[4].mean, 1050);

    // A second set of the same name keeps its own folder.
    const KeptSet second = store().importSet(fixture("norme.csv"), "Norme di prova");
    EXPECT_NE(second.id, imported.id);
    EXPECT_EQ(store().list().size(), 2u);
    store().remove(imported.id);
    ASSERT_EQ(store().list().size(), 1u);
    EXPECT_EQ(store().list()[0].id, second.id);
    EXPECT_THROW(store().read(imported.id), NormsStoreError);
}

// The page keeps a set as one text: read back, it is the set the desktop's
// folder gives (name, dialect, every norm, each group's matrix), whatever
// its note and name hold; a text cut short or of another kind is refused.
TEST_F(StoreTest, ASetAsOneTextIsTheSetItsFolderGives) {
    // The name holds characters a format may trip on: "=", which also parts key from value in the
    // text form, the euro sign, which has a Windows-1252 byte, and a letter (U+0105) that has
    // none. It is compared below with the name the folder gives back, so the two ways of keeping a
    // set must agree on it.
    KeptSet set = store().importSet(fixture("norme.csv"), "Norme = prova \xE2\x82\xAC \xC4\x85");
    importCorrelations(set, "", fixture("correlazioni_per_gruppo.csv"));
    store().save(set);
    const KeptSet folder = store().read(set.id);
    // The text is made from the set in memory, not from the one read from the folder, so the two
    // routes stay separate up to the comparison.
    const std::string text = keptSetText(set);
    const KeptSet back = keptSetFromText(text);
    EXPECT_EQ(back.id, set.id);
    EXPECT_EQ(back.name, folder.name);
    EXPECT_EQ(back.delimiter, folder.delimiter);
    EXPECT_EQ(back.decimal, folder.decimal);
    ASSERT_EQ(back.norms.norms.size(), folder.norms.norms.size());
    for (std::size_t k = 0; k < back.norms.norms.size(); ++k) {
        const NormRow &a = back.norms.norms[k], &b = folder.norms.norms[k];
        EXPECT_EQ(a.test, b.test);
        EXPECT_EQ(a.group, b.group);
        EXPECT_EQ(a.mean, b.mean);
        EXPECT_EQ(a.sd, b.sd);
        EXPECT_EQ(a.n, b.n);
        EXPECT_EQ(a.highIsDeficit, b.highIsDeficit);
        EXPECT_EQ(a.note, b.note);
    }
    // The fixed number comes first: if both routes lost the matrices, the two sizes would agree at
    // zero and the loop would check nothing.
    ASSERT_EQ(back.correlations.size(), 2u);
    ASSERT_EQ(back.correlations.size(), folder.correlations.size());
    for (std::size_t k = 0; k < back.correlations.size(); ++k) {
        EXPECT_EQ(back.correlations[k].first, folder.correlations[k].first);
        EXPECT_EQ(back.correlations[k].second.tests, folder.correlations[k].second.tests);
        EXPECT_EQ(back.correlations[k].second.matrix.values, folder.correlations[k].second.matrix.values);
    }
    // The same sitting scores to the same report either way.
    const Sitting sitting = sittingOf(folder, "9 anni", {{"Memoria di prosa", "9"}, {"Tempo di lettura", "150"}});
    // Equal fields could still hide a difference that matters in scoring, such as a group's matrix
    // not being found, so the whole reports are compared line by line.
    LineVector fromFolder, fromText;
    writeBatteryReport(fromFolder, scoreSitting(sitting, folder, ","), ",");
    writeBatteryReport(fromText, scoreSitting(sitting, back, ","), ",");
    EXPECT_EQ(fromText.lines, fromFolder.lines);
    // The half text begins just as the whole one does, so its refusal cannot rest on the first
    // line alone. The second has a heading and a name but nothing after them, and the third is
    // empty.
    for (const std::string& broken :
         {text.substr(0, text.size() / 2), std::string("vardolen-norme 1\r\nnome=x"), std::string()}) {
        EXPECT_THROW(keptSetFromText(broken), NormsStoreError) << broken.substr(0, 40);
    }
}

TEST_F(StoreTest, RowsAreEditedWithTheWorksheetsChecks) {
    KeptSet set = store().importSet(fixture("norme.csv"), "Norme");
    // replaceRows takes the whole table as text, not one row, so each case starts from these valid
    // rows and spoils a single field.
    const std::vector<NormRowTexts> good = rowTexts(set);
    struct Case {
        const char* what;
        NormColumn column;
        std::string text;
        // The column the problem must point to. It is the edited one in each case but the last,
        // where changing the group makes a pair of test and group that already exists and the
        // test's column is marked.
        NormColumn refused;
        const char* words;
    };
    const std::vector<Case> cases = {
        {"an SD of zero", NormSd, "0", NormSd, "Le deviazioni standard devono avere un valore positivo."},
        {"a size not whole", NormN, "40.5", NormN, "numerosità del campione deve essere un numero intero"},
        {"a size of two", NormN, "2", NormN, "numerosità del campione deve essere un numero intero"},
        {"a mean not a number", NormMean, "12,5", NormMean, "Inserire solo dati numerici."},
        {"an empty mean", NormMean, "", NormMean, "I dati non sono stati inseriti in questo campo."},
        {"no test", NormTest, "  ", NormTest, "I dati non sono stati inseriti in questo campo."},
        {"a test and group twice", NormGroup, "9 anni", NormTest, "ha già le sue norme alla riga 1"},
    };
    for (const Case& c : cases) {
        std::vector<NormRowTexts> rows = good;
        // The group case edits the first row: moved to "9 anni", Memoria di prosa has the same
        // test and group as the second row, and the words name row 1 as the one already holding
        // them. The other cases edit the third row.
        NormRowTexts& row = rows[c.column == NormGroup ? 0 : 2];
        switch (c.column) {
        case NormTest: row.test = c.text; break;
        case NormGroup: row.group = c.text; break;
        case NormMean: row.mean = c.text; break;
        case NormSd: row.sd = c.text; break;
        case NormN: row.n = c.text; break;
        default: break;
        }
        // Each case works on its own copy, so one wrongly accepted edit cannot affect the next.
        // The decimal mark passed is ".", which is why "12,5" counts as not a number.
        KeptSet edited = set;
        const auto problem = replaceRows(edited, rows, ".");
        ASSERT_TRUE(problem) << c.what;
        EXPECT_EQ(problem->column, c.refused) << c.what;
        EXPECT_NE(problem->text.find(c.words), std::string::npos) << c.what << ": " << problem->text;
        // A refusal must leave the set as it was; the rows are not taken in part.
        EXPECT_EQ(edited.norms.norms.size(), set.norms.norms.size()) << c.what << ": the set was changed";
    }
    // An accepted edit is kept.
    std::vector<NormRowTexts> rows = good;
    rows[0].mean = "13.25";
    rows[0].highIsDeficit = true;
    // An empty group is allowed: the test is then offered in each group. The row goes to the end,
    // so it is read back at index 5 after the five imported norms.
    rows.push_back({"Nuovo test", "", "50", "10", "30", false, "aggiunto"});
    // An empty result means there was no problem. replaceRows changes only the set in memory, so
    // the save that follows is needed before the set is read back.
    ASSERT_FALSE(replaceRows(set, rows, "."));
    store().save(set);
    const KeptSet read = store().read(set.id);
    ASSERT_EQ(read.norms.norms.size(), 6u);
    EXPECT_EQ(read.norms.norms[0].mean, 13.25);
    EXPECT_TRUE(read.norms.norms[0].highIsDeficit);
    EXPECT_EQ(read.norms.norms[5].test, "Nuovo test");
    EXPECT_EQ(read.norms.norms[5].n, 30);
}

TEST_F(StoreTest, CorrelationsAreKeptInTheSetAndRefusedInWords) {
    KeptSet set = store().importSet(fixture("norme.csv"), "Norme");
    // Fluenza's norm was not used, but the set names it.
    EXPECT_TRUE(importCorrelations(set, "", fixture("correlazioni.csv")).empty());
    store().save(set);
    KeptSet read = store().read(set.id);
    ASSERT_EQ(read.correlations.size(), 1u);
    // "8 anni" has no matrix of its own at this point, so the lookup falls back on the one
    // imported for the whole set under the empty group name.
    const TestCorrelations* table = correlationsFor(read, "8 anni");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->tests.size(), 4u);
    // The same value is expected on both sides of the diagonal, whichever half the file filled in.
    // Indices start at 0 here, unlike those of the typed MatrixBlock further down.
    EXPECT_DOUBLE_EQ(table->matrix.at(1, 0), -0.35);
    EXPECT_DOUBLE_EQ(table->matrix.at(0, 1), -0.35);

    // With 0.9, 0.9 and -0.9 each value is in range, but the determinant is 1 + 2(0.9)(0.9)(-0.9)
    // - 3(0.81) = -2.888. A correlation matrix cannot have a negative one, so the three cannot
    // hold together. The second text fails on a single value, 1.2.
    const std::vector<std::pair<std::string, std::string>> refused = {
        {"correlations that cannot all hold",
         ";Memoria di prosa;Tempo di lettura;Vocabolario\nMemoria di prosa;1;;\nTempo di lettura;0,9;1;\n"
         "Vocabolario;0,9;-0,9;1\n"},
        {"a value out of range", ";Memoria di prosa;Vocabolario\nMemoria di prosa;1;\nVocabolario;1,2;1\n"},
    };
    for (const auto& [what, text] : refused) {
        // The import is tried on a copy, which must still hold just the set's matrix afterwards: a
        // refused file adds nothing for "9 anni".
        KeptSet copy = read;
        EXPECT_THROW(importCorrelations(copy, "9 anni", text, ','), BatchInputError) << what;
        EXPECT_EQ(copy.correlations.size(), 1u) << what;
    }
    // A file of a matrix per group gives each group its own.
    KeptSet perGroup = read;
    // Kept without its norm, Fluenza is a test the set no longer names.
    EXPECT_EQ(importCorrelations(perGroup, "", fixture("correlazioni_per_gruppo.csv")),
              std::vector<std::string>({"Fluenza"}));
    ASSERT_EQ(perGroup.correlations.size(), 3u);  // the set's one and the two groups'
    // The value -0.5 shows that the group's own matrix now comes before the set's, which has -0.35
    // in that place.
    EXPECT_DOUBLE_EQ(correlationsFor(perGroup, "9 anni")->matrix.at(1, 0), -0.5);
    EXPECT_DOUBLE_EQ(correlationsFor(perGroup, "8 anni")->matrix.at(1, 0), -0.35);
    // A test the set does not name is reported in the returned list and is no reason to refuse the
    // file; the numbers themselves are sound.
    EXPECT_EQ(importCorrelations(perGroup, "9 anni", ";A;Memoria di prosa\nA;1;\nMemoria di prosa;0,2;1\n", ','),
              std::vector<std::string>({"A"}));
    // A group's own matrix serves that group; the set's serves the others.
    importCorrelations(read, "9 anni", ";Memoria di prosa;Vocabolario\nMemoria di prosa;1;\nVocabolario;0,5;1\n", ',');
    store().save(read);
    const KeptSet again = store().read(set.id);
    // One matrix for the set and one for "9 anni". The sizes tell which is found: two tests in the
    // group's own, four in the set's, on which "8 anni" still falls back.
    ASSERT_EQ(again.correlations.size(), 2u);
    EXPECT_EQ(correlationsFor(again, "9 anni")->tests.size(), 2u);
    EXPECT_EQ(correlationsFor(again, "8 anni")->tests.size(), 4u);
}

// A matrix typed in the form covers its group's tests and starts from what
// the set holds for them; it is refused in the very words a file holding
// the same values is refused in, and replaces only its own group's matrix.
TEST_F(StoreTest, TypedCorrelationsAreRefusedAsAFilesAndReplaceOnlyTheirGroups) {
    KeptSet set = store().importSet(
        "test;gruppo;media;ds;n;deficit_se\nA;8 anni;5;1;40;basso\nB;8 anni;5;1;40;basso\nC;8 anni;5;1;40;basso\n"
        "A;9 anni;6;1;40;basso\nB;9 anni;6;1;40;basso\n",
        "Gruppi", '.');
    EXPECT_EQ(correlationTestsOf(set, "8 anni"), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(correlationTestsOf(set, "9 anni"), (std::vector<std::string>{"A", "B"}));
    // The empty group stands for the whole set: A and B have norms in both groups but are listed
    // once, so five norms give three tests.
    EXPECT_EQ(correlationTestsOf(set, ""), (std::vector<std::string>{"A", "B", "C"}));
    importCorrelations(set, "", ";A;B\nA;1;\nB;0.4;1\n", '.');
    const std::vector<std::string> tests = {"A", "B", "C"};
    // The group has no matrix of its own, so the form starts from the set's, which covers A and B
    // only. In the block tests[k] has row and column k + 1: A with B is at (1, 2). A pair with no
    // known value starts at 0 and the diagonal at 1.
    const MatrixBlock held = heldCorrelationBlock(set, "8 anni", tests);
    EXPECT_EQ(held.at(1, 2), 0.4);
    EXPECT_EQ(held.at(2, 1), 0.4);
    EXPECT_EQ(held.at(1, 3), 0.0);  // C has no correlations yet
    EXPECT_EQ(held.at(3, 3), 1.0);

    struct Case {
        const char* what;
        // Named by row and column: ca is the correlation of C with A, at (3, 1) in the block.
        double ba, ca, cb;  // lower triangle
        const char* file;   // the same values as a correlations file
    };
    const Case refused[] = {
        {"a correlation of 1", 1.0, 0.2, 0.3, ";A;B;C\nA;1;;\nB;1;1;\nC;0.2;0.3;1\n"},
        {"below -1", 0.2, -1.5, 0.3, ";A;B;C\nA;1;;\nB;0.2;1;\nC;-1.5;0.3;1\n"},
        {"correlations that cannot all hold", 0.9, 0.9, -0.9, ";A;B;C\nA;1;;\nB;0.9;1;\nC;0.9;-0.9;1\n"},
    };
    for (const Case& c : refused) {
        // The block is a full square, so each value goes in on both sides of the diagonal; filling
        // one side only would leave it asymmetric, which is a different error from the one being
        // tested.
        MatrixBlock block = held;
        block.at(2, 1) = block.at(1, 2) = c.ba;
        block.at(3, 1) = block.at(1, 3) = c.ca;
        block.at(3, 2) = block.at(2, 3) = c.cb;
        // Both start empty and are filled only by a refusal. If neither route refused, the two
        // would be equal, so the file's words are also required not to be empty.
        std::string fileWords, typedWords;
        try {
            std::istringstream in(c.file);
            readCorrelationSet(in, '.', std::nullopt);
        } catch (const BatchInputError& e) {
            fileWords = e.what();
        }
        KeptSet copy = set;
        try {
            storeTypedCorrelations(copy, "8 anni", tests, block);
        } catch (const BatchInputError& e) {
            typedWords = e.what();
        }
        EXPECT_FALSE(fileWords.empty()) << c.what;
        EXPECT_EQ(typedWords, fileWords) << c.what;
        // After the refusal the copy holds only the set's matrix of A and B: nothing was stored
        // for "8 anni".
        ASSERT_EQ(copy.correlations.size(), 1u) << c.what;
        EXPECT_EQ(copy.correlations[0].second.tests.size(), 2u) << c.what;
    }

    // A with B keeps the 0.4 it started from and only C's two values are typed. The determinant is
    // 1 + 2(0.4)(0.25)(-0.1) - 0.16 - 0.0625 - 0.01 = 0.7475, so these three can hold together and
    // are accepted.
    MatrixBlock block = held;
    block.at(3, 1) = block.at(1, 3) = 0.25;
    block.at(3, 2) = block.at(2, 3) = -0.1;
    storeTypedCorrelations(set, "8 anni", tests, block);
    store().save(set);
    const KeptSet kept = store().read(set.id);
    ASSERT_EQ(kept.correlations.size(), 2u);
    const TestCorrelations* own = correlationsFor(kept, "8 anni");
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->tests, tests);
    // Row by row in the order of tests: the first three values are A with A, B and C. They are
    // compared exactly, after a save and a read.
    EXPECT_EQ(own->matrix.values, (std::vector<double>{1, 0.4, 0.25, 0.4, 1, -0.1, 0.25, -0.1, 1}));
    EXPECT_EQ(correlationsFor(kept, "9 anni")->tests.size(), 2u);  // still the set's one
}

TEST_F(StoreTest, EachScoredTestIsTheSingleTestAnalysisToTheByte) {
    const KeptSet set = store().importSet(fixture("norme.csv"), "Norme");
    for (const char* separator : {".", ","}) {
        // The scores are written with a point, or whole, under both separators. The separator sets
        // how the report writes its figures; it does not change how a score is read, as the three
        // scored tests confirm for ",".
        const Sitting sitting =
            sittingOf(set, "8 anni",
                      {{"Memoria di prosa", "6.5"}, {"Tempo di lettura", "180"}, {"Vocabolario", "1020"}});
        const BatteryOutcome outcome = scoreSitting(sitting, set, separator);
        ASSERT_EQ(outcome.scored, 3);
        const std::vector<std::string> report = reportOf(outcome, separator);
        for (const BatteryTestRow& row : outcome.rows) {
            // The single test gets the norms and score held in the outcome's own row, so both
            // sides start from the same four numbers. std::stod fits here because the score's text
            // uses a point.
            const std::vector<std::string> single =
                singleReport({row.norm.mean, row.norm.sd, row.norm.n, std::stod(row.scoreText)}, separator);
            // A test whose high scores are the deficit is printed with " (alto)" after its name,
            // and tableRow finds the row only with that mark. The name is cell 0; t is cell 2, the
            // deficit's p cell 4, the percentage below the patient cell 5 and its interval cell 6.
            const std::vector<std::string> cells = tableRow(report,
                                                            row.test + (row.norm.highIsDeficit ? " (alto)" : ""));
            ASSERT_EQ(cells.size(), 10u) << row.test;
            EXPECT_EQ(cells[2], after(single, " quello del campione di controllo, t = ")) << row.test;
            EXPECT_EQ(cells[5], after(single, " minore del soggetto =  ")) << row.test;
            const std::string lower = after(single, " Limite inferiore dell'Intervallo di Fiducia del 95% = ");
            const std::string upper = after(single, " Limite superiore dell'Intervallo di Fiducia del 95% = ");
            // The worksheet's lines for the limits end with one character more than the table's
            // interval shows, so the last one is cut from each before they are joined.
            EXPECT_EQ(cells[6],
                      "[" + lower.substr(0, lower.size() - 1) + "; " + upper.substr(0, upper.size() - 1) + "]")
                << row.test;
            // The one-tailed p is p_deficit where the score lies on the deficit's side.
            if (row.scored->result.analysis.result.tValue < 0 && !row.norm.highIsDeficit) {
                EXPECT_EQ(cells[4], after(single, " Probabilità ad una coda = ")) << row.test;
            }
        }
    }
}

TEST_F(StoreTest, TheCsvsSingleTestColumnsAreTheBatchsForTheSameNumbers) {
    const KeptSet set = store().importSet(fixture("norme.csv"), "Norme");
    const Sitting sitting =
        sittingOf(set, "8 anni", {{"Memoria di prosa", "6.5"}, {"Tempo di lettura", "180"}, {"Vocabolario", "1020"}});
    // The report's separator and the CSV's decimal mark are separate settings: scoring takes ".",
    // while the file is written with ",". The bytes are turned into UTF-8 before they are
    // compared.
    const std::string csv = windows1252ToUtf8(batteryCsv(scoreSitting(sitting, set, "."), ';', ','));
    std::istringstream patients(
        "codice;gruppo;Memoria di prosa;Tempo di lettura;Vocabolario\nP-017;8 anni;6,5;180;1020\n");
    std::string batch;
    BatteryRunNotes notes;
    BatchOptions options;
    // It must match both the 6,5 of the patients' text and the mark given to batteryCsv, or the
    // same numbers would be written differently.
    options.decimal = ',';
    scoreBattery(
        patients, set.norms,
        [&](const std::string& bytes) {
            batch += bytes;
            return true;
        },
        options, notes);
    // Line by line the same test rows: id, group, test, score and every
    // column after them but the error's.
    std::vector<std::string> ours, theirs;
    // The carriage return is taken off because getline splits at the line feed only and would
    // leave it in the last field.
    const auto lines = [](const std::string& text) {
        std::vector<std::string> all;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            all.push_back(line);
        }
        return all;
    };
    ours = lines(csv);
    theirs = lines(batch);
    ASSERT_GE(ours.size(), 4u);
    ASSERT_EQ(theirs.size(), 4u);
    // The headings at index 0 are skipped, since the two files do not have the same columns. The
    // three lines after them are the three tests, in the same order in both.
    for (std::size_t k = 1; k < 4; ++k) {
        const std::string& theirsLine = theirs[k];
        // The batch's row ends with p_deficit, deficit and the error; ours
        // has the profile's five columns between the deficit and the error.
        // The score is as typed in each (6.5 in the window, 6,5 in the file).
        const auto fieldsOf = [](const std::string& line) {
            std::vector<std::string> fields;
            std::istringstream in(line);
            for (std::string field; std::getline(in, field, ';');) fields.push_back(field);
            return fields;
        };
        std::vector<std::string> a = fieldsOf(ours[k]), b = fieldsOf(theirsLine);
        ASSERT_GE(a.size(), b.size()) << k;
        // The battery's row is cut first, because its new length is taken from the batch's row
        // before that one is cut too.
        a.resize(b.size() - 1);
        b.resize(b.size() - 1);
        a[3] = b[3];
        EXPECT_EQ(a, b) << k;
    }
    // After the tests comes a row for the sitting as a whole, with a word beginning "pr" where a
    // test's name would stand. It is written here although the set has no correlations.
    EXPECT_EQ(ours.back().substr(0, 15), "P-017;8 anni;pr");
}

TEST_F(StoreTest, ARefusedScoreIsMarkedWithTheWorksheetsReasonAndTheOthersScored) {
    const KeptSet set = store().importSet(fixture("norme.csv"), "Norme");
    const Sitting sitting = sittingOf(set, "9 anni", {{"Memoria di prosa", "abc"}, {"Tempo di lettura", "95.5"}});
    const BatteryOutcome outcome = scoreSitting(sitting, set, ".");
    ASSERT_EQ(outcome.rows.size(), 2u);
    EXPECT_FALSE(outcome.rows[0].scored);
    EXPECT_EQ(outcome.rows[0].refusal, "Errore di input (  Memoria di prosa :  abc  ) Inserire solo dati numerici.");
    EXPECT_TRUE(outcome.rows[1].scored);
    // A refused score still counts as given, so given is 2 and scored 1. With a single test scored
    // there is no figure for several deficits together, and counts stays empty.
    EXPECT_EQ(outcome.given, 2);
    EXPECT_EQ(outcome.scored, 1);
    EXPECT_FALSE(outcome.counts);
    const std::vector<std::string> report = reportOf(outcome);
    bool marked = false;
    // The reason must stand on the same line as the score it refuses, two blanks after it.
    for (const std::string& line : report) marked = marked || line.find("abc  Errore di input") != std::string::npos;
    EXPECT_TRUE(marked);
    EXPECT_EQ(after(report, " Deficit: "), "0 su 1 test calcolato (1 punteggio rifiutato)");
}

TEST_F(StoreTest, WithoutCorrelationsTheFigureIsOfIndependentTestsAndSaysSo) {
    const KeptSet set = store().importSet(fixture("norme.csv"), "Norme");
    // Memoria di prosa has mean 12.5 and SD 3.2 for this group, so a score of 4 lies 2.66 SD below
    // the mean and is the one deficit. The reading time of 100 is not.
    const Sitting sitting = sittingOf(set, "8 anni", {{"Memoria di prosa", "4"}, {"Tempo di lettura", "100"}});
    const BatteryOutcome outcome = scoreSitting(sitting, set, ".");
    ASSERT_TRUE(outcome.counts);
    EXPECT_EQ(outcome.counts->method, DeficitCounts::Method::Independent);
    // The distance of a profile needs the correlations between its tests, so without a matrix
    // there is none; the deficit counts can still be worked out by taking the tests as
    // independent.
    EXPECT_FALSE(outcome.profile);
    EXPECT_EQ(outcome.deficits, 1);
    const std::vector<std::string> report = reportOf(outcome);
    const std::string text = wordsOf(report);
    EXPECT_NE(text.find("con i test presi come indipendenti"), std::string::npos);
    EXPECT_NE(text.find("sottostima quanto spesso ne mostrano"), std::string::npos);
    EXPECT_NE(text.find("<- il paziente"), std::string::npos);
    // The width is checked on the lines as laid out, not on the joined words. It is counted in
    // characters because an accented letter takes two bytes in UTF-8.
    for (const std::string& line : report) EXPECT_LE(characterCount(line), 100u) << line;
}

TEST_F(StoreTest, WithCorrelationsTheReportGivesTheirFiguresAndTheProfilesDistance) {
    KeptSet set = store().importSet(fixture("norme.csv"), "Norme");
    importCorrelations(set, "", fixture("correlazioni.csv"));
    const Sitting sitting = sittingOf(set, "8 anni", {{"Memoria di prosa", "4"}, {"Tempo di lettura", "180"}});
    const BatteryOutcome outcome = scoreSitting(sitting, set, ".");
    ASSERT_TRUE(outcome.counts);
    EXPECT_EQ(outcome.counts->method, DeficitCounts::Method::Quadrature);  // two tests
    ASSERT_TRUE(outcome.profile);
    EXPECT_EQ(outcome.deficits, 2);
    // The same figures as the core's for these two tests.
    const DeficitCounts direct = deficitCounts({outcome.rows[0].norm, outcome.rows[1].norm},
                                               *correlationsOf(set.correlations[0].second,
                                                               {"Memoria di prosa", "Tempo di lettura"}));
    EXPECT_EQ(outcome.counts->atLeast, direct.atLeast);
    const std::string text = wordsOf(reportOf(outcome));
    EXPECT_NE(text.find("date le correlazioni tra i test"), std::string::npos);
    EXPECT_NE(text.find("distanza di Mahalanobis D² = "), std::string::npos);
    // The warning about underestimating belongs to the independent case only and must be gone once
    // correlations are used.
    EXPECT_EQ(text.find("sottostima"), std::string::npos);
}

TEST_F(StoreTest, OneControlSampleIsKeptAndTakesTheProfileToItsFTail) {
    KeptSet set = store().importSet("test;media;ds;n;campione_unico\nA;50;10;30;30\nB;100;15;30;30\nC;20;4;30;30\n",
                                    "Un campione", '.');
    // Each of the three rows states the same single sample of 30, and the set keeps it as one
    // number. It is checked again after the save, because the F tail depends on it.
    ASSERT_EQ(set.norms.singleSample, 30);
    importCorrelations(set, "", ";A;B;C\nA;1;;\nB;0.5;1;\nC;0.3;0.4;1\n", '.');
    store().save(set);
    const KeptSet read = store().read(set.id);
    ASSERT_EQ(read.norms.singleSample, 30);
    const BatteryOutcome outcome = scoreSitting(sittingOf(read, "", {{"A", "30"}, {"B", "110"}, {"C", "19"}}), read,
                                                ".");
    ASSERT_TRUE(outcome.profile);
    EXPECT_TRUE(outcome.profile->fDistribution);
    EXPECT_EQ(outcome.profile->df1, 3);
    // The sample of 30 less the 3 tests gives 27; the first degrees of freedom are the number of
    // tests.
    EXPECT_EQ(outcome.profile->df2, 27);
    EXPECT_NE(wordsOf(reportOf(outcome)).find("F con 3 e 27 gradi di libertà (un solo campione di controllo)"),
              std::string::npos);
}

TEST_F(StoreTest, TwoTestsOfOneControlSampleAreComparedWithTheTwoTestAnalysis) {
    KeptSet set = store().importSet(
        "test;media;ds;n;deficit_se;campione_unico\nA;50;10;30;basso;30\n"
        "B;100;15;30;alto;30\nC;20;4;30;basso;30\n",
        "Un campione", '.');
    importCorrelations(set, "", ";A;B\nA;1;\nB;-0.45;1\n", '.');
    const Sitting sitting = sittingOf(set, "", {{"A", "30"}, {"B", "120"}, {"C", "19"}});
    // A pair can be compared only when the set has one control sample and a correlation for the
    // two tests. A and B meet both conditions; C has norms and a score but is not in the matrix.
    const SittingPair pair = comparePair(sitting, set, "A", "B", ",");
    ASSERT_TRUE(pair.report) << pair.refusal;
    // The control sample's size, each test's norms and direction, the
    // matrix's correlation and the scores as typed.
    const PairResult expected = scorePair({30, 50, 10, 100, 15, -0.45, 30, 120, false, true});
    EXPECT_EQ(pair.report->result.standardised.statistic, expected.standardised.statistic);
    EXPECT_EQ(pair.report->result.verdict, expected.verdict);
    LineVector lines;
    writePairReport(lines, *pair.report, ",");
    const std::string text = wordsOf(lines.lines);
    // The inputs are repeated with a point, as in -0.45, even though the separator passed is ",".
    EXPECT_NE(text.find("Correlazione tra X e Y nei controlli = -0.45"), std::string::npos) << text;
    EXPECT_NE(text.find("Punteggio del soggetto a B (Y) = 120"), std::string::npos) << text;
    // The sitting's code is carried over into the pair report's notes.
    EXPECT_NE(text.find("Note: P-017"), std::string::npos) << text;
    // Each test alone is the battery's row of it.
    const BatteryOutcome outcome = scoreSitting(sitting, set, ",");
    EXPECT_EQ(pair.report->result.x.result.analysis.result.tValue,
              outcome.rows[0].scored->result.analysis.result.tValue);

    struct Refused {
        const char* what;
        std::string x, y;
        const char* words;
    };
    // "A" with "a" is refused as the same test, so names are matched without regard to case.
    for (const Refused& r : std::vector<Refused>{{"no correlation between them", "A", "C", "non comprendono A e C"},
                                                 {"a test twice", "A", "a", "due test diversi"},
                                                 {"a test not in the set", "A", "D", "entrambi i test"}}) {
        const SittingPair refused = comparePair(sitting, set, r.x, r.y, ",");
        EXPECT_FALSE(refused.report) << r.what;
        EXPECT_NE(refused.refusal.find(r.words), std::string::npos) << r.what << ": " << refused.refusal;
    }
    // This set has no correlations either, but the words expected speak of the single control
    // sample, so that is the condition reported.
    const KeptSet several = store().importSet(fixture("norme.csv"), "Norme");
    EXPECT_NE(comparePair(sittingOf(several, "8 anni", {{"Memoria di prosa", "6"}, {"Vocabolario", "900"}}), several,
                          "Memoria di prosa", "Vocabolario", ",")
                  .refusal.find("un solo campione di controllo"),
              std::string::npos);
}

TEST_F(StoreTest, ASittingSavedAndReopenedGivesTheSameReport) {
    const KeptSet set = store().importSet(fixture("norme.csv"), "Norme");
    // Vocabolario is left without a score, and the code holds a tab and an accented letter. Along
    // with the two-line note, these are what a file of plain lines could lose or split.
    Sitting sitting = sittingOf(set, "8 anni",
                                {{"Memoria di prosa", "6.5"}, {"Tempo di lettura", "180"}, {"Vocabolario", ""}});
    sitting.code = "Giulia R.\tè";
    const std::string file = sittingFile(sitting);
    EXPECT_NE(file.find("\r\n"), std::string::npos);
    EXPECT_EQ(file.find("\xC3"), std::string::npos);  // Windows-1252
    const Sitting reopened = readSittingFile(file);
    EXPECT_EQ(reopened.code, sitting.code);
    EXPECT_EQ(reopened.note, sitting.note);
    EXPECT_EQ(reopened.group, "8 anni");
    EXPECT_EQ(reopened.setId, set.id);
    // The reports are compared as well as the fields, so the blank score must come back as blank
    // and be treated alike in both.
    EXPECT_EQ(reportOf(scoreSitting(reopened, set, ".")), reportOf(scoreSitting(sitting, set, ".")));
    EXPECT_TRUE(changedNorms(reopened, set, ".").empty());
    // Not whole, or not a sitting: refused.
    EXPECT_THROW(readSittingFile(file.substr(0, file.size() - 6)), SittingFileError);
    EXPECT_THROW(readSittingFile("test;gruppo\r\n"), SittingFileError);
}

TEST_F(StoreTest, ReopenedWithNormsChangedSinceTheSittingSaysWhich) {
    KeptSet set = store().importSet(fixture("norme.csv"), "Norme");
    // The sitting goes through its file and back before the set is edited, so the old norms it is
    // compared with are the ones the file carries.
    const Sitting sitting = readSittingFile(
        sittingFile(sittingOf(set, "8 anni", {{"Memoria di prosa", "6.5"}, {"Tempo di lettura", "180"}})));
    std::vector<NormRowTexts> rows = rowTexts(set);
    // The first row is edited before the third is erased; erasing moves up only the rows after it,
    // so both indices still refer to the imported order.
    rows[0].mean = "13";           // Memoria di prosa, 8 anni
    rows.erase(rows.begin() + 2);  // Tempo di lettura, 8 anni
    // Nothing is saved, because changedNorms compares the sitting with the set it is handed, not
    // with the stored one.
    ASSERT_FALSE(replaceRows(set, rows, "."));
    const std::vector<std::string> changes = changedNorms(sitting, set, ",");
    ASSERT_EQ(changes.size(), 2u);
    // Both means are written with three decimals and the separator passed in: 13 typed in the
    // table appears as 13,000.
    EXPECT_EQ(changes[0], "Memoria di prosa: media 13,000 invece di 12,500");
    EXPECT_EQ(changes[1], "Tempo di lettura: non più nelle norme del gruppo 8 anni");
}

TEST_F(StoreTest, TheExampleSetIsOfferedAsInventedNumbersWithItsCorrelations) {
    const KeptSet set = importExampleSet(store());
    EXPECT_EQ(set.name, exampleSetName);
    EXPECT_NE(set.name.find("inventati"), std::string::npos);
    EXPECT_EQ(groupsOf(set), std::vector<std::string>({"8 anni", "9 anni"}));
    EXPECT_EQ(testsOf(set, "9 anni").size(), 12u);
    // The statement that these are not real norms must be in each norm's note, not just in the
    // set's name, so it stays with the row wherever the note is shown.
    for (const NormRow& norm : set.norms.norms) EXPECT_NE(norm.note.find("non norme reali"), std::string::npos);
    // The pointer is checked with ASSERT because the next line dereferences it.
    ASSERT_NE(correlationsFor(set, "8 anni"), nullptr);
    EXPECT_EQ(correlationsFor(set, "8 anni")->tests.size(), 12u);
}

TEST(BatteryPicture, PointsAndBarsStandWhereTheAxisPutsThem) {
    BatteryPictureCase c;
    c.code = "P-017";
    c.date = "03/01/2027";
    for (int k = 0; k < 20; ++k) {
        BatteryPictureRow row;
        row.test = "Test numero " + std::to_string(k + 1);
        // Row 7 is the one not scored, placed in the middle so that rows follow it. The values
        // stay on the axis and in order: the last row has 38, 95 and 97 for lower limit,
        // percentage and upper limit, and the first starts at the axis's very edge with 0.
        row.scored = k != 7;
        row.percent = k * 5.0;
        row.lower = k * 2.0;
        row.upper = 40 + k * 3.0;
        // Rows 0 to 2 are deficits and all of them are scored, so three bands and three words are
        // expected below.
        row.deficit = k < 3;
        row.refusal = "Errore di input";
        c.rows.push_back(row);
    }
    c.count = "Deficit: 3 su 19 test calcolati";
    c.share = "Persone sane con almeno 3 deficit sugli stessi 19 test: 7.12% (test presi come indipendenti)";
    c.caveat = independenceCaveat;
    const PictureScene scene = batteryPictureScene(c);
    const BatteryPlotLayout layout = batteryPlotLayout(20);
    // Three points fix the scale: 0 at the plot's left edge, 100 at its right and 50 halfway, as a
    // linear axis of percentages has them.
    EXPECT_DOUBLE_EQ(layout.x(0), layout.plot.left);
    EXPECT_DOUBLE_EQ(layout.x(100), layout.plot.right());
    EXPECT_DOUBLE_EQ(layout.x(50), layout.plot.left + layout.plot.width / 2);
    std::vector<ScenePoint> dots;
    std::vector<SceneShape> bars;
    std::size_t deficitBands = 0, deficitWords = 0;
    for (const SceneItem& item : scene.items) {
        if (const auto* shape = std::get_if<SceneShape>(&item)) {
            if (shape->kind == SceneShape::Kind::Dot) dots.push_back(shape->points[0]);
            // Intervals and deficit bands are both boxes, so the fill colour is what tells them
            // apart. A change of either colour in the picture must be made here too.
            if (shape->kind == SceneShape::Kind::Box && shape->fill == 0xF0AA3Cu) bars.push_back(*shape);
            if (shape->kind == SceneShape::Kind::Box && shape->fill == 0xDCDCDCu) ++deficitBands;
        } else {
            const SceneText& t = std::get<SceneText>(item);
            // The comparison adds 1 when it holds and 0 otherwise.
            deficitWords += t.text == "deficit";
            // Every text within the picture.
            EXPECT_GE(t.box.left, 0) << t.text;
            EXPECT_LE(t.box.right(), pictureWidth) << t.text;
            EXPECT_GE(t.box.top, 0) << t.text;
            EXPECT_LE(t.box.bottom(), pictureHeight) << t.text;
        }
    }
    // These stop the test on a wrong number, because the loop below indexes both lists without
    // checking their length.
    ASSERT_EQ(dots.size(), 19u);
    ASSERT_EQ(bars.size(), 19u);
    EXPECT_EQ(deficitBands, 3u);
    EXPECT_EQ(deficitWords, 3u);
    // k runs over all rows and drawn over the scored ones only, so from row 8 on they differ by
    // one: row 8 is found at dots[7]. This relies on the scene holding its shapes in the order of
    // the rows.
    for (std::size_t k = 0, drawn = 0; k < c.rows.size(); ++k) {
        if (!c.rows[k].scored) continue;
        EXPECT_DOUBLE_EQ(dots[drawn].x, layout.x(c.rows[k].percent)) << k;
        EXPECT_DOUBLE_EQ(dots[drawn].y, layout.rowCentre(k)) << k;
        EXPECT_DOUBLE_EQ(bars[drawn].points[0].x, layout.x(c.rows[k].lower)) << k;
        EXPECT_DOUBLE_EQ(bars[drawn].points[1].x, layout.x(c.rows[k].upper)) << k;
        // The picture's y grows downwards: a bar's first point is its top left corner and the
        // second its bottom right, and the row's centre must lie between them.
        EXPECT_LT(bars[drawn].points[0].y, layout.rowCentre(k));
        EXPECT_GT(bars[drawn].points[1].y, layout.rowCentre(k));
        ++drawn;
    }
    // The caveat whole, even in the page's SVG, which estimates widths.
    EXPECT_NE(pictureSvg(scene).find(independenceCaveat), std::string::npos);
    // Twenty rows leave room for the axis, its caption and the count.
    EXPECT_LE(layout.plot.bottom(), 500.0);
    // Twenty rows of at least 20 take 400 of the 500 allowed above; a shorter row would crowd the
    // names and bars.
    EXPECT_GE(layout.rowHeight, 20.0);
}
