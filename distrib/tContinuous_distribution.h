#pragma once

#include "distrib/tDistribution.h"

// A continuous distribution: the quantile is found numerically from Cdf and
// Density.
class tContinuous_distribution : public tDistribution {
public:
    long double Quantile(const long double& p) const override;

protected:
    tContinuous_distribution() = default;
};
