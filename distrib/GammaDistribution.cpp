#include "distrib/GammaDistribution.h"

#include <cmath>
#include <numbers>

#include "distrib/FloatingPoint.h"
#include "distrib/NumericHelpers.h"

namespace {
// Above this shape the Cdf uses the Wilson-Hilferty cube-root approximation
// (the incomplete gamma series itself runs to convergence at any shape; its
// terms are capped only by maxSeriesTerms).
constexpr real wilsonHilfertyShape = 500;
}  // namespace

GammaDistribution::GammaDistribution(real alpha, real lambda) {
    parameterCount = 2;
    declareParameter(1, 0, largestMagnitude);
    declareParameter(2, 0, largestMagnitude);
    setParameters(alpha, lambda, 0);
}

bool GammaDistribution::setParameters(real p1, real p2, real p3) {
    const bool result = Distribution::setParameters(p1, p2, p3);
    checked([&] {
        shape = p1;
        rate = p2;
        const real alpha = shape;
        logNorm = alpha * std::log(rate) - numeric::logGamma(alpha);
        supportLow = 0;
        supportHigh = largestMagnitude;
        if (alpha > 1) {
            // Bounds of v in the ratio-of-uniforms region about the mode.
            const real s = std::sqrt(2 * alpha - 1);
            genA = (1 - s) * std::sqrt(std::exp((alpha - 1) * (std::log(alpha - s) - std::log(alpha - 1)) + s - 1));
            genB = (1 + s) * std::sqrt(std::exp((alpha - 1) * (std::log(alpha + s) - std::log(alpha - 1)) - s - 1));
        } else if (alpha < 1) {
            genA = (std::numbers::e_v<real> + alpha) / std::numbers::e_v<real>;
            genB = 1 / alpha;
        }
        return 0.0_r;
    });
    return result;
}

bool GammaDistribution::inSupport(real x) const {
    // For alpha < 1 the density is infinite at 0, which is left out.
    if (shape < 1) return supportLow < x && x <= supportHigh;
    return Distribution::inSupport(x);
}

real GammaDistribution::density(real x) const {
    return checked([&] {
        if (inSupport(x) && x > 0) return std::exp((shape - 1) * std::log(x) + logNorm - rate * x);
        if (sameValue(shape, 1) && x == 0) return rate;
        return 0.0_r;
    });
}

real GammaDistribution::cdf(real x) const {
    if (!inSupport(x)) return x <= 0 ? 0.0_r : 1.0_r;
    return checked([&] {
        if (shape <= wilsonHilfertyShape) return numeric::incompleteGamma(rate * x, shape);
        const real t = numeric::realPow(rate * x / shape, 1.0_r / 3);
        const real y = t - 1 + 1 / (9 * shape);
        const real p = numeric::incompleteGamma(4.5_r * shape * y * y, 0.5_r);
        return y >= 0 ? (1 + p) / 2 : (1 - p) / 2;
    });
}

real GammaDistribution::mean() const { return shape / rate; }

real GammaDistribution::variance() const { return shape / (rate * rate); }

real GammaDistribution::randomValue() const {
    return checked([&] { return standardDraw() / rate; });
}

// A draw with shape alpha and rate 1; exact within the uniform generator's
// resolution, by exact comparison of alpha with 1:
// - alpha = 1: the exponential, -ln u.
// - alpha > 1: the ratio of uniforms (Kinderman and Monahan) about the mode
//   m = alpha - 1: u uniform on (0, 1], v on [genA, genB] (the bounds of
//   y sqrt(f(m + y)/f(m)), computed in setParameters), y = v/u, x = m + y
//   is accepted when u^2 <= f(x)/f(m) = (x/m)^m e^-y, in logarithms 2 ln u
//   + y <= m ln(1 + y/m). Quick acceptance and rejection first, from bounds
//   on ln u as in the normal sampler. It accepts more than two thirds of
//   pairs for every shape (0.69 near 1, 0.73 for large ones).
// - alpha < 1: Ahrens and Dieter's method GS (Computing 12, 1974), a
//   rejection from the mixture of x^(alpha-1) on (0, 1] and e^-x beyond, with
//   b = (e + alpha)/e; it accepts at least 72% of draws.
// Every loop is capped at a million rejections in a row, which only a
// generator gone wrong reaches. Relies on randomUniform and realPow.
real GammaDistribution::standardDraw() const {
    const real alpha = shape;
    if (alpha == 1) return -std::log(randomUniform());

    if (alpha > 1) {
        // Ratio of uniforms about the mode alpha - 1, with quick acceptance
        // and rejection tests before the logarithmic one.
        IterationCap cap(maxRejections);
        for (;;) {
            cap.step();
            const real u = randomUniform();
            const real v = genA + randomUniform() * (genB - genA);
            const real y = v / u;
            const real x = y + alpha - 1;
            const real w = -2 * u * u + 8 * u - 6;
            if (y >= 0) {
                if (x * x * w <= -y * y * (x + y)) return x;
                if (-u * y * y <= x * (2 * u * u - 2)) continue;
            } else {
                if (x * w <= -y * y) return x;
                if (-u * y * y <= (alpha - 1) * (2 * u * u - 2)) continue;
            }
            if (x <= 0) continue;
            if (2 * std::log(u) + y <= (alpha - 1) * std::log(1 + y / (alpha - 1))) return x;
        }
    }

    // alpha < 1: method GS of Ahrens and Dieter, b = genA = (e + alpha) / e.
    IterationCap cap(maxRejections);
    for (;;) {
        cap.step();
        const real p = genA * randomUniform();
        const real u = randomUniform();
        if (p <= 1) {
            const real x = numeric::realPow(p, 1 / alpha);
            if (std::log(u) <= -x) return x;
        } else {
            const real x = -std::log((genA - p) / alpha);
            if (u <= numeric::realPow(x, alpha - 1)) return x;
        }
    }
}
