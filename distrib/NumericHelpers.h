#pragma once
// Numeric floor of the distribution library: tolerant comparison, argument
// checks, powers, log-gamma, the regularized incomplete gamma and beta
// functions and the uniform generator. All reals are 80-bit extended
// (long double on x86-64).
//
// Operations that meet an invalid operation, a division by zero or an overflow
// raise MathError; IncompleteBeta alone turns such a failure into 1.

#include <cstdint>

#include "distrib/ArgumentError.h"

// Tolerance of every convergence test and of SameValue.
inline constexpr long double kTolerance = 5e-12L;
// The largest magnitude the library works with, standing for "unbounded":
// the widest support, the widest parameter bound, the largest argument of
// IncompleteGamma.
inline constexpr long double kLargestMagnitude = 2147483647.0L;

// Counts the steps of an iterative routine: a step past the cap raises
// MathError(NoConvergence), so that no loop runs on for ever and no
// unconverged value is returned as if it were a result.
class IterationCap {
public:
    explicit IterationCap(long steps) : left_(steps) {}
    void Step() {
        if (--left_ < 0) throw MathError(MathError::Kind::NoConvergence);
    }

private:
    long left_;
};

// A rejection sampler accepts more than half of its draws for any valid
// parameters; a million rejections in a row mean a parameter gone wrong.
inline constexpr long kMaxRejections = 1'000'000;

bool SameValue(long double a, long double b);
bool IsWhole(long double x);

bool Require(bool condition, int identifier);
bool CheckArgument(int identifier, long double value, long double bound);

long double IntPow(long double base, std::int32_t exponent);
long double RealPow(long double base, long double exponent);
std::int32_t FloorToInteger(long double x);

long double LogGamma(long double x);
long double GammaSeries(long double x, long double a);
long double GammaFraction(long double x, long double a);
long double IncompleteGamma(long double x, long double a);
long double BetaFraction(long double x, long double a, long double b);
long double IncompleteBeta(long double x, long double a, long double b);

long double RandomUniform();
// Puts the generator back to its start state (the sequence is the same in
// every run; tests use this to read it from its beginning).
void ResetRandomUniform();

// The same functions without the fault check at their boundary, for the
// library's inner loops, which check once at the boundary of the operation
// that calls them.
namespace numeric {
long double IntPow(long double base, std::int32_t exponent);
long double RealPow(long double base, long double exponent);
long double LogGamma(long double x);
long double GammaSeries(long double x, long double a);
long double GammaFraction(long double x, long double a);
long double IncompleteGamma(long double x, long double a);
long double BetaFraction(long double x, long double a, long double b);
}  // namespace numeric
