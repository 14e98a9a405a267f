#pragma once
// A case series scored row by row: a CSV file with a header in, the same
// rows with the result columns appended out, in the input's order and
// dialect. Rows are scored on several threads a block at a time, so memory
// stays bounded however long the input.

#include <cstdint>
#include <functional>
#include <istream>
#include <optional>
#include <stdexcept>
#include <string>

// The input cannot be scored at all: not text, no header, a required column
// missing, or the output cannot be written. The text says why.
class BatchInputError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct BatchOptions {
    unsigned threads = 0;  // 0: one per core
    bool reportDigits = false;
    std::optional<char> delimiter;  // found in the input when not given
    std::optional<char> decimal;    // found in the input when not given
    bool lineNumbers = true;        // errors name the row's line in the input
};

struct BatchSummary {
    std::int64_t rows = 0;    // data rows written
    std::int64_t failed = 0;  // of which without a score
    char delimiter = ',';
    char decimal = '.';
};

// Scores the CSV text read from in and hands the output to write, a block
// of whole lines at a time; write returns false when it could not take them.
// progress, when given, hears the number of rows done after each block.
// Raises BatchInputError, naming the line where it stopped when output had
// begun.
BatchSummary ScoreSeries(std::istream& in, const std::function<bool(const std::string&)>& write,
                         const BatchOptions& options, const std::function<void(std::int64_t)>& progress = {});
