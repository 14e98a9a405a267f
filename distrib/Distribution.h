#pragma once
// Abstract base of the library's distributions: up to three parameters, each
// with exclusive bounds checked whenever they are set, the support interval,
// and thirteen virtual operations with default behaviour.

#include <array>
#include <cstdint>

struct DistributionParameter {
    long double value = 0;
    bool isInteger = false;
    long double lowerBound = 0;  // exclusive
    long double upperBound = 0;  // exclusive
};

class Distribution {
public:
    virtual ~Distribution() = default;
    Distribution(const Distribution&) = delete;
    Distribution& operator=(const Distribution&) = delete;

    // Stores p1..p3 (all three), checks the parameters in use, resets the
    // support to [-2147483647, 2147483647]. Callers pass 0 for parameters the
    // class does not have.
    virtual bool setParameters(long double p1, long double p2, long double p3);
    virtual bool inSupport(long double x) const;
    virtual long double density(long double x) const;
    virtual long double pointProbability(long double x) const;
    virtual long double cdf(long double x) const;
    virtual long double intervalProbability(long double a, long double b) const;
    virtual long double quantile(const long double& p) const = 0;
    virtual bool meanExists() const;
    virtual bool varianceExists() const;
    virtual long double mean() const = 0;
    virtual long double variance() const = 0;
    virtual long double stdDev() const;
    virtual long double randomValue() const;

    std::uint8_t parameterCount = 0;
    std::array<DistributionParameter, 3> parameters{};  // parameter i is Parameters[i - 1]
    long double supportLow = 0;
    long double supportHigh = 0;

protected:
    Distribution() = default;
    // Declares parameter i (1..3) as a real parameter with exclusive bounds.
    void declareParameter(int i, long double lowerBound, long double upperBound);

private:
    bool checkParameter(int i) const;
};
