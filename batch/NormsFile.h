#pragma once
// A norms set: per test (and per group, an age band or a school grade, when
// the norms differ by group), the control sample's mean, SD and size, which
// score is the deficit, and a note (source, edition). Read from a CSV file
// or a workbook with every rule of a case series: the dialect found, the
// decimal mark never guessed, columns named as people name them. A row
// whose norm is missing or invalid is named, by row and column, and not
// used.

#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <vector>

struct NormRow {
    std::int64_t row = 0;           // in the file
    std::string test, group, note;  // UTF-8
    double mean = 0, sd = 0;
    std::int32_t n = 0;
    bool highIsDeficit = false;
};

struct NormsSet {
    std::vector<NormRow> norms;
    std::vector<std::string> problems;  // "riga 5: ds: ...", one per row not used
    // Tests named by a row not used, with that row: a patient's score for
    // one is told why it has no norm.
    std::vector<std::pair<std::string, std::int64_t>> unusable;
    char decimal = '.';
    char delimiter = ';';  // the file's (a workbook's: ';')
    // Every test from one control sample of this size (a column
    // "campione_unico" holding it on every row).
    std::optional<std::int32_t> singleSample;
};

struct NormsOptions {
    std::optional<char> decimal;
    std::optional<std::string> sheet;
};

// Raises BatchInputError (no header with the test, mean, SD and size) and
// DecimalMarkQuestion.
NormsSet readNormsSet(std::istream& in, const NormsOptions& options = {});

// The norm of test for group: the group's own, or the test's only norm when
// it has no groups. Names are compared as headers are (case, accents,
// spaces and punctuation aside).
const NormRow* findNorm(const NormsSet& set, const std::string& test, const std::string& group);

// Whether the set names test, in a norm or in a row not used.
bool hasTest(const NormsSet& set, const std::string& test);
// The row of the file that named test without a usable norm, or 0.
std::int64_t unusableRow(const NormsSet& set, const std::string& test, const std::string& group);

// The set as a CSV file in the given dialect: the columns test, gruppo,
// media, ds, n, deficit_se, nota (and campione_unico when the set has one
// control sample), numbers with decimal as their mark.
std::string normsCsv(const NormsSet& set, char delimiter, char decimal);
