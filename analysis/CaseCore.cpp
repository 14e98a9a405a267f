#include "analysis/CaseCore.h"

#include <boost/math/distributions/non_central_t.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "distrib/NumericHelpers.h"

namespace {

// 100 Phi(x), with Phi's relative accuracy kept in both tails (and below a
// double's range, where the page's C library would end at 1e-308).
long double percentBelowNormal(long double x) { return 50 * erfcWide(-x / std::sqrt(2.0L)); }

// The analysis's non-centralities are as exact as its non-central t Cdf,
// whose log-gamma (2e-10) leaves them near 1e-9 relative: a tenth digit may
// be off. One Newton step against Boost.Math's Cdf (exact to about 1e-16
// here, in double, which is far past the ten digits wanted and several
// times faster than its extended path) takes them to its accuracy; the
// computation stays in double, so the page's build, whose long double is a
// slow 128-bit software type on which Boost's series stop short, gets the
// same values as the desktop's; the
// slope comes from a difference of two of its values. Where Boost cannot
// answer, or its answer is not close to the analysis's (which would be a
// fault of one of them), or delta is so large that its series grows slow,
// the analysis's value stands.
using InDouble = boost::math::policies::policy<boost::math::policies::promote_double<false>>;
constexpr double polishedDeltaLimit = 1000;
// Tails below this are computed again in extended precision (a double's
// smallest normal value is 2.2e-308; its subnormals keep fewer digits).
constexpr double extendedTailBelow = 1e-290;
constexpr double polishAgreement = 1e-6;

double polished(std::int32_t df, double d, double p, double delta) {
    if (!(std::fabs(delta) <= polishedDeltaLimit)) return delta;
    try {
        const auto excess = [&](double x) {
            return cdf(boost::math::non_central_t_distribution<double, InDouble>(df, x), d) - p;
        };
        const double h = 1e-6 * std::max(1.0, std::fabs(delta));
        const double f = excess(delta);
        const double slope = (excess(delta + h) - f) / h;
        if (!(slope < 0)) return delta;
        const double next = delta - f / slope;
        if (!std::isfinite(next) || std::fabs(next - delta) > polishAgreement * std::max(1.0, std::fabs(delta))) {
            return delta;
        }
        return next;
    } catch (const std::exception&) {
        return delta;
    }
}

}  // namespace

bool isSampleSize(double value) {
    // The accepted size becomes a 32-bit count; larger ones, possible only in
    // pasted or written text, could not be held and are no sample size anyway.
    return std::isfinite(value) && value == std::trunc(value) && value > 2 &&
           value <= std::numeric_limits<std::int32_t>::max();
}

namespace {

std::optional<CaseInputProblem::Kind> readingProblem(NumberProblem problem) {
    using Kind = CaseInputProblem::Kind;
    switch (problem) {
    case NumberProblem::None: return std::nullopt;
    case NumberProblem::Missing: return Kind::Missing;
    case NumberProblem::NotANumber: return Kind::NotANumber;
    case NumberProblem::OutOfRange: return Kind::OutOfRange;
    }
    return Kind::NotANumber;
}

// A value read but refused: an SD not above 0, a size that is none.
std::optional<CaseInputProblem::Kind> valueProblem(std::size_t field, double value) {
    if (field == 1 && !(value > 0)) return CaseInputProblem::Kind::NotPositive;
    if (field == 2 && !isSampleSize(value)) return CaseInputProblem::Kind::NotASize;
    return std::nullopt;
}

}  // namespace

std::vector<CaseInputProblem> caseInputProblems(const std::array<std::string, 4>& texts, DecimalMark mark) {
    std::vector<CaseInputProblem> problems;
    std::array<std::optional<double>, 4> values;
    for (std::size_t k = 0; k < 4; ++k) {
        if (mark == DecimalMark::Either && markReading(texts[k]) == MarkReading::Ambiguous) {
            problems.push_back({CaseInputProblem::Kind::AmbiguousMark, k, texts[k], 0});
            continue;
        }
        const NumberReading reading = readNumberText(texts[k], mark);
        if (const auto kind = readingProblem(reading.problem)) {
            problems.push_back({*kind, k, texts[k], 0});
        } else {
            values[k] = reading.value;
        }
    }
    // The values' own checks follow the readings, as the worksheet's come
    // after its fields are read.
    for (std::size_t k = 1; k <= 2; ++k) {
        if (!values[k]) continue;
        if (const auto kind = valueProblem(k, *values[k])) problems.push_back({*kind, k, texts[k], *values[k]});
    }
    return problems;
}

CaseCheck checkCaseInputs(const std::array<std::string, 4>& texts, const InputGrammar& grammar) {
    if (const auto* mark = std::get_if<DecimalMark>(&grammar)) {
        // Written numbers are all read first, then checked.
        const std::vector<CaseInputProblem> problems = caseInputProblems(texts, *mark);
        if (!problems.empty()) return {std::nullopt, problems.front()};
        std::array<double, 4> values{};
        for (std::size_t k = 0; k < 4; ++k) values[k] = readNumberText(texts[k], *mark).value;
        return {CaseInputs{values[0], values[1], static_cast<std::int32_t>(values[2]), values[3]}, std::nullopt};
    }
    // The worksheet's fields are read and checked in turn.
    std::array<double, 4> values{};
    for (std::size_t k = 0; k < 4; ++k) {
        const NumberReading reading = readWorksheetNumber(texts[k]);
        if (const auto kind = readingProblem(reading.problem)) {
            return {std::nullopt, CaseInputProblem{*kind, k, texts[k], 0}};
        }
        values[k] = reading.value;
        if (const auto kind = valueProblem(k, values[k])) {
            return {std::nullopt, CaseInputProblem{*kind, k, texts[k], values[k]}};
        }
    }
    return {CaseInputs{values[0], values[1], static_cast<std::int32_t>(values[2]), values[3]}, std::nullopt};
}

CaseResult scoreCase(const CaseInputs& inputs) {
    CaseResult result;
    result.analysis = {singleCaseTest(inputs.mean, inputs.sd, inputs.n, inputs.score),
                       confidenceLimits(inputs.mean, inputs.sd, inputs.n, inputs.score)};
    const SingleCaseResult& r = result.analysis.result;
    const AbnormalityLimits& l = result.analysis.limits;
    const double root = std::sqrt(static_cast<double>(inputs.n));
    result.difference = {(inputs.score - inputs.mean) / inputs.sd, l.lowerNoncentrality / root,
                         l.upperNoncentrality / root};
    for (double v : {r.tValue, r.oneTailedP, r.percentBelow, l.lower, l.upper, l.lowerNoncentrality,
                     l.upperNoncentrality, result.difference.z, result.difference.lower, result.difference.upper}) {
        if (!std::isfinite(v)) throw NonFiniteResultError();
    }
    // The observed value as the limits' search takes it.
    const double d = std::sqrt(static_cast<double>(inputs.n)) * result.difference.z;
    const long double rootN = std::sqrt(static_cast<long double>(inputs.n));
    CaseResult::Precise& precise = result.precise;
    precise.lowerNoncentrality = polished(r.degreesOfFreedom, d, 0.975, l.lowerNoncentrality);
    precise.upperNoncentrality = polished(r.degreesOfFreedom, d, 0.025, l.upperNoncentrality);
    precise.percentLower = static_cast<double>(percentBelowNormal(precise.lowerNoncentrality / rootN));
    precise.percentUpper = static_cast<double>(percentBelowNormal(precise.upperNoncentrality / rootN));
    precise.percentLowerExtended = percentBelowNormal(precise.lowerNoncentrality / rootN);
    precise.percentUpperExtended = percentBelowNormal(precise.upperNoncentrality / rootN);
    // Only a tail near or below the double's smallest normal value needs its
    // extended form; elsewhere the double is the same number.
    precise.oneTailedP = r.oneTailedP < extendedTailBelow
                             ? studentTUpperTailExtended(r.degreesOfFreedom, std::fabs(r.tValue))
                             : static_cast<long double>(r.oneTailedP);
    precise.percentBelow = r.tValue >= 0 || r.oneTailedP >= extendedTailBelow ? static_cast<long double>(r.percentBelow)
                                                                              : precise.oneTailedP * 100;
    precise.zLower = static_cast<double>(precise.lowerNoncentrality / rootN);
    precise.zUpper = static_cast<double>(precise.upperNoncentrality / rootN);
    return result;
}
