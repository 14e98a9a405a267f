#pragma once
// One row of a series of pairs (two tests, one patient) scored through the
// comparison's core, its numbers written as the output's columns want them.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "analysis/PairCore.h"
#include "batch/HeaderColumns.h"

// The eight values of a pair, in PairField's order, and the two optional
// columns saying which score of a test is the deficit ("basso", "alto").
std::vector<ColumnRole> pairColumnRoles();
std::vector<ColumnRole> pairDeficitRoles();

// The output's columns, in this order; "error" follows them.
std::vector<std::string> pairResultColumnNames();

// A pair's score, or why it has none.
struct PairOutcome {
    std::optional<PairResult> score;
    std::vector<CaseInputProblem> problems;  // field: a PairField
    std::string failure;                     // the analysis's words for the row, in UTF-8
};

// "basso" (or empty) and "alto", in either language: whether a test's high
// scores are its deficit; none for anything else.
std::optional<bool> highIsDeficitText(const std::string& text);

PairOutcome scorePairRow(const std::array<std::string, pairFieldCount>& texts, DecimalMark mark, bool highX,
                         bool highY);

// The result columns' texts but the error, as resultFields writes a case's:
// ten significant digits, or the report's rounding when reportDigits; the
// verdict as "classica", "forte" or "nessuna", the tests with a deficit as
// "x", "y", "entrambi" or empty. All empty without a score.
std::vector<std::string> pairResultFields(const PairOutcome& outcome, char decimal, bool reportDigits);
