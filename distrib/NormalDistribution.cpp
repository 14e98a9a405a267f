#include "distrib/NormalDistribution.h"

#include <cmath>
#include <numbers>

#include "distrib/FloatingPoint.h"
#include "distrib/NumericHelpers.h"

NormalDistribution::NormalDistribution(Real mean, Real variance) {
    parameterCount = 2;
    declareParameter(1, -largestMagnitude, largestMagnitude);
    declareParameter(2, 0, largestMagnitude);
    setParameters(mean, variance, 0);
}

bool NormalDistribution::setParameters(Real p1, Real p2, Real p3) {
    const bool result = Distribution::setParameters(p1, p2, p3);
    mu = p1;
    sigma2 = p2;
    sigma = std::sqrt(p2);
    logNorm = -(std::log(2 * std::numbers::pi_v<Real>) + std::log(sigma2)) / 2;
    rouLimit = std::sqrt(2 / std::numbers::e_v<Real>);
    return result;
}

Real NormalDistribution::density(Real x) const {
    if (!inSupport(x)) return 0;
    return checked([&] { return std::exp(logNorm - (x - mu) * (x - mu) / (2 * sigma2)); });
}

Real NormalDistribution::cdf(Real x) const {
    if (!inSupport(x)) return Distribution::cdf(x);
    return checked([&] {
        const Real z = (x - mu) / sigma;
        const Real p = numeric::incompleteGamma(z * z / 2, Real(0.5L));
        return z >= 0 ? Real(0.5L) + Real(0.5L) * p : Real(0.5L) - Real(0.5L) * p;
    });
}

Real NormalDistribution::mean() const { return mu; }

Real NormalDistribution::variance() const { return sigma2; }

// A draw by the ratio of uniforms (Kinderman and Monahan, ACM TOMS 3, 1977):
// (u, v) uniform on (0, 1] x [-sqrt(2/e), sqrt(2/e)], x = v/u is standard
// normal when u^2 <= exp(-x^2/2), that is x^2 <= -4 ln u. Two quick tests
// spare most logarithms, bounds on -4 ln u: 6 - 8u + 2u^2 below it (its
// Taylor series about 1) accepts, 2/u - 2u above it rejects. Exact, within
// the uniform generator's resolution (u >= 4.7e-10 bounds |x|, far beyond
// any normal draw); 73% of pairs are accepted, so the cap of a million
// rejections in a row is met only by a generator gone wrong. Relies on
// randomUniform.
Real NormalDistribution::randomValue() const {
    return checked([&] {
        Real x;
        IterationCap cap(maxRejections);
        for (;;) {
            cap.step();
            const Real u = randomUniform();
            const Real v = (2 * randomUniform() - 1) * rouLimit;
            x = v / u;
            const Real x2 = x * x;
            if (x2 <= 6 - 8 * u + 2 * u * u) break;
            if (x2 >= 2 / u - 2 * u) continue;
            if (x2 <= -4 * std::log(u)) break;
        }
        return mu + sigma * x;
    });
}
