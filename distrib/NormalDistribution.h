#pragma once

#include "distrib/ContinuousDistribution.h"

// Normal distribution; parameter 1 is the mean, parameter 2 the variance.
class NormalDistribution : public ContinuousDistribution {
public:
    NormalDistribution(Real mean, Real variance);

    bool setParameters(Real p1, Real p2, Real p3) override;
    Real density(Real x) const override;
    Real cdf(Real x) const override;
    Real mean() const override;
    Real variance() const override;
    Real randomValue() const override;

    Real mu = 0;
    Real sigma2 = 0;
    Real sigma = 0;
    Real logNorm = 0;   // -(ln(2 pi) + ln(Sigma2)) / 2
    Real rouLimit = 0;  // sqrt(2 / e), bound of the ratio-of-uniforms generator
};
