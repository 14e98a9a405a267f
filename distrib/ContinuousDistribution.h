#pragma once

#include "distrib/Distribution.h"

// A continuous distribution: the quantile is found numerically from Cdf and
// Density.
class ContinuousDistribution : public Distribution {
public:
    real quantile(const real& p) const override;

protected:
    ContinuousDistribution() = default;
};
