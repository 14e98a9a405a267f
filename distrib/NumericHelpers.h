#pragma once
// Numeric floor of the distribution library: tolerant comparison, argument
// checks, powers, log-gamma, the regularized incomplete gamma and beta
// functions and the uniform generator. All reals are Real (distrib/Real.h):
// 80-bit extended on the host, double in the page's build.
//
// Operations that meet an invalid operation, a division by zero or an overflow
// raise MathError; incompleteBeta alone turns such a failure into 1 (a
// fraction that does not converge is no such failure: it raises MathError
// NoConvergence there too).

#include <cstdint>

#include "distrib/ArgumentError.h"
#include "distrib/Real.h"

// Tolerance of every convergence test and of sameValue.
inline constexpr Real convergenceTolerance = Real(5e-12L);
// The largest magnitude the library works with, standing for "unbounded":
// the widest support, the widest parameter bound, the largest argument of
// incompleteGamma.
inline constexpr Real largestMagnitude = Real(2147483647.0L);

// Counts the steps of an iterative routine: a step past the cap raises
// MathError(NoConvergence), so that no loop runs on for ever and no
// unconverged value is returned as if it were a result.
class IterationCap {
public:
    explicit IterationCap(long steps) : left_(steps) {}
    void step() {
        if (--left_ < 0) throw MathError(MathError::Kind::NoConvergence);
    }

private:
    long left_;
};

// A rejection sampler accepts more than half of its draws for any valid
// parameters; a million rejections in a row mean a parameter gone wrong.
inline constexpr long maxRejections = 1'000'000;

bool sameValue(Real a, Real b);
bool isWhole(Real x);

bool require(bool condition, int identifier);
bool checkArgument(int identifier, Real value, Real bound);

Real intPow(Real base, std::int32_t exponent);
Real realPow(Real base, Real exponent);
std::int32_t floorToInteger(Real x);

Real logGamma(Real x);
// ln Gamma(x) for x > 0 to the C library's accuracy (about 1e-19 relative),
// by its re-entrant form: lgamma itself writes the global signgam, a data
// race where cases are scored on several threads.
Real accurateLogGamma(Real x);
Real gammaSeries(Real x, Real a);
Real gammaFraction(Real x, Real a);
Real incompleteGamma(Real x, Real a);
// Q(a, x) = 1 - P(a, x), formed as such where it is the continued fraction:
// a small upper tail keeps its relative accuracy.
Real incompleteGammaComplement(Real x, Real a);
// P(a, x), or with upper Q(a, x), with the prefactor's ln Gamma(a) from
// accurateLogGamma rather than logGamma (whose 2e-10 it would carry), and
// the series and fraction run to 1e-18 rather than 5e-12: for the
// non-central t's mixture, whose other terms have that accuracy.
Real incompleteGammaAccurate(Real x, Real a, bool upper);
Real betaFraction(Real x, Real a, Real b);
Real incompleteBeta(Real x, Real a, Real b);
// The same with y = 1 - x given by the caller, who may know it to more
// digits than 1 - x keeps (x near 1).
Real incompleteBeta(Real x, Real y, Real a, Real b);
// The same given the logarithm of its prefactor, ln(x^a y^b / B(a, b)), by a
// caller that has its log-gamma values at hand (the non-central t's series
// shares them with its recurrences); its faults give 1 as above.
Real incompleteBetaWithPrefix(Real x, Real y, Real a, Real b, Real lnPrefix);
// incompleteBeta(x, y, a, b) computed in long double whatever Real is, with
// the elementary functions of ExtendedMath.h: for tails below a double's
// range (the page's form computes in double, where they would be 0).
long double incompleteBetaExtended(long double x, long double y, long double a, long double b);

Real randomUniform();
// Puts the generator back to its start state (the sequence is the same in
// every run; tests use this to read it from its beginning).
void resetRandomUniform();

// The same functions without the fault check at their boundary, for the
// library's inner loops, which check once at the boundary of the operation
// that calls them.
namespace numeric {
Real intPow(Real base, std::int32_t exponent);
Real realPow(Real base, Real exponent);
Real logGamma(Real x);
Real gammaSeries(Real x, Real a);
Real gammaFraction(Real x, Real a);
Real incompleteGamma(Real x, Real a);
Real incompleteGammaComplement(Real x, Real a);
Real incompleteGammaAccurate(Real x, Real a, bool upper);
Real betaFraction(Real x, Real a, Real b);
// ln(x^a e^-x / Gamma(a)), the incomplete gamma functions' prefactor, with
// ln Gamma(a) from accurateLogGamma, or from shape 1e6 by Stirling's series
// in a form that keeps its digits (a ln a alone is rounded to about 4e-9 at
// a = 1e9).
Real accurateGammaPrefixLog(Real x, Real a);
}  // namespace numeric
