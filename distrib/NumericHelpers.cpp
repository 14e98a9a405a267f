#include "distrib/NumericHelpers.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <math.h>  // lgammal_r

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

// From this shape up the prefactors of the incomplete gamma and beta
// functions are formed from Stirling's series, by differences that keep
// their digits. Formed from logGamma's values they lose them to
// cancellation: the rounding of ln Gamma(a) alone is about a ln a times
// 1e-19, 4e-9 at a = 1e9 (the tail of Student's t with 2^31 - 2 degrees of
// freedom came out 1e-8 relative wrong). Below it that loss is under 1.5e-12
// and the prefactors keep their classical form.
// In double (the page's core) the loss is a ln a times 1e-16, 1e-12 from
// shape 1e4, and Stirling's series takes over there (its next term,
// 1/(1260 z^5), is below 1e-23): shapes from 1e4 to 1e6 then keep the
// digits the extended core keeps.
#ifdef VARDOLEN_REAL_IS_DOUBLE
constexpr real largeShape = 1e4;
#else
constexpr real largeShape = 1e6L;
#endif

// incompleteGammaAccurate runs its series and fraction to this tolerance, not
// the library's 5e-12: the mixture it serves is otherwise exact to about
// 1e-18, and a limit's percentage deep in a tail (1e-352 %) multiplies the
// relative error of the non-centrality by some 1600.
#ifdef VARDOLEN_REAL_IS_DOUBLE
// In double (the page's build) the nearest a relative change can come to 0.
constexpr real accurateTolerance = 4e-16;
#else
constexpr real accurateTolerance = 1e-18L;
#endif

// ln Gamma(z) - ((z - 1/2) ln z - z + ln(2 pi) / 2), Stirling's series: for
// z >= largeShape the third term, 1/(1260 z^5), is below 1e-33.
real stirlingCorrection(real z) {
    const real r = 1 / z;
    return r / 12 - r * r * r / 360;
}

constexpr real lnTwoPi = 1.837877066409345483560659472811235_r;

// ln(x^a e^-x / Gamma(a)), the prefactor of P(a, x) and Q(a, x).
// The same by Stirling's series, for large shapes: a ln(x/a) + a - x + ln(a
// / 2 pi) / 2 - correction(a), with the first two as a (ln(1 + u) - u), u =
// (x - a)/a: both of order (x - a)^2 / a.
real stirlingGammaPrefixLog(real x, real a) {
    const real excess = x - a;
    return a * std::log1p(excess / a) - excess + (std::log(a) - lnTwoPi) / 2 - stirlingCorrection(a);
}

real gammaPrefixLog(real x, real a) {
    if (a < largeShape) return a * std::log(x) - x - numeric::logGamma(a);
    return stirlingGammaPrefixLog(x, a);
}

// From this shape accurateGammaPrefixLog takes Stirling's series. In the
// page's double the classical form's terms, a ln a against ln Gamma(a) (6.5e6
// at a = 5e5, rounded to 7e-10), cancel and leave their rounding in every
// weight of the non-central t's mixture: its limits' percentages deep in a
// tail printed another tenth digit in one row in a hundred (N = 10^6, z =
// -40). The series, whose third term is below 1e-18 from shape 1e3, has no
// such cancellation.
#ifdef VARDOLEN_REAL_IS_DOUBLE
constexpr real accurateStirlingShape = 1e3;
#else
constexpr real accurateStirlingShape = largeShape;
#endif

// ln x and ln y as the prefactor of I_x(a, b) takes them: from shape 1e6
// each from the argument that holds its digits, ln x near 0 as ln(1 - y)
// from y, and ln y likewise (with b = 1e9, ln y is multiplied by 1e9).
struct BetaLogs {
    real lnX, lnY;
};

// ln x, with 1 - x = y (and ln y with the two exchanged).
real betaLog(real x, real y, real a, real b) {
    if (std::max(a, b) < largeShape) return std::log(x);
    return x < 0.5_r ? std::log(x) : std::log1p(-y);
}

BetaLogs betaLogs(real x, real y, real a, real b) { return {betaLog(x, y, a, b), betaLog(y, x, a, b)}; }

// ln(x^a y^b / B(a, b)) with y = 1 - x, the prefactor of I_x(a, b), from the
// logarithms betaLogs gives.
real betaPrefixLogOf(real x, real y, BetaLogs logs, real a, real b) {
    const real big = std::max(a, b), small = std::min(a, b);
    const real lnX = logs.lnX, lnY = logs.lnY;
    if (big < largeShape) {
        return numeric::logGamma(a + b) + a * lnX + b * lnY - numeric::logGamma(a) - numeric::logGamma(b);
    }
    if (small >= largeShape) {
        // a ln(x / x0) + b ln(y / y0), x0 = a / (a + b), y0 = b / (a + b),
        // with x (a + b) - a = x b - y a = -(y (a + b) - b), and Stirling's
        // series for the three gamma functions.
        const real e = x * b - y * a;
        return a * std::log1p(e / a) + b * std::log1p(-e / b) + (std::log(a * b / (a + b)) - lnTwoPi) / 2 +
               stirlingCorrection(a + b) - stirlingCorrection(a) - stirlingCorrection(b);
    }
    // ln Gamma(big + small) - ln Gamma(big) = (big - 1/2) ln(1 + small/big)
    // + small ln(big + small) - small + corrections; the second joins the
    // small shape's own logarithm, small ln(x (a + b)) or small ln(y (a + b)).
    const real lnSmallSide = (a <= b ? lnX : lnY) + std::log(a + b);
    const real lnBigSide = a <= b ? lnY : lnX;
    return (big - 0.5_r) * std::log1p(small / big) + small * lnSmallSide - small + big * lnBigSide +
           stirlingCorrection(big + small) - stirlingCorrection(big) - accurateLogGamma(small);
}

real betaPrefixLog(real x, real y, real a, real b) { return betaPrefixLogOf(x, y, betaLogs(x, y, a, b), a, b); }

}  // namespace

bool sameValue(real a, real b) { return std::fabs(a - b) < convergenceTolerance; }

bool isWhole(real x) {
    if (!(std::fabs(x) < largestMagnitude)) return false;
    return sameValue(x, std::nearbyint(x));
}

bool require(bool condition, int identifier) {
    if (!condition) throw ArgumentError(identifier);
    return true;
}

bool checkArgument(int identifier, real value, real bound) {
    bool passes = true;
    using namespace argumentRule;
    switch (identifier) {
    case firstAbove:
    case secondAbove:
    case thirdAbove: passes = value > bound; break;
    case atLeast:
    case secondAtLeast:
    case thirdAtLeast: passes = value >= bound; break;
    case parameterBelow:
    case secondBelow:
    case thirdBelow: passes = value < bound; break;
    case probabilityAtMost: passes = value <= bound; break;
    default: break;  // the other rules are no relation
    }
    if (!passes) throw ArgumentError(identifier, bound);
    return true;
}

std::int32_t floorToInteger(real x) {
    // Outside the 32-bit range the conversion has no result.
    if (!(x >= -2147483648.0_r && x < 2147483648.0_r)) {
        throw MathError(MathError::Kind::InvalidOperation);
    }
    const real whole = std::trunc(x);
    auto t = static_cast<std::int64_t>(whole);
    if (x - whole < 0) --t;
    if (t < std::numeric_limits<std::int32_t>::min()) throw MathError(MathError::Kind::InvalidOperation);
    return static_cast<std::int32_t>(t);
}

namespace numeric {

namespace {

// The sum of gammaSeries without its prefactor (x > 0), to the tolerance
// given, relative to the sum: the classical test stops at the first term
// below it. With boundedTail it stops when what the terms still to come add
// is below it, bounded by the geometric series of ratio x / (a + n + 1):
// near x = a the terms fall slowly, and for large shapes the classical test
// leaves a tail thousands of times the last term (3.9e-8 of P(2.1e9,
// 2.09995e9)).
real gammaSeriesSum(real x, real a, real tolerance, bool boundedTail) {
    real ap = a;
    real del = 1 / a;
    real sum = del;
    IterationCap cap(maxSeriesTerms);
    for (;;) {
        ap += 1;
        del = del * x / ap;
        sum += del;
        if (!boundedTail) {
            if (std::fabs(del) < std::fabs(sum) * tolerance) break;
        } else if (ap + 1 > x && del * x < std::fabs(sum) * tolerance * (ap + 1 - x)) {
            break;
        }
        if (!std::isfinite(sum)) raiseMathFault();
        cap.step();
    }
    return sum;
}

// The fraction of gammaFraction without its prefactor, to the tolerance
// given (a relative change of a convergent).
real gammaFractionValue(real x, real a, real tolerance = convergenceTolerance) {
    real a0 = 1, a1 = x, b0 = 0, b1 = 1, fac = 1, g = 0, gold = 1;
    IterationCap cap(maxFractionSteps);
    for (long n = 1;; ++n) {
        const real ana = n - a;
        a0 = (a1 + a0 * ana) * fac;
        b0 = (b1 + b0 * ana) * fac;
        const real anf = n * fac;
        a1 = x * a0 + anf * a1;
        b1 = x * b0 + anf * b1;
        if (a1 != 0) {
            gold = g;
            fac = 1 / a1;
            g = b1 * fac;
        }
        const real change = std::fabs((g - gold) / g);
        if (change < tolerance) break;
        if (!std::isfinite(change)) raiseMathFault();
        cap.step();
    }
    return g;
}

}  // namespace

real intPow(real base, std::int32_t exponent) {
    // Powering by repeated squaring; the magnitude is taken unsigned so that
    // -2147483648 works.
    std::uint32_t m = exponent < 0 ? 0u - static_cast<std::uint32_t>(exponent) : static_cast<std::uint32_t>(exponent);
    real r = 1;
    if (m == 0) return 1;
    real p = base;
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

real realPow(real base, real exponent) {
    if (exponent == 0) return 1;
    if (base == 0 && exponent > 0) return 0;
    if (std::trunc(exponent) == exponent && std::fabs(exponent) <= largestMagnitude) {
        return intPow(base, static_cast<std::int32_t>(exponent));
    }
    return std::exp(exponent * std::log(base));
}

namespace {

// Lanczos-type series with six coefficients (Numerical Recipes' gammln);
// |error| of Gamma below 2e-10 relative for x > 0. The shift to x - 1
// replaces the usual division by x. In either real, with its logarithm.
template <class T, class Log>
T lanczosLogGamma(T x, Log log) {
    static constexpr T k[6] = {T(76.18009172947146L),  T(-86.50532032941677L),    T(24.01409824083091L),
                               T(-1.231739572450155L), T(0.1208650973866179e-2L), T(-0.5395239384953e-5L)};
    T y = x - 1;
    T t = y + T(5.5L);
    t = (y + T(0.5L)) * log(t) - t;
    T s = 1;
    for (T kj : k) {
        y += 1;
        s += kj / y;
    }
    return log(T(2.5066282746310005L) * s) + t;
}

}  // namespace

real logGamma(real x) {
    return lanczosLogGamma<real>(x, [](real v) { return std::log(v); });
}

// P(a, x) by its power series (Abramowitz and Stegun 6.5.29),
//
//   P(a, x) = x^a e^-x / Gamma(a + 1) (1 + x/(a+1) + x^2/((a+1)(a+2)) + ...),
//
// for x < a + 1, where the terms fall at least as fast as x/(a + n). Summed
// until a term is below 5e-12 of the sum, which leaves the tail below about
// 5e-12 relative; the prefactor from logGamma (error up to 2e-10 relative,
// 7e-11 measured for shapes up to 100) or, from shape 1e6, from Stirling's
// series. Weak region: near x = a + 1 for large a it needs about
// sqrt(2 a ln(1/5e-12)) terms (3e5 at a = 2^31); the cap only stops a loop
// fed with a NaN. Relies on logGamma.
real gammaSeries(real x, real a) {
    // Only x = 0 itself gives 0: near 0, P(a, x) behaves like x^a / Gamma(a+1),
    // which for the shape 1/2 of the normal distribution is still 2.5e-6 at
    // x = 5e-12 (the normal Cdf within 3e-6 of its centre).
    if (x == 0) return 0;
    return gammaSeriesSum(x, a, convergenceTolerance, a >= largeShape) * std::exp(gammaPrefixLog(x, a));
}

// Q(a, x) = 1 - P(a, x) by Legendre's continued fraction (Abramowitz and
// Stegun 6.5.31),
//
//   Q(a, x) = x^a e^-x / Gamma(a) (1/(x + (1-a)/(1 + 1/(x + (2-a)/(1 + ...))))),
//
// evaluated by the forward three-term recurrence of its convergents' numerators
// and denominators, rescaled every step by the last numerator so that
// neither overflows (Numerical Recipes' first-edition gcf; not Lentz's
// method, which works on ratios instead). For x >= a + 1 it converges in
// O(sqrt(a)) steps; stopped when a convergent changes by less than 5e-12
// relative, with an error of about that size, times the prefactor's as in
// gammaSeries. Weak region: below x = a + 1, where incompleteGamma never
// calls it, convergence slows. Relies on logGamma.
real gammaFraction(real x, real a) { return gammaFractionValue(x, a) * std::exp(gammaPrefixLog(x, a)); }

real incompleteGamma(real x, real a) {
    checkArgument(argumentRule::atLeast, x, 0);
    require(x <= largestMagnitude, argumentRule::gammaArgumentTooLarge);
    checkArgument(argumentRule::firstAbove, a, 0);
    require(a <= largestMagnitude, argumentRule::gammaArgumentTooLarge);
    if (x < a + 1) return gammaSeries(x, a);
    return 1 - gammaFraction(x, a);
}

real incompleteGammaComplement(real x, real a) {
    checkArgument(argumentRule::atLeast, x, 0);
    require(x <= largestMagnitude, argumentRule::gammaArgumentTooLarge);
    checkArgument(argumentRule::firstAbove, a, 0);
    require(a <= largestMagnitude, argumentRule::gammaArgumentTooLarge);
    if (x < a + 1) return 1 - gammaSeries(x, a);
    return gammaFraction(x, a);
}

real accurateGammaPrefixLog(real x, real a) {
    if (a < accurateStirlingShape) return a * std::log(x) - x - accurateLogGamma(a);
    return stirlingGammaPrefixLog(x, a);
}

real incompleteGammaAccurate(real x, real a, bool upper) {
    checkArgument(argumentRule::atLeast, x, 0);
    require(x <= largestMagnitude, argumentRule::gammaArgumentTooLarge);
    checkArgument(argumentRule::firstAbove, a, 0);
    require(a <= largestMagnitude, argumentRule::gammaArgumentTooLarge);
    if (x == 0) return upper ? 1 : 0;
    const real prefix = std::exp(accurateGammaPrefixLog(x, a));
    if (x < a + 1) {
        const real p = gammaSeriesSum(x, a, accurateTolerance, true) * prefix;
        return upper ? 1 - p : p;
    }
    const real q = gammaFractionValue(x, a, accurateTolerance) * prefix;
    return upper ? q : 1 - q;
}

// The continued fraction of the incomplete beta function (Abramowitz and
// Stegun 26.5.8),
//
//   I_x(a, b) = x^a (1-x)^b / (a B(a, b)) (1/(1 + d1/(1 + d2/(1 + ...)))),
//   d(2m+1) = -(a+m)(a+b+m) x / ((a+2m)(a+2m+1)),  d(2m) = m(b-m) x / ((a+2m-1)(a+2m)),
//
// returning the bracketed fraction; an even and an odd step are taken
// together by the rescaled forward recurrence of Numerical Recipes'
// first-edition betacf. It converges fast for x < (a+1)/(a+b+2), in
// O(sqrt(max(a, b))) steps, and is stopped when it changes by less than
// 5e-12 relative. Weak region: beyond that point it converges slowly or not
// at all, and incompleteBeta mirrors such arguments. Shapes above about
// 1e13 need more steps than the cap allows (a = b = 1e15 near x = 1/2), and
// then it raises MathError NoConvergence.
template <class T>
T betaFractionIn(T x, T a, T b) {
    const T qab = a + b, qap = a + 1, qam = a - 1;
    T am = 1, bm = 1, az = 1;
    T bz = 1 - qab * x / qap;
    IterationCap cap(maxFractionSteps);
    for (long m = 1;; ++m) {
        const T tem = T(2) * m;
        T d = m * (b - m) * x / ((qam + tem) * (a + tem));
        const T ap = az + d * am;
        const T bp = bz + d * bm;
        d = -(a + m) * (qab + m) * x / ((qap + tem) * (a + tem));
        const T app = ap + d * az;
        const T bpp = bp + d * bz;
        const T aold = az;
        am = ap / bpp;
        bm = bp / bpp;
        az = app / bpp;
        bz = 1;
        if (std::fabs(az - aold) < static_cast<T>(convergenceTolerance) * std::fabs(az)) break;
        if (!std::isfinite(az)) raiseMathFault();
        cap.step();
    }
    return az;
}

real betaFraction(real x, real a, real b) { return betaFractionIn<real>(x, a, b); }

// In double (the page's core) the fraction at large shapes with x near 1
// moves with x's rounding times the shapes (a double's x = 1 - 1e-9 at a =
// 5e8 left the Student t tail 2e-8 relative wrong, where the extended core
// keeps 5e-11), and its own rounding over O(sqrt(max(a, b))) steps grows. From
// shape 1e5 the page runs it in its long double instead, from x formed as 1 -
// y there: WebAssembly's long double arithmetic is software, slow but exact
// to 1e-34, and the fraction needs no library function. Only control samples
// of some 200 000 and more meet it. On the host this is betaFraction.
#ifdef VARDOLEN_REAL_IS_DOUBLE
constexpr real wideFractionShape = 1e5;
#endif

real betaFraction(real x, real y, real a, real b) {
#ifdef VARDOLEN_REAL_IS_DOUBLE
    if (std::max(a, b) >= wideFractionShape) {
        const long double wideX = x < 0.5 ? static_cast<long double>(x) : 1 - static_cast<long double>(y);
        return static_cast<real>(betaFractionIn<long double>(wideX, a, b));
    }
#else
    static_cast<void>(y);
#endif
    return betaFractionIn<real>(x, a, b);
}

}  // namespace numeric

real intPow(real base, std::int32_t exponent) {
    return checked([&] { return numeric::intPow(base, exponent); });
}

real realPow(real base, real exponent) {
    return checked([&] { return numeric::realPow(base, exponent); });
}

real logGamma(real x) {
    return checked([&] { return numeric::logGamma(x); });
}

real gammaSeries(real x, real a) {
    return checked([&] { return numeric::gammaSeries(x, a); });
}

real gammaFraction(real x, real a) {
    return checked([&] { return numeric::gammaFraction(x, a); });
}

real incompleteGamma(real x, real a) {
    return checked([&] { return numeric::incompleteGamma(x, a); });
}

real incompleteGammaComplement(real x, real a) {
    return checked([&] { return numeric::incompleteGammaComplement(x, a); });
}

real incompleteGammaAccurate(real x, real a, bool upper) {
    return checked([&] { return numeric::incompleteGammaAccurate(x, a, upper); });
}

real accurateLogGamma(real x) {
    int sign = 0;
    return static_cast<real>(::lgammal_r(x, &sign));
}

real betaFraction(real x, real a, real b) {
    return checked([&] { return numeric::betaFraction(x, a, b); });
}

namespace {

// I_x(a, b) = x^a y^b / (a B(a, b)) times betaFraction(x, a, b) below the
// switch x < (a+1)/(a+b+2), else 1 - I_y(b, a) by the same fraction in y,
// where it converges fast (Numerical Recipes' betai), with y = 1 - x and
// lnPrefix() the logarithm of the prefactor. Accuracy: the fraction's 5e-12
// relative, and the prefactor's: from logGamma (up to 2e-10, 7e-11
// measured for shapes up to 100) below shape 1e6, from Stirling's series
// above, where each logarithm is taken from the one of x and y that holds
// its digits. Weak region: the mirrored branch is one less a fraction, so an
// I near 1 carries only absolute accuracy; callers wanting a small upper
// tail ask for I_y(b, a) themselves.
template <class Prefix>
real incompleteBetaBy(real x, real y, real a, real b, Prefix&& lnPrefix) {
    if (!(x > 0)) return 0;
    if (!(y > 0)) return 1;
    // A floating-point fault from here on gives 1, as the function's contract
    // says; the scope also keeps such a fault from reaching the caller's
    // flags. A fraction that does not converge is no such fault: an
    // unconverged value is no answer, and its MathError goes on to the
    // caller.
    FloatingPointScope scope;
    try {
        const real bt = std::exp(lnPrefix());
        // A fault here would feed the fraction non-finite values.
        if (scope.faulted(bt)) return 1;
        real result;
        if (x < (a + 1) / (a + b + 2)) {
            result = bt * numeric::betaFraction(x, y, a, b) / a;
        } else {
            result = 1 - bt * numeric::betaFraction(y, x, b, a) / b;
        }
        if (scope.faulted(result)) return 1;
        return result;
    } catch (const MathError& e) {
        if (e.kind() == MathError::Kind::NoConvergence) throw;
        return 1;
    }
}

}  // namespace

real incompleteBeta(real x, real a, real b) {
    if (!(x > 0)) return 0;
    if (x >= 1) return 1;
    return incompleteBeta(x, 1 - x, a, b);
}

real incompleteBeta(real x, real y, real a, real b) {
    return incompleteBetaBy(x, y, a, b, [&] { return betaPrefixLog(x, y, a, b); });
}

real incompleteBetaWithPrefix(real x, real y, real a, real b, real lnPrefix) {
    return incompleteBetaBy(x, y, a, b, [&] { return lnPrefix; });
}

real logIncompleteBeta(real x, real y, real a, real b, real lnX) {
    if (!(x < (a + 1) / (a + b + 2)) || !(y > 0) || (x == 0 && std::isnan(lnX))) {
        return checked([&] { return std::log(incompleteBeta(x, y, a, b)); });
    }
    return checked([&] {
        const BetaLogs logs{std::isnan(lnX) ? betaLog(x, y, a, b) : lnX, betaLog(y, x, a, b)};
        return betaPrefixLogOf(x, y, logs, a, b) + std::log(numeric::betaFraction(x, y, a, b) / a);
    });
}

namespace portable {

long double expByParts(long double v) {
    if (!(v == v)) return v;
    // ln 2's leading part has 32 bits, so that k times it is exact for any
    // k a long double's exponent reaches.
    constexpr long double ln2High = 0.69314718036912381649017333984375L;  // 2977044471 / 2^32
    constexpr long double ln2Low = 1.908214929270587816144266e-10L;
    constexpr long double ln2 = 0.693147180559945309417232121458176568L;
    const long double k = std::nearbyint(std::clamp(v / ln2, -20000.0L, 20000.0L));
    const long double r = (v - k * ln2High) - k * ln2Low;
    return std::ldexp(static_cast<long double>(std::exp(static_cast<double>(r))), static_cast<int>(k));
}

long double logByParts(long double v) {
    if (!(v > 0) || std::isinf(v)) return std::log(static_cast<double>(v));
    // v = m 2^e with m in [sqrt(1/2), sqrt(2)), ln m = 2 atanh(s), s = (m -
    // 1)/(m + 1), |s| <= 0.172, by its series to the long double's rounding.
    constexpr long double ln2High = 0.69314718036912381649017333984375L;
    constexpr long double ln2Low = 1.908214929270587816144266e-10L;
    int e = 0;
    long double m = std::frexp(v, &e);
    if (m < 0.70710678118654752440084436210484903928L) {
        m *= 2;
        --e;
    }
    const long double s = (m - 1) / (m + 1), s2 = s * s;
    long double power = s, sum = s;
    for (int k = 3; k < 80; k += 2) {
        power *= s2;
        const long double term = power / k;
        sum += term;
        if (std::fabs(term) <= 1e-36L * std::fabs(sum)) break;
    }
    return (2 * sum + e * ln2Low) + e * ln2High;
}

long double erfcByParts(long double u) {
    constexpr long double doubleRangeEnd = 26;
    if (!(u >= doubleRangeEnd)) return std::erfc(static_cast<double>(u));
    // e^(u^2) erfc(u) = 1/(u sqrt(pi)) sum_k (-1)^k (2k - 1)!! / (2u^2)^k; the
    // terms fall at least as (2k - 1)/1352 here.
    const double w = static_cast<double>(u);
    const double ratio = 1 / (2 * w * w);
    double sum = 1, term = 1;
    for (int k = 1; k < 60 && std::fabs(term) > 1e-17; ++k) {
        term *= -(2 * k - 1) * ratio;
        sum += term;
    }
    const double scaled = sum / (w * 1.7724538509055160273);  // sqrt(pi)
    return expByParts(-u * u) * scaled;
}

}  // namespace portable

long double expWide(long double v) {
#ifdef VARDOLEN_REAL_IS_DOUBLE
    return portable::expByParts(v);
#else
    return std::exp(v);
#endif
}

long double erfcWide(long double u) {
#ifdef VARDOLEN_REAL_IS_DOUBLE
    return portable::erfcByParts(u);
#else
    return std::erfc(u);
#endif
}

long double logWide(long double v) {
#ifdef VARDOLEN_REAL_IS_DOUBLE
    return portable::logByParts(v);
#else
    return std::log(v);
#endif
}

long double incompleteBetaWide(long double x, long double y, long double a, long double b) {
    if (!(x > 0)) return 0;
    if (!(y > 0)) return 1;
    if (!(std::max(a, b) < 1e6L))
        return incompleteBeta(static_cast<real>(x), static_cast<real>(y), static_cast<real>(a), static_cast<real>(b));
    const auto lnGamma = [](long double v) { return numeric::lanczosLogGamma<long double>(v, logWide); };
    const long double lnPrefix = lnGamma(a + b) + a * logWide(x) + b * logWide(y) - lnGamma(a) - lnGamma(b);
    const long double bt = expWide(lnPrefix);
    const long double result = x < (a + 1) / (a + b + 2) ? bt * numeric::betaFractionIn<long double>(x, a, b) / a
                                                         : 1 - bt * numeric::betaFractionIn<long double>(y, b, a) / b;
    // A fault gives what the core's own form gives.
    if (!std::isfinite(result)) {
        return incompleteBeta(static_cast<real>(x), static_cast<real>(y), static_cast<real>(a), static_cast<real>(b));
    }
    return result;
}

real randomUniform() {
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
    return z * 4.656613e-10_r;
}

void resetRandomUniform() {
    g_s1 = seed1;
    g_s2 = seed2;
}
