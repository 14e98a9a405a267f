#pragma once
// One row of a series scored through the case core: the four texts checked
// and scored, the problems worded in Italian, the numbers written as the
// output's columns want them.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "analysis/CaseCore.h"
#include "checks/NumberText.h"
#include "wording/InputProblemText.h"

// The number columns the results add, in this order, each with its value
// as the report has it and at full precision, and the report's decimals
// (none for a whole number); the column "error" follows them. A new output
// number is one row here.
struct ResultColumn {
    const char* name;
    double (*reported)(const CaseResult&);
    // Full precision; where a double would underflow, the extended tail.
    long double (*precise)(const CaseResult&);
    int decimals;  // with --report-digits; -1: a whole number, always written whole
};
extern const std::array<ResultColumn, 10> resultColumns;
inline constexpr const char* errorColumn = "error";

// A row's case: its score, or why it has none (every value the worksheet
// would refuse, or what the analysis said when it could not reach a result).
struct CaseOutcome {
    std::optional<CaseResult> score;
    std::vector<CaseInputProblem> problems;
    std::string failure;  // the analysis's words for the row, in UTF-8
};

// The case whose values are these texts, read with the decimal mark given.
CaseOutcome scoreRow(const std::array<std::string, 4>& texts, DecimalMark mark);

// The result columns' texts but the error: ten significant digits of the
// true value, deep tails included (the case core's full-precision values,
// in extended precision below a double's range), or the report's own values
// and rounding when reportDigits (t and the probabilities to three decimals,
// the percentages and z_cc with its interval to two); df whole. Numbers use
// decimal as their separator and never show a negative zero; without a
// score all are empty.
std::vector<std::string> resultFields(const CaseOutcome& outcome, char decimal, bool reportDigits);

// Ten significant digits of value with decimal as its separator, no
// negative zero; below a double's smallest normal value, the extended
// value's digits (3.8e-2004).
std::string significantText(long double value, char decimal);
