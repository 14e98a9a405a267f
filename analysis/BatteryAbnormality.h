#pragma once
// How unusual a battery's profile is among healthy people. Each test's norms
// are taken as the population's mean and SD and the correlations between
// the tests as the population's: a healthy person's standardised scores z
// are multivariate normal with unit variances and that matrix R. A test
// counts as a deficit for a healthy person when the single-test analysis
// would call it one: z below -t(0.95; n_i - 1) sqrt((n_i + 1)/n_i) for a
// test whose low scores are the deficit (above the mirror value otherwise),
// with t the Student quantile, found on the analysis's own tail.
//
// - deficitCounts: the percentage of healthy people with at least k
//   deficits among the m tests, k = 0..m. One test: the normal
//   probability itself; one common non-negative correlation between all
//   tests: a one-dimensional integral over the common factor, by Simpson's
//   rule, finer where a test's conditional rate turns (3e-10 points from
//   mpmath's, the threshold's own error, for correlations up to 1 - 1e-8);
//   two tests: the bivariate normal probabilities by the same rule over the
//   first score (1.2e-10 points); otherwise a simulation of 3 000 000
//   healthy profiles from a seeded generator (Mersenne twister,
//   Box-Muller), the same figures on every run, with a standard error of
//   at most 0.029 percentage points. Without a matrix the tests are
//   independent and the count follows the Poisson-binomial distribution of
//   their rates, computed exactly. docs/numerics.md gives the methods and
//   their measured errors.
// - profileAbnormality: D^2 = z' R^-1 z and its upper tail: chi-square
//   with m degrees of freedom, or, when all tests come from one control
//   sample of size n > m, F = ((n - m)/(m (n - 1))) (n/(n + 1)) D^2 with
//   (m, n - m) degrees of freedom.
// Numbers and typed errors only: no user text, no state.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <vector>

struct BatteryNorm {
    double mean = 0;
    double sd = 1;
    std::int32_t n = 3;
    bool highIsDeficit = false;
};

// A symmetric matrix, row by row (size m x m).
struct CorrelationMatrix {
    std::size_t size = 0;
    std::vector<double> values;
    double at(std::size_t i, std::size_t j) const { return values[i * size + j]; }
};

// The matrix is refused: a value outside (-1, 1) off the diagonal, a
// diagonal not 1, an asymmetric pair (first and second name the tests), or
// correlations that cannot all hold at once (not positive definite: second
// is the test at which that shows).
class CorrelationMatrixError : public std::domain_error {
public:
    enum class Kind { OutOfRange, Diagonal, Asymmetric, NotPositiveDefinite };
    CorrelationMatrixError(Kind kind, std::size_t first, std::size_t second);
    Kind kind() const noexcept { return kind_; }
    std::size_t first() const noexcept { return first_; }
    std::size_t second() const noexcept { return second_; }

private:
    Kind kind_;
    std::size_t first_, second_;
};

// Raises CorrelationMatrixError.
void checkCorrelationMatrix(const CorrelationMatrix& matrix);

// The z a healthy person's score must pass to count as a deficit on a test
// with these norms (negative for a low-is-deficit test).
double deficitThreshold(const BatteryNorm& norm);

struct DeficitCounts {
    enum class Method { Exact, Quadrature, Simulation, Independent };
    Method method = Method::Exact;
    // atLeast[k]: the percentage of healthy people with at least k deficits,
    // k = 0..m (atLeast[0] is 100).
    std::vector<double> atLeast;
    double standardError = 0;  // percentage points; 0 for the exact methods
    std::int64_t draws = 0;    // of the simulation
};

// matrix: the tests' correlations (in the order of norms), or none for
// independent tests. Raises CorrelationMatrixError.
DeficitCounts deficitCounts(const std::vector<BatteryNorm>& norms, const std::optional<CorrelationMatrix>& matrix);

// The simulation whatever the tests and their matrix (deficitCounts uses
// it from three tests on when their correlations are not all one number).
DeficitCounts simulatedDeficitCounts(const std::vector<BatteryNorm>& norms, const CorrelationMatrix& matrix);

struct ProfileAbnormality {
    double d2 = 0;  // Mahalanobis distance squared
    long double p = 0;
    long double percentMoreUnusual = 0;  // 100 p
    bool fDistribution = false;          // F with (df1, df2), else chi-square with df1
    std::int32_t df1 = 0, df2 = 0;
};

// z: the patient's standardised scores, (score - mean)/SD, as typed.
// sampleSize: the one control sample all tests come from, if the set says
// so; used when above m. Raises CorrelationMatrixError.
ProfileAbnormality profileAbnormality(const std::vector<double>& z, const CorrelationMatrix& matrix,
                                      std::optional<std::int32_t> sampleSize);

// The simulation's size, so that its standard error is at most 0.029
// percentage points (0.5 / sqrt(draws)).
inline constexpr std::int64_t simulationDraws = 3'000'000;
