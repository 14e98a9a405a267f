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
#include <vector>

#include "batch/HeaderColumns.h"
#include "checks/NumberText.h"

// The input cannot be scored at all: not text, no header, a required column
// missing or given twice, no field separator found, or the output cannot be
// written. The text says why, in UTF-8.
class BatchInputError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The file's numbers do not say which decimal mark they use: a value reads
// as two numbers (1.100: 1100 or 1.1) and nothing else in the file decides,
// or some values read only with a comma and others only with a point. Each
// sighting is a value of one kind, with its row and column. what() names
// vardolen-batch's --decimal; decimalQuestionText words it for another
// front end.
class DecimalMarkQuestion : public BatchInputError {
public:
    struct Sighting {
        std::int64_t row = 0;
        std::string column;  // the header's name, UTF-8
        std::string text;
    };
    DecimalMarkQuestion(std::optional<Sighting> ambiguous, std::optional<Sighting> commaOnly,
                        std::optional<Sighting> pointOnly);
    std::optional<Sighting> ambiguous, commaOnly, pointOnly;
};
// The question, closed by how the user chooses ("--decimal virgola o
// --decimal punto").
std::string decimalQuestionText(const DecimalMarkQuestion& question, const std::string& howToChoose);

struct BatchOptions {
    unsigned threads = 0;  // 0: one per core
    bool reportDigits = false;
    std::optional<char> delimiter;  // found in the input when not given
    std::optional<char> decimal;    // found in the input when not given
    // The output's decimal mark: the input's when not given (a comma for a
    // workbook). A comma in a file separated by commas makes the output's
    // separator a semicolon.
    std::optional<char> outputDecimal;
    std::vector<ColumnChoice> columns;  // --columns: where some values are, by letter or name
    std::optional<std::string> sheet;   // a workbook's sheet; the first when not given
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
    char delimiter = ',';     // the input's (a workbook's: none, ';' written)
    char decimal = '.';       // the input's
    char outputDelimiter = ',';
    char outputDecimal = '.';
    bool windows1252 = false;  // the input was not UTF-8
    bool workbook = false;     // the input was a workbook
};

struct BatchProgress {
    std::int64_t rows = 0;
    std::uint64_t bytes = 0;  // of the input read so far
};

// What a run did, in Italian, with counts that add up: "20 righe: 11 con
// risultato, 8 senza, 1 vuota, scritte in risultati.csv; il motivo è nella
// colonna error", where says where the output went ("in risultati.csv").
std::string summaryText(const BatchSummary& summary, const std::string& where);

// Scores the CSV text (UTF-8, Windows-1252 or UTF-16) or the workbook
// (.xlsx, .ods) read from in and hands the output to write, a block
// of whole lines at a time; write returns false when it could not take them.
// progress, when given, hears how far the run is after each block. Raises
// BatchInputError, naming the row where it stopped when output had begun.
// Unless options.decimal is given, the whole input is read once before
// anything is written, to find its decimal mark: in must then be seekable
// (a file, a string; standard input read whole first).
BatchSummary scoreSeries(std::istream& in, const std::function<bool(const std::string&)>& write,
                         const BatchOptions& options, const std::function<void(const BatchProgress&)>& progress = {});
