#pragma once
// 95% confidence limits on the percentage of the control population that
// would score below the subject. The observed value d = sqrt(N) (score -
// mean) / SD is taken as a draw of a non-central t with N - 1 degrees of
// freedom; the non-centralities that put d at its 97.5th and 2.5th
// percentiles, divided by sqrt(N), become percentages through the standard
// normal distribution.

#include <cstdint>

#include "distrib/Real.h"

// The non-centrality delta at which the p-quantile of the non-central t with
// df degrees of freedom equals d, that is cdf(d; df, delta) = p. Raises
// ArgumentError for df <= 0, p outside [0, 1], or a root whose magnitude
// reaches 2147483647.
real findNoncentrality(real df, real d, real p);

// exp(-x^2/2) times 1/sqrt(2 pi) rounded to eight decimals.
double normalDensity(double x);
// The extended trapezoidal rule's estimate between its stages, held by the
// caller (one per integral), so that the analysis keeps no state of its own.
struct TrapezoidRule {
    double estimate = 0;
    std::int32_t points = 1;
};
// Stage n of the extended trapezoidal rule for normalDensity over [a, b]:
// stage 1 uses the two ends, each later stage the midpoints of the previous
// one. Calls for one integral come in the order n = 1, 2, 3, ... with the
// same a, b and rule; the rule keeps its estimate between them.
double trapezoidStage(TrapezoidRule& rule, std::int32_t n, double a, double b);
// Simpson's rule from successive trapezoid stages, to a relative change
// below 1e-10; after 20 stages it returns the last value and counts the
// integral in *exhausted (when given), which the user is told of.
double simpsonIntegral(double a, double b, std::int32_t* exhausted = nullptr);
// Phi(x), the standard normal probability, by simpsonIntegral(0, x) + 0.5.
double normalProbability(double x, std::int32_t* exhausted = nullptr);

struct AbnormalityLimits {
    double lower = 0;  // percent
    double upper = 0;  // percent
    double lowerNoncentrality = 0;
    double upperNoncentrality = 0;
    // The percentages' integrals that ran out of stages (Phi at exactly 0
    // never settles to a relative change): each is told to the user.
    std::int32_t exhaustedIntegrals = 0;
};

// The confidence-limit stage of an analysis, from the four inputs.
AbnormalityLimits confidenceLimits(double controlMean, double controlSD, std::int32_t controlN, double subjectScore);
