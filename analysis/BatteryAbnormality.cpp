#include "analysis/BatteryAbnormality.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "analysis/AnalysisErrors.h"
#include "analysis/SingleCaseStatistic.h"
#include "distrib/NumericHelpers.h"

namespace {

// A deficit is a one-tailed probability below this, as for a single test.
constexpr double deficitAlpha = 0.05;
// The Student quantile is found by bisection on the analysis's own tail to
// this width, far below what moves a z threshold in any printed digit.
constexpr double quantileWidth = 1e-13;
constexpr int maxBisectionSteps = 200;
// A pivot of the Cholesky factor below this is no positive definite matrix.
constexpr double smallestPivot = 1e-10;
// The quadratures: the normal density is negligible beyond this many SDs,
// and this many Simpson intervals take a smooth integrand to about 1e-12.
// Where a conditional probability turns from 0 to 1 over a narrow width
// (a correlation near 1 or -1), the steps within this many widths of the
// turn are at most this fraction of it.
constexpr double quadratureReach = 12;
constexpr int quadratureIntervals = 8000;
constexpr double turnReach = 10;
constexpr double turnStep = 1.0 / 200;
constexpr std::uint64_t simulationSeed = 20261216;

double normalCdf(double x) { return 0.5 * std::erfc(-x / std::sqrt(2.0)); }
double normalDensity(double x) { return std::exp(-x * x / 2) / std::sqrt(2 * 3.14159265358979323846); }

// The t above which the upper tail with df degrees of freedom is below p.
double studentQuantile(std::int32_t df, double p) {
    double lo = 0, hi = 1;
    for (int k = 0; studentTUpperTail(df, hi) > p; ++k) {
        if (k > maxBisectionSteps) throw NonFiniteResultError();
        hi *= 2;
    }
    for (int k = 0; hi - lo > quantileWidth * std::max(1.0, hi); ++k) {
        if (k > maxBisectionSteps) throw NonFiniteResultError();
        const double mid = (lo + hi) / 2;
        (studentTUpperTail(df, mid) > p ? lo : hi) = mid;
    }
    return (lo + hi) / 2;
}

// The lower Cholesky factor of matrix, row by row; raises when it is not
// positive definite.
std::vector<double> cholesky(const CorrelationMatrix& matrix) {
    const std::size_t m = matrix.size;
    std::vector<double> l(m * m, 0.0);
    for (std::size_t i = 0; i < m; ++i) {
        for (std::size_t j = 0; j <= i; ++j) {
            double sum = matrix.at(i, j);
            for (std::size_t k = 0; k < j; ++k) sum -= l[i * m + k] * l[j * m + k];
            if (i == j) {
                if (!(sum > smallestPivot)) {
                    // Name the earlier test most correlated with this one.
                    std::size_t partner = 0;
                    for (std::size_t k = 1; k < i; ++k) {
                        if (std::fabs(matrix.at(i, k)) > std::fabs(matrix.at(i, partner))) partner = k;
                    }
                    throw CorrelationMatrixError(CorrelationMatrixError::Kind::NotPositiveDefinite, partner, i);
                }
                l[i * m + i] = std::sqrt(sum);
            } else {
                l[i * m + j] = sum / l[j * m + j];
            }
        }
    }
    return l;
}

// Everything as "w below a": a high-is-deficit test's score negated, its
// threshold with it, and the correlations of the tests negated with it.
struct Orthant {
    std::vector<double> thresholds;
    CorrelationMatrix matrix;
};

Orthant orthant(const std::vector<BatteryNorm>& norms, const CorrelationMatrix& matrix) {
    Orthant o;
    o.matrix = matrix;
    for (std::size_t i = 0; i < norms.size(); ++i) {
        o.thresholds.push_back(norms[i].highIsDeficit ? -deficitThreshold(norms[i]) : deficitThreshold(norms[i]));
        for (std::size_t j = 0; j < norms.size(); ++j) {
            if (norms[i].highIsDeficit != norms[j].highIsDeficit) o.matrix.values[i * matrix.size + j] *= -1;
        }
    }
    return o;
}

// Composite Simpson's rule over [from, to]: visit(x, weight) for each node.
// Steps of (to - from)/quadratureIntervals, and within turnReach widths of
// each turn, where the integrand climbs from one value to another over
// about width, steps of at most turnStep widths.
template <class Visit>
void simpsonNodes(double from, double to, const std::vector<double>& turns, double width, Visit visit) {
    std::vector<double> cuts = {from, to};
    for (double turn : turns) {
        for (double edge : {turn - turnReach * width, turn + turnReach * width}) {
            if (edge > from && edge < to) cuts.push_back(edge);
        }
    }
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    const double coarse = (to - from) / quadratureIntervals;
    for (std::size_t c = 0; c + 1 < cuts.size(); ++c) {
        const double lo = cuts[c], hi = cuts[c + 1], middle = (lo + hi) / 2;
        const bool steep = std::any_of(turns.begin(), turns.end(),
                                       [&](double turn) { return std::fabs(middle - turn) < turnReach * width; });
        const double step = steep ? std::min(coarse, turnStep * width) : coarse;
        const int intervals = 2 * std::max(1, static_cast<int>(std::ceil((hi - lo) / (2 * step))));
        const double h = (hi - lo) / intervals;
        for (int k = 0; k <= intervals; ++k) visit(lo + k * h, h / 3 * (k == 0 || k == intervals ? 1 : k % 2 ? 4 : 2));
    }
}

// P(W0 below a0 and W1 below a1) when lowerBoth, P(W0 above a0 and W1 above
// a1) otherwise, for correlation rho: Simpson's rule over W0.
double bivariate(double a0, double a1, double rho, bool lowerBoth) {
    const double from = lowerBoth ? -quadratureReach : a0;
    const double to = lowerBoth ? a0 : quadratureReach;
    if (!(to > from)) return 0;
    const double scale = std::sqrt(1 - rho * rho);
    // W1's conditional probability turns at W0 = a1/rho, over scale/|rho|.
    const std::vector<double> turns = rho != 0 ? std::vector<double>{a1 / rho} : std::vector<double>{};
    double sum = 0;
    simpsonNodes(from, to, turns, rho != 0 ? scale / std::fabs(rho) : 1, [&](double x, double weight) {
        const double inner = normalCdf((a1 - rho * x) / scale);
        sum += weight * normalDensity(x) * (lowerBoth ? inner : 1 - inner);
    });
    return sum;
}

// Box-Muller normal pairs from a Mersenne twister: the same sequence on
// every machine and build (the standard's normal_distribution is not).
class NormalStream {
public:
    explicit NormalStream(std::uint64_t seed) : engine_(seed) {}
    double next() {
        if (hasSpare_) {
            hasSpare_ = false;
            return spare_;
        }
        const double u1 = uniform(), u2 = uniform();
        const double radius = std::sqrt(-2 * std::log(u1));
        const double angle = 2 * 3.14159265358979323846 * u2;
        spare_ = radius * std::sin(angle);
        hasSpare_ = true;
        return radius * std::cos(angle);
    }

private:
    // In (0, 1]: 53 random bits.
    double uniform() { return (static_cast<double>(engine_() >> 11) + 1) * 0x1.0p-53; }
    std::mt19937_64 engine_;
    double spare_ = 0;
    bool hasSpare_ = false;
};

// Poisson-binomial tails: tails[k] = P(at least k of the events), k = 0..m,
// for independent events of these probabilities.
std::vector<double> atLeastOf(const std::vector<double>& p) {
    const std::size_t m = p.size();
    std::vector<double> exactly(m + 1, 0.0);
    exactly[0] = 1;
    for (double pi : p) {
        for (std::size_t k = m; k > 0; --k) exactly[k] = exactly[k] * (1 - pi) + exactly[k - 1] * pi;
        exactly[0] *= 1 - pi;
    }
    std::vector<double> tails(m + 1, 0.0);
    double tail = 0;
    for (std::size_t k = m + 1; k-- > 0;) {
        tail += exactly[k];
        tails[k] = tail;
    }
    return tails;
}

// One common correlation rho >= 0 between every pair: W_i = sqrt(rho) F +
// sqrt(1 - rho) E_i, so the tests are independent given F and each tail is
// a one-dimensional integral over F, by Simpson's rule.
std::vector<double> equalCorrelationTails(const std::vector<BatteryNorm>& norms, double rho) {
    const std::size_t m = norms.size();
    std::vector<double> thresholds;
    thresholds.reserve(m);
    for (const BatteryNorm& norm : norms) thresholds.push_back(deficitThreshold(norm));
    const double a = std::sqrt(rho), b = std::sqrt(1 - rho);
    // Each test's conditional probability turns at F = threshold/a, over b/a.
    std::vector<double> turns;
    if (a > 0) {
        for (double threshold : thresholds) turns.push_back(threshold / a);
    }
    std::vector<double> sums(m + 1, 0.0);
    std::vector<double> p(m);
    simpsonNodes(-quadratureReach, quadratureReach, turns, a > 0 ? b / a : 1, [&](double f, double weight) {
        for (std::size_t i = 0; i < m; ++i) {
            const double below = normalCdf((thresholds[i] - a * f) / b);
            p[i] = norms[i].highIsDeficit ? 1 - below : below;
        }
        const std::vector<double> tails = atLeastOf(p);
        for (std::size_t j = 0; j <= m; ++j) sums[j] += weight * normalDensity(f) * tails[j];
    });
    return sums;
}

// The common correlation of a matrix whose off-diagonal values are all one
// non-negative number; none otherwise.
std::optional<double> commonCorrelation(const CorrelationMatrix& matrix) {
    if (matrix.size < 2) return std::nullopt;
    const double rho = matrix.at(1, 0);
    for (std::size_t i = 0; i < matrix.size; ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            if (matrix.at(i, j) != rho) return std::nullopt;
        }
    }
    return rho >= 0 ? std::optional<double>(rho) : std::nullopt;
}

}  // namespace

CorrelationMatrixError::CorrelationMatrixError(Kind kind, std::size_t first, std::size_t second)
    : std::domain_error("correlation matrix refused"), kind_(kind), first_(first), second_(second) {}

void checkCorrelationMatrix(const CorrelationMatrix& matrix) {
    const std::size_t m = matrix.size;
    for (std::size_t i = 0; i < m; ++i) {
        if (matrix.at(i, i) != 1) throw CorrelationMatrixError(CorrelationMatrixError::Kind::Diagonal, i, i);
        for (std::size_t j = 0; j < i; ++j) {
            const double r = matrix.at(i, j);
            if (!(r > -1 && r < 1)) throw CorrelationMatrixError(CorrelationMatrixError::Kind::OutOfRange, j, i);
            if (matrix.at(j, i) != r) throw CorrelationMatrixError(CorrelationMatrixError::Kind::Asymmetric, j, i);
        }
    }
    cholesky(matrix);
}

double deficitThreshold(const BatteryNorm& norm) {
    const double n = norm.n;
    const double z = studentQuantile(norm.n - 1, deficitAlpha) * std::sqrt((n + 1) / n);
    return norm.highIsDeficit ? z : -z;
}

DeficitCounts deficitCounts(const std::vector<BatteryNorm>& norms, const std::optional<CorrelationMatrix>& matrix) {
    const std::size_t m = norms.size();
    DeficitCounts counts;
    counts.atLeast.assign(m + 1, 0.0);
    counts.atLeast[0] = 100;
    if (m == 0) return counts;
    if (!matrix || m == 1) {
        // Independent tests: the Poisson-binomial distribution of their
        // rates (one test: its rate itself).
        counts.method = m == 1 ? DeficitCounts::Method::Exact : DeficitCounts::Method::Independent;
        std::vector<double> exactly(m + 1, 0.0);
        exactly[0] = 1;
        for (const BatteryNorm& norm : norms) {
            const double threshold = deficitThreshold(norm);
            const double p = norm.highIsDeficit ? normalCdf(-threshold) : normalCdf(threshold);
            for (std::size_t k = m; k > 0; --k) exactly[k] = exactly[k] * (1 - p) + exactly[k - 1] * p;
            exactly[0] *= 1 - p;
        }
        double tail = 0;
        for (std::size_t k = m; k > 0; --k) {
            tail += exactly[k];
            counts.atLeast[k] = 100 * tail;
        }
        return counts;
    }
    checkCorrelationMatrix(*matrix);
    const Orthant o = orthant(norms, *matrix);
    if (const auto rho = commonCorrelation(*matrix)) {
        counts.method = DeficitCounts::Method::Quadrature;
        const std::vector<double> tails = equalCorrelationTails(norms, *rho);
        for (std::size_t k = 1; k <= m; ++k) counts.atLeast[k] = 100 * tails[k];
        return counts;
    }
    if (m == 2) {
        counts.method = DeficitCounts::Method::Quadrature;
        const double rho = o.matrix.at(0, 1);
        counts.atLeast[2] = 100 * bivariate(o.thresholds[0], o.thresholds[1], rho, true);
        counts.atLeast[1] = 100 * (1 - bivariate(o.thresholds[0], o.thresholds[1], rho, false));
        return counts;
    }
    return simulatedDeficitCounts(norms, *matrix);
}

DeficitCounts simulatedDeficitCounts(const std::vector<BatteryNorm>& norms, const CorrelationMatrix& matrix) {
    checkCorrelationMatrix(matrix);
    const Orthant o = orthant(norms, matrix);
    const std::size_t m = norms.size();
    DeficitCounts counts;
    counts.atLeast.assign(m + 1, 0.0);
    counts.atLeast[0] = 100;
    counts.method = DeficitCounts::Method::Simulation;
    counts.draws = simulationDraws;
    const std::vector<double> l = cholesky(o.matrix);
    NormalStream normals(simulationSeed);
    std::vector<std::int64_t> exactly(m + 1, 0);
    std::vector<double> u(m);
    for (std::int64_t draw = 0; draw < simulationDraws; ++draw) {
        for (double& value : u) value = normals.next();
        std::size_t deficits = 0;
        for (std::size_t i = 0; i < m; ++i) {
            double w = 0;
            for (std::size_t k = 0; k <= i; ++k) w += l[i * m + k] * u[k];
            deficits += w < o.thresholds[i];
        }
        ++exactly[deficits];
    }
    std::int64_t tail = 0;
    double worst = 0;
    for (std::size_t k = m; k > 0; --k) {
        tail += exactly[k];
        const double p = static_cast<double>(tail) / static_cast<double>(simulationDraws);
        counts.atLeast[k] = 100 * p;
        worst = std::max(worst, 100 * std::sqrt(p * (1 - p) / static_cast<double>(simulationDraws)));
    }
    counts.standardError = worst;
    return counts;
}

ProfileAbnormality profileAbnormality(const std::vector<double>& z, const CorrelationMatrix& matrix,
                                      std::optional<std::int32_t> sampleSize) {
    checkCorrelationMatrix(matrix);
    const std::size_t m = z.size();
    const std::vector<double> l = cholesky(matrix);
    // D^2 = |y|^2 with L y = z.
    std::vector<double> y(m);
    double d2 = 0;
    for (std::size_t i = 0; i < m; ++i) {
        double sum = z[i];
        for (std::size_t k = 0; k < i; ++k) sum -= l[i * m + k] * y[k];
        y[i] = sum / l[i * m + i];
        d2 += y[i] * y[i];
    }
    ProfileAbnormality profile;
    profile.d2 = d2;
    profile.df1 = static_cast<std::int32_t>(m);
    if (sampleSize && *sampleSize > static_cast<std::int32_t>(m)) {
        const double n = *sampleSize, mm = static_cast<double>(m);
        profile.fDistribution = true;
        profile.df2 = *sampleSize - static_cast<std::int32_t>(m);
        const double f = ((n - mm) / (mm * (n - 1))) * (n / (n + 1)) * d2;
        const real x = profile.df2 / (profile.df2 + mm * f);
        profile.p = incompleteBeta(x, profile.df2 / 2.0_r, mm / 2.0_r);
    } else {
        // The chi-square upper tail Q(m/2, D^2/2), by the continued
        // fraction where it is the small side.
        const real a = m / 2.0_r, x = d2 / 2.0_r;
        profile.p = x == 0 ? 1 : x < a + 1 ? 1 - gammaSeries(x, a) : gammaFraction(x, a);
    }
    profile.percentMoreUnusual = 100 * profile.p;
    if (!std::isfinite(d2) || !std::isfinite(static_cast<double>(profile.p))) throw NonFiniteResultError();
    return profile;
}
