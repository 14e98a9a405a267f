#include "analysis/SingleCaseStatistic.h"

#include <cmath>
#include <stdexcept>

#include "analysis/AnalysisErrors.h"
#include "distrib/FloatingPoint.h"
#include "distrib/NumericHelpers.h"

namespace {

// P(T > |t|) = I_x(n/2, 1/2) / 2 with x = n / (n + t^2). Below the mean of the
// beta distribution the integral itself is the small tail; above it the tail
// is one half less the complementary integral in 1 - x, which is formed from
// t^2 directly so that it keeps its digits when x is within rounding of 1.
// Both forms are sums of positive terms: the tail never comes out below 0 or
// above one half, whatever n and t.
long double TailBeyond(std::int32_t n, double t) {
    if (n < 1) RaiseMathFault();
    const long double nu = n;
    const long double t2 = static_cast<long double>(t) * t;
    const long double a = nu / 2, b = 0.5L;
    const long double x = nu / (nu + t2);
    if (x < (a + 1) / (a + b + 2)) return IncompleteBeta(x, a, b) / 2;
    return (1 - IncompleteBeta(t2 / (nu + t2), b, a)) / 2;
}

}  // namespace

double StudentTUpperTail(std::int32_t n, double t) {
    FloatingPointScope scope;
    const long double tail = TailBeyond(n, t);
    return static_cast<double>(scope.Check(t >= 0 ? tail : 1 - tail));
}

double StudentTProbability(std::int32_t n, double x) {
    FloatingPointScope scope;
    const long double tail = TailBeyond(n, x);
    return static_cast<double>(scope.Check(x >= 0 ? 1 - tail : tail));
}

SingleCaseResult SingleCaseTest(double ControlMean, double ControlSD, std::int32_t ControlN,
                                double SubjectScore) {
    if (ControlN < 2) {
        throw SampleTooSmallError();
    }
    FloatingPointScope scope;
    SingleCaseResult result;
    const double n = ControlN;
    result.tValue = (SubjectScore - ControlMean) / (ControlSD * std::sqrt((n + 1) / n));
    result.degreesOfFreedom = ControlN - 1;
    // The tail beyond |t| is computed as such, not as one less a probability
    // near 1, which can round above 1 and print as "-0.000".
    result.oneTailedP = StudentTUpperTail(result.degreesOfFreedom, std::fabs(result.tValue));
    result.twoTailedP = result.oneTailedP * 2;
    result.percentBelow = result.tValue >= 0 ? (1 - result.oneTailedP) * 100 : result.oneTailedP * 100;
    scope.Check(result.percentBelow + result.tValue);
    return result;
}
