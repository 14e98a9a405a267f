/*
 * Feeds the worksheet, the data file loader and the results file splitter with oversized,
 * malformed or binary input, and checks that they give finite values or a refusal. The last test
 * forks a child that saves the data file in a loop, kills it at a random moment and compares the
 * file with the two contents it may hold. That test needs POSIX processes, pipes and signals.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <variant>
#include <vector>

#include "worksheet/ComputeCommand.h"
#include "results/ResultsFile.h"
#include "text/Messages.h"
#include "worksheet/ControlSampleFile.h"

#include "tests/Expectations.h"
#include "worksheet/Configuration.h"
#include "tests/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

// Text pasted into a field does not pass the key filter; every field text
// must give a number or the field's message, never an infinite value.
TEST(HostileText, PastedFieldTexts) {
    struct Case {
        std::string text;
        bool number;
        double value;
    };
    // The control character's literal is split in two because "\x012" would be read as one longer
    // hexadecimal escape. The text with a NUL is built with an explicit length, since the plain
    // constructor would stop at the NUL and leave a valid "12".
    const Case cases[] = {
        {std::string(400, '9'), false, 0},                         // more than a double holds
        {"0.12345678901234567890", true, 0.12345678901234567890},  // twenty fraction digits
        {"１２", false, 0},                                        // not Latin-1
        {"5€", false, 0},
        {"Numerosità", false, 0},
        {std::string("1\x01"
                     "2"),
         false, 0},  // control characters
        {std::string("12\0", 3), false, 0},
        {"\t5", false, 0},
        {std::string(400, ' ') + "7", true, 7},
    };
    for (const auto& c : cases) {
        WorksheetValues worksheet;
        // The other three inputs are valid, so the outcome depends on the first field alone.
        worksheet.fields = {c.text, "10", "20", "65", "", "", "", ""};
        worksheet.labels[0] = fieldCaptions[0];
        const WorksheetOutcome outcome = computeWorksheet(worksheet, singleCaseConfiguration(), ".");
        if (c.number) {
            ASSERT_FALSE(outcome.refusal.has_value()) << outcome.refusal->warning;
            ASSERT_TRUE(outcome.picture.has_value());
            // For 7 the tolerance is below the spacing of doubles, so the value must be exact; for
            // 0.1234 it leaves a few units in the last place.
            EXPECT_NEAR(std::get<PictureCase>(*outcome.picture).mean, c.value, 1e-16);
        } else {
            ASSERT_TRUE(outcome.refusal.has_value());
            EXPECT_EQ(outcome.refusal->field, 0);
            EXPECT_NE(outcome.refusal->warning.find("Media del campione di controllo :"), std::string::npos);
        }
    }
}

TEST(HostileDataFile, AMegabyteOfDigitsGivesFiniteValues) {
    WorksheetValues values;
    const LoadOutcome outcome = loadDataBytes(std::string(1 << 20, '7'), DataFileLayout{}, values);
    ASSERT_TRUE(outcome.loaded) << outcome.error;
    // Tokens end after 64 characters: each field holds the number of 64
    // sevens, written out in full.
    for (int k : {0, 2}) {
        const std::string& field = values.fields[k];
        EXPECT_EQ(field.size(), 64u);
        // Digits only: an exponent, a point or a sign in the field would fail here.
        EXPECT_EQ(field.find_first_not_of("0123456789"), std::string::npos) << field;
        EXPECT_DOUBLE_EQ(std::stod(field), std::stod(std::string(64, '7')));
    }
}

TEST(HostileDataFile, SizesTooLargeForTheGridAreRefusedBeforeAllocating) {
    struct Case {
        std::string bytes;
    };
    // The last two are empty grids of a huge width or height (a fuzzer's find).
    for (const Case& c : {Case{std::string(1 << 20, '7')}, Case{"999999 999999"}, Case{"-1 5"}, Case{"12225050 0"},
                          Case{"0 2000000000"}}) {
        WorksheetValues values;
        const LoadOutcome outcome = loadDataBytes(c.bytes, DataFileLayout{2, true, false}, values);
        EXPECT_FALSE(outcome.loaded);
        EXPECT_FALSE(outcome.error.empty());
        // An unsigned size that is at most 0 is 0: a refused file must leave the grid empty.
        EXPECT_LE(values.gridCells.size(), 0u);
    }
    WorksheetValues fits;
    EXPECT_TRUE(loadDataBytes("1000 1000", DataFileLayout{2, true, false}, fits).loaded);
    // Both numbers in the file are 1000, so this does not tell which of them is the outer size.
    EXPECT_EQ(fits.gridCells.size(), 1000u);
}

TEST(HostileResultsFile, NulBytesAndVeryLongLines) {
    const std::string longLine(1 << 20, 'x');
    // The three lines end in three ways: CR LF counts as one end, a lone CR also ends a line, and
    // the last has no end at all. The byte E0 is "à" in Latin-1 and comes back as UTF-8.
    const std::string bytes = std::string("a\0b", 3) + "\r\n" + longLine + "\r" + "\xE0";
    const ResultsFileText text = splitResultsFile(bytes);
    ASSERT_EQ(text.lines.size(), 3u);
    EXPECT_EQ(text.lines[0], std::string("a\0b", 3));
    EXPECT_EQ(text.lines[1].size(), longLine.size());
    EXPECT_EQ(text.lines[2], "à");
    EXPECT_TRUE(text.wide);
}

// A save killed at any moment leaves the old content or the new one, never
// a mixture, a truncated file or none.
TEST(InterruptedSaves, TheDataFileIsAlwaysWhole) {
    const ScratchFolder scratch("vardolen-kill");
    const std::string& folder = scratch.path();
    WorksheetValues first, second;
    first.fields = {"100", "15", "20", "85", "", "", "", ""};
    second.fields = {"123.456", "78.90", "999999", "-42.5", "", "", "", ""};
    const std::string a = dataFileContent(first, {});
    const std::string b = dataFileContent(second, {});
    // Puts a whole file in place before the first child starts.
    saveCurrentData(folder, first, {});

    // A fixed seed repeats the delays from run to run, though where a kill lands still depends on
    // scheduling.
    std::mt19937 random(20261215);
    std::uniform_int_distribution<int> delay(0, 3000);  // microseconds
    constexpr int kills = 300;
    for (int kill = 0; kill < kills; ++kill) {
        // The child reports through this pipe that its first save is done, so the delay is not
        // spent on process start.
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            for (unsigned n = 0;; ++n) {
                // Alternating the contents makes each save change the file, so a mixture of old
                // and new would show.
                saveCurrentData(folder, n % 2 == 0 ? second : first, {});
                // After the first save: the kill lands inside the loop.
                if (n == 0 && (::write(ready[1], "s", 1) != 1 || ::close(ready[1]) != 0)) ::_exit(1);
            }
        }
        ::close(ready[1]);
        char started = 0;
        // Blocks until the child's byte arrives. The parent has closed its own write end, so a
        // child that dies early gives end of file and a failed assertion, not an endless wait.
        ASSERT_EQ(::read(ready[0], &started, 1), 1);
        ::close(ready[0]);
        ::usleep(static_cast<useconds_t>(delay(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        // Waiting for the child's end before reading makes sure that nothing is still writing the
        // file, and leaves no zombie behind.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        const std::string content = fileBytes(dataFilePath(folder, "vardolen.txt"));
        ASSERT_TRUE(content == a || content == b) << "after kill " << kill << ": '" << content << "'";
    }
}

}  // namespace
