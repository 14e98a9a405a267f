#include "distrib/NumericHelpers.h"

#include <cmath>
#include <limits>

#include "distrib/FloatingPoint.h"

namespace {

// Generator state: L'Ecuyer's two multiplicative congruential generators.
constexpr std::int32_t seed1 = 897183450;
constexpr std::int32_t seed2 = 1841323562;
std::int32_t g_s1 = seed1;
std::int32_t g_s2 = seed2;

// The continued fractions converge in O(sqrt(max(a, b))) steps where their
// callers use them; this cap is far above that (a and b stay below 1e8 in the
// library) and only stops a loop fed with arguments outside their domain
// (MathError NoConvergence).
constexpr long maxFractionSteps = 10'000'000;

// The incomplete gamma series (used below x = a + 1) needs about
// sqrt(2 a ln(1/convergenceTolerance)) terms: 200 at a = 500, 3e5 at a = 2^31. The
// textbook's fixed 100 cut it short from a of about 100 (P(499, 499) was
// 1.2e-5 too small). This cap, like the fractions', only stops a loop fed
// with arguments outside the domain.
constexpr long maxSeriesTerms = 10'000'000;

}  // namespace

bool sameValue(long double a, long double b) { return std::fabs(a - b) < convergenceTolerance; }

bool isWhole(long double x) {
    if (!(std::fabs(x) < largestMagnitude)) return false;
    return sameValue(x, std::nearbyint(x));
}

bool require(bool condition, int identifier) {
    if (!condition) throw ArgumentError(identifier);
    return true;
}

bool checkArgument(int identifier, long double value, long double bound) {
    bool passes = true;
    switch (identifier) {
    case 1301: case 1305: case 1309: passes = value > bound; break;
    case 1302: case 1306: case 1310: passes = value >= bound; break;
    case 1303: case 1307: case 1311: passes = value < bound; break;
    case 1315: passes = value <= bound; break;
    default: break;
    }
    if (!passes) throw ArgumentError(identifier, bound);
    return true;
}

std::int32_t floorToInteger(long double x) {
    // Outside the 32-bit range the conversion has no result.
    if (!(x >= -2147483648.0L && x < 2147483648.0L)) {
        throw MathError(MathError::Kind::InvalidOperation);
    }
    const long double whole = std::trunc(x);
    auto t = static_cast<std::int64_t>(whole);
    if (x - whole < 0) --t;
    if (t < std::numeric_limits<std::int32_t>::min()) throw MathError(MathError::Kind::InvalidOperation);
    return static_cast<std::int32_t>(t);
}

namespace numeric {

long double intPow(long double base, std::int32_t exponent) {
    // Powering by repeated squaring; the magnitude is taken unsigned so that
    // -2147483648 works.
    std::uint32_t m = exponent < 0 ? 0u - static_cast<std::uint32_t>(exponent)
                                   : static_cast<std::uint32_t>(exponent);
    long double r = 1;
    if (m == 0) return 1;
    long double p = base;
    for (;;) {
        const bool bit = (m & 1u) != 0;
        m >>= 1;
        if (bit) {
            r *= p;
            if (m == 0) break;
        }
        p *= p;
    }
    return exponent < 0 ? 1 / r : r;
}

long double realPow(long double base, long double exponent) {
    if (exponent == 0) return 1;
    if (base == 0 && exponent > 0) return 0;
    if (std::trunc(exponent) == exponent && std::fabs(exponent) <= largestMagnitude) {
        return intPow(base, static_cast<std::int32_t>(exponent));
    }
    return std::exp(exponent * std::log(base));
}

long double logGamma(long double x) {
    // Lanczos-type series with six coefficients (Numerical Recipes' gammln);
    // |error| of Gamma below 2e-10 relative for x > 0. The shift to x - 1
    // replaces the usual division by x.
    static constexpr long double k[6] = {76.18009172947146L,   -86.50532032941677L,
                                         24.01409824083091L,   -1.231739572450155L,
                                         0.1208650973866179e-2L, -0.5395239384953e-5L};
    long double y = x - 1;
    long double t = y + 5.5L;
    t = (y + 0.5L) * std::log(t) - t;
    long double s = 1;
    for (long double kj : k) {
        y += 1;
        s += kj / y;
    }
    return std::log(2.5066282746310005L * s) + t;
}

long double gammaSeries(long double x, long double a) {
    // Only x = 0 itself gives 0: near 0, P(a, x) behaves like x^a / Gamma(a+1),
    // which for the shape 1/2 of the normal distribution is still 2.5e-6 at
    // x = 5e-12 (the normal Cdf within 3e-6 of its centre).
    if (x == 0) return 0;
    long double ap = a;
    long double del = 1 / a;
    long double sum = del;
    IterationCap cap(maxSeriesTerms);
    for (;;) {
        ap += 1;
        del = del * x / ap;
        sum += del;
        if (std::fabs(del) < std::fabs(sum) * convergenceTolerance) break;
        if (!std::isfinite(sum)) raiseMathFault();
        cap.step();
    }
    return sum * std::exp(a * std::log(x) - x - logGamma(a));
}

long double gammaFraction(long double x, long double a) {
    long double a0 = 1, a1 = x, b0 = 0, b1 = 1, fac = 1, g = 0, gold = 1;
    IterationCap cap(maxFractionSteps);
    for (long n = 1;; ++n) {
        const long double ana = n - a;
        a0 = (a1 + a0 * ana) * fac;
        b0 = (b1 + b0 * ana) * fac;
        const long double anf = n * fac;
        a1 = x * a0 + anf * a1;
        b1 = x * b0 + anf * b1;
        if (a1 != 0) {
            gold = g;
            fac = 1 / a1;
            g = b1 * fac;
        }
        const long double change = std::fabs((g - gold) / g);
        if (change < convergenceTolerance) break;
        if (!std::isfinite(change)) raiseMathFault();
        cap.step();
    }
    return g * std::exp(a * std::log(x) - x - logGamma(a));
}

long double incompleteGamma(long double x, long double a) {
    checkArgument(1302, x, 0);
    require(x <= largestMagnitude, 1361);
    checkArgument(1301, a, 0);
    require(a <= largestMagnitude, 1361);
    if (x < a + 1) return gammaSeries(x, a);
    return 1 - gammaFraction(x, a);
}

long double betaFraction(long double x, long double a, long double b) {
    const long double qab = a + b, qap = a + 1, qam = a - 1;
    long double am = 1, bm = 1, az = 1;
    long double bz = 1 - qab * x / qap;
    IterationCap cap(maxFractionSteps);
    for (long m = 1;; ++m) {
        const long double tem = 2.0L * m;
        long double d = m * (b - m) * x / ((qam + tem) * (a + tem));
        const long double ap = az + d * am;
        const long double bp = bz + d * bm;
        d = -(a + m) * (qab + m) * x / ((qap + tem) * (a + tem));
        const long double app = ap + d * az;
        const long double bpp = bp + d * bz;
        const long double aold = az;
        am = ap / bpp;
        bm = bp / bpp;
        az = app / bpp;
        bz = 1;
        if (std::fabs(az - aold) < convergenceTolerance * std::fabs(az)) break;
        if (!std::isfinite(az)) raiseMathFault();
        cap.step();
    }
    return az;
}

}  // namespace numeric

long double intPow(long double base, std::int32_t exponent) {
    return checked([&] { return numeric::intPow(base, exponent); });
}

long double realPow(long double base, long double exponent) {
    return checked([&] { return numeric::realPow(base, exponent); });
}

long double logGamma(long double x) {
    return checked([&] { return numeric::logGamma(x); });
}

long double gammaSeries(long double x, long double a) {
    return checked([&] { return numeric::gammaSeries(x, a); });
}

long double gammaFraction(long double x, long double a) {
    return checked([&] { return numeric::gammaFraction(x, a); });
}

long double incompleteGamma(long double x, long double a) {
    return checked([&] { return numeric::incompleteGamma(x, a); });
}

long double betaFraction(long double x, long double a, long double b) {
    return checked([&] { return numeric::betaFraction(x, a, b); });
}

long double incompleteBeta(long double x, long double a, long double b) {
    if (!(x > 0)) return 0;
    if (x >= 1) return 1;
    // Any fault from here on gives 1, as the function's contract says; the
    // scope also keeps such a fault from reaching the caller's flags.
    FloatingPointScope scope;
    try {
        const long double bt = std::exp(numeric::logGamma(a + b) + a * std::log(x) +
                                        b * std::log(1 - x) - numeric::logGamma(a) -
                                        numeric::logGamma(b));
        // A fault here would feed the fraction non-finite values.
        if (scope.faulted(bt)) return 1;
        long double result;
        if (x < (a + 1) / (a + b + 2)) {
            result = bt * numeric::betaFraction(x, a, b) / a;
        } else {
            result = 1 - bt * numeric::betaFraction(1 - x, b, a) / b;
        }
        if (scope.faulted(result)) return 1;
        return result;
    } catch (const MathError&) {
        return 1;
    }
}

long double randomUniform() {
    // L'Ecuyer (1988), combined multiplicative congruential generator with
    // Schrage's decomposition: every product fits in 32 signed bits.
    std::int32_t k = g_s1 / 53668;
    g_s1 = 40014 * (g_s1 - k * 53668) - 12211 * k;
    if (g_s1 < 0) g_s1 += 2147483563;
    k = g_s2 / 52774;
    g_s2 = 40692 * (g_s2 - k * 52774) - 3791 * k;
    if (g_s2 < 0) g_s2 += 2147483399;
    std::int32_t z = g_s1 - g_s2;
    if (z < 1) z += 2147483562;
    return z * 4.656613e-10L;
}

void resetRandomUniform() {
    g_s1 = seed1;
    g_s2 = seed2;
}
