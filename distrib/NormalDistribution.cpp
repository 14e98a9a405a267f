#include "distrib/NormalDistribution.h"

#include <cmath>
#include <numbers>

#include "distrib/FloatingPoint.h"
#include "distrib/NumericHelpers.h"

NormalDistribution::NormalDistribution(real mean, real variance) {
    parameterCount = 2;
    declareParameter(1, -largestMagnitude, largestMagnitude);
    declareParameter(2, 0, largestMagnitude);
    setParameters(mean, variance, 0);
}

bool NormalDistribution::setParameters(real p1, real p2, real p3) {
    const bool result = Distribution::setParameters(p1, p2, p3);
    mu = p1;
    sigma2 = p2;
    sigma = std::sqrt(p2);
    logNorm = -(std::log(2 * std::numbers::pi_v<real>) + std::log(sigma2)) / 2;
    rouLimit = std::sqrt(2 / std::numbers::e_v<real>);
    return result;
}

real NormalDistribution::density(real x) const {
    if (!inSupport(x)) return 0;
    return checked([&] { return std::exp(logNorm - (x - mu) * (x - mu) / (2 * sigma2)); });
}

real NormalDistribution::cdf(real x) const {
    if (!inSupport(x)) return Distribution::cdf(x);
    return checked([&] {
        const real z = (x - mu) / sigma;
        const real p = numeric::incompleteGamma(z * z / 2, 0.5_r);
        return z >= 0 ? 0.5_r + 0.5_r * p : 0.5_r - 0.5_r * p;
    });
}

real NormalDistribution::mean() const { return mu; }

real NormalDistribution::variance() const { return sigma2; }

// A draw by the ratio of uniforms (Kinderman and Monahan, ACM TOMS 3, 1977):
// (u, v) uniform on (0, 1] x [-sqrt(2/e), sqrt(2/e)], x = v/u is standard
// normal when u^2 <= exp(-x^2/2), that is x^2 <= -4 ln u. Two quick tests
// spare most logarithms, bounds on -4 ln u: 6 - 8u + 2u^2 below it (its
// Taylor series about 1) accepts, 2/u - 2u above it rejects. Exact, within
// the uniform generator's resolution (u >= 4.7e-10 bounds |x|, far beyond
// any normal draw); 73% of pairs are accepted, so the cap of a million
// rejections in a row is met only by a generator gone wrong. Relies on
// randomUniform.
real NormalDistribution::randomValue() const {
    return checked([&] {
        real x;
        IterationCap cap(maxRejections);
        for (;;) {
            cap.step();
            const real u = randomUniform();
            const real v = (2 * randomUniform() - 1) * rouLimit;
            x = v / u;
            const real x2 = x * x;
            if (x2 <= 6 - 8 * u + 2 * u * u) break;
            if (x2 >= 2 / u - 2 * u) continue;
            if (x2 <= -4 * std::log(u)) break;
        }
        return mu + sigma * x;
    });
}
