#include "analysis/SingleCaseStatistic.h"

#include <cmath>
#include <limits>
#include <numbers>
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
struct TailArguments {
    real a, b, x, y;
    bool small;  // x below the fraction's switch: the integral itself is the tail
};

// Beyond this |t|, t^2 would overflow the core's type (only where it is a
// double: a double's t never comes near it in extended precision).
const real hugeT = std::sqrt(std::numeric_limits<real>::max()) / 4;

TailArguments tailArguments(std::int32_t n, double t) {
    if (n < 1) raiseMathFault();
    const real nu = n;
    const real a = nu / 2, b = 0.5;
    if (std::fabs(t) > hugeT) {
        const real q = nu / t / t;  // may underflow to 0
        return {a, b, q / (1 + q), 1 / (1 + q), true};
    }
    const real t2 = static_cast<real>(t) * t;
    const real x = nu / (nu + t2);
    const real y = t2 / (nu + t2);
    return {a, b, x, y, x < (a + 1) / (a + b + 2)};
}

#ifdef VARDOLEN_REAL_IS_DOUBLE
// In double the incomplete beta's prefactor, a difference of ln Gamma terms
// near a ln a (a = n/2), keeps their rounding: from some hundreds of degrees
// of freedom it moved the tenth digit of one tail in a hundred (N from 300 to
// 5000, |z| up to 4). From here the page takes the tail in its long double,
// by the host's own form.
constexpr std::int32_t wideTailFrom = 300;

// The tail beyond |t| in the page's long double, as tailBeyond forms it on
// the host below shape 1e6 (beyond, the core's own double form keeps the
// host's digits: both take Stirling's series); NaN where it does not apply,
// or where t^2 would overflow a double.
long double wideTailBeyond(std::int32_t n, double t) {
    if (n < 1) raiseMathFault();
    if (!(std::fabs(t) <= hugeT) || !(n / 2.0L < 1e6L)) return std::numeric_limits<long double>::quiet_NaN();
    const long double nu = n, t2 = static_cast<long double>(t) * t;
    const long double x = nu / (nu + t2), y = t2 / (nu + t2);
    const long double a = nu / 2, b = 0.5L;
    if (x < (a + 1) / (a + b + 2)) return incompleteBetaWide(x, y, a, b) / 2;
    return (1 - incompleteBetaWide(y, x, b, a)) / 2;
}
#endif

real tailBeyond(std::int32_t n, double t) {
#ifdef VARDOLEN_REAL_IS_DOUBLE
    if (n >= wideTailFrom) {
        const long double wide = wideTailBeyond(n, t);
        if (!std::isnan(wide)) return static_cast<real>(wide);
    }
#endif
    const TailArguments g = tailArguments(n, t);
    if (g.small) return incompleteBeta(g.x, g.y, g.a, g.b) / 2;
    return (1 - incompleteBeta(g.y, g.x, g.b, g.a)) / 2;
}

}  // namespace

double studentTUpperTail(std::int32_t n, double t) {
    FloatingPointScope scope;
    const real tail = tailBeyond(n, t);
    return static_cast<double>(scope.check(t >= 0 ? tail : 1 - tail));
}

long double studentTUpperTailLog(std::int32_t n, double t) {
    FloatingPointScope scope;
    const TailArguments g = tailArguments(n, std::fabs(t));
    // Where x underflowed (|t| near 1e300 in double), ln x = ln(nu / t^2) -
    // ln(1 + nu / t^2) from logarithms.
    const real lnX = g.x == 0 ? std::log(static_cast<real>(n)) - 2 * std::log(std::fabs(static_cast<real>(t))) -
                                    std::log1p(static_cast<real>(n) / t / t)
                              : std::numeric_limits<real>::quiet_NaN();
    const real lnTail = g.small ? logIncompleteBeta(g.x, g.y, g.a, g.b, lnX) - std::numbers::ln2_v<real>
                                : std::log((1 - incompleteBeta(g.y, g.x, g.b, g.a)) / 2);
    if (t >= 0) return scope.check(lnTail);
    return scope.check(std::log1p(-std::exp(lnTail)));
}

long double studentTUpperTailExtended(std::int32_t n, double t) {
#ifdef VARDOLEN_REAL_IS_DOUBLE
    // A double holds no tail below 1e-308. Where the page's long double
    // holds it, it is computed there by the host's own form, which keeps the
    // host's ten digits; below that, from its logarithm.
    const long double wide = wideTailBeyond(n, std::fabs(t));
    if (wide >= std::numeric_limits<long double>::min()) return t >= 0 ? wide : 1 - wide;
    return expWide(studentTUpperTailLog(n, t));
#else
    FloatingPointScope scope;
    const long double tail = tailBeyond(n, t);
    return scope.check(t >= 0 ? tail : 1 - tail);
#endif
}

double studentTProbability(std::int32_t n, double x) {
    FloatingPointScope scope;
    const real tail = tailBeyond(n, x);
    return static_cast<double>(scope.check(x >= 0 ? 1 - tail : tail));
}

SingleCaseResult singleCaseTest(double controlMean, double controlSD, std::int32_t controlN, double subjectScore) {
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
