#pragma once
// One row of a series scored through the case core: the four texts checked
// and scored, the problems worded in Italian, the numbers written as the
// output's columns want them.

#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "analysis/CaseCore.h"
#include "checks/NumberText.h"
#include "wording/InputProblemText.h"

// The four values a case needs, in this order.
inline constexpr std::array<const char*, 4> caseColumnNames = {"mean", "sd", "n", "score"};

// The number columns the results add, in this order, each with its value
// as the report has it and at full precision, and the report's decimals
// (none for a whole number); the column "error" follows them. A new output
// number is one row here.
struct ResultColumn {
    const char* name;
    double (*reported)(const CaseResult&);
    double (*precise)(const CaseResult&);
    int decimals;  // with --report-digits; -1: a whole number, always written whole
};
extern const std::vector<ResultColumn> resultColumns;
inline constexpr const char* errorColumn = "error";

// Where the four values are among a header's columns: by name, whatever the
// case and the spaces around it; the Italian names "media", "ds" and
// "punteggio" too. Either the columns, or the values no column names, or
// two columns that name the same value.
struct CaseColumnSearch {
    std::optional<std::array<std::size_t, 4>> columns;
    std::vector<std::string> missing;                           // from caseColumnNames
    std::optional<std::pair<std::size_t, std::size_t>> twice;   // two columns for one value
};
CaseColumnSearch findCaseColumns(const std::vector<std::string>& header);

// A row's case: its score, or why it has none (a value the worksheet would
// refuse, or what the analysis said when it could not reach a result).
struct CaseOutcome {
    std::optional<CaseResult> score;
    std::optional<CaseInputProblem> problem;
    std::string failure;  // the analysis's own words, in UTF-8
};

// The case whose values are these texts, read with the decimal mark given.
CaseOutcome scoreRow(const std::array<std::string, 4>& texts, DecimalMark mark);

// The result columns' texts but the error: ten significant digits of the
// true value, deep tails included (the case core's full-precision values),
// or the report's own values and rounding when reportDigits (t and the probabilities to three decimals, the
// percentages and z_cc with its interval to two); df whole. Numbers use
// decimal as their separator and never show a negative zero; without a
// score all are empty.
std::vector<std::string> resultFields(const CaseOutcome& outcome, char decimal, bool reportDigits);

// The decimal mark of the values in these columns of a sample of records:
// the one that more values can be read with alone (50,5 or 1.234,5 against
// 50.5); when no value tells (1.100 reads either way), the habit of the
// field delimiter: a comma beside semicolons, as spreadsheets in Italian
// write them, a point otherwise.
char detectDecimal(const std::vector<std::vector<std::string>>& records, const std::array<std::size_t, 4>& columns,
                   char delimiter);
