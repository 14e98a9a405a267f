#include "distrib/ContinuousDistribution.h"

#include <cmath>
#include <limits>

#include "distrib/FloatingPoint.h"
#include "distrib/NumericHelpers.h"

namespace {

// A step below 5e-12, or one within a few units of the last place of x:
// beyond |x| = 4.6e7 neighbouring extended reals lie farther apart than
// 5e-12, and Newton steps of one unit there crept on for tens of thousands
// of iterations (nu = 0.0019, delta = -1028, p = 6e-8).
bool converged(real x, real xold) {
    const real step = std::fabs(x - xold);
    return step < convergenceTolerance || step <= 4 * std::numeric_limits<real>::epsilon() * std::fabs(x);
}

// The bracket grows eightfold a step and stops at the end of the support;
// the refinement at least halves the bracket every other step, and a
// bracket of 4.3e9 reaches 5e-12 in about 70 halvings. Both caps are far
// above that.
constexpr long maxBracketSteps = 100;
constexpr long maxRefinementSteps = 10'000;

}  // namespace

// Bracketing search about the mean, growing geometrically (factor 8) and
// clipped to the support, then Newton steps kept inside the bracket, falling
// back on bisection whenever a step would leave the better half of it.
// Stops when a step moves x by less than 5e-12 (absolute), or by a few units
// of x's last place.
//
// Its limit, kept as the library defines it: a p within 5e-12 of 0 or 1 is
// taken for 0 or 1, and gives the end of the support without a search, so
// quantile(1e-13) is -2147483647 for every distribution, and no quantile
// below 5e-12 or above 1 - 5e-12 can be had from it. The program asks for
// none: the limits are found without quantiles (findNoncentrality), and
// the picture asks for 0.001 and 0.999.
real ContinuousDistribution::quantile(const real& p) const {
    checkArgument(argumentRule::atLeast, p, 0);
    if (sameValue(p, 0)) return supportLow;
    checkArgument(argumentRule::probabilityAtMost, p, 1);
    if (sameValue(p, 1)) return supportHigh;

    return checked([&] {
        const real centre = meanExists() ? mean() : (supportLow + supportHigh) / 2;
        const real w = varianceExists() ? 2 * stdDev() : 8;

        real lo = supportLow;
        real hi = supportHigh;
        if (hi > centre + w) hi = centre + w;
        if (lo < centre - w) lo = centre - w;

        // Once the bracket has reached the end of the support it cannot grow:
        // a heavy tail (Student t with one degree of freedom) leaves more than
        // 1e-10 beyond 2147483647, so p = 1 - 1e-11 would otherwise loop.
        IterationCap growth(maxBracketSteps);
        while (hi < supportHigh && cdf(hi) < p) {
            growth.step();
            lo = hi;
            hi = centre + 8 * (hi - centre);
            if (hi > supportHigh) hi = supportHigh;
        }
        if (sameValue(hi - lo, 2 * w)) {
            while (lo > supportLow && cdf(lo) > p) {
                growth.step();
                hi = lo;
                lo = centre + 8 * (lo - centre);
                if (lo < supportLow) lo = supportLow;
            }
        }

        real x = (lo + hi) / 2;
        real xold;
        // The step before last: a Newton step must also be less than half of
        // it, or the search bisects. Without this a Cdf that is flat within
        // its rounding where the density is not let Newton creep across a
        // bracket of 1e9 in steps of 2e4.
        real stepBeforeLast = hi - lo;
        real lastStep = hi - lo;
        IterationCap refinement(maxRefinementSteps);
        do {
            refinement.step();
            const real f = cdf(x) - p;
            const real d = density(x);
            xold = x;
            if (f <= 0) lo = x;
            if (f >= 0) hi = x;
            if (std::fabs(2 * f) < (hi - lo) * d && std::fabs(2 * f) < stepBeforeLast * d) {
                x = x - f / d;
            } else {
                x = (lo + hi) / 2;
            }
            stepBeforeLast = lastStep;
            lastStep = std::fabs(x - xold);
        } while (!converged(x, xold));
        return x;
    });
}
