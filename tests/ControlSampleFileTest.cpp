/*
 * Saves and loads the worksheet's data file in a real scratch folder and compares exact bytes,
 * field texts, error texts and what is left on disk. On the way out, dataFileContent turns a
 * WorksheetValues and a DataFileLayout into bytes and writeDataFile puts them at the path; on the
 * way back, loadDataFile fills a WorksheetValues and reports through a LoadOutcome. Tests that
 * need lost privileges or a resource limit do the save in a forked child, so that the test process
 * keeps its own rights. The child reports by exit status alone, since a gtest expectation failing
 * there would not reach the parent.
 */
#include <gtest/gtest.h>

#include <errno.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "worksheet/ControlSampleFile.h"
#include "worksheet/DataFileIdentity.h"
#include "tests/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

// Gtest builds a new fixture object for each test, so files and permissions do not carry over from
// one to the next. TearDown runs before the members are destroyed, so the folder is writable again
// by the time scratch goes.
class DataFile : public ::testing::Test {
protected:
    // A test may leave the folder read-only.
    void TearDown() override { ::chmod(folder.c_str(), 0755); }
    // Writes the raw bytes without going through writeDataFile, so the reading tests can hold
    // content the writer would not produce.
    void put(const std::string& bytes) const { putFileBytes(path, bytes); }
    std::string bytes() const { return fileBytes(path); }
    // The default layout reads the leading fields only, with neither grid nor matrix; values keeps
    // what was read before an error.
    LoadOutcome load(WorksheetValues& values, const DataFileLayout& layout = {}) const {
        return loadDataFile(path, layout, values);
    }

    // These three are initialised in the order of declaration and each is built from the one
    // before, so the order must stay.
    ScratchFolder scratch{"vardolen-test"};
    std::string folder = scratch.path();
    std::string path = dataFilePath(folder, "vardolen.txt");
};

TEST_F(DataFile, SavesTheEightFieldTextsEachFollowedByABlank) {
    WorksheetValues values;
    values.fields = {"100", "15", "20", "85", "", "", "", ""};
    writeDataFile(path, dataFileContent(values, {}));
    EXPECT_EQ(bytes(), "100 15 20 85     ");
    // Nine digits (3 + 2 + 2 + 2) and eight blanks, one for each field, the empty ones included.
    EXPECT_EQ(bytes().size(), 17u);
}

// A text the reader takes back whole as a number is kept as typed; any other
// (pasted) text is kept as the number the worksheet took from it, so that no
// value after it shifts.
TEST_F(DataFile, SavesNumbersAsTypedAndOtherTextsAsTheirValue) {
    struct Case {
        std::string text, stored;
    };
    // The dot alone stays as typed because the reader accepts it as 0, whereas a lone minus is
    // refused on reading and so is stored as -0. An inner blank, as in "1 000", would be read as
    // two values, hence 1000. The long case has 2 + 70 + 1 = 73 characters, and its 1 stands in
    // the 71st decimal place, giving 1e-71.
    const Case cases[] = {
        {"100.50", "100.50"},
        {".00005", ".00005"},
        {"-.5", "-.5"},
        {"5.", "5."},
        {".", "."},
        {"1 000", "1000"},
        {" 12", "12"},
        {"- 5", "-5"},
        {"-", "-0"},
        {"à", "0"},
        {"0." + std::string(70, '0') + "1", "1e-71"},  // longer than the reader's 64 characters
        {"3.14159265358979", "3.14159265358979"},
    };
    for (const auto& c : cases) {
        WorksheetValues values;
        // The 7 in the second field is a marker: if the first text were stored as two tokens or as
        // none, the 7 would be read into another field.
        values.fields = {c.text, "7", "", "", "", "", "", ""};
        writeDataFile(path, dataFileContent(values, {}));
        // Seven blanks follow the 7: its own and those of the six empty fields.
        EXPECT_EQ(bytes(), c.stored + " 7" + std::string(7, ' ')) << c.text;
    }
}

TEST_F(DataFile, SaveAndLoadUseTheDataFileInTheGivenFolder) {
    WorksheetValues values;
    values.fields = {"50", "10", "10", "65", "", "", "", ""};
    // Takes the folder, not the file's path; reading the fixture's path afterwards proves which
    // name was used.
    saveCurrentData(folder, values, {});
    EXPECT_EQ(bytes(), "50 10 10 65     ");
    WorksheetValues next;
    EXPECT_TRUE(loadPreviousData(folder, {}, next).loaded);
    EXPECT_EQ(next.fields[0], "50");
    EXPECT_EQ(next.fields[2], "10");
    EXPECT_EQ(next.fields[3], "");
}

TEST_F(DataFile, ReadsTheSavedFieldsBack) {
    put("100 15 20 85     ");
    WorksheetValues values;
    const LoadOutcome outcome = load(values);
    EXPECT_TRUE(outcome.fileFound);
    EXPECT_TRUE(outcome.loaded);
    EXPECT_TRUE(outcome.error.empty());
    EXPECT_EQ(values.fields[0], "100");
    EXPECT_EQ(values.fields[1], "15");
    EXPECT_EQ(values.fields[2], "20");
    EXPECT_EQ(values.fields[3], "");  // the score is written but not read back
}

TEST_F(DataFile, ReadingTable) {
    struct Case {
        std::string bytes;
        std::string f1, f2, f3;
    };
    // In these cases the leading zero is dropped only where the text would otherwise pass six
    // characters: 0.12345 has seven and becomes .12345, while 0.5 and -0.25 keep theirs. A
    // negative number that underflows keeps its sign, hence -0. The last case is split into
    // several literals because a hex escape takes in all the hex digits after it: "\x01" joined to
    // the 7 would be a single character.
    const Case cases[] = {
        {"100.50 2.50 .5", "100.5", "2.5", "0.5"},
        {".12345 0.00005 -0.0001", ".12345", ".00005", "-.0001"},  // six characters, not seven or 5e-05
        {"1234567 3.14159265358979 1e-7", "1234567", "3.14159265358979", ".0000001"},
        {".e5 1e-400 -1e-99999", "0", "0", "-0"},  // no digit before the exponent; underflow
        {"5e-05 1E+2 0.000", ".00005", "100", "0"},
        {"12", "12", "0", "0"},                // short file: missing values are 0
        {"", "0", "0", "0"},                   // empty file
        {"12\t15\r\n20\n", "12", "15", "20"},  // any code up to 32 separates
        {"5. . -.5", "5", "0", "-0.5"},
        {"+4 1e2 -2.5E-1", "4", "100", "-0.25"},
        {"\x01"
         "7\x1f"
         "8 9",
         "7", "8", "9"},
    };
    for (const auto& c : cases) {
        put(c.bytes);
        WorksheetValues values;
        const LoadOutcome outcome = load(values);
        EXPECT_TRUE(outcome.error.empty()) << c.bytes;
        EXPECT_EQ(values.fields[0], c.f1) << c.bytes;
        EXPECT_EQ(values.fields[1], c.f2) << c.bytes;
        EXPECT_EQ(values.fields[2], c.f3) << c.bytes;
    }
}

TEST_F(DataFile, ABadTokenStopsReadingAndKeepsWhatCameBefore) {
    // Overflow is an error although underflow gives 0: 1e309 is already past the largest double,
    // about 1.8e308. The pair ".e" and "e5" marks the edge of the accepted ".e5": the exponent
    // needs digits, and something must stand before it.
    for (const std::string bad : {"abc", "-", "1e", "1.2.3", "12,5", "1e99999", "1e309", "\xE0", ".e", "e5"}) {
        put("12 " + bad + " 7");
        WorksheetValues values;
        const LoadOutcome outcome = load(values);
        EXPECT_TRUE(outcome.fileFound);
        EXPECT_FALSE(outcome.loaded) << bad;
        EXPECT_EQ(outcome.error, "Invalid numeric input") << bad;
        EXPECT_EQ(values.fields[0], "12");
        EXPECT_EQ(values.fields[1], "");
        // The 7 after the bad token is a good number, yet it is not read: reading ends at the
        // first error and does not skip to the next token.
        EXPECT_EQ(values.fields[2], "");
    }
}

TEST_F(DataFile, TokensAreAtMostSixtyFourCharacters) {
    // There is no blank among these 67 characters. The first value takes the 64 ones, the
    // remaining 234 starts the next token instead of being dropped, and a read at the end of the
    // file gives 0.
    put(std::string(64, '1') + "234");
    DataFileReader reader(path);
    EXPECT_DOUBLE_EQ(reader.readValue(), 1.1111111111111111e63);
    EXPECT_EQ(reader.readValue(), 234);
    EXPECT_EQ(reader.readValue(), 0);
}

// A missing file and a failed read both leave loaded false; fileFound and the empty error text
// tell them apart. The fields stay as they were, not set to 0 as an empty file would set them.
TEST_F(DataFile, NoFileIsNotAnError) {
    WorksheetValues values;
    const LoadOutcome outcome = load(values);
    EXPECT_FALSE(outcome.fileFound);
    EXPECT_FALSE(outcome.loaded);
    EXPECT_TRUE(outcome.error.empty());
    EXPECT_EQ(values.fields[0], "");
}

TEST_F(DataFile, SavingReplacesTheOldContentWhole) {
    // Longer than the 12 bytes that replace it, so writing over it without cutting the rest would
    // leave a tail.
    put("old content that is longer than the new one");
    WorksheetValues values;
    values.fields = {"1", "2", "3", "4", "", "", "", ""};
    writeDataFile(path, dataFileContent(values, {}));
    EXPECT_EQ(bytes(), "1 2 3 4     ");
    // One entry in the folder means that the save leaves no temporary or backup file beside the
    // data file.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

TEST_F(DataFile, AFailedSaveRaisesAndLeavesTheOldFileWhole) {
    WorksheetValues values;
    values.fields = {"100", "15", "20", "85", "", "", "", ""};
    writeDataFile(path, dataFileContent(values, {}));
    // Without write permission on the folder no entry can be created, renamed or removed in it,
    // which is what makes the save fail.
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);

    // Root may write into a read-only folder: try as nobody in a child.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child leaves through _exit on each path, so it never returns into gtest, runs the
        // fixture's teardown or goes on with the remaining tests. A user other than root needs no
        // switch, since the read-only folder already stops them.
        if (::geteuid() == 0 && ::setuid(65534) != 0) ::_exit(3);
        values.fields = {"1", "2", "3", "4", "", "", "", ""};
        try {
            writeDataFile(path, dataFileContent(values, {}));
        } catch (const InOutError& e) {
            const std::string text = e.what();
            ::_exit(text.find(path) != std::string::npos ? 0 : 2);
        }
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // WEXITSTATUS means something only after a normal exit; a child killed by a signal has to stop
    // the test here.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0)
        << "1: no error raised, 2: the error does not name the file, 3: could not drop root";
    EXPECT_EQ(bytes(), "100 15 20 85     ");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

// A data file its user may not read (mode 000): the start says so, and the
// next save gives a file the program can read again, not another mode 000.
// Root reads any file, so this runs as nobody.
TEST_F(DataFile, AnUnreadableFileIsToldAndTheNextSaveMakesItUsable) {
    if (::geteuid() != 0) GTEST_SKIP() << "switching to the user nobody needs root";
    put("50 10 10");
    // The folder changes owner as well as the file, because the save needs to create entries in
    // it.
    ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group goes first: once setuid has given up root, the process may no longer change
        // its group.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
        // Owning the folder is not enough if a directory above it bars the way. Status 4 becomes a
        // skip in the parent, as that says something about the machine and not about the save.
        if (::access(folder.c_str(), W_OK | X_OK) != 0) ::_exit(4);  // a private TMPDIR
        ::umask(022);
        WorksheetValues values;
        const LoadOutcome outcome = loadDataFile(path, DataFileLayout{}, values);
        if (outcome.error != "Impossibile leggere il file dei dati " + path + ": Permesso negato") ::_exit(5);
        values.fields = {"50", "10", "10", "65", "", "", "", ""};
        try {
            writeDataFile(path, dataFileContent(values, {}));
        } catch (const InOutError&) {
            ::_exit(6);
        }
        struct stat status {};
        // With the umask of 022 set above, 0644 is what an ordinary new file gets (0666 less 022).
        // The old file's mode 000 must not be carried over to the one that replaces it.
        if (::stat(path.c_str(), &status) != 0 || (status.st_mode & 0777) != 0644) ::_exit(7);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 4) GTEST_SKIP() << "the user nobody may not enter " << folder;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "3: could not become nobody, 5: the start said something else, "
                                         "6: the save failed, 7: the saved file's mode is not 0644";
    EXPECT_EQ(bytes(), "50 10 10 65     ");
}

TEST_F(DataFile, ReadingStopsPastSixteenMegabytes) {
    // One byte past 16 × 1,048,576 = 16,777,216. They are all blanks, so a malformed token cannot
    // be the cause of the error.
    put(std::string((16 << 20) + 1, ' '));
    WorksheetValues values;
    const LoadOutcome outcome = loadDataFile(path, DataFileLayout{}, values);
    EXPECT_EQ(outcome.error, "Impossibile leggere il file dei dati " + path + ": il file supera 16 MB");
    EXPECT_FALSE(outcome.loaded);
}

TEST_F(DataFile, AWriteFailingHalfwayLeavesTheOldFileWhole) {
    WorksheetValues values;
    values.fields = {"100", "15", "20", "85", "", "", "", ""};
    writeDataFile(path, dataFileContent(values, {}));

    // A file-size limit of 8 bytes makes the write of the new, longer content
    // fail after its first bytes, as a full disk would.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        // With SIGXFSZ ignored, a write at the limit fails with an error instead of killing the
        // child. The new content has 25 bytes, so at most "123.456 " fits before the failure. The
        // limit is set in the child because it would otherwise hold for whatever the test process
        // writes later.
        const rlimit limit{8, 8};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(3);
        values.fields = {"123.456", "78.9", "1000", "99", "", "", "", ""};
        try {
            writeDataFile(path, dataFileContent(values, {}));
        } catch (const InOutError&) {
            ::_exit(0);
        }
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: no error raised, 3: could not set the limit";
    EXPECT_EQ(bytes(), "100 15 20 85     ");
    // The partly written new file must be gone too, not only the old one intact.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

// The user's data folder is made by the first save; one that cannot be made
// (under a file here, which stops root too) is named as the folder.
TEST_F(DataFile, SavingMakesAMissingFolderAndNamesOneThatCannotBeMade) {
    WorksheetValues values;
    values.fields = {"50", "10", "20", "65", "", "", "", ""};
    // Two levels are missing, dati and Vardolen, so the save has to create the whole chain and not
    // just the last folder.
    const std::string made = folder + "/dati/Vardolen";
    writeDataFile(dataFilePath(made, "vardolen.txt"), dataFileContent(values, {}));
    EXPECT_EQ(fileBytes(made + "/vardolen.txt"), "50 10 20 65     ");

    // Makes path a regular file, so a folder beneath it fails with "not a directory" for any user,
    // root included.
    put("");
    const std::string unmade = path + "/.local/share/Vardolen";
    try {
        writeDataFile(dataFilePath(unmade, "vardolen.txt"), dataFileContent(values, {}));
        ADD_FAILURE() << "no error raised";
    } catch (const InOutError& e) {
        EXPECT_EQ(std::string(e.what()), "Impossibile creare la cartella dei dati del campione di controllo " + unmade +
                                             ": Un elemento del percorso non è una cartella");
    }
    EXPECT_TRUE(fs::is_regular_file(path));
}

// A home its user may not write: the data folder cannot be made in it, and
// the error names the folder and why. Root may write any folder, so this
// runs as nobody.
TEST_F(DataFile, ADataFolderInAReadOnlyHomeIsNamedWithTheReason) {
    if (::geteuid() != 0) GTEST_SKIP() << "switching to the user nobody needs root";
    // Lets other users pass through the scratch folder; otherwise nobody could not reach the home
    // below it, and the refusal would come from the wrong place.
    ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
    const std::string home = folder + "/casa";
    ASSERT_TRUE(fs::create_directory(home));  // root's, 0755
    const std::string data = home + "/.local/share/Vardolen";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
        // Only passage is asked for here: the home must be reachable but not writable, so that
        // creating .local is the step that fails.
        if (::access(home.c_str(), X_OK) != 0) ::_exit(4);  // a private TMPDIR
        WorksheetValues values;
        values.fields = {"50", "10", "20", "65", "", "", "", ""};
        try {
            writeDataFile(dataFilePath(data, "vardolen.txt"), dataFileContent(values, {}));
        } catch (const InOutError& e) {
            const std::string expected = "Impossibile creare la cartella dei dati del campione di controllo " + data +
                                         ": Permesso negato";
            ::_exit(e.what() == expected ? 0 : 5);
        }
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 4) GTEST_SKIP() << "the user nobody may not enter " << folder;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: no error raised, 3: could not become nobody, 5: another text";
    // Checks that the failed attempt left no part of the folder chain behind.
    EXPECT_TRUE(fs::is_empty(home));
}

TEST_F(DataFile, GridBlockRoundTrips) {
    // Grid mode takes the grid's size from fields 1 and 2; the fields after
    // the saved ones stay empty, so only blanks stand between.
    const DataFileLayout layout{2, true, false};
    WorksheetValues values;
    // Three columns and two rows: field 1 is the width and field 2 the height, while gridCells
    // holds rows first.
    values.fields = {"3", "2", "", "", "", "", "", ""};
    values.gridColumns = 3;
    values.gridRows = 2;
    values.gridCells = {{"1", "2.50", "7"}, {"-4", "5", ".5"}};
    writeDataFile(path, dataFileContent(values, layout));
    // Seven blanks follow the 2, its own and six for the empty fields. The cells come row by row,
    // each with a blank after it and kept as typed, so 2.50 becomes 2.5 only on loading.
    EXPECT_EQ(bytes(), "3 2       1 2.50 7 -4 5 .5 ");

    // Starts empty, so the grid's size can come only from the two fields read from the file.
    WorksheetValues loaded;
    const LoadOutcome outcome = load(loaded, layout);
    ASSERT_TRUE(outcome.error.empty()) << outcome.error;
    EXPECT_EQ(loaded.gridColumns, 3);
    EXPECT_EQ(loaded.gridRows, 2);
    const std::vector<std::vector<std::string>> cells = {{"1", "2.5", "7"}, {"-4", "5", "0.5"}};
    EXPECT_EQ(loaded.gridCells, cells);
}

TEST_F(DataFile, MatrixBlockIsTheLowerTriangleWithThreeDecimals) {
    const DataFileLayout layout{8, false, true};
    WorksheetValues values;
    // The eighth field holds the matrix order, which the loader needs before it can tell how many
    // entries follow; this layout therefore reads all eight fields.
    values.fields = {"1", "2", "3", "4", "5", "6", "7", "3"};
    values.matrixOrder = 3;
    // Row and column indices start at 1, and only entries with column not above row are filled,
    // since those are the ones written.
    values.matrix[1][1] = 1;
    values.matrix[2][1] = 0.25;
    values.matrix[2][2] = 1;
    values.matrix[3][1] = -0.5;
    values.matrix[3][2] = 0.1234;
    values.matrix[3][3] = 1;
    writeDataFile(path, dataFileContent(values, layout));
    // Here the blank comes before each entry instead of after it: together with the blank of the
    // last field it makes two before 1.000, and none ends the file. The value 0.1234 is cut to
    // 0.123, so the loss of digits is lasting.
    EXPECT_EQ(bytes(), "1 2 3 4 5 6 7 3  1.000 0.250 1.000 -0.500 0.123 1.000");

    WorksheetValues loaded;
    const LoadOutcome outcome = load(loaded, layout);
    ASSERT_TRUE(outcome.error.empty()) << outcome.error;
    EXPECT_EQ(loaded.fields[7], "3");
    // What was saved from row 2, column 1 comes back in row 1, column 2: saving takes the lower
    // triangle and loading fills the upper one.
    EXPECT_EQ(loaded.matrix[1][2], 0.25);
    EXPECT_EQ(loaded.matrix[1][3], -0.5);
    EXPECT_EQ(loaded.matrix[2][3], 0.123);
}

TEST_F(DataFile, MatrixIsReadIntoTheUpperTriangleWithAUnitDiagonal) {
    put("0.9 0.25 0.8 -0.5 0.125 0.7");
    const DataFileLayout layout{0, false, true};
    WorksheetValues values;
    // The layout reads no fields, so the order must already be in values before the load.
    values.fields[7] = "3";
    ASSERT_TRUE(load(values, layout).error.empty());
    // The file's 0.9, 0.8 and 0.7 stand on the diagonal: they are read, to keep the place in the
    // sequence, but 1 is stored instead. The order is (1,1), (1,2), (2,2), (1,3), (2,3), (3,3).
    EXPECT_EQ(values.matrix[1][1], 1);
    EXPECT_EQ(values.matrix[1][2], 0.25);
    EXPECT_EQ(values.matrix[2][2], 1);
    EXPECT_EQ(values.matrix[1][3], -0.5);
    EXPECT_EQ(values.matrix[2][3], 0.125);
    EXPECT_EQ(values.matrix[3][3], 1);
    EXPECT_EQ(values.matrix[2][1], 0);
}

TEST_F(DataFile, SizesThatAreNotWholeNumbersStopTheReading) {
    put("2.5 3");
    WorksheetValues values;
    // 2.5 is a good number for a field but not for a column count, so the error comes from the
    // grid size and not from the number reader.
    const LoadOutcome grid = load(values, {2, true, false});
    EXPECT_EQ(grid.error, "'2.5' is not a valid integer value");
    EXPECT_FALSE(grid.loaded);

    put("");
    WorksheetValues matrix;
    // A whole number, refused for its size. The empty file cannot be to blame, because missing
    // values are read as 0.
    matrix.fields[7] = "21";
    const LoadOutcome tooLarge = load(matrix, {0, false, true});
    EXPECT_FALSE(tooLarge.loaded);
    EXPECT_FALSE(tooLarge.error.empty());
}

TEST(DataFilePath, JoinsTheFolderAndTheName) {
    // A dot in a folder's name must not be taken for the start of an extension.
    EXPECT_EQ(dataFilePath("/opt/a.exe/b", "vardolen.txt"), "/opt/a.exe/b/vardolen.txt");
}

// Every name under which writing a file would replace the control sample,
// and names that only look like it.
TEST_F(DataFile, IsKnownUnderEveryNameThatWouldReplaceIt) {
    const fs::path here(folder);
    fs::create_directory(here / "altrove");
    fs::create_directory(here / "condivisa");
    const std::string shared = (here / "condivisa" / "norme.txt").string();
    struct Case {
        const char* what;
        std::string path;
        bool dataFile;
    };
    // Run again after each change on disk, because the answer depends on which files and links
    // exist at that moment.
    const auto check = [&](const std::vector<Case>& cases) {
        for (const Case& c : cases) EXPECT_EQ(isDataFile(folder, c.path), c.dataFile) << c.what << ": " << c.path;
    };

    // No data file yet: its name is still its name.
    check({{"the data file, not there yet", path, true},
           {"the same, through a dot", folder + "/./vardolen.txt", true},
           {"the same, through the folder above", folder + "/altrove/../vardolen.txt", true},
           {"another name in the folder", folder + "/risultati.txt", false},
           {"the same name elsewhere", (here / "altrove" / "vardolen.txt").string(), false},
           {"the folder itself", folder, false}});

    put("50 10 20 ");
    fs::create_symlink(path, here / "altrove" / "collegamento.txt");
    // A hard link has no path leading back to the data file, so it can be recognised only by
    // comparing the files themselves, not their names.
    fs::create_hard_link(path, here / "altrove" / "stesso.txt");
    check({{"the data file", path, true},
           {"a link to it", (here / "altrove" / "collegamento.txt").string(), true},
           {"another name of it", (here / "altrove" / "stesso.txt").string(), true},
           {"another file", (here / "altrove" / "vardolen.txt").string(), false}});

    // A data file that is a link to shared norms: the norms are the data.
    fs::remove(path);
    // The link's target does not exist yet, so the match has to follow the link to a name: writing
    // that name would create the data that the link points to.
    fs::create_symlink(shared, path);
    check({{"the shared file, not there yet", shared, true}, {"the link", path, true}});
    // Now that the target exists, the link and the shared name lead to one and the same file.
    std::ofstream(shared) << "50 10 20 ";
    check({{"the shared file", shared, true},
           {"the link", path, true},
           {"a file beside the shared one", (here / "condivisa" / "altre.txt").string(), false}});
}

}  // namespace
