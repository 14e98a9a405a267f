#include "distrib/tContinuous_distribution.h"

#include <cmath>

#include "distrib/FloatingPoint.h"
#include "distrib/NumericHelpers.h"

// Bracketing search about the mean, growing geometrically (factor 8) and
// clipped to the support, then Newton steps kept inside the bracket, falling
// back on bisection whenever a step would leave the better half of it.
// Stops when a step moves x by less than 5e-12 (absolute).
long double tContinuous_distribution::Quantile(const long double& p) const {
    CheckArgument(1302, p, 0);
    if (SameValue(p, 0)) return SupportLow;
    CheckArgument(1315, p, 1);
    if (SameValue(p, 1)) return SupportHigh;

    return Checked([&] {
        const long double centre = MeanExists() ? Mean() : (SupportLow + SupportHigh) / 2;
        const long double w = VarianceExists() ? 2 * StdDev() : 8;

        long double lo = SupportLow;
        long double hi = SupportHigh;
        if (hi > centre + w) hi = centre + w;
        if (lo < centre - w) lo = centre - w;

        // Once the bracket has reached the end of the support it cannot grow:
        // a heavy tail (Student t with one degree of freedom) leaves more than
        // 1e-10 beyond 2147483647, so p = 1 - 1e-11 would otherwise loop.
        while (hi < SupportHigh && Cdf(hi) < p) {
            lo = hi;
            hi = centre + 8 * (hi - centre);
            if (hi > SupportHigh) hi = SupportHigh;
        }
        if (SameValue(hi - lo, 2 * w)) {
            while (lo > SupportLow && Cdf(lo) > p) {
                hi = lo;
                lo = centre + 8 * (lo - centre);
                if (lo < SupportLow) lo = SupportLow;
            }
        }

        long double x = (lo + hi) / 2;
        long double xold;
        do {
            const long double f = Cdf(x) - p;
            const long double d = Density(x);
            xold = x;
            if (f <= 0) lo = x;
            if (f >= 0) hi = x;
            if (std::fabs(2 * f) < (hi - lo) * d) {
                x = x - f / d;
            } else {
                x = (lo + hi) / 2;
            }
        } while (!(std::fabs(x - xold) < kTolerance));
        return x;
    });
}
