#include "analysis/SingleCaseStatistic.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "analysis/AnalysisErrors.h"
#include "distrib/FloatingPoint.h"
#include "distrib/NumericHelpers.h"

namespace {

// P(T > |t|) = I_x(n/2, 1/2) / 2 with x = n / (n + t^2). Below the mean of the
// beta distribution the integral itself is the small tail; above it the tail
// is one half less the complementary integral in 1 - x. Both x and 1 - x are
// formed from n and t^2 directly, so that each keeps its digits when the
// other is within rounding of 1: with n near 2^31, x ln x is multiplied by
// n/2 (1 - x rounded from x left the tail 1e-8 relative wrong). Both forms
// are sums of positive terms: the tail never comes out below 0 or above one
// half, whatever n and t.
template <class R, class Beta>
R tailBeyond(std::int32_t n, double t, Beta&& beta) {
    if (n < 1) raiseMathFault();
    const R nu = n;
    const R t2 = static_cast<R>(t) * t;
    const R a = nu / 2, b = R(0.5L);
    const R x = nu / (nu + t2);
    const R y = t2 / (nu + t2);
    if (x < (a + 1) / (a + b + 2)) return beta(x, y, a, b) / 2;
    return (1 - beta(y, x, b, a)) / 2;
}

// In the page's double the prefactor's ln Gamma terms, near a ln a with a =
// n/2, cancel and leave their rounding in the tail: 7e-10 of it at n =
// 10^6, 1e-12 at 5000, where a few tails in a thousand printed another
// tenth digit. From 300 degrees of freedom (below 1e-13) the tail is
// computed in long double, as on the host; below, double keeps the host's
// ten digits and the page's pace.
constexpr std::int32_t doubleTailBelow = 300;

Real tailBeyond(std::int32_t n, double t) {
    if (std::numeric_limits<Real>::digits < 64 && n >= doubleTailBelow) {
        return static_cast<Real>(tailBeyond<long double>(n, t, incompleteBetaExtended));
    }
    return tailBeyond<Real>(n, t, [](Real x, Real y, Real a, Real b) { return incompleteBeta(x, y, a, b); });
}

}  // namespace

double studentTUpperTail(std::int32_t n, double t) {
    FloatingPointScope scope;
    const Real tail = tailBeyond(n, t);
    return static_cast<double>(scope.check(t >= 0 ? tail : 1 - tail));
}

long double studentTUpperTailExtended(std::int32_t n, double t) {
    FloatingPointScope scope;
    const long double tail = tailBeyond<long double>(n, t, incompleteBetaExtended);
    return scope.check(t >= 0 ? tail : 1 - tail);
}

double studentTProbability(std::int32_t n, double x) {
    FloatingPointScope scope;
    const Real tail = tailBeyond(n, x);
    return static_cast<double>(scope.check(x >= 0 ? 1 - tail : tail));
}

SingleCaseResult singleCaseTest(double controlMean, double controlSD, std::int32_t controlN,
                                double subjectScore) {
    if (controlN < 2) {
        throw SampleTooSmallError();
    }
    FloatingPointScope scope;
    SingleCaseResult result;
    const double n = controlN;
    result.tValue = (subjectScore - controlMean) / (controlSD * std::sqrt((n + 1) / n));
    result.degreesOfFreedom = controlN - 1;
    // The tail beyond |t| is computed as such, not as one less a probability
    // near 1, which can round above 1 and print as "-0.000".
    result.oneTailedP = studentTUpperTail(result.degreesOfFreedom, std::fabs(result.tValue));
    result.twoTailedP = result.oneTailedP * 2;
    result.percentBelow = result.tValue >= 0 ? (1 - result.oneTailedP) * 100 : result.oneTailedP * 100;
    scope.check(result.percentBelow + result.tValue);
    return result;
}
