#pragma once
// What the batch tests share: the run on in-memory files, the records of
// its output, and the command run as a process in a folder of its own.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include <malloc.h>
#include <stdexcept>
#include <algorithm>

#include "batch/BatchRun.h"
#include "batch/CsvRecords.h"

struct SeriesRun {
    BatchSummary summary;
    std::string output;
};

inline SeriesRun score(const std::string& input, BatchOptions options = {}) {
    std::istringstream in(input);
    SeriesRun run;
    run.summary = scoreSeries(
        in,
        [&](const std::string& bytes) {
            run.output += bytes;
            return true;
        },
        options);
    return run;
}

// Parses with the batch's own reader, so quoting is undone and tests compare field values; record
// 0 is the header.
inline std::vector<std::vector<std::string>> recordsOf(const std::string& text, char delimiter) {
    std::istringstream in(text);
    CsvRecordReader reader(in, delimiter);
    std::vector<std::vector<std::string>> records;
    for (CsvRecord record; reader.next(record);) records.push_back(record.fields);
    return records;
}

// The column named name in a table whose first record is its header; a
// column the table lacks throws, which fails the test.
inline std::size_t columnOf(const std::vector<std::vector<std::string>>& records, const std::string& name) {
    const std::vector<std::string>& header = records.at(0);
    const auto found = std::find(header.begin(), header.end(), name);
    if (found == header.end()) throw std::out_of_range("no column " + name);
    return static_cast<std::size_t>(found - header.begin());
}

// The field of record row in the column named name.
inline const std::string& cell(const std::vector<std::vector<std::string>>& records, std::size_t row,
                               const std::string& name) {
    return records.at(row).at(columnOf(records, name));
}

// The command as a user runs it.
class BatchCommand : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together keep test processes running side by side out of each
        // other's folder.
        folder = std::filesystem::temp_directory_path() /
                 ("vardolen-batch-test-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    struct Result {
        int status = -1;
        std::string out, err;
        long peakKilobytes = 0;
    };

    // Runs the command with arguments; standard output and error to files.
    // before, when given, runs in the child first (a limit, a locale).
    Result command(const std::vector<std::string>& arguments, void (*before)() = nullptr) {
        const std::string out = (folder / "stdout").string(), err = (folder / "stderr").string();
        // The child's peak counts the pages it was forked with: what this
        // process freed but kept (an earlier test's long field) goes back
        // first, or the command's own peak could not be told.
        ::malloc_trim(0);
        const pid_t child = ::fork();
        if (child == 0) {
            if (!std::freopen(out.c_str(), "w", stdout) || !std::freopen(err.c_str(), "w", stderr)) ::_exit(99);
            if (before) before();
            std::vector<char*> argv{const_cast<char*>(VARDOLEN_BATCH)};
            for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execv(VARDOLEN_BATCH, argv.data());
            ::_exit(98);
        }
        int status = 0;
        rusage usage{};
        ::wait4(child, &status, 0, &usage);
        Result result;
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.out = read(out);
        result.err = read(err);
        result.peakKilobytes = usage.ru_maxrss;
        return result;
    }

    static std::string read(const std::filesystem::path& path) {
        // Opened at its end so that tellg gives the size; a file that cannot be opened reads as
        // empty.
        std::ifstream in(path, std::ios::binary | std::ios::ate);
        if (!in) return {};
        std::string bytes(static_cast<std::size_t>(in.tellg()), '\0');
        in.seekg(0);
        in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return bytes;
    }
    std::string write(const std::string& name, const std::string& text) {
        const auto path = folder / name;
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }

    std::filesystem::path folder;
};
