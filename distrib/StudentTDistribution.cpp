#include "distrib/StudentTDistribution.h"

#include <cmath>
#include <numbers>

#include "distrib/FloatingPoint.h"
#include "distrib/NumericHelpers.h"

namespace {
// Above this many degrees of freedom the Cdf is the standard normal one.
constexpr real normalApproximationDf = 1000;
}  // namespace

StudentTDistribution::StudentTDistribution(real nu) {
    parameterCount = 1;
    declareParameter(1, 0, largestMagnitude);
    normalPart = std::make_unique<NormalDistribution>(0, 1);
    gammaPart = std::make_unique<GammaDistribution>(nu / 2, 1);
    setParameters(nu, 0, 0);
}

StudentTDistribution::~StudentTDistribution() {
    normalPart.reset();
    gammaPart.reset();
}

bool StudentTDistribution::setParameters(real p1, real p2, real p3) {
    const bool result = Distribution::setParameters(p1, p2, p3);
    checked([&] {
        const real nu = p1;
        df = nu;
        logNorm = numeric::logGamma((nu + 1) / 2) - numeric::logGamma(nu / 2) -
                  std::log(nu * std::numbers::pi_v<real>) / 2;
        if (nu == 1) {
            rouLimit = 1;
        } else if (nu > 1) {
            // Largest value of |x| (1 + x^2/nu)^(-(nu+1)/4), that is
            // sqrt(2 nu) (nu-1)^((nu-1)/4) / (nu+1)^((nu+1)/4). The two powers
            // overflow even extended reals from about 6000 degrees of freedom,
            // so they are combined in logarithms.
            rouLimit = std::exp(std::log(2 * nu) / 2 + (nu - 1) / 4 * std::log(nu - 1) -
                                (nu + 1) / 4 * std::log(nu + 1));
        } else {
            rouLimit = std::sqrt(nu / 2);
        }
        return 0.0_r;
    });
    if (df < 1) gammaPart->setParameters(df / 2, 1, 0);
    return result;
}

real StudentTDistribution::density(real x) const {
    if (!inSupport(x)) return 0;
    return checked([&] {
        const real nu = df;
        return std::exp((nu + 1) / 2 * std::log(nu / (nu + x * x)) + logNorm);
    });
}

real StudentTDistribution::cdf(real x) const {
    if (!inSupport(x)) return Distribution::cdf(x);
    return checked([&] {
        const real nu = df;
        if (nu > normalApproximationDf) {
            const real p = numeric::incompleteGamma(x * x / 2, 0.5_r);
            return x > 0 ? (1 + p) / 2 : (1 - p) / 2;
        }
        const real b = incompleteBeta(nu / (nu + x * x), nu / 2, 0.5_r);
        return x >= 0 ? 1 - 0.5_r * b : 0.5_r * b;
    });
}

bool StudentTDistribution::meanExists() const { return df > 1; }

bool StudentTDistribution::varianceExists() const { return df > 2; }

real StudentTDistribution::mean() const {
    require(meanExists(), argumentRule::noMean);
    return 0;
}

real StudentTDistribution::variance() const {
    require(varianceExists(), argumentRule::noVariance);
    return df / (df - 2);
}

// A draw, by exact comparison of nu, exact within the uniform generator's
// resolution:
// - nu = 1 and nu = 3: from a point (a, b) uniform in the unit disc (polar
//   rejection, pi/4 accepted): b/a is Cauchy, sqrt(3) b/(a + 1) Student's t
//   with three degrees of freedom.
// - other nu > 1: the ratio of uniforms (Kinderman and Monahan, ACM TOMS 3,
//   1977): u uniform on (0, 1], v on [-r, r] with r = rouLimit, the largest
//   |x| (1 + x^2/nu)^(-(nu+1)/4); x = v/u is accepted when u^2 <= (1 +
//   x^2/nu)^(-(nu+1)/2), that is x^2 <= nu (u^(-4/(nu+1)) - 1). It accepts
//   73% of pairs for large nu, more for small.
// - nu < 1: z sqrt(nu / (2 g)), z a standard normal draw and g a gamma draw
//   of shape nu/2: a normal over the square root of a chi-square over its
//   degrees of freedom, the definition of Student's t.
// Loops are capped at a million rejections in a row. Relies on
// randomUniform, realPow and the owned normal and gamma distributions.
real StudentTDistribution::randomValue() const {
    const real nu = df;
    if (nu == 1 || nu == 3) {
        // A point uniform in the unit disc.
        return checked([&] {
            real a, b;
            IterationCap cap(maxRejections);
            do {
                cap.step();
                a = 2 * randomUniform() - 1;
                b = 2 * randomUniform() - 1;
            } while (!(a * a + b * b <= 1));
            return nu == 1 ? b / a : std::sqrt(3.0_r) * b / (a + 1);
        });
    }
    if (nu > 1) {
        return checked([&] {
            real x;
            IterationCap cap(maxRejections);
            for (;;) {
                cap.step();
                const real u = randomUniform();
                const real v = (2 * randomUniform() - 1) * rouLimit;
                x = v / u;
                if (x * x <= nu * (numeric::realPow(u, -4 / (nu + 1)) - 1)) break;
            }
            return x;
        });
    }
    // nu < 1: a standard normal draw over the square root of a chi-square
    // draw divided by its degrees of freedom.
    const real z = normalPart->randomValue();
    const real g = gammaPart->randomValue();
    return checked([&] { return z * rouLimit / std::sqrt(g); });
}
