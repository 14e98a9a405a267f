#include "distrib/StudentTDistribution.h"

#include <cmath>
#include <numbers>

#include "distrib/FloatingPoint.h"
#include "distrib/NumericHelpers.h"

namespace {
// Above this many degrees of freedom the Cdf is the standard normal one.
constexpr long double kNormalApproximationDf = 1000;
}  // namespace

StudentTDistribution::StudentTDistribution(long double df) {
    ParameterCount = 1;
    DeclareParameter(1, 0, kLargestMagnitude);
    NormalPart = std::make_unique<NormalDistribution>(0, 1);
    GammaPart = std::make_unique<GammaDistribution>(df / 2, 1);
    SetParameters(df, 0, 0);
}

StudentTDistribution::~StudentTDistribution() {
    NormalPart.reset();
    GammaPart.reset();
}

bool StudentTDistribution::SetParameters(long double p1, long double p2, long double p3) {
    const bool result = Distribution::SetParameters(p1, p2, p3);
    Checked([&] {
        const long double nu = p1;
        Df = nu;
        LogNorm = numeric::LogGamma((nu + 1) / 2) - numeric::LogGamma(nu / 2) -
                  std::log(nu * std::numbers::pi_v<long double>) / 2;
        if (nu == 1) {
            RouLimit = 1;
        } else if (nu > 1) {
            // Largest value of |x| (1 + x^2/nu)^(-(nu+1)/4), that is
            // sqrt(2 nu) (nu-1)^((nu-1)/4) / (nu+1)^((nu+1)/4). The two powers
            // overflow even extended reals from about 6000 degrees of freedom,
            // so they are combined in logarithms.
            RouLimit = std::exp(std::log(2 * nu) / 2 + (nu - 1) / 4 * std::log(nu - 1) -
                                (nu + 1) / 4 * std::log(nu + 1));
        } else {
            RouLimit = std::sqrt(nu / 2);
        }
        return 0.0L;
    });
    if (Df < 1) GammaPart->SetParameters(Df / 2, 1, 0);
    return result;
}

long double StudentTDistribution::Density(long double x) const {
    if (!InSupport(x)) return 0;
    return Checked([&] {
        const long double nu = Df;
        return std::exp((nu + 1) / 2 * std::log(nu / (nu + x * x)) + LogNorm);
    });
}

long double StudentTDistribution::Cdf(long double x) const {
    if (!InSupport(x)) return Distribution::Cdf(x);
    return Checked([&] {
        const long double nu = Df;
        if (nu > kNormalApproximationDf) {
            const long double p = numeric::IncompleteGamma(x * x / 2, 0.5L);
            return x > 0 ? (1 + p) / 2 : (1 - p) / 2;
        }
        const long double b = IncompleteBeta(nu / (nu + x * x), nu / 2, 0.5L);
        return x >= 0 ? 1 - 0.5L * b : 0.5L * b;
    });
}

bool StudentTDistribution::MeanExists() const { return Df > 1; }

bool StudentTDistribution::VarianceExists() const { return Df > 2; }

long double StudentTDistribution::Mean() const {
    Require(MeanExists(), 1362);
    return 0;
}

long double StudentTDistribution::Variance() const {
    Require(VarianceExists(), 1363);
    return Df / (Df - 2);
}

long double StudentTDistribution::RandomValue() const {
    const long double nu = Df;
    if (nu == 1 || nu == 3) {
        // A point uniform in the unit disc.
        return Checked([&] {
            long double a, b;
            IterationCap cap(kMaxRejections);
            do {
                cap.Step();
                a = 2 * RandomUniform() - 1;
                b = 2 * RandomUniform() - 1;
            } while (!(a * a + b * b <= 1));
            return nu == 1 ? b / a : std::sqrt(3.0L) * b / (a + 1);
        });
    }
    if (nu > 1) {
        return Checked([&] {
            long double x;
            IterationCap cap(kMaxRejections);
            for (;;) {
                cap.Step();
                const long double u = RandomUniform();
                const long double v = (2 * RandomUniform() - 1) * RouLimit;
                x = v / u;
                if (x * x <= nu * (numeric::RealPow(u, -4 / (nu + 1)) - 1)) break;
            }
            return x;
        });
    }
    // nu < 1: a standard normal draw over the square root of a chi-square
    // draw divided by its degrees of freedom.
    const long double z = NormalPart->RandomValue();
    const long double g = GammaPart->RandomValue();
    return Checked([&] { return z * RouLimit / std::sqrt(g); });
}
