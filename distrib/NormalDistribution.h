#pragma once

#include "distrib/ContinuousDistribution.h"

// Normal distribution; parameter 1 is the mean, parameter 2 the variance.
class NormalDistribution : public ContinuousDistribution {
public:
    NormalDistribution(long double mean, long double variance);

    bool SetParameters(long double p1, long double p2, long double p3) override;
    long double Density(long double x) const override;
    long double Cdf(long double x) const override;
    long double Mean() const override;
    long double Variance() const override;
    long double RandomValue() const override;

    long double Mu = 0;
    long double Sigma2 = 0;
    long double Sigma = 0;
    long double LogNorm = 0;   // -(ln(2 pi) + ln(Sigma2)) / 2
    long double RouLimit = 0;  // sqrt(2 / e), bound of the ratio-of-uniforms generator
};
