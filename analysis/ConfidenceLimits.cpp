#include "analysis/ConfidenceLimits.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <stdexcept>
#include <string>

#include "analysis/AnalysisErrors.h"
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
constexpr long double noncentralityTolerance = 1e-11L;
// Secant steps tried while bracketing the root before the steps grow
// geometrically.
constexpr int secantSteps = 4;
// Brent's method halves the bracket at least every other step; this is far
// more steps than a bracket of any width needs.
constexpr int maxSearchSteps = 400;
// Newton steps tried first. Its last step is below the tolerance when the
// error before it was below about the tolerance's square root: the root is
// then right to far better than 1e-11.
constexpr int newtonSteps = 8;
constexpr long double newtonTolerance = 1e-7L;
// Steps that widen the bracket: they grow fourfold, so a few dozen reach the
// end of the non-centrality's range, where the distribution refuses delta.
constexpr int maxBracketSteps = 100;

// Rough inverse of the standard normal distribution (Abramowitz and Stegun
// 26.2.23, |error| < 4.5e-4): only the starting point of a search.
long double roughNormalQuantile(long double p) {
    if (p <= 0 || p >= 1) return 0;
    const long double q = p < 0.5L ? p : 1 - p;
    const long double t = std::sqrt(-2 * std::log(q));
    const long double z =
        t - (2.515517L + 0.802853L * t + 0.010328L * t * t) /
                (1 + 1.432788L * t + 0.189269L * t * t + 0.001308L * t * t * t);
    return p < 0.5L ? -z : z;
}

// Brent's method (Brent 1973, "zeroin") for f(a) and f(b) of opposite signs.
template <class F>
long double brent(F&& f, long double a, long double fa, long double b, long double fb) {
    constexpr long double eps = std::numeric_limits<long double>::epsilon();
    long double c = a, fc = fa, d = b - a, e = d;
    for (int step = 0; step < maxSearchSteps; ++step) {
        if ((fb > 0) == (fc > 0)) {
            c = a;
            fc = fa;
            d = e = b - a;
        }
        if (std::fabs(fc) < std::fabs(fb)) {
            a = b; b = c; c = a;
            fa = fb; fb = fc; fc = fa;
        }
        const long double tol = 2 * eps * std::fabs(b) +
                                0.5L * noncentralityTolerance * std::max(1.0L, std::fabs(b));
        const long double m = 0.5L * (c - b);
        if (std::fabs(m) <= tol || fb == 0) return b;
        if (std::fabs(e) >= tol && std::fabs(fa) > std::fabs(fb)) {
            // Secant or inverse quadratic interpolation.
            long double p, q, r;
            const long double s = fb / fa;
            if (a == c) {
                p = 2 * m * s;
                q = 1 - s;
            } else {
                q = fa / fc;
                r = fb / fc;
                p = s * (2 * m * q * (q - r) - (b - a) * (r - 1));
                q = (q - 1) * (r - 1) * (s - 1);
            }
            if (p > 0) q = -q; else p = -p;
            if (2 * p < std::min(3 * m * q - std::fabs(tol * q), std::fabs(e * q))) {
                e = d;
                d = p / q;
            } else {
                d = e = m;
            }
        } else {
            d = e = m;
        }
        a = b;
        fa = fb;
        b += std::fabs(d) > tol ? d : (m > 0 ? tol : -tol);
        fb = f(b);
    }
    // Unreachable for a bracket of any width; an unconverged root must not
    // reach the report.
    throw NoncentralitySearchError(NoncentralitySearchError::Stage::Convergence, maxSearchSteps);
}

}  // namespace

// Solves cdf(d; df, delta) = p for delta. The quantile of the non-central t
// rises with delta, so d <= quantile(p) exactly when cdf(d) <= p: the root is
// the non-centrality at which d is the p-quantile, found without computing
// quantiles. The start is the normal approximation of the non-central t,
// T ~ N(c delta, 1 + d^2 (1 - c^2)) with c = E sqrt(V/df). Newton steps with
// the slope the series gives alongside the Cdf usually finish from there
// (about three Cdf evaluations a limit on typical inputs); where they
// cannot, a step with the approximation's slope, then secant steps, carry
// on until the root is bracketed, and Brent's method narrows the bracket to
// 1e-11 relative.
long double findNoncentrality(long double df, long double d, long double p) {
    checkArgument(1302, p, 0);
    checkArgument(1315, p, 1);
    NonCentralTDistribution distribution(df, 1.0L);
    const auto excess = [&](long double delta) {
        distribution.setParameters(df, delta, 0);
        return distribution.cdf(d) - p;  // falls as delta rises
    };
    const auto excessAndSlope = [&](long double delta, long double& slope) {
        distribution.setParameters(df, delta, 0);
        return distribution.cdfAndSlope(d, slope) - p;
    };
    const long double c = checked([&] {
        return std::sqrt(2 / df) *
               std::exp(numeric::logGamma((df + 1) / 2) - numeric::logGamma(df / 2));
    });
    const long double spread = std::sqrt(1 + d * d * std::max(0.0L, 1 - c * c));
    const long double z = roughNormalQuantile(p);
    const long double guess = d * c - z * spread;

    // Newton's method with the slope the series gives alongside the Cdf:
    // from the normal approximation's start it converges in three or four
    // evaluations. It keeps a bracket of the points seen on either side and
    // gives way to the search below when a step would leave it, or when the
    // slope is unknown or of the wrong sign.
    {
        long double x = guess;
        long double below = -std::numeric_limits<long double>::infinity();  // excess > 0 there
        long double above = std::numeric_limits<long double>::infinity();   // excess < 0 there
        for (int step = 0; step < newtonSteps; ++step) {
            long double slope = 0;
            const long double f = excessAndSlope(x, slope);
            if (f == 0) return x;
            (f > 0 ? below : above) = x;
            if (!(slope < 0)) break;
            const long double next = x - f / slope;
            if (!(next > below && next < above)) break;
            const long double change = std::fabs(next - x);
            x = next;
            if (change <= newtonTolerance * std::max(1.0L, std::fabs(x))) return x;
        }
    }

    long double a = guess;
    long double fa = excess(a);
    if (fa == 0) return a;
    // Newton step with the approximation's slope -phi(z) / spread, taken a
    // tenth further so that it usually lands past the root; never longer
    // than ten spreads, never shorter than the search's resolution.
    const long double slope = -std::exp(-z * z / 2) / std::sqrt(2 * std::numbers::pi_v<long double>) / spread;
    const long double direction = fa > 0 ? 1 : -1;  // towards the root
    long double step = std::clamp(std::fabs(1.1L * fa / slope), 1e-9L * std::max(1.0L, std::fabs(a)), 10 * spread);
    long double b = a + direction * step;
    long double fb = excess(b);
    for (int steps = 0; (fb > 0) == (fa > 0) && fb != 0; ++steps) {
        if (steps == maxBracketSteps) {
            throw NoncentralitySearchError(NoncentralitySearchError::Stage::Bracket, maxBracketSteps);
        }
        // Secant through the last two points, half as far again; where the
        // two values give no usable slope, or the secant has had its chances
        // (on a tail flattening towards p = 0 or 1 its steps grow only
        // linearly), a step four times the last, which reaches the end of
        // the non-centrality's range in a few dozen steps.
        long double next = b + direction * 4 * std::fabs(b - a);
        if (fb != fa && steps < secantSteps) {
            const long double secant = -fb * (b - a) / (fb - fa);
            if (secant * direction > 0) next = b + 1.5L * secant;
        }
        a = b;
        fa = fb;
        b = next;
        fb = excess(b);
    }
    if (fb == 0) return b;
    return brent(excess, a, fa, b, fb);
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

AbnormalityLimits confidenceLimits(double controlMean, double controlSD, std::int32_t controlN,
                                   double subjectScore) {
    FloatingPointScope scope;
    const double rootN = std::sqrt(static_cast<double>(controlN));
    const double d = rootN * ((subjectScore - controlMean) / controlSD);
    scope.check(d);
    AbnormalityLimits limits;
    limits.lowerNoncentrality = static_cast<double>(findNoncentrality(controlN - 1.0L, d, 0.975L));
    limits.upperNoncentrality = static_cast<double>(findNoncentrality(controlN - 1.0L, d, 0.025L));
    limits.upper = normalProbability(limits.upperNoncentrality / rootN, &limits.exhaustedIntegrals) * 100;
    limits.lower = normalProbability(limits.lowerNoncentrality / rootN, &limits.exhaustedIntegrals) * 100;
    scope.check(limits.upper + limits.lower);
    return limits;
}
