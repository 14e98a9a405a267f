#pragma once
// A case series scored row by row: a CSV file with a header in, the same
// rows with the result columns appended out, in the input's order, dialect
// and encoding. Rows are scored on several threads a block at a time, so
// memory stays bounded however long the input.

#include <cstdint>
#include <functional>
#include <istream>
#include <optional>
#include <stdexcept>
#include <string>

#include "checks/NumberText.h"

// The input cannot be scored at all: not text, no header, a required column
// missing or given twice, no field separator found, or the output cannot be
// written. The text says why, in UTF-8.
class BatchInputError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct BatchOptions {
    unsigned threads = 0;  // 0: one per core
    bool reportDigits = false;
    std::optional<char> delimiter;  // found in the input when not given
    std::optional<char> decimal;    // found in the input when not given
    // Numbers' grammar when the decimal separator is given: the file's own
    // (a comma allows thousands points), or either mark as for a case typed
    // on the command line.
    bool eitherMark = false;
    bool lineNumbers = true;  // errors name the row's number in the spreadsheet
    // A series shared among workers that each read the whole input (the
    // page's): of the data rows, only those whose index from 0 leaves share
    // when divided by shares are scored and written, each in a write of its
    // own; the others give no line and count as neither scored nor failed.
    unsigned shares = 1;
    unsigned share = 0;
};

struct BatchSummary {
    std::int64_t rows = 0;    // data rows written, blank ones included
    std::int64_t failed = 0;  // of which without a score, blank ones excluded
    std::int64_t blank = 0;   // of which blank: passed through, neither scored nor failed
    char delimiter = ',';
    char decimal = '.';
    bool windows1252 = false;  // the input was not UTF-8
};

struct BatchProgress {
    std::int64_t rows = 0;
    std::uint64_t bytes = 0;  // of the input read so far
};

// What a run did, in Italian: "8 righe, 5 con risultato, scritte in
// risultati.csv; 2 senza risultato: il motivo è nella colonna error", where
// says where the output went ("in risultati.csv").
std::string summaryText(const BatchSummary& summary, const std::string& where);

// Scores the CSV text read from in and hands the output to write, a block
// of whole lines at a time; write returns false when it could not take them.
// progress, when given, hears how far the run is after each block. Raises
// BatchInputError, naming the row where it stopped when output had begun.
BatchSummary scoreSeries(std::istream& in, const std::function<bool(const std::string&)>& write,
                         const BatchOptions& options, const std::function<void(const BatchProgress&)>& progress = {});
