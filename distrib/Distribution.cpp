/*
 * Supplies the parameter storage, validation and default probability arithmetic that concrete
 * distributions inherit. A subclass declares its bounds and parameterCount first, then calls
 * setParameters, which validates the values and opens the support for the subclass to narrow. The
 * default cdf and intervalProbability are written in terms of each other, so a subclass must
 * override at least one of them or the calls recurse without end.
 */
#include "distrib/Distribution.h"

#include <cmath>

#include "distrib/FloatingPoint.h"
#include "distrib/NumericHelpers.h"

// Leaves parameterCount alone: the caller sets that itself, and a parameter declared beyond it is
// never checked.
void Distribution::declareParameter(int i, real lowerBound, real upperBound) {
    DistributionParameter& parameter = parameters[i - 1];
    parameter.isInteger = false;
    parameter.lowerBound = lowerBound;
    parameter.upperBound = upperBound;
}

bool Distribution::setParameters(real p1, real p2, real p3) {
    // Refused parameters leave the distribution as it was: checked in
    // place, and put back when a check raises.
    const real previous[3] = {parameters[0].value, parameters[1].value, parameters[2].value};
    parameters[0].value = p1;
    parameters[1].value = p2;
    parameters[2].value = p3;
    try {
        for (int i = 1; i <= parameterCount; ++i) checkParameter(i);
    } catch (...) {
        for (int i = 0; i < 3; ++i) parameters[i].value = previous[i];
        throw;
    }
    // Reached only once the checks pass, so a refused call keeps the old support too. A subclass
    // sets its own ends after this call, as GammaDistribution does with 0.
    supportLow = -largestMagnitude;
    supportHigh = largestMagnitude;
    return true;
}

bool Distribution::checkParameter(int i) const {
    const DistributionParameter& parameter = parameters[i - 1];
    const argumentRule::ParameterRules& rules = argumentRule::parameterRules[i - 1];
    const real v = parameter.value;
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

bool Distribution::inSupport(real x) const { return supportLow <= x && x <= supportHigh; }

real Distribution::density(real) const { return 0; }

real Distribution::pointProbability(real) const { return 0; }

real Distribution::cdf(real x) const {
    if (x < supportLow) return 0;
    if (x >= supportHigh) return 1;
    return intervalProbability(supportLow, x);
}

real Distribution::intervalProbability(real a, real b) const {
    return checked([&] {
        real lo = a < supportLow ? supportLow : a;
        real hi = b > supportHigh ? supportHigh : b;
        real r;
        if (hi >= largestMagnitude) {
            // An upper end at largestMagnitude counts as infinity, so its cdf is taken as 1
            // without a call.
            r = 1 - cdf(lo) + pointProbability(lo);
        } else if (lo <= -largestMagnitude) {
            r = cdf(hi);
        } else {
            // Both ends belong to the interval, but cdf(lo) already contains the mass at lo, so it
            // is added back: P(2 <= X <= 4) is cdf(4) - cdf(2) + P(X = 2).
            r = cdf(hi) - cdf(lo) + pointProbability(lo);
        }
        if (r < 0) return 0.0_r;
        if (r > 1) return 1.0_r;
        return r;
    });
}

bool Distribution::meanExists() const { return true; }

bool Distribution::varianceExists() const { return true; }

real Distribution::stdDev() const {
    require(varianceExists(), argumentRule::noVariance);
    return checked([&] { return std::sqrt(variance()); });
}

// Inversion: a uniform draw read as a probability and mapped through the quantile follows this
// distribution.
real Distribution::randomValue() const {
    const real u = randomUniform();
    return quantile(u);
}
