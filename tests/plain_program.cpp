// A plain program that uses the two libraries through their headers alone,
// as any other program would: no test framework.

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "analysis/ConfidenceLimits.h"
#include "analysis/SingleCaseStatistic.h"
#include "distrib/distrib.h"

// Runs the single-case test, the noncentrality search, the normal probability and the noncentral t
// distribution once each and compares the results with known values. The calls form a round trip:
// the delta found for 9 degrees of freedom, 4.7434 and 0.975 becomes the distribution's parameter,
// so cdf at 4.7434 must give back 0.975 and quantile at 0.975 must give back 4.7434. The exit
// status is 0 only when all checks hold.
int main() {
    // By hand: t = (65 - 50) / (10 * sqrt(1 + 1/10)) = 1.43019, the value checked below.
    const SingleCaseResult r = singleCaseTest(50.0, 10.0, std::int32_t{10}, 65.0);
    const long double delta = findNoncentrality(9.0L, 4.743416490252569L, 0.975L);
    const double phi = normalProbability(1.959964);
    NonCentralTDistribution distribution(9.0L, 1.0L);
    distribution.setParameters(9.0L, delta, 0.0L);
    const long double cdf = distribution.cdf(4.743416490252569L);
    const long double density = distribution.density(4.743416490252569L);
    const long double quantile = distribution.quantile(0.975L);
    std::printf("t = %1.3f, delta = %.6Lf, Phi = %.6f, Cdf = %.6Lf, Density = %.6Lf, Quantile = %.6Lf\n", r.tValue,
                delta, phi, cdf, density, quantile);
    const bool ok = std::fabs(r.tValue - 1.43019388386839) < 1e-12 &&
                    std::fabs(static_cast<double>(delta) - 1.77250137550922) < 1e-8 && std::fabs(phi - 0.975) < 1e-6 &&
                    std::fabs(static_cast<double>(cdf) - 0.975) < 1e-10 &&
                    std::fabs(static_cast<double>(quantile) - 4.743416490252569) < 1e-8 && density > 0;
    std::puts(ok ? "plain program: 1 passed, 0 failed" : "plain program: 0 passed, 1 failed");
    return ok ? 0 : 1;
}
