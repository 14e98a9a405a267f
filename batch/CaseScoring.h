#pragma once
// One case of a series scored as the worksheet scores it: the control
// sample's mean, standard deviation and size and the subject's score, read
// as numbers with the file's decimal separator, checked as the worksheet
// checks them, then the test, the limits and the standardised difference
// with its interval.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "analysis/ComputeCommand.h"

// The four values a case needs, in this order.
inline constexpr std::array<const char*, 4> kCaseColumns = {"mean", "sd", "n", "score"};

// The columns the results add, in this order.
inline constexpr std::array<const char*, 11> kResultColumns = {
    "t",         "df",         "p_one_tailed", "p_two_tailed", "percent_below", "percent_below_lower",
    "percent_below_upper", "z_cc", "z_cc_lower", "z_cc_upper", "error"};

// Where the four values are among a header's columns: by name, whatever the
// case and the spaces around it; the Italian names "media", "ds" and
// "punteggio" too. Names the ones missing in missing.
std::optional<std::array<std::size_t, 4>> FindCaseColumns(const std::vector<std::string>& header,
                                                         std::vector<std::string>& missing);

struct CaseScore {
    ComputeOutcome analysis;            // the test and the limits, as the report has them
    StandardisedDifference difference;  // z_cc and its interval
};

struct CaseOutcome {
    std::optional<CaseScore> score;
    std::string error;  // why there is no score
};

// The case whose values are these texts, numbers written with decimal
// ('.' or ','). A value the worksheet would refuse, or one the analysis
// cannot reach, gives the reason instead of a score.
CaseOutcome ScoreCase(const std::array<std::string, 4>& texts, char decimal);

// The result columns' texts: ten significant digits, or the report's
// rounding when reportDigits (t and the probabilities to three decimals, the
// percentages to two, z_cc and its interval to two); df whole. Numbers use
// decimal as their separator; without a score all are empty but the error.
std::array<std::string, 11> ResultFields(const CaseOutcome& outcome, char decimal, bool reportDigits);

// The decimal separator of the values in these columns of a sample of
// records: a comma when some value is a number only with a comma for its
// point, a point when some value is one only with a point. When no value
// tells (whole numbers only), the habit of the field delimiter: a comma
// beside semicolons, as spreadsheets in Italian write them, a point
// otherwise.
char DetectDecimal(const std::vector<std::vector<std::string>>& records, const std::array<std::size_t, 4>& columns,
                   char delimiter);
