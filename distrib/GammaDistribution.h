#pragma once

#include "distrib/ContinuousDistribution.h"

// Gamma distribution; parameter 1 is the shape alpha, parameter 2 the rate
// lambda (the mean is alpha / lambda).
class GammaDistribution : public ContinuousDistribution {
public:
    GammaDistribution(real alpha, real lambda);

    bool setParameters(real p1, real p2, real p3) override;
    bool inSupport(real x) const override;
    real density(real x) const override;
    real cdf(real x) const override;
    real mean() const override;
    real variance() const override;
    real randomValue() const override;

    real shape = 0;
    real rate = 0;
    real logNorm = 0;  // alpha ln(lambda) - ln Gamma(alpha)
    real genA = 0;     // generator constants, see setParameters
    real genB = 0;

private:
    real standardDraw() const;
};
