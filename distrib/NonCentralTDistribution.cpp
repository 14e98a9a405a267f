#include "distrib/NonCentralTDistribution.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

#include "distrib/FloatingPoint.h"
#include "distrib/GaussLegendre.h"
#include "distrib/NumericHelpers.h"

// Cdf and Density: the series of Lenth's algorithm AS 243 (Applied Statistics
// 38, 1989), for delta >= 0 after reflecting on the sign of delta:
//
//   F(t) = Phi(-d) + 1/2 sum_j [ s p_j I_y(j+1/2, h) + (d/sqrt 2) q_j I_y(j+1, h) ]
//
// with lambda = d^2/2, h = nu/2, y = t^2/(t^2+nu), s the sign of t, Poisson
// weights p_j = e^-lambda lambda^j / j! and q_j = e^-lambda lambda^j /
// Gamma(j+3/2). The sum starts at the mode of the weights, goes back a fixed
// 8 sqrt(lambda) terms, then forward until the remaining weight times the
// beta function falls below 2.5e-12. Each term comes from the previous one by
// recurrences; the incomplete beta function is evaluated twice per call, the
// incomplete gamma function once, log-gamma only for the start terms (each
// value once, shared by the weights, the betas' prefactors and their steps;
// what depends on nu alone is worked out when nu changes). Accuracy against
// 30-digit values: Cdf better than 1e-9 absolute for |delta| up to the
// series limit (the floor is the 2e-10 error of logGamma, which also leaves
// the weights' sum near 1 + 2e-11). The density's forward pass stops on an
// absolute bound (5e-12), its terms cancel where t and delta have opposite
// signs, and its relative error grows with lambda, so below 1e-3, and for
// delta above 100, it is taken from a quadrature instead
// (quadratureDensity); within 1e-7 relative on the reference grid.
//
// The upper tail Q = 1 - F, wherever F is within 1e-3 of 1, is summed as a
// series of its own (see series), with terms none of which is negative: far
// in the right tail it keeps its relative accuracy (1e-10, logGamma's floor)
// where 1 - F keeps none. F for delta < 0 is such an upper tail.
//
// Start terms such as Gamma(k+1/2+h) / (Gamma(k+3/2) Gamma(h)) y^(k+1/2)
// (1-y)^h have factors that overflow extended reals for large samples (nu =
// 9999, delta = 300) although their product is small: they are summed as
// logarithms before the one exponential.
//
// Beyond |delta| = seriesDeltaLimit = 1000 the series gives way to integrals
// over the scaled chi variable W = sqrt(V/nu): the Cdf as the mixture
// E[Phi(t W - delta)] (mixture), the density as E[W phi(t W - delta)]
// (quadratureDensity). The mixture takes ln Gamma(nu/2) from the C library,
// not from logGamma: to about 1e-14 it carries a limit's non-centrality to
// ten significant digits, which the series, at logGamma's 1e-10, could not
// (no polish against Boost.Math follows beyond 1000, where its series grow
// slow: N = 10, d = 3000 printed z's lower limit 519.6522106 for
// 519.6522107). At the switch the two agree to logGamma's floor, so a root
// search finds no step to land on (an earlier closed form, Wilson-Hilferty
// for W, was 0.012 off at nu = 2 and moved a limit's non-centrality from
// 13780 to the switch itself). The limit also keeps the 32-bit indices of
// the series (lambda below 2^31) far from overflow.

namespace {

constexpr real ln2 = std::numbers::ln2_v<real>;
// Terms summed below the mode, in standard deviations of the Poisson weights.
constexpr real backwardSpread = 8;
// Forward pass stops when the remaining weight times I_y is below this.
constexpr real cdfForwardBound = 2.5e-12_r;
// Below this the series' density is recomputed by quadrature: the series is
// accurate to about 1e-10 absolute, not relative.
constexpr real seriesDensityFloor = 1e-3_r;
// Beyond this delta the density is always taken from the quadrature.
constexpr real seriesDensityDeltaLimit = 100;
// Past the mode the Poisson weights fall off within a few dozen standard
// deviations, sqrt(lambda) <= 710 here: the forward passes of the series
// need far fewer terms than this cap, and the density's quadrature far fewer
// than its own.
constexpr long maxForwardTerms = 10'000'000;
// Beyond F = 1 - farRightTail one less F would lose three digits and more:
// the upper tail is summed as such there. Both forms carry logGamma's error
// in the weights' sum (about 2e-11 relative), so they differ by that much
// where they meet; this far out no search for a limit (at 0.025 or 0.975)
// ends.
constexpr real farRightTail = 1e-3_r;
constexpr long maxQuadratureSteps = 100'000;

real normalCdf(real r) { return std::erfc(-r / std::numbers::sqrt2_v<real>) / 2; }

// Lower and start indices of the series: the mode of the Poisson weights,
// and 8 standard deviations below it, both at least 0.
struct SeriesRange {
    std::int32_t lo;
    std::int32_t k;
};

SeriesRange range(real lambda) {
    std::int32_t lo = floorToInteger(lambda - backwardSpread * std::sqrt(lambda));
    if (lo < 0) lo = 0;
    std::int32_t k = static_cast<std::int32_t>(std::nearbyint(lambda));
    if (k < lo) k = lo;
    return {lo, k};
}

// The beta-function argument y = t^2/(t^2 + nu) with its complement and
// logarithms taken from nu/(t^2 + nu) directly: for huge |t| and small nu, y
// rounds to 1 in extended precision while (1 - y)^h, with h = nu/2 near 0,
// is far from 0 (nu = 0.0019, t = 6e8: 1 - y = 5e-21, I_y(a, h) near 0.04).
struct BetaArgument {
    real y;
    real oneMinusY;
    real lnY;
    real ln1mY;
};

BetaArgument argumentOf(real t, real nu, real lnNu) {
    const real t2 = t * t;
    BetaArgument arg;
    arg.y = t2 / (t2 + nu);
    arg.oneMinusY = nu / (t2 + nu);
    // ln y from y itself where y is small: from 1 - y it has lost the digits
    // of y below 1e-19, and when y is below them (a score within 1e-10 SD
    // of the mean) 1 - y is 1 and its logarithm divides by zero.
    if (arg.y <= 0) {
        arg.lnY = 0;
    } else if (arg.y < 0.5_r) {
        arg.lnY = std::log(arg.y);
    } else {
        arg.lnY = std::log1p(-arg.oneMinusY);
    }
    arg.ln1mY = lnNu - std::log(t2 + nu);
    return arg;
}

}  // namespace

NonCentralTDistribution::NonCentralTDistribution(real nu, real delta) {
    parameterCount = 2;
    declareParameter(1, 0, largestMagnitude);
    declareParameter(2, -largestMagnitude, largestMagnitude);
    central_ = std::make_unique<StudentTDistribution>(nu);
    setParameters(nu, delta, 0);
}

NonCentralTDistribution::~NonCentralTDistribution() { central_.reset(); }

bool NonCentralTDistribution::setParameters(real p1, real p2, real p3) {
    const bool result = Distribution::setParameters(p1, p2, p3);
    delta_ = p2;
    // A search changes delta many times at one nu: what depends on nu alone
    // is worked out again only when nu changes.
    if (!(p1 == nu_)) {
        nu_ = p1;
        central_->setParameters(nu_, 0, 0);
        h_ = nu_ / 2;
        lnGammaH_ = numeric::logGamma(h_);
        lnNu_ = std::log(nu_);
    }
    return result;
}

real NonCentralTDistribution::cdf(real t) const { return cdfWithDerivatives(t, nullptr, nullptr); }

real NonCentralTDistribution::cdfAndSlope(real t, real& slope) const { return cdfWithDerivatives(t, &slope, nullptr); }

real NonCentralTDistribution::cdfAndDerivatives(real t, real& slope, real& curvature) const {
    return cdfWithDerivatives(t, &slope, &curvature);
}

real NonCentralTDistribution::cdfWithDerivatives(real t, real* slope, real* curvature) const {
    // Unknown (0): at delta = 0 and outside the support.
    if (slope != nullptr) *slope = 0;
    if (curvature != nullptr) *curvature = 0;
    if (sameValue(delta_, 0)) return central_->cdf(t);
    if (!inSupport(t)) return Distribution::cdf(t);
    return checked([&] {
        if (delta_ >= 0) return tail(t, delta_, false, slope, curvature);
        // F(t; delta) = Q(-t; -delta) for delta < 0, the upper tail of the
        // reflected distribution; its slope in -delta changes sign, its
        // curvature does not.
        const real q = upperOf(-t, -delta_, slope, curvature);
        if (slope != nullptr) *slope = -*slope;
        return q;
    });
}

real NonCentralTDistribution::upperTail(real t) const {
    // Student's t is symmetric about 0.
    if (sameValue(delta_, 0)) return central_->cdf(-t);
    if (t < supportLow) return 1;
    if (t >= supportHigh) return 0;
    return checked([&] {
        if (delta_ < 0) return tail(-t, -delta_, false, nullptr, nullptr);
        return upperOf(t, delta_, nullptr, nullptr);
    });
}

real NonCentralTDistribution::upperOf(real t, real d, real* slope, real* curvature) const {
    const real f = tail(t, d, false, slope, curvature);
    if (f <= 1 - farRightTail) {
        if (slope != nullptr) *slope = -*slope;
        if (curvature != nullptr) *curvature = -*curvature;
        return 1 - f;
    }
    return tail(t, d, true, slope, curvature);
}

real NonCentralTDistribution::tail(real t, real d, bool upper, real* slope, real* curvature) const {
    if (d > seriesDeltaLimit) {
        if (t > 0) return mixture(t, d, upper, slope, curvature);
        // At or below 0 the distribution function is Phi(-d) at most, below
        // the smallest extended real.
        if (slope != nullptr) *slope = 0;
        if (curvature != nullptr) *curvature = 0;
        return upper ? 1.0_r : 0.0_r;
    }
    return upper ? series<true>(t, d, slope, curvature) : series<false>(t, d, slope, curvature);
}

namespace {

// The series' start at the mode index k, in extended precision: the half
// weights p0 = p_k / 2 and q0 = (d/sqrt 2) q_k / 2, the betas I_y(k+1/2, h)
// and I_y(k+1, h) (bp0, bq0), their complements (cp0, cq0), and their steps
// to the next index (gp0, gq0).
struct SeriesStart {
    real lambda, h, y, sign;
    std::int32_t lo, k;
    real p0, q0, bp0, bq0, cp0, cq0, gp0, gq0;
};

// Sums over the series' terms T_j: S = sum T_j, J = sum j T_j, K = sum j^2
// T_j, for the p-terms and the q-terms; S with and without Q's weight sum
// (1 - s) p_j (whose derivatives add up to 0).
struct SeriesSums {
    real sp = 0, sq = 0;  // the value's sums
    real wp = 0, wq = 0;  // the derivatives' S
    real jp = 0, jq = 0;
    real kp = 0, kq = 0;
};

// Below this the loops' terms could leave a double's range: the series is
// then summed in the core's type throughout (extended on the host; in the
// page, whose core computes in double, such terms are lost, which moves no
// limit: a limit's Cdf is 0.025 or 0.975).
constexpr real doubleLoopFloor = 1e-280_r;

// Backward from the mode over 8 sqrt(lambda) indices, then forward until
// the remaining weight is negligible; each term from the last by
// recurrences. Real is the loops' arithmetic: double where every start term
// lies far inside its range (each step then rounds at 1e-16, some 1e-13
// over a thousand terms, far below the 2.5e-12 the series keeps), extended
// otherwise and for Q, which keeps relative accuracy where it is tiny. The
// x87's extended arithmetic was two thirds of the analysis's time.
template <bool upper, class Real>
SeriesSums sumSeries(const SeriesStart& start, long maxForwardTerms, real forwardBound) {
    const Real lambda = static_cast<Real>(start.lambda), h = static_cast<Real>(start.h);
    const Real y = static_cast<Real>(start.y), sign = static_cast<Real>(start.sign);
    const std::int32_t k = start.k, lo = start.lo;
    // F's terms are s p_j I_p + q_j I_q; Q's p_j ((1 - s) + s C_p) + q_j C_q,
    // with C = 1 - I.
    const Real offset = 1 - sign;
    Real sp = 0, sq = 0, wp = 0, wq = 0, jp = 0, jq = 0, kp = 0, kq = 0;
    const auto add = [&](std::int32_t j, Real p, Real q, Real b, Real bq, Real c, Real cq) {
        Real tp, tq, vp;
        if constexpr (upper) {
            tp = p * (offset + sign * c);
            tq = q * cq;
            vp = sign * p * c;
        } else {
            tp = sign * p * b;
            tq = q * bq;
            vp = tp;
        }
        sp += tp;
        sq += tq;
        wp += vp;
        wq += tq;
        const Real jr = static_cast<Real>(j);
        jp += jr * vp;
        jq += jr * tq;
        kp += jr * jr * vp;
        kq += jr * jr * tq;
    };
    const Real p0 = static_cast<Real>(start.p0), q0 = static_cast<Real>(start.q0);
    const Real bp0 = static_cast<Real>(start.bp0), bq0 = static_cast<Real>(start.bq0);
    const Real cp0 = static_cast<Real>(start.cp0), cq0 = static_cast<Real>(start.cq0);
    const Real gp0 = static_cast<Real>(start.gp0), gq0 = static_cast<Real>(start.gq0);
    add(k, p0, q0, bp0, bq0, cp0, cq0);
    Real r = Real(0.5) - p0;

    // Backward from the mode: weights and beta functions of lower indices.
    {
        // One division a term: divisions are several times slower than
        // multiplications.
        const Real invLambda = 1 / lambda;
        const Real invY = y > 0 ? 1 / y : 0;
        Real p = p0, q = q0, bp = bp0, bq = bq0, cp = cp0, cq = cq0, gp = gp0, gq = gq0;
        for (std::int32_t j = k - 1; j >= lo; --j) {
            p *= (j + 1) * invLambda;
            q *= (j + Real(1.5)) * invLambda;
            r -= p;
            if (y > 0) {
                const Real a = j + Real(0.5) + h, b = j + Real(1) + h;
                const Real common = invY / (a * b);
                gp *= (j + Real(1.5)) * b * common;
                gq *= (j + Real(2)) * a * common;
            }
            if constexpr (upper) {
                cp -= gp;
                cq -= gq;
            } else {
                bp += gp;
                bq += gq;
            }
            add(j, p, q, bp, bq, cp, cq);
        }
    }

    // Forward from the mode until the remaining weight is negligible.
    Real p = p0, q = q0, bp = bp0, bq = bq0, cp = cp0, cq = cq0, gp = gp0, gq = gq0;
    IterationCap cap(maxForwardTerms);
    for (std::int32_t j = k + 1;; ++j) {
        cap.step();
        const Real weights = lambda / (j * (j + Real(0.5)));
        p *= (j + Real(0.5)) * weights;
        q *= j * weights;
        r -= p;
        if constexpr (upper) {
            cp += gp;
            cq += gq;
        } else {
            bp -= gp;
            bq -= gq;
        }
        add(j, p, q, bp, bq, cp, cq);
        const Real betas = y / ((j + Real(0.5)) * (j + Real(1)));
        gp *= (j - Real(0.5) + h) * (j + Real(1)) * betas;
        gq *= (j + h) * (j + Real(0.5)) * betas;
        // r is one half minus the weights summed so far, and reaches zero
        // only if the weights sum to one; they do not quite: logGamma's 2e-10
        // error is in every weight, and for lambda in the millions the start
        // weight's exponent (near 1e9) loses 1e-11 to rounding. Where y is
        // close to 1 (nu = 2, delta = 1e3, t = 3e4) I_y then needs 10^9 terms
        // to decay before the bound is met. Past the mode the weights fall
        // faster than a geometric series of ratio lambda/(j+1), which bounds
        // what is left by p (j+1)/(j+1-lambda) whatever r says.
        // remaining = min(r, p (j+1) / (j+1-lambda)), compared without dividing.
        // F's later terms are at most the remaining weight times the next
        // I_y. Q's are at most twice the remaining weight (1 + I_y where s =
        // -1), and its bound is relative: r, which logGamma's error leaves
        // near 1e-11 of the sum at best, cannot tell a remaining weight below
        // that, and only the geometric bound can (here j + 1 > lambda, the
        // forward pass starting above the mode).
        if constexpr (upper) {
            // Relative to the sum, but not below the smallest normal value:
            // a tail that is 0 in extended precision (every complementary
            // beta underflowed) would otherwise never end.
            const Real gap = j + 1 - lambda;
            const Real scale = std::clamp(sp + sq, std::numeric_limits<Real>::min(), Real(1));
            if (2 * p * (j + 1) <= forwardBound * scale * gap) break;
        } else {
            const Real beta = bp - gp;
            if (j + 1 > lambda) {
                const Real gap = j + 1 - lambda;
                if (std::min(r * gap, p * (j + 1)) * beta < forwardBound * gap) break;
            } else if (r * beta < forwardBound) {
                break;
            }
        }
        if (!std::isfinite(sp + sq)) raiseMathFault();
    }
    return {sp, sq, wp, wq, jp, jq, kp, kq};
}

}  // namespace

// The distribution function F, or with upper its upper tail Q = 1 - F, by
// the series, for d >= 0. Q's terms follow from F's with the identity
// Phi(-d) + 1/2 sum_j (p_j + (d/sqrt 2) q_j) = 1:
//
//   Q(t) = 1/2 sum_j [ p_j (1 - s I_y(j+1/2, h)) + (d/sqrt 2) q_j (1 - I_y(j+1, h)) ],
//
// a sum of terms none of which is negative, where 1 - I_y(a, h) = I_{1-y}(h,
// a) is carried by the same recurrences (it grows by the step by which I_y
// falls) from a start computed as such: in the far right tail, where I_y
// is within rounding of 1 and Q is tiny, Q keeps its relative accuracy. Its
// forward pass stops relative to the sum (a remaining weight below 5e-12 of
// it), F's on the absolute bound.
//
// With slope and curvature, also dF/d delta and d2F/d delta2: with the
// weights' logarithmic derivatives
//   dp_j/d delta = p_j (2j - delta^2) / delta,
//   dq_j/d delta = q_j (2j + 1 - delta^2) / delta  (q_j holds the factor delta),
//   d2p_j/d delta2 = p_j (((2j - delta^2) / delta)^2 - 2j / delta^2 - 1),
//   d2q_j/d delta2 = q_j (((2j + 1 - delta^2) / delta)^2 - (2j + 1) / delta^2 - 1),
// and Phi(-delta)'s -phi(delta) and delta phi(delta), beside the sums S_p
// and S_q the pass keeps J and K, the same sums weighted by j and j^2. For Q
// the same sums over the complementary betas give its derivatives (the
// weights' derivatives sum to 0 and to phi(delta), which cancels Phi's).
template <bool upper>
real NonCentralTDistribution::series(real t, real d, real* slope, real* curvature) const {
    SeriesStart start;
    start.lambda = d * d / 2;
    const real lambda = start.lambda;
    const SeriesRange indices = range(lambda);
    start.lo = indices.lo;
    start.k = indices.k;
    const std::int32_t k = start.k;
    const real h = h_;
    start.h = h;
    const BetaArgument arg = argumentOf(t, nu_, lnNu_);
    const real y = arg.y;
    start.y = y;
    start.sign = t >= 0 ? 1 : -1;

    // The log-gamma values at the start index, each computed once: the
    // weights, the betas' prefactors and their steps share them.
    const real lnLambda = std::log(lambda);
    const real lnGammaH = lnGammaH_;
    const real lnGammaK1 = numeric::logGamma(k + 1.0_r);
    const real lnGammaK15 = numeric::logGamma(k + 1.5_r);
    start.p0 = 0.5_r * std::exp(k * lnLambda - lambda - lnGammaK1);
    start.q0 = 0.5_r * d * std::exp(k * lnLambda - lambda - ln2 / 2 - lnGammaK15);
    // The steps to the next index are I_y(a, h) - I_y(a+1, h) = y^a (1-y)^h /
    // (a B(a, h)); the beta nearer 0 of each pair is computed as such.
    start.bp0 = start.bq0 = start.gp0 = start.gq0 = 0;
    start.cp0 = start.cq0 = 1;
    if (y > 0) {
        const real lnY = arg.lnY;
        const real ln1mY = arg.ln1mY;
        const real lnGammaP = numeric::logGamma(k + 0.5_r + h);
        const real lnGammaQ = numeric::logGamma(k + 1.0_r + h);
        const real powersP = (k + 0.5_r) * lnY + h * ln1mY;
        const real powersQ = (k + 1.0_r) * lnY + h * ln1mY;
        const auto betaPair = [&](real a, real lnPrefix, real& b, real& c) {
            if (y < 0.5_r) {
                b = incompleteBetaWithPrefix(y, arg.oneMinusY, a, h, lnPrefix);
                c = 1 - b;
            } else {
                c = incompleteBetaWithPrefix(arg.oneMinusY, y, h, a, lnPrefix);
                b = 1 - c;
            }
        };
        betaPair(k + 0.5_r, lnGammaP - numeric::logGamma(k + 0.5_r) - lnGammaH + powersP, start.bp0, start.cp0);
        betaPair(k + 1.0_r, lnGammaQ - lnGammaK1 - lnGammaH + powersQ, start.bq0, start.cq0);
        start.gp0 = std::exp(lnGammaP - lnGammaK15 - lnGammaH + powersP);
        start.gq0 = std::exp(lnGammaQ - numeric::logGamma(k + 2.0_r) - lnGammaH + powersQ);
    }
    bool inDoubleRange = !upper;
    for (real term : {start.p0, start.q0, start.bp0, start.bq0, start.gp0, start.gq0}) {
        if (term != 0 && !(term > doubleLoopFloor)) inDoubleRange = false;
    }
    const SeriesSums sums = inDoubleRange ? sumSeries<upper, double>(start, maxForwardTerms, cdfForwardBound)
                                          : sumSeries<upper, real>(start, maxForwardTerms, cdfForwardBound);

    real value = sums.sp + sums.sq;
    real phi = 0;
    if constexpr (!upper) {
        value += 0.5_r * (1 - numeric::incompleteGamma(lambda, 0.5_r));  // Phi(-d)
        if (slope != nullptr || curvature != nullptr) {
            phi = std::exp(-lambda) / std::sqrt(2 * std::numbers::pi_v<real>);
        }
    }
    if (d > 0) {
        const real d2 = d * d;
        if (slope != nullptr) {
            const real sum = (2 * sums.jp + 2 * sums.jq + sums.wq - d2 * (sums.wp + sums.wq)) / d;
            *slope = upper ? sum : -phi + sum;
        }
        if (curvature != nullptr) {
            const real pPart = (4 * sums.kp - 4 * d2 * sums.jp + d2 * d2 * sums.wp - 2 * sums.jp) / d2 - sums.wp;
            const real qPart =
                (4 * sums.kq + 2 * sums.jq - 4 * d2 * sums.jq - 2 * d2 * sums.wq + d2 * d2 * sums.wq) / d2 - sums.wq;
            *curvature = upper ? pPart + qPart : d * phi + pPart + qPart;
        }
    }
    return value;
}

real NonCentralTDistribution::density(real t) const {
    if (sameValue(delta_, 0)) return central_->density(t);
    if (!inSupport(t)) return 0;
    return checked([&] {
        const bool reflected = delta_ < 0;
        const real x = reflected ? -t : t;
        const real d = reflected ? -delta_ : delta_;
        if (d > seriesDeltaLimit) return x > 0 ? quadratureDensity(x, d) : 0.0_r;
        // The series' terms lose relative accuracy as lambda grows (1.3e-5
        // at delta = 1e4, nu = 99999): the quadrature is as fast there and
        // right to the floor of logGamma.
        if (d > seriesDensityDeltaLimit) return quadratureDensity(x, d);
        const real series = seriesDensity(x, d);
        if (series < seriesDensityFloor && x != 0) return quadratureDensity(x, d);
        return series;
    });
}

// The density as the integral over the scaled chi variable W = sqrt(V/nu):
//
//   f(t) = int_0^inf w phi(t w - d) g(w) dw,
//   g(w) = 2 (nu/2)^(nu/2) / Gamma(nu/2) w^(nu-1) e^(-nu w^2 / 2),
//
// whose integrand is positive everywhere: in the far tails, and where t and
// delta have opposite signs, the series cancels terms near 1e-2 down to
// values as small as 1e-320 and can even come out negative, while this stays
// accurate relative to the value. With w = w0 e^u the integrand is a smooth
// bell in u about its peak w0, where the trapezoidal rule converges
// geometrically; a step of a quarter of the bell's width and terms down to
// e^-50 of the peak give close to full precision (the floor is logGamma's
// 2e-10).
real NonCentralTDistribution::quadratureDensity(real t, real d) const {
    constexpr real stepsPerWidth = 4;
    constexpr real negligibleLog = -50;  // log of a term relative to the peak
    const real nu = nu_;
    const real a = t * t + nu;
    // Peak of (nu+1) ln w - (t w - d)^2 / 2 - nu w^2 / 2, the log of the
    // integrand in u, and the width from its second derivative there.
    const real w0 = (t * d + std::sqrt(t * t * d * d + 4 * (nu + 1) * a)) / (2 * a);
    const real width = 1 / std::sqrt(a * w0 * w0 + nu + 1);
    const real h = width / stepsPerWidth;
    const auto logTerm = [&](real u) {
        const real w = w0 * std::exp(u);
        const real z = t * w - d;
        return (nu + 1) * std::log(w) - z * z / 2 - nu * w * w / 2;
    };
    const real peak = logTerm(0);
    real sum = 1;
    for (int direction : {1, -1}) {
        IterationCap cap(maxQuadratureSteps);
        for (long i = 1;; ++i) {
            cap.step();
            const real m = logTerm(direction * i * h) - peak;
            sum += std::exp(m);
            if (m < negligibleLog) break;
        }
    }
    const real logConstant = std::log(2.0_r) + nu / 2 * std::log(nu / 2) - numeric::logGamma(nu / 2) -
                             std::log(2 * std::numbers::pi_v<real>) / 2;
    return std::exp(logConstant + peak) * h * sum;
}

real NonCentralTDistribution::seriesDensity(real t, real d) const {
    const real lambda = d * d / 2;
    auto [lo, k] = range(lambda);
    if (t == 0) k = 0;
    const real h = nu_ / 2;
    const real t2 = t * t;
    const real sign = t >= 0 ? 1 : -1;

    const real lnLambda = std::log(lambda);
    const real lnGammaH = lnGammaH_;
    const real lnGammaHalf = std::log(std::numbers::pi_v<real>) / 2;

    real p0 = std::exp(k * lnLambda - lambda - numeric::logGamma(k + 1.0_r));
    real q0 = d * std::exp(k * lnLambda - lambda - ln2 / 2 - numeric::logGamma(k + 1.5_r));
    // Half the t-derivatives of I_y(k+1/2, h) and I_y(k+1, h).
    real a0, b0;
    if (t != 0) {
        const BetaArgument arg = argumentOf(t, nu_, lnNu_);
        const real lnY = arg.lnY;
        const real ln1mY = arg.ln1mY;
        const real dydt = nu_ * t / ((t2 + nu_) * (t2 + nu_));
        a0 = std::exp(numeric::logGamma(k + 0.5_r + h) - numeric::logGamma(k + 0.5_r) - lnGammaH + (k - 0.5_r) * lnY +
                      (h - 1) * ln1mY) *
             dydt;
        b0 = std::exp(numeric::logGamma(k + 1.0_r + h) - numeric::logGamma(k + 1.0_r) - lnGammaH + k * lnY +
                      (h - 1) * ln1mY) *
             dydt;
    } else {
        a0 = k == 0 ? std::exp(numeric::logGamma(h + 0.5_r) - lnGammaHalf - lnGammaH - std::log(nu_) / 2) : 0;
        b0 = 0;
    }
    real sum = sign * p0 * a0 + q0 * b0;

    const real up = t2 / (t2 + nu_);
    {
        const real down = t != 0 ? (t2 + nu_) / t2 : 0;
        real p = p0, q = q0, a = a0, b = b0;
        for (std::int32_t j = k - 1; j >= lo; --j) {
            p = p * (j + 1) / lambda;
            q = q * (j + 1.5_r) / lambda;
            if (t != 0) {
                a = a * down * (j + 0.5_r) / (j + 0.5_r + h);
                b = b * down * (j + 1.0_r) / (j + 1.0_r + h);
            }
            sum += sign * p * a + q * b;
        }
    }

    real p = p0, q = q0, a = a0, b = b0;
    IterationCap cap(maxForwardTerms);
    for (std::int32_t j = k + 1;; ++j) {
        cap.step();
        p = p * lambda / j;
        q = q * lambda / (j + 0.5_r);
        a = a * up * (j - 0.5_r + h) / (j - 0.5_r);
        b = b * up * (j + h) / j;
        sum += sign * p * a + q * b;
        if (std::fabs(q * b) < convergenceTolerance) break;
        if (!std::isfinite(sum)) raiseMathFault();
    }
    return sum;
}

bool NonCentralTDistribution::meanExists() const { return nu_ > 1; }

bool NonCentralTDistribution::varianceExists() const { return nu_ > 2; }

real NonCentralTDistribution::mean() const {
    return checked([&] {
        return delta_ * std::sqrt(nu_ / 2) * std::exp(numeric::logGamma((nu_ - 1) / 2) - numeric::logGamma(nu_ / 2));
    });
}

real NonCentralTDistribution::variance() const {
    const real m = mean();
    return checked([&] { return (delta_ * delta_ + 1) * nu_ / (nu_ - 2) - m * m; });
}

// The Cdf for t > 0 and d beyond the series' limit, as the mixture
//
//   F(t) = E[Phi(t W - d)] = int h(u) Phi(t e^u - d) du,   u = ln W,
//
// with h the density of ln W, h(u) = e^(c + nu u - nu e^(2u) / 2). Phi is 0
// below the window where t e^u < d - 40 and 1 above it, where t e^u > d + 40:
// there the integral is the chi-square tail P(W > e^uHi) in closed form.
// Within the window the integrand is smooth on two scales, the step of Phi
// (1/d in u) and the bell of h (1/sqrt(2 nu e^(2u))); the window, cut to
// where h is above e^-60 of its peak, is split into panels of one such scale
// each, with a 16-point Gauss-Legendre rule on every panel. For few degrees of
// freedom and huge d the step is far narrower than the bell, which is what
// the panels resolve. The constant c and the chi-square tails take ln
// Gamma(nu/2) from the C library (accurateLogGamma), not from logGamma,
// whose 2e-10 would otherwise be the integral's error.
real NonCentralTDistribution::mixture(real t, real d, bool upper, real* slope, real* curvature) const {
    constexpr real stepReach = 40;  // Phi(-40) = 4e-350
    constexpr real bellReach = 60;  // h below e^-60 of its peak is left out
    constexpr long maxPanels = 100'000;
    // Built on each call (a few microseconds, against the hundreds of the
    // integral): the library keeps no state beyond the generators' seeds.
    const GaussLegendre<16> rule;
    const real nu = nu_;

    // ln h(u) - ln h(0): concave, 0 at its peak u = 0.
    const auto shape = [nu](real u) { return nu * (u - std::expm1(2 * u) / 2); };
    real bellLo = -(bellReach + nu / 2) / nu - 1;
    real bellHi = 1;
    for (IterationCap cap(100); shape(bellHi) > -bellReach; bellHi *= 2) cap.step();
    for (real* end : {&bellLo, &bellHi}) {
        real inner = 0, outer = *end;  // shape(inner) = 0 > -reach >= shape(outer)
        for (int i = 0; i < 80; ++i) {
            const real mid = (inner + outer) / 2;
            (shape(mid) > -bellReach ? inner : outer) = mid;
        }
        *end = outer;
    }

    const real uLo = std::log((d - stepReach) / t);
    const real uHi = std::log((d + stepReach) / t);
    // Outside the window, from the chi-square distribution of nu W^2: F's
    // part above it, P(W > e^uHi) = Q(nu/2, nu e^(2 uHi) / 2), or Q's part
    // below it, P(W < e^uLo) = P(nu/2, nu e^(2 uLo) / 2).
    real outside = 0;
    if (!upper) {
        if (uHi < bellLo) {
            outside = 1;
        } else if (uHi < bellHi) {
            const real x = std::min(nu * std::exp(2 * uHi) / 2, largestMagnitude);
            outside = numeric::incompleteGammaAccurate(x, nu / 2, true);
        }
    } else {
        if (uLo > bellHi) {
            outside = 1;
        } else if (uLo > bellLo) {
            const real x = std::min(nu * std::exp(2 * uLo) / 2, largestMagnitude);
            outside = numeric::incompleteGammaAccurate(x, nu / 2, false);
        }
    }
    const real a = std::max(uLo, bellLo);
    const real b = std::min(uHi, bellHi);
    if (slope != nullptr) *slope = 0;
    if (curvature != nullptr) *curvature = 0;
    if (a >= b) return outside;

    // The log-density of ln W is c + nu u - nu e^(2u) / 2 = c - nu/2 + nu (u
    // - (e^(2u) - 1) / 2); c - nu/2 = ln 2 + ln((nu/2)^(nu/2) e^(-nu/2) /
    // Gamma(nu/2)) is formed without its large terms cancelling (for nu = 2e9
    // they are 2e10 and leave 4e-9).
    const real c = std::log(2.0_r) + numeric::accurateGammaPrefixLog(nu / 2, nu / 2);
    const real scale = std::min(1 / (d + stepReach), 1 / std::sqrt(2 * nu * std::exp(2 * b)));
    const real panels = std::ceil((b - a) / scale);
    if (!(panels <= maxPanels)) throw MathError(MathError::Kind::NoConvergence);
    const long n = static_cast<long>(panels);
    const real width = (b - a) / n;
    real window = 0, density = 0, bend = 0;
    for (long i = 0; i < n; ++i) {
        const real centre = a + (i + 0.5_r) * width;
        real panel = 0, panelDensity = 0, panelBend = 0;
        for (int k = 0; k < 16; ++k) {
            const real u = centre + rule.node[k] * width / 2;
            const real weight = rule.weight[k] * std::exp(c + shape(u));
            const real z = t * std::exp(u) - d;
            panel += weight * normalCdf(upper ? -z : z);
            const real phi = weight * std::exp(-z * z / 2);
            panelDensity += phi;
            panelBend += z * phi;
        }
        window += panel * width / 2;
        density += panelDensity * width / 2;
        bend += panelBend * width / 2;
    }
    // dF/d delta = -E[phi(z)] = -dQ/d delta and d2F/d delta2 = -E[z phi(z)] =
    // -d2Q/d delta2, z = t W - delta, all of it from the window.
    const real root2Pi = std::sqrt(2 * std::numbers::pi_v<real>);
    if (slope != nullptr) *slope = (upper ? density : -density) / root2Pi;
    if (curvature != nullptr) *curvature = (upper ? bend : -bend) / root2Pi;
    return outside + window;
}
