#pragma once

#include "distrib/ContinuousDistribution.h"

// Gamma distribution; parameter 1 is the shape alpha, parameter 2 the rate
// lambda (the mean is alpha / lambda).
class GammaDistribution : public ContinuousDistribution {
public:
    GammaDistribution(Real alpha, Real lambda);

    bool setParameters(Real p1, Real p2, Real p3) override;
    bool inSupport(Real x) const override;
    Real density(Real x) const override;
    Real cdf(Real x) const override;
    Real mean() const override;
    Real variance() const override;
    Real randomValue() const override;

    Real shape = 0;
    Real rate = 0;
    Real logNorm = 0;  // alpha ln(lambda) - ln Gamma(alpha)
    Real genA = 0;     // generator constants, see setParameters
    Real genB = 0;

private:
    Real standardDraw() const;
};
