/*
 * Checks and scores a case given as four texts, and writes a score as the texts of the output's
 * result columns. scoreRow gathers the input problems first and runs the analysis only when there
 * are none, so a case without a score carries either its problems or the analysis's own message.
 * resultFields walks the resultColumns table, where a column's decimals and the reportDigits flag
 * choose between a whole number, fixed decimals and ten significant digits. Numbers are built with
 * a point, and the decimal mark goes in last.
 */
#include "batch/CaseScoring.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "distrib/DecimalText.h"
#include "text/TextFormat.h"
#include "wording/ErrorText.h"

namespace {

std::string withDecimal(std::string text, char decimal) {
    if (decimal != '.') std::replace(text.begin(), text.end(), '.', decimal);
    return text;
}

// A value that rounds to zero is written without a sign.
std::string unsigned0(std::string text) {
    // A digit from 1 to 9 anywhere keeps the sign: "-0.00" becomes "0.00", while "-0.01" stays as
    // it is.
    if (!text.empty() && text[0] == '-' &&
        std::none_of(text.begin(), text.end(), [](char c) { return c >= '1' && c <= '9'; })) {
        text.erase(0, 1);
    }
    return text;
}

// Ten significant digits of an extended value, in exponent form as
// generalText writes it: no trailing zeros.
std::string extendedText(long double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.9Le", value);
    const std::string text = buffer;
    // A finite value prints with an 'e', and substr(e) below relies on finding it. For 3.8e-2004
    // the mantissa "3.800000000" shrinks to "3.8"; "4.000000000" loses its point as well.
    const std::size_t e = text.find('e');
    std::string mantissa = text.substr(0, e);
    if (mantissa.find('.') != std::string::npos) {
        while (mantissa.back() == '0') mantissa.pop_back();
        if (mantissa.back() == '.') mantissa.pop_back();
    }
    return mantissa + text.substr(e);
}

}  // namespace

std::string significantText(long double value, char decimal) {
    const double rounded = static_cast<double>(value);
    // min() is the smallest normal double, about 2.2e-308. Below it a double loses digits or
    // becomes 0, so such a value goes to extendedText, while a true zero stays on this path.
    if (value == 0 || std::fabs(rounded) >= std::numeric_limits<double>::min()) {
        return withDecimal(unsigned0(generalText(rounded + 0.0, 10)), decimal);
    }
    return withDecimal(unsigned0(extendedText(value)), decimal);
}

CaseOutcome scoreRow(const std::array<std::string, 4>& texts, DecimalMark mark) {
    CaseOutcome outcome;
    outcome.problems = caseInputProblems(texts, mark);
    if (!outcome.problems.empty()) return outcome;
    // The dereferences below rely on inputs being set once caseInputProblems has found nothing, so
    // both calls must get the same texts and mark.
    const CaseCheck check = checkCaseInputs(texts, mark);
    try {
        outcome.score = scoreCase(*check.inputs);
    } catch (const std::exception& e) {
        outcome.failure = caseErrorText(e, *check.inputs);
    }
    return outcome;
}

// The two-tailed probability at full precision doubles the extended one-tailed value, so it does
// not underflow where a double would.
constexpr std::array<ResultColumn, 10> resultColumns = {{
    {"t", [](const CaseResult& r) { return r.analysis.result.tValue; },
     [](const CaseResult& r) -> long double { return r.analysis.result.tValue; }, 3},
    {"df", [](const CaseResult& r) { return static_cast<double>(r.analysis.result.degreesOfFreedom); },
     [](const CaseResult& r) -> long double { return r.analysis.result.degreesOfFreedom; }, -1},
    {"p_one_tailed", [](const CaseResult& r) { return r.analysis.result.oneTailedP; },
     [](const CaseResult& r) { return r.precise.oneTailedP; }, 3},
    {"p_two_tailed", [](const CaseResult& r) { return r.analysis.result.twoTailedP; },
     [](const CaseResult& r) { return 2 * r.precise.oneTailedP; }, 3},
    {"percent_below", [](const CaseResult& r) { return r.analysis.result.percentBelow; },
     [](const CaseResult& r) { return r.precise.percentBelow; }, 2},
    {"percent_below_lower", [](const CaseResult& r) { return r.analysis.limits.lower; },
     [](const CaseResult& r) { return r.precise.percentLowerExtended; }, 2},
    {"percent_below_upper", [](const CaseResult& r) { return r.analysis.limits.upper; },
     [](const CaseResult& r) { return r.precise.percentUpperExtended; }, 2},
    {"z_cc", [](const CaseResult& r) { return r.difference.z; },
     [](const CaseResult& r) -> long double { return r.difference.z; }, 2},
    {"z_cc_lower", [](const CaseResult& r) { return r.difference.lower; },
     [](const CaseResult& r) -> long double { return r.precise.zLower; }, 2},
    {"z_cc_upper", [](const CaseResult& r) { return r.difference.upper; },
     [](const CaseResult& r) -> long double { return r.precise.zUpper; }, 2},
}};

std::vector<std::string> resultFields(const CaseOutcome& outcome, char decimal, bool reportDigits) {
    std::vector<std::string> fields(resultColumns.size());
    // The fields are left empty, not absent, so the columns after them keep their place.
    if (!outcome.score) return fields;
    for (std::size_t k = 0; k < resultColumns.size(); ++k) {
        const ResultColumn& column = resultColumns[k];
        if (column.decimals < 0) {
            fields[k] = std::to_string(static_cast<long long>(column.reported(*outcome.score)));
        } else if (reportDigits) {
            // The sign is dropped after rounding, because only then does -0.004 at two decimals
            // turn into a zero.
            fields[k] = withDecimal(unsigned0(formatFixed(column.reported(*outcome.score), column.decimals)), decimal);
        } else {
            fields[k] = significantText(column.precise(*outcome.score), decimal);
        }
    }
    return fields;
}
