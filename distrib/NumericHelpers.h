#pragma once
// Numeric floor of the distribution library: tolerant comparison, argument
// checks, powers, log-gamma, the regularized incomplete gamma and beta
// functions and the uniform generator. All reals are 80-bit extended
// (long double on x86-64).
//
// Operations that meet an invalid operation, a division by zero or an overflow
// raise MathError; incompleteBeta alone turns such a failure into 1.

#include <cstdint>

#include "distrib/ArgumentError.h"

// Tolerance of every convergence test and of sameValue.
inline constexpr long double convergenceTolerance = 5e-12L;
// The largest magnitude the library works with, standing for "unbounded":
// the widest support, the widest parameter bound, the largest argument of
// incompleteGamma.
inline constexpr long double largestMagnitude = 2147483647.0L;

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

bool sameValue(long double a, long double b);
bool isWhole(long double x);

bool require(bool condition, int identifier);
bool checkArgument(int identifier, long double value, long double bound);

long double intPow(long double base, std::int32_t exponent);
long double realPow(long double base, long double exponent);
std::int32_t floorToInteger(long double x);

long double logGamma(long double x);
long double gammaSeries(long double x, long double a);
long double gammaFraction(long double x, long double a);
long double incompleteGamma(long double x, long double a);
long double betaFraction(long double x, long double a, long double b);
long double incompleteBeta(long double x, long double a, long double b);

long double randomUniform();
// Puts the generator back to its start state (the sequence is the same in
// every run; tests use this to read it from its beginning).
void resetRandomUniform();

// The same functions without the fault check at their boundary, for the
// library's inner loops, which check once at the boundary of the operation
// that calls them.
namespace numeric {
long double intPow(long double base, std::int32_t exponent);
long double realPow(long double base, long double exponent);
long double logGamma(long double x);
long double gammaSeries(long double x, long double a);
long double gammaFraction(long double x, long double a);
long double incompleteGamma(long double x, long double a);
long double betaFraction(long double x, long double a, long double b);
}  // namespace numeric
