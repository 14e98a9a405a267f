#include "distrib/ExtendedMath.h"

#include <limits>

namespace portable {

namespace {

constexpr long double ln2 = 0.6931471805599453094172321214581765680755L;
// ln 2 as a part with 31 significant bits, whose products with any exponent
// are exact, and the rest.
constexpr long double ln2High = 0.69314718036912381649017333984375L;
constexpr long double ln2Low = 1.9082149292705878161442656807550013436e-10L;
constexpr long double rootPi = 1.7724538509055160272981674833411451828L;
// Where a series' term falls below this share of its sum, the rest is below
// the rounding of either long double (2^-113 is 9.6e-35).
constexpr long double seriesTolerance = 1e-36L;
// From here erfc(x) is below 1e-296 and its continued fraction converges in
// a few dozen steps; below it the C library's erfc is a normal double.
constexpr long double erfcFractionFrom = 26;
constexpr int erfcFractionSteps = 120;

// 2 atanh(s) = ln((1 + s) / (1 - s)) by its series, for |s| <= 0.18.
long double twiceAtanh(long double s) {
    const long double s2 = s * s;
    long double power = s, sum = s;
    for (int k = 3;; k += 2) {
        power *= s2;
        const long double term = power / k;
        sum += term;
        if (std::fabs(term) <= seriesTolerance * std::fabs(sum)) break;
    }
    return 2 * sum;
}

}  // namespace

long double extendedLdexp(long double x, int exponent) {
    // WebAssembly's ldexpl gives 0 below a double's range: powers of two are
    // multiplied in, each exact.
    constexpr long double up = 0x1p1000L, down = 0x1p-1000L;
    for (; exponent > 1000; exponent -= 1000) x *= up;
    for (; exponent < -1000; exponent += 1000) x *= down;
    return x * static_cast<long double>(std::ldexp(1.0, exponent));
}

long double extendedExp(long double x) {
    if (std::isnan(x)) return x;
    if (x > 11357) return std::numeric_limits<long double>::infinity();
    if (x < -11500) return 0;
    // x = k ln 2 + r, |r| <= ln 2 / 2, and e^r by its Taylor series.
    const long double k = std::nearbyint(x / ln2);
    const long double r = (x - k * ln2High) - k * ln2Low;
    long double term = 1, sum = 1;
    for (int n = 1;; ++n) {
        term *= r / n;
        sum += term;
        if (std::fabs(term) <= seriesTolerance * sum) break;
    }
    return extendedLdexp(sum, static_cast<int>(k));
}

long double extendedLog(long double x) {
    if (std::isnan(x) || x < 0) return std::numeric_limits<long double>::quiet_NaN();
    if (x == 0) return -std::numeric_limits<long double>::infinity();
    if (std::isinf(x)) return x;
    // x = m 2^e with m in [sqrt(1/2), sqrt(2)); ln m = 2 atanh((m - 1)/(m + 1)).
    int e = 0;
    long double m = std::frexp(x, &e);
    if (m < 0.70710678118654752440084436210484903928L) {
        m *= 2;
        --e;
    }
    return (twiceAtanh((m - 1) / (m + 1)) + e * ln2Low) + e * ln2High;
}

long double extendedLog1p(long double x) {
    // ln(1 + x) = 2 atanh(x / (2 + x)), which keeps x's digits where 1 + x
    // would round them away.
    if (std::fabs(x) < 0.25L) return twiceAtanh(x / (2 + x));
    return extendedLog(1 + x);
}

long double extendedSqrt(long double x) {
    if (!(x > 0) || std::isinf(x)) return x == 0 || std::isinf(x) ? x : std::numeric_limits<long double>::quiet_NaN();
    // x = m 4^h, and two Newton steps from the double root of m, each of
    // which doubles its digits.
    int e = 0;
    long double m = std::frexp(x, &e);
    if (e % 2 != 0) {
        m *= 2;
        --e;
    }
    long double s = std::sqrt(static_cast<double>(m));
    s = (s + m / s) / 2;
    s = (s + m / s) / 2;
    return extendedLdexp(s, e / 2);
}

long double extendedErfc(long double x) {
    if (std::isnan(x)) return x;
    if (x < erfcFractionFrom) {
        if (x <= -erfcFractionFrom) return 2 - extendedErfc(-x);
        // The double nearest x, and a step of the derivative -2/sqrt(pi)
        // e^(-x^2) for the rest of x, which the conversion would drop (at
        // x = 26 that rest moves erfc 1e-13 relative).
        const double near = static_cast<double>(x);
        return std::erfc(near) - (x - near) * (2 / rootPi) * std::exp(-near * near);
    }
    // erfc(x) = e^(-x^2) / sqrt(pi) / (x + (1/2) / (x + 1 / (x + (3/2) / (x + ...)))),
    // evaluated from its far end; x^2 as the square of x's first 24 bits,
    // which is exact, and the rest, so that the exponent keeps its digits.
    long double f = x;
    for (int k = erfcFractionSteps; k >= 1; --k) f = x + (k / 2.0L) / f;
    const long double high = static_cast<float>(x);
    const long double rest = (x - high) * (x + high);
    return extendedExp(-high * high) * extendedExp(-rest) / (rootPi * f);
}

}  // namespace portable
