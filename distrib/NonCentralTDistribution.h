#pragma once

#include <memory>

#include "distrib/ContinuousDistribution.h"
#include "distrib/StudentTDistribution.h"

// Non-central Student t distribution: the law of (Z + delta) / sqrt(V / nu)
// with Z standard normal and V chi-square with nu degrees of freedom.
// Parameter 1 is nu (real, > 0), parameter 2 the non-centrality delta.
class NonCentralTDistribution : public ContinuousDistribution {
public:
    NonCentralTDistribution(Real nu, Real delta);
    ~NonCentralTDistribution() override;

    bool setParameters(Real p1, Real p2, Real p3) override;
    Real density(Real t) const override;
    Real cdf(Real t) const override;
    bool meanExists() const override;
    bool varianceExists() const override;
    Real mean() const override;
    Real variance() const override;

    // The Cdf at t and, in slope, its derivative in delta (negative: the
    // distribution moves right as delta grows), from the same terms; slope
    // is 0, for unknown, at delta = 0 and outside the support.
    Real cdfAndSlope(Real t, Real& slope) const;
    // The same with the second derivative in delta, for Halley's method.
    Real cdfAndDerivatives(Real t, Real& slope, Real& curvature) const;

    // P(T > t), summed as such rather than as 1 - cdf(t): in the far right
    // tail, where cdf(t) is within rounding of 1, it keeps its relative
    // accuracy.
    Real upperTail(Real t) const;

    Real nu() const { return nu_; }
    Real delta() const { return delta_; }

    // Up to this |delta| Cdf and Density sum the Poisson-weighted series;
    // beyond it they integrate over the chi variable (see the .cpp file).
    static constexpr Real seriesDeltaLimit = 1000;

private:
    Real cdfWithDerivatives(Real t, Real* slope, Real* curvature) const;
    // For the non-centrality d >= 0: the distribution function at t, or its
    // upper tail, with its first and second derivatives in d when asked.
    Real tail(Real t, Real d, bool upper, Real* slope, Real* curvature) const;
    // Its upper tail, as one less the distribution function, or summed as
    // such where that would lose digits; derivatives in d.
    Real upperOf(Real t, Real d, Real* slope, Real* curvature) const;
    template <bool upper>
    Real series(Real t, Real d, Real* slope, Real* curvature) const;
    Real mixture(Real t, Real d, bool upper, Real* slope, Real* curvature) const;
    Real seriesDensity(Real t, Real d) const;
    Real quadratureDensity(Real t, Real d) const;

    Real nu_ = 0;
    Real delta_ = 0;
    std::unique_ptr<StudentTDistribution> central_;  // same nu; used when delta is 0
    // Worked out when nu changes: nu / 2, ln Gamma(nu / 2), ln nu.
    Real h_ = 0;
    Real lnGammaH_ = 0;
    Real lnNu_ = 0;
};
