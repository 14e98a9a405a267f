#include "distrib/Distribution.h"

#include <cmath>

#include "distrib/FloatingPoint.h"
#include "distrib/NumericHelpers.h"

void Distribution::declareParameter(int i, Real lowerBound, Real upperBound) {
    DistributionParameter& parameter = parameters[i - 1];
    parameter.isInteger = false;
    parameter.lowerBound = lowerBound;
    parameter.upperBound = upperBound;
}

bool Distribution::setParameters(Real p1, Real p2, Real p3) {
    // Refused parameters leave the distribution as it was: checked in
    // place, and put back when a check raises.
    const Real previous[3] = {parameters[0].value, parameters[1].value, parameters[2].value};
    parameters[0].value = p1;
    parameters[1].value = p2;
    parameters[2].value = p3;
    try {
        for (int i = 1; i <= parameterCount; ++i) checkParameter(i);
    } catch (...) {
        for (int i = 0; i < 3; ++i) parameters[i].value = previous[i];
        throw;
    }
    supportLow = -largestMagnitude;
    supportHigh = largestMagnitude;
    return true;
}

bool Distribution::checkParameter(int i) const {
    const DistributionParameter& parameter = parameters[i - 1];
    const argumentRule::ParameterRules& rules = argumentRule::parameterRules[i - 1];
    const Real v = parameter.value;
    if (!parameter.isInteger) {
        checkArgument(rules.above, v, parameter.lowerBound);
        checkArgument(argumentRule::parameterBelow, v, parameter.upperBound);
    } else {
        // The lower bound of a whole-number parameter is enforced like that
        // of a real one (no class here declares such a parameter).
        checkArgument(rules.above, v, parameter.lowerBound);
        checkArgument(rules.below, v, parameter.upperBound);
        require(isWhole(v), rules.whole);
    }
    return true;
}

bool Distribution::inSupport(Real x) const { return supportLow <= x && x <= supportHigh; }

Real Distribution::density(Real) const { return 0; }

Real Distribution::pointProbability(Real) const { return 0; }

Real Distribution::cdf(Real x) const {
    if (x < supportLow) return 0;
    if (x >= supportHigh) return 1;
    return intervalProbability(supportLow, x);
}

Real Distribution::intervalProbability(Real a, Real b) const {
    return checked([&] {
        Real lo = a < supportLow ? supportLow : a;
        Real hi = b > supportHigh ? supportHigh : b;
        Real r;
        if (hi >= largestMagnitude) {
            r = 1 - cdf(lo) + pointProbability(lo);
        } else if (lo <= -largestMagnitude) {
            r = cdf(hi);
        } else {
            r = cdf(hi) - cdf(lo) + pointProbability(lo);
        }
        if (r < 0) return Real(0.0L);
        if (r > 1) return Real(1.0L);
        return r;
    });
}

bool Distribution::meanExists() const { return true; }

bool Distribution::varianceExists() const { return true; }

Real Distribution::stdDev() const {
    require(varianceExists(), argumentRule::noVariance);
    return checked([&] { return std::sqrt(variance()); });
}

Real Distribution::randomValue() const {
    const Real u = randomUniform();
    return quantile(u);
}
