#pragma once
// Abstract base of the library's distributions: up to three parameters, each
// with exclusive bounds checked whenever they are set, the support interval,
// and thirteen virtual operations with default behaviour.

#include <array>
#include <cstdint>

#include "distrib/Real.h"

struct DistributionParameter {
    real value = 0;
    bool isInteger = false;
    real lowerBound = 0;  // exclusive
    real upperBound = 0;  // exclusive
};

class Distribution {
public:
    virtual ~Distribution() = default;
    Distribution(const Distribution&) = delete;
    Distribution& operator=(const Distribution&) = delete;

    // Stores p1..p3 (all three), checks the parameters in use, resets the
    // support to [-2147483647, 2147483647]. Callers pass 0 for parameters the
    // class does not have.
    virtual bool setParameters(real p1, real p2, real p3);
    virtual bool inSupport(real x) const;
    virtual real density(real x) const;
    virtual real pointProbability(real x) const;
    virtual real cdf(real x) const;
    virtual real intervalProbability(real a, real b) const;
    virtual real quantile(const real& p) const = 0;
    virtual bool meanExists() const;
    virtual bool varianceExists() const;
    virtual real mean() const = 0;
    virtual real variance() const = 0;
    virtual real stdDev() const;
    virtual real randomValue() const;

    std::uint8_t parameterCount = 0;
    std::array<DistributionParameter, 3> parameters{};  // parameter i is Parameters[i - 1]
    real supportLow = 0;
    real supportHigh = 0;

protected:
    Distribution() = default;
    // Declares parameter i (1..3) as a real parameter with exclusive bounds.
    void declareParameter(int i, real lowerBound, real upperBound);

private:
    bool checkParameter(int i) const;
};
