#pragma once

#include <memory>

#include "distrib/ContinuousDistribution.h"
#include "distrib/StudentTDistribution.h"

// Non-central Student t distribution: the law of (Z + delta) / sqrt(V / nu)
// with Z standard normal and V chi-square with nu degrees of freedom.
// Parameter 1 is nu (real, > 0), parameter 2 the non-centrality delta.
class NonCentralTDistribution : public ContinuousDistribution {
public:
    NonCentralTDistribution(real nu, real delta);
    ~NonCentralTDistribution() override;

    bool setParameters(real p1, real p2, real p3) override;
    real density(real t) const override;
    real cdf(real t) const override;
    bool meanExists() const override;
    bool varianceExists() const override;
    real mean() const override;
    real variance() const override;

    // The Cdf at t and, in slope, its derivative in delta (negative: the
    // distribution moves right as delta grows), from the same terms; slope
    // is 0, for unknown, at delta = 0 and outside the support.
    real cdfAndSlope(real t, real& slope) const;
    // The same with the second derivative in delta, for Halley's method.
    real cdfAndDerivatives(real t, real& slope, real& curvature) const;

    // P(T > t), summed as such rather than as 1 - cdf(t): in the far right
    // tail, where cdf(t) is within rounding of 1, it keeps its relative
    // accuracy.
    real upperTail(real t) const;

    real nu() const { return nu_; }
    real delta() const { return delta_; }

    // Up to this |delta| Cdf and Density sum the Poisson-weighted series;
    // beyond it they integrate over the chi variable (see the .cpp file).
    static constexpr real seriesDeltaLimit = 1000;

private:
    real cdfWithDerivatives(real t, real* slope, real* curvature) const;
    // For the non-centrality d >= 0: the distribution function at t, or its
    // upper tail, with its first and second derivatives in d when asked.
    real tail(real t, real d, bool upper, real* slope, real* curvature) const;
    // Its upper tail, as one less the distribution function, or summed as
    // such where that would lose digits; derivatives in d.
    real upperOf(real t, real d, real* slope, real* curvature) const;
    template <bool upper>
    real series(real t, real d, real* slope, real* curvature) const;
    real mixture(real t, real d, bool upper, real* slope, real* curvature) const;
    real seriesDensity(real t, real d) const;
    real quadratureDensity(real t, real d) const;

    real nu_ = 0;
    real delta_ = 0;
    std::unique_ptr<StudentTDistribution> central_;  // same nu; used when delta is 0
    // Worked out when nu changes: nu / 2, ln Gamma(nu / 2), ln nu.
    real h_ = 0;
    real lnGammaH_ = 0;
    real lnNu_ = 0;
};
