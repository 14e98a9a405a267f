#pragma once
// Abstract base of the library's distributions: up to three parameters, each
// with exclusive bounds checked whenever they are set, the support interval,
// and thirteen virtual operations with default behaviour.

#include <array>
#include <cstdint>

#include "distrib/Real.h"

struct DistributionParameter {
    Real value = 0;
    bool isInteger = false;
    Real lowerBound = 0;  // exclusive
    Real upperBound = 0;  // exclusive
};

class Distribution {
public:
    virtual ~Distribution() = default;
    Distribution(const Distribution&) = delete;
    Distribution& operator=(const Distribution&) = delete;

    // Stores p1..p3 (all three), checks the parameters in use, resets the
    // support to [-2147483647, 2147483647]. Callers pass 0 for parameters the
    // class does not have.
    virtual bool setParameters(Real p1, Real p2, Real p3);
    virtual bool inSupport(Real x) const;
    virtual Real density(Real x) const;
    virtual Real pointProbability(Real x) const;
    virtual Real cdf(Real x) const;
    virtual Real intervalProbability(Real a, Real b) const;
    virtual Real quantile(const Real& p) const = 0;
    virtual bool meanExists() const;
    virtual bool varianceExists() const;
    virtual Real mean() const = 0;
    virtual Real variance() const = 0;
    virtual Real stdDev() const;
    virtual Real randomValue() const;

    std::uint8_t parameterCount = 0;
    std::array<DistributionParameter, 3> parameters{};  // parameter i is Parameters[i - 1]
    Real supportLow = 0;
    Real supportHigh = 0;

protected:
    Distribution() = default;
    // Declares parameter i (1..3) as a real parameter with exclusive bounds.
    void declareParameter(int i, Real lowerBound, Real upperBound);

private:
    bool checkParameter(int i) const;
};
