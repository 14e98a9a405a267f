#include "analysis/CaseCore.h"

#include <boost/math/distributions/non_central_t.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

// 100 Phi(x), with Phi's relative accuracy kept in both tails.
long double PercentBelowNormal(long double x) { return 50 * std::erfc(-x / std::sqrt(2.0L)); }

// The analysis's non-centralities are as exact as its non-central t Cdf,
// whose log-gamma (2e-10) leaves them near 1e-9 relative: a tenth digit may
// be off. One Newton step against Boost.Math's Cdf (exact to about 1e-16
// here, in double, which is far past the ten digits wanted and several
// times faster than its extended path) takes them to its accuracy; the
// slope comes from a difference of two of its values. Where Boost cannot
// answer, or its answer is not close to the analysis's (which would be a
// fault of one of them), or delta is so large that its series grows slow,
// the analysis's value stands.
constexpr double kPolishedDeltaLimit = 1000;
constexpr double kPolishAgreement = 1e-6;

double Polished(std::int32_t df, double d, double p, double delta) {
    if (!(std::fabs(delta) <= kPolishedDeltaLimit)) return delta;
    try {
        const auto excess = [&](double x) {
            return cdf(boost::math::non_central_t_distribution<double>(df, x), d) - p;
        };
        const double h = 1e-6 * std::max(1.0, std::fabs(delta));
        const double f = excess(delta);
        const double slope = (excess(delta + h) - f) / h;
        if (!(slope < 0)) return delta;
        const double next = delta - f / slope;
        if (!std::isfinite(next) || std::fabs(next - delta) > kPolishAgreement * std::max(1.0, std::fabs(delta))) {
            return delta;
        }
        return next;
    } catch (const std::exception&) {
        return delta;
    }
}

}  // namespace

CaseCheck CheckCaseInputs(const std::array<std::string, 4>& texts, DecimalMark mark) {
    using Kind = CaseInputProblem::Kind;
    const auto problem = [&](Kind kind, std::size_t value) {
        return CaseCheck{std::nullopt, CaseInputProblem{kind, value, texts[value]}};
    };
    std::array<double, 4> values{};
    for (std::size_t k = 0; k < 4; ++k) {
        const NumberReading reading = ReadNumberText(texts[k], mark);
        switch (reading.problem) {
        case NumberProblem::None: break;
        case NumberProblem::Missing: return problem(Kind::Missing, k);
        case NumberProblem::NotANumber: return problem(Kind::NotANumber, k);
        case NumberProblem::OutOfRange: return problem(Kind::OutOfRange, k);
        }
        values[k] = reading.value;
    }
    const double size = values[2];
    if (!(values[1] > 0)) return problem(Kind::NotPositive, 1);
    if (size != std::trunc(size) || size <= 2 || size > std::numeric_limits<std::int32_t>::max()) {
        return problem(Kind::NotASize, 2);
    }
    return {CaseInputs{values[0], values[1], static_cast<std::int32_t>(size), values[3]}, std::nullopt};
}

CaseResult ScoreCase(const CaseInputs& inputs) {
    const ComputeValues values{inputs.mean, inputs.sd, inputs.n, inputs.score, 0};
    CaseResult result;
    result.analysis = Analyse(values);
    result.difference = DifferenceOf(values, result.analysis);
    const SingleCaseResult& r = result.analysis.result;
    const AbnormalityLimits& l = result.analysis.limits;
    for (double v : {r.tValue, r.oneTailedP, r.percentBelow, l.Lower, l.Upper, l.LowerNoncentrality,
                     l.UpperNoncentrality, result.difference.z, result.difference.lower, result.difference.upper}) {
        if (!std::isfinite(v)) throw NonFiniteResultError();
    }
    // The observed value as the limits' search takes it.
    const double d = std::sqrt(static_cast<double>(inputs.n)) * result.difference.z;
    const long double rootN = std::sqrt(static_cast<long double>(inputs.n));
    CaseResult::Precise& precise = result.precise;
    precise.lowerNoncentrality = Polished(r.degreesOfFreedom, d, 0.975, l.LowerNoncentrality);
    precise.upperNoncentrality = Polished(r.degreesOfFreedom, d, 0.025, l.UpperNoncentrality);
    precise.percentLower = static_cast<double>(PercentBelowNormal(precise.lowerNoncentrality / rootN));
    precise.percentUpper = static_cast<double>(PercentBelowNormal(precise.upperNoncentrality / rootN));
    precise.zLower = static_cast<double>(precise.lowerNoncentrality / rootN);
    precise.zUpper = static_cast<double>(precise.upperNoncentrality / rootN);
    return result;
}
