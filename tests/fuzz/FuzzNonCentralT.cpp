// The non-central t distribution and the non-centrality search on any
// parameters within their bounds: an answer or the library's error, never
// a crash, a hang or a value outside what a probability can be.

#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "analysis/ConfidenceLimits.h"
#include "distrib/distrib.h"

namespace {

void check(bool condition) {
    if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider provider(data, size);
    const long double nu = provider.ConsumeFloatingPointInRange<double>(1e-6, 2147483646.0);
    const long double delta = provider.ConsumeFloatingPointInRange<double>(-2147483646.0, 2147483646.0);
    const long double t = provider.ConsumeFloatingPoint<double>();
    const long double p = provider.ConsumeProbability<double>();
    const bool search = provider.ConsumeBool();
    if (!std::isfinite(t)) return 0;
    try {
        NonCentralTDistribution distribution(nu, delta);
        const long double cdf = distribution.cdf(t);
        check(std::isfinite(cdf) && cdf >= -1e-9L && cdf <= 1 + 1e-9L);
        // Non-decreasing on a nearby point.
        const long double next = distribution.cdf(t + std::fabs(t) * 1e-6L + 1e-6L);
        check(std::isfinite(next) && next >= cdf - 1e-9L);
        const long double density = distribution.density(t);
        check(std::isfinite(density) && density >= -1e-9L);
        const long double quantile = distribution.quantile(p);
        check(std::isfinite(quantile));
        if (search && p > 1e-6L && p < 1 - 1e-6L && std::fabs(t) < 1e7L) {
            const long double root = findNoncentrality(nu, t, p);
            check(std::isfinite(root));
        }
    } catch (const ArgumentError&) {
    } catch (const MathError&) {
    }
    return 0;
}
