#pragma once

#include "distrib/ContinuousDistribution.h"

// Normal distribution; parameter 1 is the mean, parameter 2 the variance.
class NormalDistribution : public ContinuousDistribution {
public:
    NormalDistribution(real mean, real variance);

    bool setParameters(real p1, real p2, real p3) override;
    real density(real x) const override;
    real cdf(real x) const override;
    real mean() const override;
    real variance() const override;
    real randomValue() const override;

    real mu = 0;
    real sigma2 = 0;
    real sigma = 0;
    real logNorm = 0;   // -(ln(2 pi) + ln(Sigma2)) / 2
    real rouLimit = 0;  // sqrt(2 / e), bound of the ratio-of-uniforms generator
};
