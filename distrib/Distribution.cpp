#include "distrib/Distribution.h"

#include <cmath>

#include "distrib/FloatingPoint.h"
#include "distrib/NumericHelpers.h"

void Distribution::DeclareParameter(int i, long double lowerBound, long double upperBound) {
    DistributionParameter& parameter = Parameters[i - 1];
    parameter.IsInteger = false;
    parameter.LowerBound = lowerBound;
    parameter.UpperBound = upperBound;
}

bool Distribution::SetParameters(long double p1, long double p2, long double p3) {
    // Refused parameters leave the distribution as it was: checked in
    // place, and put back when a check raises.
    const long double previous[3] = {Parameters[0].Value, Parameters[1].Value, Parameters[2].Value};
    Parameters[0].Value = p1;
    Parameters[1].Value = p2;
    Parameters[2].Value = p3;
    try {
        for (int i = 1; i <= ParameterCount; ++i) CheckParameter(i);
    } catch (...) {
        for (int i = 0; i < 3; ++i) Parameters[i].Value = previous[i];
        throw;
    }
    SupportLow = -kLargestMagnitude;
    SupportHigh = kLargestMagnitude;
    return true;
}

bool Distribution::CheckParameter(int i) const {
    const DistributionParameter& parameter = Parameters[i - 1];
    const long double v = parameter.Value;
    if (!parameter.IsInteger) {
        CheckArgument(1297 + 4 * i, v, parameter.LowerBound);
        CheckArgument(1303, v, parameter.UpperBound);
    } else {
        // The lower bound of a whole-number parameter is enforced like that
        // of a real one (no class here declares such a parameter).
        CheckArgument(1297 + 4 * i, v, parameter.LowerBound);
        CheckArgument(1299 + 4 * i, v, parameter.UpperBound);
        Require(IsWhole(v), 1300 + 4 * i);
    }
    return true;
}

bool Distribution::InSupport(long double x) const { return SupportLow <= x && x <= SupportHigh; }

long double Distribution::Density(long double) const { return 0; }

long double Distribution::PointProbability(long double) const { return 0; }

long double Distribution::Cdf(long double x) const {
    if (x < SupportLow) return 0;
    if (x >= SupportHigh) return 1;
    return IntervalProbability(SupportLow, x);
}

long double Distribution::IntervalProbability(long double a, long double b) const {
    return Checked([&] {
        long double lo = a < SupportLow ? SupportLow : a;
        long double hi = b > SupportHigh ? SupportHigh : b;
        long double r;
        if (hi >= kLargestMagnitude) {
            r = 1 - Cdf(lo) + PointProbability(lo);
        } else if (lo <= -kLargestMagnitude) {
            r = Cdf(hi);
        } else {
            r = Cdf(hi) - Cdf(lo) + PointProbability(lo);
        }
        if (r < 0) return 0.0L;
        if (r > 1) return 1.0L;
        return r;
    });
}

bool Distribution::MeanExists() const { return true; }

bool Distribution::VarianceExists() const { return true; }

long double Distribution::StdDev() const {
    Require(VarianceExists(), 1363);
    return Checked([&] { return std::sqrt(Variance()); });
}

long double Distribution::RandomValue() const {
    const long double u = RandomUniform();
    return Quantile(u);
}
