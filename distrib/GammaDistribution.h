#pragma once

#include "distrib/ContinuousDistribution.h"

// Gamma distribution; parameter 1 is the shape alpha, parameter 2 the rate
// lambda (the mean is alpha / lambda).
class GammaDistribution : public ContinuousDistribution {
public:
    GammaDistribution(long double alpha, long double lambda);

    bool setParameters(long double p1, long double p2, long double p3) override;
    bool inSupport(long double x) const override;
    long double density(long double x) const override;
    long double cdf(long double x) const override;
    long double mean() const override;
    long double variance() const override;
    long double randomValue() const override;

    long double shape = 0;
    long double rate = 0;
    long double logNorm = 0;  // alpha ln(lambda) - ln Gamma(alpha)
    long double genA = 0;     // generator constants, see setParameters
    long double genB = 0;

private:
    long double standardDraw() const;
};
