#pragma once
// Readers for the tables of reference values computed independently at 30
// significant digits (mpmath quadrature and root finding).

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "analysis/PairCore.h"

struct NctPoint {
    long double nu, delta, t, cdf, density;
    std::string text;  // the line, for failure messages
};

struct SingleCaseCase {
    double mean, sd;
    std::int32_t n;
    double score;
    double t;
    std::int32_t df;
    double oneTailed, twoTailed, percent, lower, upper, deltaL, deltaU;
    std::string text;
};

// A comparison of two tests (pair_exact.txt): its inputs, the ten of them
// as the file writes them ("alto" or "basso" last), and the exact values in
// the order pair_reference.py prints them.
struct PairReferenceRow {
    PairInputs inputs;
    std::vector<std::string> inputTexts;
    std::vector<long double> values;
    std::string text;
};

std::vector<NctPoint> readNctReference();
std::vector<SingleCaseCase> readSingleCaseReference();
std::vector<PairReferenceRow> readPairReference();

// A row as gtest shows it: its line.
inline void PrintTo(const NctPoint& point, std::ostream* out) { *out << point.text; }
inline void PrintTo(const SingleCaseCase& row, std::ostream* out) { *out << row.text; }

// A value as the report prints it, with decimals places: by the C library's
// own rounding, not the program's, to compare the program's text with.
std::string fixed(double value, int decimals);

// A table row's line as a test name: letters and digits, the rest '_'.
std::string rowName(const std::string& text);
