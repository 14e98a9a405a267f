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
    // The same with the second derivative in delta, for Halley's method.
    long double cdfAndDerivatives(long double t, long double& slope, long double& curvature) const;

    // P(T > t), summed as such rather than as 1 - cdf(t): in the far right
    // tail, where cdf(t) is within rounding of 1, it keeps its relative
    // accuracy.
    long double upperTail(long double t) const;

    long double nu() const { return nu_; }
    long double delta() const { return delta_; }

    // Up to this |delta| Cdf and Density sum the Poisson-weighted series;
    // beyond it they integrate over the chi variable (see the .cpp file).
    static constexpr long double seriesDeltaLimit = 1000;

private:
    long double cdfWithDerivatives(long double t, long double* slope, long double* curvature) const;
    // For the non-centrality d >= 0: the distribution function at t, or its
    // upper tail, with its first and second derivatives in d when asked.
    long double tail(long double t, long double d, bool upper, long double* slope, long double* curvature) const;
    // Its upper tail, as one less the distribution function, or summed as
    // such where that would lose digits; derivatives in d.
    long double upperOf(long double t, long double d, long double* slope, long double* curvature) const;
    template <bool upper>
    long double series(long double t, long double d, long double* slope, long double* curvature) const;
    long double mixture(long double t, long double d, bool upper, long double* slope, long double* curvature) const;
    long double seriesDensity(long double t, long double d) const;
    long double quadratureDensity(long double t, long double d) const;

    long double nu_ = 0;
    long double delta_ = 0;
    std::unique_ptr<StudentTDistribution> central_;  // same nu; used when delta is 0
    // Worked out when nu changes: nu / 2, ln Gamma(nu / 2), ln nu.
    long double h_ = 0;
    long double lnGammaH_ = 0;
    long double lnNu_ = 0;
};
