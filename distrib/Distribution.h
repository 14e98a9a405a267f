#pragma once
// Abstract base of the library's distributions: up to three parameters, each
// with exclusive bounds checked whenever they are set, the support interval,
// and thirteen virtual operations with default behaviour.

#include <array>
#include <cstdint>

struct DistributionParameter {
    long double Value = 0;
    bool IsInteger = false;
    long double LowerBound = 0;  // exclusive
    long double UpperBound = 0;  // exclusive
};

class Distribution {
public:
    virtual ~Distribution() = default;
    Distribution(const Distribution&) = delete;
    Distribution& operator=(const Distribution&) = delete;

    // Stores p1..p3 (all three), checks the parameters in use, resets the
    // support to [-2147483647, 2147483647]. Callers pass 0 for parameters the
    // class does not have.
    virtual bool SetParameters(long double p1, long double p2, long double p3);
    virtual bool InSupport(long double x) const;
    virtual long double Density(long double x) const;
    virtual long double PointProbability(long double x) const;
    virtual long double Cdf(long double x) const;
    virtual long double IntervalProbability(long double a, long double b) const;
    virtual long double Quantile(const long double& p) const = 0;
    virtual bool MeanExists() const;
    virtual bool VarianceExists() const;
    virtual long double Mean() const = 0;
    virtual long double Variance() const = 0;
    virtual long double StdDev() const;
    virtual long double RandomValue() const;

    std::uint8_t ParameterCount = 0;
    std::array<DistributionParameter, 3> Parameters{};  // parameter i is Parameters[i - 1]
    long double SupportLow = 0;
    long double SupportHigh = 0;

protected:
    Distribution() = default;
    // Declares parameter i (1..3) as a real parameter with exclusive bounds.
    void DeclareParameter(int i, long double lowerBound, long double upperBound);

private:
    bool CheckParameter(int i) const;
};
