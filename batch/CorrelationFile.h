#pragma once
// A battery's correlations between its tests: a square table with the test
// names as its header row and its first column, read with the rules of a
// case series (CSV or workbook, the decimal mark never guessed). The lower
// triangle is read; the upper may be empty, or must agree. A title above
// the table and notes below it, in its first column alone, are passed over.
//
// Where the groups of the norms (age bands, grades) have correlations of
// their own, the table has a column "gruppo" (or "group", "fascia", "età",
// "classe", as the norms file names it) before or after the tests' names,
// and each group's matrix is the rows of that group, one matrix below the
// other:
//
//     gruppo;test;Memoria;Vocabolario;Fluenza
//     8 anni;Memoria;1;;
//     8 anni;Vocabolario;0,4;1;
//     ...
//     9 anni;Memoria;1;;
//
// Rows with the group empty are the matrix of every group that has none of
// its own. A group's matrix holds the tests that have a row in it; a test of
// the header with no row in any group is refused as missing.

#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "analysis/BatteryAbnormality.h"

struct TestCorrelations {
    std::vector<std::string> tests;  // UTF-8, in the file's order
    CorrelationMatrix matrix;
    std::string group;  // UTF-8, as first written; empty: every group's
};

// A file's matrices: one, or one per group.
struct CorrelationSet {
    std::vector<TestCorrelations> matrices;  // in the file's order
};

// Raises BatchInputError, in words, naming the two tests (and the group) of
// a value out of (-1, 1), an asymmetric pair, a test missing from the first
// column, or correlations that cannot all hold at once; a row naming no
// test of the header or named twice; and DecimalMarkQuestion.
CorrelationSet readCorrelationSet(std::istream& in, const std::optional<char>& decimal,
                                  const std::optional<std::string>& sheet);

// A file of one matrix for every group: as readCorrelationSet, and refused
// when the file has a matrix per group.
TestCorrelations readCorrelations(std::istream& in, const std::optional<char>& decimal,
                                  const std::optional<std::string>& sheet);

// The matrix of a patient's group: the group's own (names compared as the
// norms' are), or the one for every group; none when the file has neither.
const TestCorrelations* correlationsForGroup(const CorrelationSet& set, const std::string& group);

// The matrix of the tests given, in their order; none when one of them is
// not in the table.
std::optional<CorrelationMatrix> correlationsOf(const TestCorrelations& table, const std::vector<std::string>& tests);

// A refused matrix in words a clinician understands, naming its tests.
std::string correlationErrorText(const CorrelationMatrixError& e, const std::vector<std::string>& tests);
