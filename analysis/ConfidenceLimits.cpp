#include "analysis/ConfidenceLimits.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <stdexcept>
#include <string>

#include "analysis/AnalysisErrors.h"
#include "analysis/RootSearch.h"
#include "distrib/distrib.h"

namespace {

// simpsonIntegral's relative tolerance and number of stages. Two successive
// Simpson estimates can agree to 1e-6 by coincidence well before they are
// right: at x = -1.51954 that left the normal probability 1.4e-5 off, a
// hundredth of a percentage point. At 1e-10 the error stays below 3e-9 over
// the whole range (no argument up to 40 needs all 20 stages), well inside the two
// decimals of a printed percentage.
constexpr double simpsonTolerance = 1e-10;
constexpr std::int32_t simpsonStages = 20;
// Beyond this |x| the normal probability differs from 0 or 1 by less than
// 1e-340, below the smallest double. Integrating further spreads the 2^19
// points of the last stage so thinly (x = 1e6 puts them 2 apart) that the
// rule misses the peak at 0 and returns values above 1.
constexpr double normalIntegrationLimit = 40;

// Tolerance of the non-centrality search: relative to |delta| (absolute
// below 1). The printed percentages need delta to about 1e-8.
constexpr real noncentralityTolerance = 1e-11_r;
// Secant steps tried while bracketing the root before the steps grow
// geometrically.
constexpr int secantSteps = 4;
// Brent's method halves the bracket at least every other step; this is far
// more steps than a bracket of any width needs.
constexpr int maxSearchSteps = 400;
// Halley steps tried first (Newton's where the curvature is not to be
// trusted). Near a limit's root the Cdf in delta is close to a normal
// distribution function of scale spread, so a Halley step of c leaves an
// error of about (z^2 + 2) / (12 spread^2) c^3, below 0.5 c^3 / spread^2 at
// |z| = 1.96, and a Newton step about c^2 / spread. The search ends after a
// step whose error so estimated, with a margin of ten for the Halley step,
// is below 1e-14 of max(1, |delta|): c^3 <= halleyTolerance spread^2
// max(1, |delta|), or c^2 <= newtonTolerance^2 spread max(1, |delta|). A
// tolerance relative to |delta| alone was too loose where the spread is
// small beside delta (N = 2^31 - 1, delta = -69508.6: 4.7e-10 relative off).
constexpr int newtonSteps = 8;
constexpr real newtonTolerance = 1e-7_r;
constexpr real halleyTolerance = 2e-15_r;
// Steps that widen the bracket: they grow fourfold, so a few dozen reach the
// end of the non-centrality's range, where the distribution refuses delta.
constexpr int maxBracketSteps = 100;

// The standard normal quantile: the rough inverse of Abramowitz and Stegun
// 26.2.23 (|error| < 4.5e-4), then three Newton steps on erfc, which take it
// to erfc's accuracy (the error squares at each step). 0 for p outside (0, 1).
real normalQuantile(real p) {
    if (p <= 0 || p >= 1) return 0;
    const real q = p < 0.5_r ? p : 1 - p;
    const real t = std::sqrt(-2 * std::log(q));
    real z = t - (2.515517_r + 0.802853_r * t + 0.010328_r * t * t) /
                     (1 + 1.432788_r * t + 0.189269_r * t * t + 0.001308_r * t * t * t);
    if (p < 0.5_r) z = -z;
    for (int step = 0; step < 3; ++step) {
        const real f = std::erfc(-z / std::numbers::sqrt2_v<real>) / 2 - p;
        z -= f / (std::exp(-z * z / 2) / std::sqrt(2 * std::numbers::pi_v<real>));
    }
    return z;
}

// Up to this many degrees of freedom the start of the search takes the
// third to fifth cumulants of W = sqrt(V/df) from its moments; beyond, they
// are lost to cancellation (they fall as df^-2 to df^-4), and W is so
// nearly normal that the normal start is as good.
constexpr real cornishFisherDf = 1e4_r;

// Where the non-centrality search starts: the root delta is the upper
// p-quantile of X = d W - Z (P(T <= d) = P(Z + delta <= d W)), with W =
// sqrt(V/df) and Z standard normal, by the Cornish-Fisher expansion of that
// quantile to its fifth cumulant (Abramowitz and Stegun 26.2.51):
//
//   x = mu + sigma (z + (z^2 - 1) g1 / 6 + (z^3 - 3z) g2 / 24 - (2z^3 - 5z) g1^2 / 36
//                   + (z^4 - 6z^2 + 3) g3 / 120 - (z^4 - 5z^2 + 2) g1 g2 / 24
//                   + (12z^4 - 53z^2 + 17) g1^3 / 324),
//
// mu = d c, sigma^2 = 1 + d^2 (1 - c^2), g1, g2 and g3 the standardised
// third to fifth cumulants d^3 k3 / sigma^3, d^4 k4 / sigma^4, d^5 k5 /
// sigma^5 (Z adds none), from the moments of W: E W = c = sqrt(2/df)
// Gamma((df+1)/2) / Gamma(df/2), E W^2 = 1, E W^3 = c (df+1)/df, E W^4 = 1 +
// 2/df, E W^5 = c (df+1)(df+3)/df^2. Over 2000 typical cases (N from 5 to
// 200, |z| up to 4) it is within 9e-8 of the root in half the cases and
// 4e-6 in nine of ten, where the normal approximation alone (the first
// term) is within 1.4e-3 and 7e-3: Halley's method then usually ends on its
// first evaluation. Where the corrections grow past a standard deviation
// (few degrees of freedom and a huge d) the normal start is taken.
struct SearchStart {
    real guess;   // the expansion's root
    real normal;  // the normal approximation's root
    real spread;  // sigma
    real z;       // the standard normal quantile of 1 - p
};

SearchStart searchStart(real df, real d, real p, real c) {
    SearchStart start;
    const real varianceW = std::max(0.0_r, 1 - c * c);
    start.spread = std::sqrt(1 + d * d * varianceW);
    start.z = -normalQuantile(p);
    const real z = start.z;
    start.normal = d * c + z * start.spread;
    start.guess = start.normal;
    if (!(df <= cornishFisherDf)) return start;
    // Cumulants from the raw moments m1 = c, m2 = 1, m3, m4, m5.
    const real m1 = c, m3 = c * (df + 1) / df, m4 = 1 + 2 / df, m5 = c * (df + 1) * (df + 3) / (df * df);
    const real m1s = m1 * m1;
    const real k3 = m3 - 3 * m1 + 2 * m1s * m1;
    const real k4 = m4 - 4 * m3 * m1 - 3 + 12 * m1s - 6 * m1s * m1s;
    const real k5 = m5 - 5 * m4 * m1 - 10 * m3 + 20 * m3 * m1s + 30 * m1 - 60 * m1s * m1 + 24 * m1s * m1s * m1;
    const real s = start.spread;
    const real u = d / s;  // each cumulant of order r scales as (d / sigma)^r
    const real g1 = u * u * u * k3;
    const real g2 = u * u * u * u * k4;
    const real g3 = u * u * u * u * u * k5;
    const real z2 = z * z, z3 = z2 * z, z4 = z2 * z2;
    const real correction = (z2 - 1) * g1 / 6 + (z3 - 3 * z) * g2 / 24 - (2 * z3 - 5 * z) * g1 * g1 / 36 +
                            (z4 - 6 * z2 + 3) * g3 / 120 - (z4 - 5 * z2 + 2) * g1 * g2 / 24 +
                            (12 * z4 - 53 * z2 + 17) * g1 * g1 * g1 / 324;
    if (std::fabs(correction) <= 1) start.guess = start.normal + s * correction;
    return start;
}

}  // namespace

// Solves cdf(d; df, delta) = p for delta. The quantile of the non-central t
// rises with delta, so d <= quantile(p) exactly when cdf(d) <= p: the root is
// the non-centrality at which d is the p-quantile, found without computing
// quantiles. The start is a Cornish-Fisher expansion (searchStart). Halley
// steps with the slope and curvature the series gives alongside the Cdf
// usually finish from there (about 1.2 Cdf evaluations a limit on typical
// inputs); where they cannot, a step from the normal approximation with its
// slope, then secant steps, carry on until the root is bracketed, and
// Brent's method narrows the bracket to 1e-11 relative.
real findNoncentrality(real df, real d, real p) {
    checkArgument(argumentRule::atLeast, p, 0);
    checkArgument(argumentRule::probabilityAtMost, p, 1);
    NonCentralTDistribution distribution(df, 1.0_r);
    const auto excess = [&](real delta) {
        distribution.setParameters(df, delta, 0);
        return distribution.cdf(d) - p;  // falls as delta rises
    };
    const auto excessAndDerivatives = [&](real delta, real& slope, real& curvature) {
        distribution.setParameters(df, delta, 0);
        return distribution.cdfAndDerivatives(d, slope, curvature) - p;
    };
    const real c = checked([&] {
        return std::sqrt(2 / df) * std::exp(numeric::logGamma((df + 1) / 2) - numeric::logGamma(df / 2));
    });
    const SearchStart start = searchStart(df, d, p, c);
    const real spread = start.spread;
    const real z = -start.z;  // the standard normal quantile of p
    const real guess = start.normal;

    // Halley's method with the slope and curvature the series gives
    // alongside the Cdf: from the expansion's start it usually ends on its
    // first evaluation. It keeps a bracket of the points seen on either side
    // and gives way to the search below when a step would leave it, or when
    // the slope is unknown or of the wrong sign.
    {
        real x = start.guess;
        real below = -std::numeric_limits<real>::infinity();  // excess > 0 there
        real above = std::numeric_limits<real>::infinity();   // excess < 0 there
        for (int step = 0; step < newtonSteps; ++step) {
            real slope = 0, curvature = 0;
            const real f = excessAndDerivatives(x, slope, curvature);
            if (f == 0) return x;
            (f > 0 ? below : above) = x;
            if (!(slope < 0)) break;
            // Halley's step is Newton's divided by 1 - f f'' / (2 f'^2); where
            // that correction is large the curvature is no guide.
            const real correction = f * curvature / (2 * slope * slope);
            const bool halley = std::fabs(correction) < 0.5_r;
            const real next = x - f / slope / (halley ? 1 - correction : 1);
            if (!(next > below && next < above)) break;
            const real change = std::fabs(next - x);
            x = next;
            const real scale = spread * std::max(1.0_r, std::fabs(x));
            if (halley ? change * change * change <= halleyTolerance * spread * scale
                       : change * change <= newtonTolerance * newtonTolerance * scale) {
                return x;
            }
        }
    }

    real a = guess;
    real fa = excess(a);
    if (fa == 0) return a;
    // Newton step with the approximation's slope -phi(z) / spread, taken a
    // tenth further so that it usually lands past the root; never longer
    // than ten spreads, never shorter than the search's resolution.
    const real slope = -std::exp(-z * z / 2) / std::sqrt(2 * std::numbers::pi_v<real>) / spread;
    const real direction = fa > 0 ? 1 : -1;  // towards the root
    real step = std::clamp(std::fabs(1.1_r * fa / slope), 1e-9_r * std::max(1.0_r, std::fabs(a)), 10 * spread);
    real b = a + direction * step;
    real fb = excess(b);
    bracketRoot(excess, a, fa, b, fb, direction, secantSteps, maxBracketSteps);
    if (fb == 0) return b;
    return brent(excess, a, fa, b, fb, noncentralityTolerance, maxSearchSteps);
}

double normalDensity(double x) { return std::exp(-0.5 * x * x) * 0.39894228; }

double trapezoidStage(TrapezoidRule& rule, std::int32_t n, double a, double b) {
    // The stages refine the estimate of the one before, which the caller
    // keeps: analyses on several threads never mix their stages.
    double& estimate = rule.estimate;
    std::int32_t& points = rule.points;
    if (n == 1) {
        estimate = (normalDensity(a) + normalDensity(b)) * ((b - a) * 0.5);
        points = 1;
    } else {
        if (points > std::numeric_limits<std::int32_t>::max() / 2) {
            throw MathError(MathError::Kind::Overflow);
        }
        const double h = (b - a) / points;
        double x = a + 0.5 * h;
        double sum = 0;
        for (std::int32_t i = 0; i < points; ++i) {
            sum += normalDensity(x);
            x += h;
        }
        estimate = (estimate + (b - a) * sum / points) * 0.5;
        points *= 2;
    }
    return estimate;
}

double simpsonIntegral(double a, double b, std::int32_t* exhausted) {
    double previousT = 0, previousS = 0, s = 0;
    TrapezoidRule rule;
    for (std::int32_t j = 1; j <= simpsonStages; ++j) {
        const double t = trapezoidStage(rule, j, a, b);
        if (j >= 2) {
            s = (4 * t - previousT) / 3;
            if (j >= 3 && j <= simpsonStages - 1 &&
                std::fabs(s - previousS) < simpsonTolerance * std::fabs(previousS)) {
                return s;
            }
            previousS = s;
        }
        previousT = t;
    }
    if (exhausted != nullptr) ++*exhausted;
    return s;
}

double normalProbability(double x, std::int32_t* exhausted) {
    const double limited = std::clamp(x, -normalIntegrationLimit, normalIntegrationLimit);
    return simpsonIntegral(0, limited, exhausted) + 0.5;
}

AbnormalityLimits confidenceLimits(double controlMean, double controlSD, std::int32_t controlN, double subjectScore) {
    FloatingPointScope scope;
    const double rootN = std::sqrt(static_cast<double>(controlN));
    const double d = rootN * ((subjectScore - controlMean) / controlSD);
    scope.check(d);
    AbnormalityLimits limits;
    limits.lowerNoncentrality = static_cast<double>(findNoncentrality(controlN - 1.0_r, d, 0.975_r));
    limits.upperNoncentrality = static_cast<double>(findNoncentrality(controlN - 1.0_r, d, 0.025_r));
    limits.upper = normalProbability(limits.upperNoncentrality / rootN, &limits.exhaustedIntegrals) * 100;
    limits.lower = normalProbability(limits.lowerNoncentrality / rootN, &limits.exhaustedIntegrals) * 100;
    scope.check(limits.upper + limits.lower);
    return limits;
}
