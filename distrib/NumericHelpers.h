#pragma once
// Numeric floor of the distribution library: tolerant comparison, argument
// checks, powers, log-gamma, the regularized incomplete gamma and beta
// functions and the uniform generator. All reals are of the core's type,
// real (distrib/Real.h): 80-bit extended on the host, double in the page.
//
// Operations that meet an invalid operation, a division by zero or an overflow
// raise MathError; incompleteBeta alone turns such a failure into 1 (a
// fraction that does not converge is no such failure: it raises MathError
// NoConvergence there too).

#include <cstdint>
#include <limits>

#include "distrib/ArgumentError.h"
#include "distrib/Real.h"

// Tolerance of every convergence test and of sameValue.
inline constexpr real convergenceTolerance = 5e-12_r;
// The largest magnitude the library works with, standing for "unbounded":
// the widest support, the widest parameter bound, the largest argument of
// incompleteGamma.
inline constexpr real largestMagnitude = 2147483647.0_r;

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

bool sameValue(real a, real b);
bool isWhole(real x);

bool require(bool condition, int identifier);
bool checkArgument(int identifier, real value, real bound);

real intPow(real base, std::int32_t exponent);
real realPow(real base, real exponent);
std::int32_t floorToInteger(real x);

real logGamma(real x);
// ln Gamma(x) for x > 0 to the C library's accuracy (about 1e-19 relative),
// by its re-entrant form: lgamma itself writes the global signgam, a data
// race where cases are scored on several threads.
real accurateLogGamma(real x);
real gammaSeries(real x, real a);
real gammaFraction(real x, real a);
real incompleteGamma(real x, real a);
// Q(a, x) = 1 - P(a, x), formed as such where it is the continued fraction:
// a small upper tail keeps its relative accuracy.
real incompleteGammaComplement(real x, real a);
// P(a, x), or with upper Q(a, x), with the prefactor's ln Gamma(a) from
// accurateLogGamma rather than logGamma (whose 2e-10 it would carry), and
// the series and fraction run to 1e-18 rather than 5e-12: for the
// non-central t's mixture, whose other terms have that accuracy.
real incompleteGammaAccurate(real x, real a, bool upper);
real betaFraction(real x, real a, real b);
real incompleteBeta(real x, real a, real b);
// The same with y = 1 - x given by the caller, who may know it to more
// digits than 1 - x keeps (x near 1).
real incompleteBeta(real x, real y, real a, real b);
// The same given the logarithm of its prefactor, ln(x^a y^b / B(a, b)), by a
// caller that has its log-gamma values at hand (the non-central t's series
// shares them with its recurrences); its faults give 1 as above.
real incompleteBetaWithPrefix(real x, real y, real a, real b, real lnPrefix);

// ln I_x(a, b), the prefactor's logarithm and the fraction's summed below
// the fraction's switch (x < (a + 1)/(a + b + 2)), where a value far below
// any floating-point type's range (a Student t tail of 1e-5000) is still
// held; elsewhere the logarithm of incompleteBeta. y = 1 - x as above; lnX,
// when given, is ln x for an x that underflowed to 0.
real logIncompleteBeta(real x, real y, real a, real b, real lnX = std::numeric_limits<real>::quiet_NaN());

// e^v and erfc(u) over the whole range of long double. On the host they are
// the C library's extended functions. Emscripten's C library computes its
// long double functions in double precision, so that they end at 1e-308:
// there (and wherever the core computes in double) they are formed by parts
// (the portable forms below, always compiled so that the host's tests hold
// them to the extended ones).
long double expWide(long double v);
long double erfcWide(long double u);
// ln v likewise.
long double logWide(long double v);
// I_x(a, b) with y = 1 - x in long double, its prefactor in the classical
// form with logGamma's series (the host's form below shape 1e6), for the
// page: there double's rounding of the ln Gamma terms, near a ln a, showed
// in the tenth digit of Student t tails from some hundreds of degrees of
// freedom. From shape 1e6, and where it meets a fault, incompleteBeta.
long double incompleteBetaWide(long double x, long double y, long double a, long double b);
namespace portable {
// 2^k e^r with k = round(v / ln 2) and r = v - k ln 2 (ln 2 in two parts,
// so that k ln 2 is exact), e^r in double: about 2e-16 relative.
long double expByParts(long double v);
// Below u = 26, where erfc is inside a double's range, the double erfc of u;
// beyond, e^(-u^2) by expByParts times the scaled tail e^(u^2) erfc(u) by
// its asymptotic series in double, which converges there to 1e-17 within
// a few terms.
long double erfcByParts(long double u);
// ln v = e ln 2 + 2 atanh((m - 1)/(m + 1)) for v = m 2^e, by the series, in
// long double arithmetic alone: to its rounding.
long double logByParts(long double v);
}  // namespace portable

real randomUniform();
// Puts the generator back to its start state (the sequence is the same in
// every run; tests use this to read it from its beginning).
void resetRandomUniform();

// The same functions without the fault check at their boundary, for the
// library's inner loops, which check once at the boundary of the operation
// that calls them.
namespace numeric {
real intPow(real base, std::int32_t exponent);
real realPow(real base, real exponent);
real logGamma(real x);
real gammaSeries(real x, real a);
real gammaFraction(real x, real a);
real incompleteGamma(real x, real a);
real incompleteGammaComplement(real x, real a);
real incompleteGammaAccurate(real x, real a, bool upper);
real betaFraction(real x, real a, real b);
// The same given y = 1 - x, which the page's core takes where x is near 1.
real betaFraction(real x, real y, real a, real b);
// ln(x^a e^-x / Gamma(a)), the incomplete gamma functions' prefactor, with
// ln Gamma(a) from accurateLogGamma, or from shape 1e6 by Stirling's series
// in a form that keeps its digits (a ln a alone is rounded to about 4e-9 at
// a = 1e9).
real accurateGammaPrefixLog(real x, real a);
}  // namespace numeric
