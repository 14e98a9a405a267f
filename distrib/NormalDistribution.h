#pragma once

#include "distrib/ContinuousDistribution.h"

// Normal distribution; parameter 1 is the mean, parameter 2 the variance.
class NormalDistribution : public ContinuousDistribution {
public:
    NormalDistribution(long double mean, long double variance);

    bool setParameters(long double p1, long double p2, long double p3) override;
    long double density(long double x) const override;
    long double cdf(long double x) const override;
    long double mean() const override;
    long double variance() const override;
    long double randomValue() const override;

    long double mu = 0;
    long double sigma2 = 0;
    long double sigma = 0;
    long double logNorm = 0;   // -(ln(2 pi) + ln(Sigma2)) / 2
    long double rouLimit = 0;  // sqrt(2 / e), bound of the ratio-of-uniforms generator
};
