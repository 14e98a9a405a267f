#pragma once
// Modified t-test for a single case against a small control sample known only
// by its mean, standard deviation and size (the control sample is treated as
// a sample, not as a population).

#include <cstdint>

struct SingleCaseResult {
    double tValue = 0;
    std::int32_t degreesOfFreedom = 0;  // controlN - 1
    double oneTailedP = 0;              // upper tail beyond |t|
    double twoTailedP = 0;              // twice oneTailedP
    double percentBelow = 0;            // 100 P(T < t): population scoring below the subject
};

// Needs controlSD > 0 and controlN >= 3, which the worksheet's checks make
// sure of. A control size below 2 raises SampleTooSmallError; a
// floating-point fault (a zero standard deviation) raises MathError.
SingleCaseResult singleCaseTest(double controlMean, double controlSD, std::int32_t controlN, double subjectScore);

// P(T > t) for Student's t with n >= 1 degrees of freedom, from the
// incomplete beta integral: accurate to about 1e-9 relative however small,
// never negative, and a few microseconds for any n up to 2147483647.
// n < 1 raises MathError.
double studentTUpperTail(std::int32_t n, double t);

// The same tail in extended precision, for the deep tails below a double's
// range (down to about 1e-4900). Where the core computes in double (the
// page), from studentTUpperTailLog.
long double studentTUpperTailExtended(std::int32_t n, double t);

// ln P(T > t), from the logarithm of the incomplete beta's prefactor where
// the tail is the integral itself: it holds tails far below any
// floating-point type's range.
long double studentTUpperTailLog(std::int32_t n, double t);

// P(T <= x), computed the same way.
double studentTProbability(std::int32_t n, double x);
