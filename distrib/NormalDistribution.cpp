#include "distrib/NormalDistribution.h"

#include <cmath>
#include <numbers>

#include "distrib/FloatingPoint.h"
#include "distrib/NumericHelpers.h"

NormalDistribution::NormalDistribution(long double mean, long double variance) {
    ParameterCount = 2;
    DeclareParameter(1, -kLargestMagnitude, kLargestMagnitude);
    DeclareParameter(2, 0, kLargestMagnitude);
    SetParameters(mean, variance, 0);
}

bool NormalDistribution::SetParameters(long double p1, long double p2, long double p3) {
    const bool result = Distribution::SetParameters(p1, p2, p3);
    Mu = p1;
    Sigma2 = p2;
    Sigma = std::sqrt(p2);
    LogNorm = -(std::log(2 * std::numbers::pi_v<long double>) + std::log(Sigma2)) / 2;
    RouLimit = std::sqrt(2 / std::numbers::e_v<long double>);
    return result;
}

long double NormalDistribution::Density(long double x) const {
    if (!InSupport(x)) return 0;
    return Checked([&] { return std::exp(LogNorm - (x - Mu) * (x - Mu) / (2 * Sigma2)); });
}

long double NormalDistribution::Cdf(long double x) const {
    if (!InSupport(x)) return Distribution::Cdf(x);
    return Checked([&] {
        const long double z = (x - Mu) / Sigma;
        const long double p = numeric::IncompleteGamma(z * z / 2, 0.5L);
        return z >= 0 ? 0.5L + 0.5L * p : 0.5L - 0.5L * p;
    });
}

long double NormalDistribution::Mean() const { return Mu; }

long double NormalDistribution::Variance() const { return Sigma2; }

long double NormalDistribution::RandomValue() const {
    // Ratio of uniforms with two squeezes (Kinderman and Monahan, with
    // Leva's quick tests).
    return Checked([&] {
        long double x;
        IterationCap cap(kMaxRejections);
        for (;;) {
            cap.Step();
            const long double u = RandomUniform();
            const long double v = (2 * RandomUniform() - 1) * RouLimit;
            x = v / u;
            const long double x2 = x * x;
            if (x2 <= 6 - 8 * u + 2 * u * u) break;
            if (x2 >= 2 / u - 2 * u) continue;
            if (x2 <= -4 * std::log(u)) break;
        }
        return Mu + Sigma * x;
    });
}
