// A battery's own abnormality held to values computed independently
// (tests/reference/battery_reference.py: mpmath's one-dimensional integrals
// for equal correlations, SciPy's multivariate normal for the others,
// mpmath for the profile's distance and its tails).

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/BatteryAbnormality.h"
#include "analysis/PairCore.h"

namespace {

// Each line becomes one entry: its first word is the key, the words up to a lone "|" are skipped,
// and the numbers after it are the values. Two words are taken before the search for "|", so a row
// needs at least one word between its name and the bar. Profile rows share their first word, so
// the second joins the key, as in "profile -" and "profile 40". A missing file fails the
// expectation but still returns an empty map, and the later ref.at() then throws.
std::map<std::string, std::vector<double>> reference() {
    std::ifstream in(std::string(REFERENCE_DIR) + "/battery_exact.txt");
    EXPECT_TRUE(in) << "no battery_exact.txt";
    std::map<std::string, std::vector<double>> rows;
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string kind, first;
        fields >> kind >> first;
        if (kind == "profile") kind += " " + first;
        std::string word;
        while (fields >> word && word != "|") {
        }
        std::vector<double> values;
        for (double v; fields >> v;) values.push_back(v);
        rows[kind] = values;
    }
    return rows;
}

// Builds one norm per entry of sizes, with directions read in step: 'h' sets the flag, and any
// other letter leaves it false. The string must be as long as sizes, since it is indexed without a
// check.
std::vector<BatteryNorm> norms(const std::vector<std::int32_t>& sizes, const std::string& directions) {
    std::vector<BatteryNorm> out;
    for (std::size_t i = 0; i < sizes.size(); ++i) out.push_back({0, 1, sizes[i], directions[i] == 'h'});
    return out;
}

// Fills the whole m by m matrix with rho, then puts 1 on the diagonal. Values lie row by row, so
// for m = 3 the diagonal is at 0, 4 and 8.
CorrelationMatrix equal(std::size_t m, double rho) {
    CorrelationMatrix matrix{m, std::vector<double>(m * m, rho)};
    for (std::size_t i = 0; i < m; ++i) matrix.values[i * m + i] = 1;
    return matrix;
}

const CorrelationMatrix six{6, {1.0,  0.45, 0.30, -0.20, 0.10, 0.00, 0.45,  1.0,   0.50,  -0.10, 0.20,  0.15,
                                0.30, 0.50, 1.0,  -0.30, 0.05, 0.25, -0.20, -0.10, -0.30, 1.0,   -0.40, 0.10,
                                0.10, 0.20, 0.05, -0.40, 1.0,  0.35, 0.00,  0.15,  0.25,  0.10,  0.35,  1.0}};

// One factor with a loading of its own for each test: r_ij = l_i l_j.
CorrelationMatrix oneFactor(const std::vector<double>& loadings) {
    const std::size_t m = loadings.size();
    CorrelationMatrix matrix{m, std::vector<double>(m * m)};
    for (std::size_t i = 0; i < m; ++i) {
        for (std::size_t j = 0; j < m; ++j) matrix.values[i * m + j] = i == j ? 1 : loadings[i] * loadings[j];
    }
    return matrix;
}

}  // namespace

TEST(BatteryAbnormality, TheThresholdIsWhereTheSingleTestAnalysisCallsADeficit) {
    // The healthy people's rate and the patient's count must draw the line
    // at the same score: just inside the threshold the single-test analysis
    // calls a deficit, just outside it does not.
    for (const BatteryNorm& norm : {BatteryNorm{50, 10, 5, false}, BatteryNorm{12.5, 3.2, 40, false},
                                    BatteryNorm{120, 25, 40, true}, BatteryNorm{100, 15, 1000, true}}) {
        SCOPED_TRACE(norm.n);
        const double z = deficitThreshold(norm);
        EXPECT_EQ(z < 0, !norm.highIsDeficit);
        const double inward = norm.highIsDeficit ? 1 : -1;
        const auto deficit = [&](double shift) {
            return scoreSingleTest({norm.mean, norm.sd, norm.n, norm.mean + (z + shift) * norm.sd}, norm.highIsDeficit)
                .deficit;
        };
        EXPECT_TRUE(deficit(1e-6 * inward));
        EXPECT_FALSE(deficit(-1e-6 * inward));
    }
}

TEST(BatteryAbnormality, IntegrationAgreesWithTheReference) {
    const auto ref = reference();
    struct Case {
        const char* name;
        std::vector<BatteryNorm> norms;
        std::optional<CorrelationMatrix> matrix;
        double tolerance;  // percentage points
    };
    const Case cases[] = {
        // One test: the single test's own rate of deficits.
        {"single", norms({20}, "l"), std::nullopt, 1e-9},
        // Equal non-negative correlations: the one-dimensional integral.
        {"equal0.3", norms({30, 30, 30, 30, 30}, "lllll"), equal(5, 0.3), 1e-6},
        {"equal0.6", norms({15, 40, 25, 60}, "lhll"), equal(4, 0.6), 1e-6},
        // A correlation near 1: each test's probability turns within 0.003
        // SD of the common factor, about one of the quadrature's steps.
        {"equal0.99999", norms({15, 40, 25, 60}, "lhll"), equal(4, 0.99999), 1e-6},
        // Two tests, one negative correlation: SciPy's value is good to
        // about 1e-5 points.
        {"two-0.4", norms({25, 40}, "lh"), CorrelationMatrix{2, {1, -0.4, -0.4, 1}}, 1e-4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<double>& want = ref.at(c.name);
        const DeficitCounts counts = deficitCounts(c.norms, c.matrix);
        EXPECT_NE(counts.method, DeficitCounts::Method::Simulation);
        ASSERT_EQ(counts.atLeast.size(), want.size() + 1);
        EXPECT_EQ(counts.atLeast[0], 100);
        for (std::size_t k = 0; k < want.size(); ++k) EXPECT_NEAR(counts.atLeast[k + 1], want[k], c.tolerance) << k + 1;
    }
}

TEST(BatteryAbnormality, TheSimulationIsWithinItsErrorAndTheSameOnEveryRun) {
    const auto ref = reference();
    struct Case {
        const char* name;
        std::vector<BatteryNorm> norms;
        CorrelationMatrix matrix;
    };
    const Case cases[] = {
        {"equal0.3", norms({30, 30, 30, 30, 30}, "lllll"), equal(5, 0.3)},
        {"six", norms({20, 35, 50, 28, 60, 15}, "llhlll"), six},
        // Twenty tests, three of them timed, on one factor.
        {"factor20",
         norms({40, 25, 60, 18, 100, 45, 30, 200, 75, 50, 120, 22, 35, 150, 80, 64, 28, 90, 110, 55},
               "llllllllllllllhhlhll"),
         oneFactor({0.75, 0.7, 0.65, 0.6, 0.55, 0.5,   0.45, 0.8,   0.7, 0.65,
                    0.6,  0.5, 0.45, 0.4, -0.7, -0.65, 0.6,  -0.55, 0.5, 0.4})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DeficitCounts counts = simulatedDeficitCounts(c.norms, c.matrix);
        EXPECT_LE(counts.standardError, 0.03);
        const std::vector<double>& want = ref.at(c.name);
        for (std::size_t k = 0; k < want.size(); ++k) {
            // Within four of its standard errors, and within 0.1 points.
            const double p = want[k] / 100;
            const double error = 100 * std::sqrt(p * (1 - p) / static_cast<double>(counts.draws));
            EXPECT_LE(std::fabs(counts.atLeast[k + 1] - want[k]), std::max(4 * error, 1e-9)) << k + 1;
            EXPECT_LE(std::fabs(counts.atLeast[k + 1] - want[k]), 0.1) << k + 1;
        }
        EXPECT_EQ(simulatedDeficitCounts(c.norms, c.matrix).atLeast, counts.atLeast);
    }
    // deficitCounts takes the simulation for the six tests.
    EXPECT_EQ(deficitCounts(norms({20, 35, 50, 28, 60, 15}, "llhlll"), six).method, DeficitCounts::Method::Simulation);
}

TEST(BatteryAbnormality, WithoutAMatrixTheTestsAreIndependent) {
    const std::vector<BatteryNorm> tests = norms({20, 20, 20}, "lll");
    const DeficitCounts counts = deficitCounts(tests, std::nullopt);
    EXPECT_EQ(counts.method, DeficitCounts::Method::Independent);
    // The "single" reference row is for a norm of size 20 with low scores as the deficit, the same
    // as each of the three here. The chance of at least one deficit is then 1 - (1 - p)^3 and of
    // all three p^3. Were p 0.05, that would give 14.26 and 0.0125 points, which is why the second
    // check has the tighter tolerance.
    const double p = reference().at("single")[0] / 100;
    EXPECT_NEAR(counts.atLeast[1], 100 * (1 - std::pow(1 - p, 3)), 1e-9);
    EXPECT_NEAR(counts.atLeast[3], 100 * std::pow(p, 3), 1e-12);
    // Independence overstates at least one deficit against positively
    // correlated tests, and understates several.
    const DeficitCounts correlated = deficitCounts(tests, equal(3, 0.5));
    EXPECT_GT(counts.atLeast[1], correlated.atLeast[1]);
    EXPECT_LT(counts.atLeast[3], correlated.atLeast[3]);
}

TEST(BatteryAbnormality, TheProfilesDistanceAndItsTails) {
    const auto ref = reference();
    const std::vector<double> z = {-2.1, -1.4, 0.3, 0.8, -0.2, -2.6};
    const ProfileAbnormality chi = profileAbnormality(z, six, std::nullopt);
    // The reference row holds the distance first and its tail second. Tolerances are scaled by the
    // expected value, so they stay meaningful for a small tail.
    EXPECT_NEAR(chi.d2, ref.at("profile -")[0], 1e-12 * ref.at("profile -")[0]);
    EXPECT_FALSE(chi.fDistribution);
    EXPECT_NEAR(static_cast<double>(chi.p), ref.at("profile -")[1], 1e-9 * ref.at("profile -")[1]);
    const ProfileAbnormality f = profileAbnormality(z, six, 40);
    EXPECT_TRUE(f.fDistribution);
    // The sample size less the number of tests: 40 - 6 = 34. With a sample of 6 this would be 0,
    // which no F distribution allows, so the last check expects chi-square.
    EXPECT_EQ(f.df2, 34);
    EXPECT_NEAR(static_cast<double>(f.p), ref.at("profile 40")[1], 1e-9 * ref.at("profile 40")[1]);
    // One control sample no larger than the battery: chi-square.
    EXPECT_FALSE(profileAbnormality(z, six, 6).fDistribution);
}

TEST(BatteryAbnormality, MatricesThatCannotHoldAreRefusedNeverRepaired) {
    using Kind = CorrelationMatrixError::Kind;
    struct Case {
        CorrelationMatrix matrix;
        Kind kind;
        std::size_t first, second;
    };
    // The first matrix has every entry in range, yet its determinant is 1 - 3 * 0.81 - 2 * 0.729 =
    // -2.888, so no three tests can correlate that way. The 1.2 matrix is not positive definite
    // either, so expecting OutOfRange also fixes that the range is checked first. Positions count
    // from 0.
    const Case cases[] = {
        {{3, {1, 0.9, 0.9, 0.9, 1, -0.9, 0.9, -0.9, 1}}, Kind::NotPositiveDefinite, 0, 2},
        {{2, {1, 1.2, 1.2, 1}}, Kind::OutOfRange, 0, 1},
        {{2, {1, 0.3, 0.4, 1}}, Kind::Asymmetric, 0, 1},
        {{2, {1, 0.3, 0.3, 0.9}}, Kind::Diagonal, 1, 1},
    };
    for (const Case& c : cases) {
        try {
            checkCorrelationMatrix(c.matrix);
            // Reached only when the check returns normally. It records the failure without
            // throwing, so the remaining matrices are still tried.
            ADD_FAILURE() << "accepted";
        } catch (const CorrelationMatrixError& e) {
            EXPECT_EQ(e.kind(), c.kind);
            EXPECT_EQ(e.first(), c.first);
            EXPECT_EQ(e.second(), c.second);
        }
    }
}
