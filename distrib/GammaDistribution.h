#pragma once

#include "distrib/ContinuousDistribution.h"

// Gamma distribution; parameter 1 is the shape alpha, parameter 2 the rate
// lambda (the mean is alpha / lambda).
class GammaDistribution : public ContinuousDistribution {
public:
    GammaDistribution(long double shape, long double rate);

    bool SetParameters(long double p1, long double p2, long double p3) override;
    bool InSupport(long double x) const override;
    long double Density(long double x) const override;
    long double Cdf(long double x) const override;
    long double Mean() const override;
    long double Variance() const override;
    long double RandomValue() const override;

    long double Shape = 0;
    long double Rate = 0;
    long double LogNorm = 0;  // alpha ln(lambda) - ln Gamma(alpha)
    long double GenA = 0;     // generator constants, see SetParameters
    long double GenB = 0;

private:
    long double StandardDraw() const;
};
