#pragma once
// One case of a series scored as the worksheet scores it: the control
// sample's mean, standard deviation and size and the subject's score, read
// as numbers of the file's grammar, checked as the worksheet checks them,
// then the test, the limits and the standardised difference with its
// interval.

#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "analysis/ComputeCommand.h"
#include "checks/NumberText.h"

// The four values a case needs, in this order.
inline constexpr std::array<const char*, 4> kCaseColumns = {"mean", "sd", "n", "score"};

// The columns the results add, in this order.
inline constexpr std::array<const char*, 11> kResultColumns = {
    "t",         "df",         "p_one_tailed", "p_two_tailed", "percent_below", "percent_below_lower",
    "percent_below_upper", "z_cc", "z_cc_lower", "z_cc_upper", "error"};

// Where the four values are among a header's columns: by name, whatever the
// case and the spaces around it; the Italian names "media", "ds" and
// "punteggio" too. Either the columns, or the values no column names, or
// two columns that name the same value.
struct CaseColumnSearch {
    std::optional<std::array<std::size_t, 4>> columns;
    std::vector<std::string> missing;                           // from kCaseColumns
    std::optional<std::pair<std::size_t, std::size_t>> twice;   // two columns for one value
};
CaseColumnSearch FindCaseColumns(const std::vector<std::string>& header);

struct CaseScore {
    ComputeOutcome analysis;            // the test and the limits, as the report has them
    StandardisedDifference difference;  // z_cc and its interval
};

// Why a case has no score: which of the four values, and what is wrong.
struct CaseProblem {
    enum class Kind { Missing, NotANumber, OutOfRange, NotPositive, NotASize, NotComputable } kind;
    std::size_t value = 0;  // index into kCaseColumns
    std::string text;       // the value's text, or what the analysis said
};

struct CaseOutcome {
    std::optional<CaseScore> score;
    std::optional<CaseProblem> problem;
};

// The case whose values are these texts, read with the decimal mark given.
CaseOutcome ScoreCase(const std::array<std::string, 4>& texts, DecimalMark mark);

// What is wrong, in Italian, without the column's name: "valore mancante".
std::string ProblemText(const CaseProblem& problem);

// The result columns' texts but the error: ten significant digits of the
// true value, deep tails included (the percentages' limits from their
// non-centralities through erfc), or the report's own values and rounding
// when reportDigits (t and the probabilities to three decimals, the
// percentages and z_cc with its interval to two); df whole. Numbers use
// decimal as their separator and never show a negative zero; without a
// score all are empty.
std::array<std::string, 10> ResultFields(const CaseOutcome& outcome, char decimal, bool reportDigits);

// The decimal mark of the values in these columns of a sample of records:
// the one that more values can be read with alone (50,5 or 1.234,5 against
// 50.5); when no value tells (1.100 reads either way), the habit of the
// field delimiter: a comma beside semicolons, as spreadsheets in Italian
// write them, a point otherwise.
char DetectDecimal(const std::vector<std::vector<std::string>>& records, const std::array<std::size_t, 4>& columns,
                   char delimiter);
