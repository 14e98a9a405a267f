#include "distrib/GammaDistribution.h"

#include <cmath>
#include <numbers>

#include "distrib/FloatingPoint.h"
#include "distrib/NumericHelpers.h"

namespace {
// Above this shape the Cdf uses the Wilson-Hilferty cube-root approximation
// (the incomplete gamma series itself runs to convergence at any shape; its
// terms are capped only by kMaxSeriesTerms).
constexpr long double kWilsonHilfertyShape = 500;
}  // namespace

GammaDistribution::GammaDistribution(long double shape, long double rate) {
    ParameterCount = 2;
    DeclareParameter(1, 0, kLargestMagnitude);
    DeclareParameter(2, 0, kLargestMagnitude);
    SetParameters(shape, rate, 0);
}

bool GammaDistribution::SetParameters(long double p1, long double p2, long double p3) {
    const bool result = Distribution::SetParameters(p1, p2, p3);
    Checked([&] {
        Shape = p1;
        Rate = p2;
        const long double alpha = Shape;
        LogNorm = alpha * std::log(Rate) - numeric::LogGamma(alpha);
        SupportLow = 0;
        SupportHigh = kLargestMagnitude;
        if (alpha > 1) {
            // Bounds of v in the ratio-of-uniforms region about the mode.
            const long double s = std::sqrt(2 * alpha - 1);
            GenA = (1 - s) * std::sqrt(std::exp((alpha - 1) * (std::log(alpha - s) - std::log(alpha - 1)) + s - 1));
            GenB = (1 + s) * std::sqrt(std::exp((alpha - 1) * (std::log(alpha + s) - std::log(alpha - 1)) - s - 1));
        } else if (alpha < 1) {
            GenA = (std::numbers::e_v<long double> + alpha) / std::numbers::e_v<long double>;
            GenB = 1 / alpha;
        }
        return 0.0L;
    });
    return result;
}

bool GammaDistribution::InSupport(long double x) const {
    // For alpha < 1 the density is infinite at 0, which is left out.
    if (Shape < 1) return SupportLow < x && x <= SupportHigh;
    return Distribution::InSupport(x);
}

long double GammaDistribution::Density(long double x) const {
    return Checked([&] {
        if (InSupport(x) && x > 0) return std::exp((Shape - 1) * std::log(x) + LogNorm - Rate * x);
        if (SameValue(Shape, 1) && x == 0) return Rate;
        return 0.0L;
    });
}

long double GammaDistribution::Cdf(long double x) const {
    if (!InSupport(x)) return x <= 0 ? 0.0L : 1.0L;
    return Checked([&] {
        if (Shape <= kWilsonHilfertyShape) return numeric::IncompleteGamma(Rate * x, Shape);
        const long double t = numeric::RealPow(Rate * x / Shape, 1.0L / 3);
        const long double y = t - 1 + 1 / (9 * Shape);
        const long double p = numeric::IncompleteGamma(4.5L * Shape * y * y, 0.5L);
        return y >= 0 ? (1 + p) / 2 : (1 - p) / 2;
    });
}

long double GammaDistribution::Mean() const { return Shape / Rate; }

long double GammaDistribution::Variance() const { return Shape / (Rate * Rate); }

long double GammaDistribution::RandomValue() const {
    return Checked([&] { return StandardDraw() / Rate; });
}

// A draw with shape alpha and rate 1.
long double GammaDistribution::StandardDraw() const {
    const long double alpha = Shape;
    if (alpha == 1) return -std::log(RandomUniform());

    if (alpha > 1) {
        // Ratio of uniforms about the mode alpha - 1, with quick acceptance
        // and rejection tests before the logarithmic one.
        IterationCap cap(kMaxRejections);
        for (;;) {
            cap.Step();
            const long double u = RandomUniform();
            const long double v = GenA + RandomUniform() * (GenB - GenA);
            const long double y = v / u;
            const long double x = y + alpha - 1;
            const long double w = -2 * u * u + 8 * u - 6;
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

    // alpha < 1: method GS of Ahrens and Dieter, b = GenA = (e + alpha) / e.
    IterationCap cap(kMaxRejections);
    for (;;) {
        cap.Step();
        const long double p = GenA * RandomUniform();
        const long double u = RandomUniform();
        if (p <= 1) {
            const long double x = numeric::RealPow(p, 1 / alpha);
            if (std::log(u) <= -x) return x;
        } else {
            const long double x = -std::log((GenA - p) / alpha);
            if (u <= numeric::RealPow(x, alpha - 1)) return x;
        }
    }
}
