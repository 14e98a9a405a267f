#pragma once

#include <memory>

#include "distrib/ContinuousDistribution.h"
#include "distrib/StudentTDistribution.h"

// Non-central Student t distribution: the law of (Z + delta) / sqrt(V / nu)
// with Z standard normal and V chi-square with nu degrees of freedom.
// Parameter 1 is nu (real, > 0), parameter 2 the non-centrality delta.
class NonCentralTDistribution : public ContinuousDistribution {
public:
    NonCentralTDistribution(long double nu, long double delta);
    ~NonCentralTDistribution() override;

    bool setParameters(long double p1, long double p2, long double p3) override;
    long double density(long double t) const override;
    long double cdf(long double t) const override;
    bool meanExists() const override;
    bool varianceExists() const override;
    long double mean() const override;
    long double variance() const override;

    // The Cdf at t and, in slope, its derivative in delta (negative: the
    // distribution moves right as delta grows), from the same terms; slope
    // is 0, for unknown, at delta = 0 and outside the support.
    long double cdfAndSlope(long double t, long double& slope) const;

    long double nu() const { return nu_; }
    long double delta() const { return delta_; }

    // Up to this |delta| Cdf and Density sum the Poisson-weighted series;
    // beyond it they integrate over the chi variable (see the .cpp file).
    static constexpr long double seriesDeltaLimit = 10000;

private:
    long double cdfWithSlope(long double t, long double* slope) const;
    long double seriesCdf(long double t, long double d, long double* slope = nullptr) const;
    long double seriesDensity(long double t, long double d) const;
    long double quadratureDensity(long double t, long double d) const;
    long double mixtureCdf(long double t, long double d, long double* slope = nullptr) const;

    long double nu_ = 0;
    long double delta_ = 0;
    std::unique_ptr<StudentTDistribution> central_;  // same nu; used when delta is 0
};
