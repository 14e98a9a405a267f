/*
 * Turns the texts of one row into a scored pair, and a scored pair back into the texts of the
 * output's columns. scorePairRow checks the texts first and runs the scoring only when the check
 * yields inputs; the outcome has no score when the check yields none or when the scoring throws.
 * pairResultFields then writes the outcome in the order of pairResultColumnNames. The two lists
 * are matched by position alone, so a column added or moved in one must be added or moved in the
 * other.
 */
#include "batch/PairScoring.h"

#include <cmath>

#include "batch/CaseScoring.h"
#include "text/TextFormat.h"
#include "wording/ErrorText.h"

namespace {

std::string fixedText(double value, int decimals, char decimal) {
    std::string text = formatFixed(value, decimals);
    // A negative value that rounds to zero, such as "-0.000", holds no digit from 1 to 9 and loses
    // its sign; "-0.010" holds a 1 and keeps it. This runs before the point is replaced.
    if (!text.empty() && text[0] == '-' && text.find_first_of("123456789") == std::string::npos) text.erase(0, 1);
    for (char& c : text) {
        if (c == '.') c = decimal;
    }
    return text;
}

// A number at full precision, or as the report rounds it.
std::string number(long double precise, double reported, int decimals, char decimal, bool reportDigits) {
    // At full precision both reported and decimals are ignored, so callers pass the same quantity
    // twice, once for each way of writing it.
    return reportDigits ? fixedText(reported, decimals, decimal) : significantText(precise, decimal);
}

std::string folded(const std::string& text) { return foldedHeaderName(text); }

}  // namespace

// The spellings are written as folding leaves them, without underscore or space, so that a header
// "media_x" can meet "mediax". The order of the roles is part of the contract.
std::vector<ColumnRole> pairColumnRoles() {
    return {
        {{"n", "n", "numerosita", "ampiezza"}},
        {{"meanx", "mediax"}},
        {{"sdx", "dsx"}},
        {{"meany", "mediay"}},
        {{"sdy", "dsy"}},
        {{"r", "r", "correlazione"}},
        {{"scorex", "punteggiox"}},
        {{"scorey", "punteggioy"}},
    };
}

std::vector<ColumnRole> pairDeficitRoles() { return {{{"deficitifx", "deficitsex"}}, {{"deficitify", "deficitsey"}}}; }

// There are 26 names: five for each test, nine for udt, four for rsdt, then z_dcc and the two
// columns of words. Their count also sizes the row of a pair without a score.
std::vector<std::string> pairResultColumnNames() {
    return {"t_x",
            "p_x",
            "percent_below_x",
            "percent_below_x_lower",
            "percent_below_x_upper",
            "t_y",
            "p_y",
            "percent_below_y",
            "percent_below_y_lower",
            "percent_below_y_upper",
            "udt_t",
            "udt_p_one_tailed",
            "udt_p_two_tailed",
            "udt_percent_below",
            "udt_percent_below_lower",
            "udt_percent_below_upper",
            "udt_effect",
            "udt_effect_lower",
            "udt_effect_upper",
            "rsdt_t",
            "rsdt_p_one_tailed",
            "rsdt_p_two_tailed",
            "rsdt_percent_more_extreme",
            "z_dcc",
            "dissociation",
            "deficit_test"};
}

// An empty text gives false while an unknown word gives no value at all, so a caller must ask
// whether there is a value before reading it.
std::optional<bool> highIsDeficitText(const std::string& text) {
    const std::string word = folded(text);
    if (word.empty() || word == "basso" || word == "low") return false;
    if (word == "alto" || word == "high") return true;
    return std::nullopt;
}

PairOutcome scorePairRow(const std::array<std::string, pairFieldCount>& texts, DecimalMark mark, bool highX,
                         bool highY) {
    PairOutcome outcome;
    const PairCheck check = checkPairInputs(texts, mark, highX, highY);
    outcome.problems = check.problems;
    // The problems are copied by now, so a row stopped here still says why; score and failure both
    // stay empty.
    if (!check.inputs) return outcome;
    try {
        // When scorePair throws, the assignment never happens: score stays empty and the row gets
        // a failure text instead.
        outcome.score = scorePair(*check.inputs);
    } catch (const std::exception& e) {
        const PairInputs& in = *check.inputs;
        // Worded for the test whose score lies further from its mean in
        // its own SDs: the one that took the analysis past its limits.
        const CaseInputs x{in.meanX, in.sdX, in.n, in.scoreX};
        const CaseInputs y{in.meanY, in.sdY, in.n, in.scoreY};
        // With scoreX 80, mean 50 and SD 10 the distance is 3; with scoreY 160, mean 100 and SD 15
        // it is 4, so y is chosen. A tie goes to x. Because the comparison is negated, a distance
        // that is not a number makes it y.
        const bool yFurther = !(std::fabs(in.scoreX - in.meanX) / in.sdX >= std::fabs(in.scoreY - in.meanY) / in.sdY);
        outcome.failure = caseErrorText(e, yFurther ? y : x);
    }
    return outcome;
}

std::vector<std::string> pairResultFields(const PairOutcome& outcome, char decimal, bool reportDigits) {
    std::vector<std::string> fields;
    // One empty text for each column, so that a row without a score keeps the width of the others.
    if (!outcome.score) return std::vector<std::string>(pairResultColumnNames().size());
    const PairResult& pair = *outcome.score;
    // x goes before y, as the column names do; each pass adds five texts.
    for (const SingleTestResult* test : {&pair.x, &pair.y}) {
        const CaseResult& r = test->result;
        fields.push_back(number(r.analysis.result.tValue, r.analysis.result.tValue, 3, decimal, reportDigits));
        fields.push_back(number(test->pDeficit, static_cast<double>(test->pDeficit), 3, decimal, reportDigits));
        fields.push_back(number(r.precise.percentBelow, r.analysis.result.percentBelow, 2, decimal, reportDigits));
        fields.push_back(number(r.precise.percentLowerExtended, r.analysis.limits.lower, 2, decimal, reportDigits));
        fields.push_back(number(r.precise.percentUpperExtended, r.analysis.limits.upper, 2, decimal, reportDigits));
    }
    const CaseResult& u = pair.unstandardised;
    fields.push_back(number(u.analysis.result.tValue, u.analysis.result.tValue, 3, decimal, reportDigits));
    fields.push_back(number(u.precise.oneTailedP, u.analysis.result.oneTailedP, 3, decimal, reportDigits));
    // The precise two-tailed p is derived by doubling the one-tailed one, so 0.02 gives 0.04; the
    // rounded text uses the analysis's own two-tailed value.
    fields.push_back(number(2 * u.precise.oneTailedP, u.analysis.result.twoTailedP, 3, decimal, reportDigits));
    fields.push_back(number(u.precise.percentBelow, u.analysis.result.percentBelow, 2, decimal, reportDigits));
    fields.push_back(number(u.precise.percentLowerExtended, u.analysis.limits.lower, 2, decimal, reportDigits));
    fields.push_back(number(u.precise.percentUpperExtended, u.analysis.limits.upper, 2, decimal, reportDigits));
    // The difference's z and its two limits fill the three udt_effect columns.
    fields.push_back(number(u.difference.z, u.difference.z, 2, decimal, reportDigits));
    fields.push_back(number(u.precise.zLower, u.difference.lower, 2, decimal, reportDigits));
    fields.push_back(number(u.precise.zUpper, u.difference.upper, 2, decimal, reportDigits));
    const StandardisedDifferenceTest& s = pair.standardised;
    fields.push_back(number(s.statistic, s.statistic, 3, decimal, reportDigits));
    fields.push_back(number(s.pOneTailed, static_cast<double>(s.pOneTailed), 3, decimal, reportDigits));
    fields.push_back(number(s.pTwoTailed, static_cast<double>(s.pTwoTailed), 3, decimal, reportDigits));
    fields.push_back(number(s.percentMoreExtreme, static_cast<double>(s.percentMoreExtreme), 2, decimal, reportDigits));
    fields.push_back(number(s.zDcc, s.zDcc, 2, decimal, reportDigits));
    // A verdict that is neither strong nor classical is written "nessuna".
    fields.emplace_back(pair.verdict == Dissociation::Strong      ? "forte"
                        : pair.verdict == Dissociation::Classical ? "classica"
                                                                  : "nessuna");
    // Both deficits are tested first, since otherwise the test for x alone would also catch a pair
    // with two and write "x".
    fields.emplace_back(pair.x.deficit && pair.y.deficit ? "entrambi"
                        : pair.x.deficit                 ? "x"
                        : pair.y.deficit                 ? "y"
                                                         : "");
    return fields;
}
