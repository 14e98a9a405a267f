/*
 * Supplies the behaviour that concrete distributions inherit: parameter storage with validation,
 * and fallbacks for probabilities, spread and random draws. A derived constructor sets
 * parameterCount and declares its bounds before calling setParameters, since the checks read both.
 * The default cdf and intervalProbability are written in terms of each other, so a concrete class
 * must override at least one or they recurse without end.
 */
#include "distrib/Distribution.h"

#include <cmath>

#include "distrib/FloatingPoint.h"
#include "distrib/NumericHelpers.h"

void Distribution::declareParameter(int i, long double lowerBound, long double upperBound) {
    DistributionParameter& parameter = parameters[i - 1];
    parameter.isInteger = false;
    parameter.lowerBound = lowerBound;
    parameter.upperBound = upperBound;
}

bool Distribution::setParameters(long double p1, long double p2, long double p3) {
    // Refused parameters leave the distribution as it was: checked in
    // place, and put back when a check raises.
    const long double previous[3] = {parameters[0].value, parameters[1].value, parameters[2].value};
    parameters[0].value = p1;
    parameters[1].value = p2;
    parameters[2].value = p3;
    try {
        for (int i = 1; i <= parameterCount; ++i) checkParameter(i);
    } catch (...) {
        for (int i = 0; i < 3; ++i) parameters[i].value = previous[i];
        throw;
    }
    // Comes after the checks, so a refusal leaves the support alone too. Derived classes call this
    // base version first and narrow the support afterwards, as the gamma distribution does with
    // supportLow = 0.
    supportLow = -largestMagnitude;
    supportHigh = largestMagnitude;
    return true;
}

bool Distribution::checkParameter(int i) const {
    const DistributionParameter& parameter = parameters[i - 1];
    const argumentRule::ParameterRules& rules = argumentRule::parameterRules[i - 1];
    const long double v = parameter.value;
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

bool Distribution::inSupport(long double x) const { return supportLow <= x && x <= supportHigh; }

long double Distribution::density(long double) const { return 0; }

long double Distribution::pointProbability(long double) const { return 0; }

long double Distribution::cdf(long double x) const {
    if (x < supportLow) return 0;
    if (x >= supportHigh) return 1;
    return intervalProbability(supportLow, x);
}

// Both ends count: cdf(lo) already includes the mass at lo, so it is added back. With cdf(4) =
// 0.9, cdf(2) = 0.5 and a mass of 0.2 at 2, [2, 4] gets 0.6.
long double Distribution::intervalProbability(long double a, long double b) const {
    return checked([&] {
        long double lo = a < supportLow ? supportLow : a;
        long double hi = b > supportHigh ? supportHigh : b;
        long double r;
        if (hi >= largestMagnitude) {
            r = 1 - cdf(lo) + pointProbability(lo);
        } else if (lo <= -largestMagnitude) {
            r = cdf(hi);
        } else {
            r = cdf(hi) - cdf(lo) + pointProbability(lo);
        }
        // Rounding in the difference can stray just outside [0, 1]; reversed bounds that give a
        // negative difference also end as 0.
        if (r < 0) return 0.0L;
        if (r > 1) return 1.0L;
        return r;
    });
}

bool Distribution::meanExists() const { return true; }

bool Distribution::varianceExists() const { return true; }

long double Distribution::stdDev() const {
    // Tested before variance() runs, whose formula may divide by zero where no variance exists.
    require(varianceExists(), argumentRule::noVariance);
    return checked([&] { return std::sqrt(variance()); });
}

// Inversion: one uniform draw mapped through the quantile function.
long double Distribution::randomValue() const {
    const long double u = randomUniform();
    return quantile(u);
}
