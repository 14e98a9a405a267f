#pragma once
// A battery's correlations between its tests: a square table with the test
// names as its header row and its first column, read with the rules of a
// case series (CSV or workbook, the decimal mark never guessed). The lower
// triangle is read; the upper may be empty, or must agree.

#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "analysis/BatteryAbnormality.h"

struct TestCorrelations {
    std::vector<std::string> tests;  // UTF-8, in the file's order
    CorrelationMatrix matrix;
};

// Raises BatchInputError, in words, naming the two tests of a value out of
// (-1, 1), an asymmetric pair, a test missing from the first column, or
// correlations that cannot all hold at once; and DecimalMarkQuestion.
TestCorrelations readCorrelations(std::istream& in, const std::optional<char>& decimal,
                                  const std::optional<std::string>& sheet);

// The matrix of the tests given, in their order; none when one of them is
// not in the table.
std::optional<CorrelationMatrix> correlationsOf(const TestCorrelations& table, const std::vector<std::string>& tests);

// A refused matrix in words a clinician understands, naming its tests.
std::string correlationErrorText(const CorrelationMatrixError& e, const std::vector<std::string>& tests);
