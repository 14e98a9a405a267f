#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <iterator>
#include <string>
#include <vector>

#include "analysis/SingleCaseStatistic.h"
#include "distrib/ArgumentError.h"
#include "text/TextFormat.h"
#include "tests/CoreForm.h"

namespace {

TEST(SingleCaseTest, ScoreAtTheMeanGivesExactlyHalf) {
    const SingleCaseResult r = singleCaseTest(50, 10, 10, 50);
    EXPECT_EQ(r.tValue, 0);
    EXPECT_EQ(r.oneTailedP, 0.5);
    EXPECT_EQ(r.twoTailedP, 1.0);
    EXPECT_EQ(r.percentBelow, 50);
}

TEST(SingleCaseTest, MirroredScoresShareTheProbabilitiesAndSplitTheHundred) {
    const SingleCaseResult above = singleCaseTest(100, 15, 12, 122);
    const SingleCaseResult below = singleCaseTest(100, 15, 12, 78);
    EXPECT_EQ(above.tValue, -below.tValue);
    EXPECT_EQ(above.oneTailedP, below.oneTailedP);
    EXPECT_EQ(above.twoTailedP, below.twoTailedP);
    EXPECT_DOUBLE_EQ(above.percentBelow + below.percentBelow, 100);
}

TEST(SingleCaseTest, FaultsRaiseInsteadOfReachingTheReport) {
    EXPECT_THROW(singleCaseTest(50, 0, 10, 60), MathError);
    EXPECT_THROW(singleCaseTest(50, 10, 1, 60), std::invalid_argument);
    EXPECT_THROW(singleCaseTest(50, 10, -2147483647 - 1, 60), std::invalid_argument);
}

// Cauchy's distribution for one degree of freedom, 0.5 (1 + sin theta) for
// two, with theta = atan(x / sqrt(n)).
TEST(StudentTProbability, ClosedFormsForOneAndTwoDegreesOfFreedom) {
    for (double x : {0.0, 0.3, 1.0, 4.0, -2.0, 1e6, -1e6}) {
        const double theta = std::atan(x);
        EXPECT_NEAR(studentTProbability(1, x), 0.5 + theta / std::numbers::pi, 1e-11) << x;
        const double theta2 = std::atan(x / std::sqrt(2.0));
        EXPECT_NEAR(studentTProbability(2, x), 0.5 * (1 + std::sin(theta2)), 1e-11) << x;
    }
}

TEST(StudentTProbability, IsOneHalfAtZeroAndMatchesStudentsDistribution) {
    for (int n : {1, 2, 3, 10, 11, 999}) EXPECT_NEAR(studentTProbability(n, 0), 0.5, 1e-15) << n;
    // 30-digit values (mpmath, regularized beta).
    struct Case {
        int n;
        double x, p;
    };
    const Case cases[] = {{4, 1, 0.8130495168499705575},
                          {10, 2.228138851986274, 0.975},
                          {2, -2, 0.091751709536136983634}};
    for (const auto& c : cases) EXPECT_NEAR(studentTProbability(c.n, c.x), c.p, 1e-11) << c.n;
    EXPECT_NEAR(studentTProbability(9, 1.43019388386839), 1 - 0.0932232547363112, 1e-11);
}

// The tail beyond t, far out where one less a probability near 1 has no
// digits left. 40-digit values (mpmath, regularized incomplete beta).
TEST(StudentTUpperTail, KeepsItsDigitsDeepInTheTail) {
    struct Case {
        std::int32_t n;
        double t, tail;
    };
    const Case cases[] = {
        {1, 1e6, 3.1830988618368456824e-7},
        {2, 1e3, 4.9999925000124999781e-7},
        {3, 0.5, 0.32572398242407549722},
        {4, 30, 3.6764280488306610623e-6},
        {9, 1.43019388386839, 0.093223254736311005898},
        {986, 30.4, 4.7313942769396025409e-144},
        {986, 8, 1.7371359932905569515e-15},
        {999998, 3, 0.0013499312707773772593},
        {2147483646, 0.5, 0.30853753875160302033},
        {2147483646, 8, 6.2209636327136520357e-16},
        {2147483646, 1e-6, 0.49999960105771964508},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(studentTUpperTail(c.n, c.t), c.tail, 1e-8 * c.tail) << c.n << " " << c.t;
        EXPECT_NEAR(studentTUpperTail(c.n, -c.t), 1 - c.tail, 1e-15 + 1e-8 * c.tail) << c.n << " " << c.t;
    }
    // Beyond the smallest double the tail is 0, never less.
    EXPECT_EQ(studentTUpperTail(999998, 60), 0.0);
    EXPECT_EQ(studentTUpperTail(2, 1e300), 0.0);
}

// At sizes near 2^31 the prefactor's logarithms, formed from ln Gamma of
// n/2 (near 2e10, rounded to 4e-9) and from x rounded near 1, left the tail
// 1e-8 relative wrong, and the tenth digit of vardolen-batch's p with it.
// 40-digit values (tests/reference/numeric_edges.py; Boost.Math agrees).
TEST(StudentTUpperTail, LargeSamplesKeepTenDigits) {
    struct Case {
        std::int32_t n;
        double t;
        long double tail;
    };
    const Case cases[] = {
        {2147483646, 1.5, 0.066807201342362499902L}, {1000000000, 3, 0.0013498980648689578339L},
        {123456788, 0.5, 0.30853753917156958265L},   {2147483646, 6, 9.8658780206404938089e-10L},
        {20000000, 2, 0.022750138697050181634L},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(static_cast<double>(studentTUpperTailExtended(c.n, c.t) / c.tail - 1), 0, 1e-11)
            << c.n << " " << c.t;
    }
    // The case of the batch: mean 0, SD 1, N 2147483647, score -1.5 prints
    // 0.06680720139 (it printed 0.06680720067).
    const SingleCaseResult r = singleCaseTest(0, 1, 2147483647, -1.5);
    EXPECT_NEAR(r.oneTailedP / 0.066807201387595997662 - 1, 0, 1e-11);
    EXPECT_NEAR(r.percentBelow / 6.6807201387595997662 - 1, 0, 1e-11);
}

// However large the sample and however far the score, the probabilities and
// the percentage print without a minus sign and within their bounds. Even
// degrees of freedom once gave a probability one rounding step above 1, so
// that one less it printed "-0.000".
TEST(SingleCaseTest, ProbabilitiesNeverPrintAMinusSignOrPassTheirBounds) {
    const std::int32_t sizes[] = {3,    4,    5,     6,     11,     30,      101,       987,
                                  1000, 4096, 65536, 99999, 999999, 1000000, 123456789, 2147483647};
    std::vector<double> scores;
    for (double z = -60; z <= 60; z += 0.37) scores.push_back(50 + 10 * z);
    for (double z : {1e3, 1e5, 1e8, 1e12}) {
        scores.push_back(50 + 10 * z);
        scores.push_back(50 - 10 * z);
    }
    int checked = 0;
    for (const std::int32_t n : sizes) {
        for (const double score : scores) {
            const SingleCaseResult r = singleCaseTest(50, 10, n, score);
            const std::string one = formatFixed(r.oneTailedP, 3), two = formatFixed(r.twoTailedP, 3),
                              percent = formatFixed(r.percentBelow, 2);
            ASSERT_TRUE(one.front() != '-' && two.front() != '-' && percent.front() != '-')
                << n << " " << score << ": " << one << " " << two << " " << percent;
            ASSERT_LE(r.twoTailedP, 1.0) << n << " " << score;
            ASSERT_LE(r.percentBelow, 100.0) << n << " " << score;
            ASSERT_GE(r.oneTailedP, 0.0) << n << " " << score;
            ++checked;
        }
    }
    EXPECT_EQ(checked, static_cast<int>(std::size(sizes) * scores.size()));

    // The case first seen in the program: 50, 10, 987, -30.4.
    const SingleCaseResult seen = singleCaseTest(50, 10, 987, -30.4);
    EXPECT_EQ(formatFixed(seen.oneTailedP, 3), "0.000");
    EXPECT_EQ(formatFixed(seen.twoTailedP, 3), "0.000");
    EXPECT_EQ(formatFixed(seen.percentBelow, 2), "0.00");
    EXPECT_NEAR(seen.oneTailedP, 1.320099899684241937e-15, 1e-23);  // mpmath
}

TEST(StudentTProbability, NoDegreesOfFreedomRaises) {
    EXPECT_THROW(studentTProbability(0, 1.5), MathError);
    EXPECT_THROW(studentTProbability(-3, 1.5), MathError);
}

}  // namespace

// The tail's logarithm holds tails far below a double's range, as the page
// needs them (its core computes in double): against 50-digit values
// (mpmath's regularised incomplete beta), within logGamma's 2e-10, and its
// exponential is the extended tail. With x itself underflowing (t = 1e300 in
// double) ln x comes from logarithms.
TEST(StudentTUpperTail, ItsLogarithmHoldsTailsBelowADouble) {
    struct Case {
        std::int32_t n;
        double t;
        long double lnTail, tail;
    };
    const Case cases[] = {
        {2, 1e300, -1382.244202976987355825L, 4.999999999999999475e-601L},
        {4, 1e10, -91.00479143109371766939L, 2.9999999999999999998e-40L},
        {20, 1e40, -1814.540051136853034946L, 9.0212890624999945189e-789L},
        {986, 30.4, -330.0180334589384656136L, 4.7313942769396025409e-144L},
        {30, 1e50, -3405.487547782346121023L, 1.0364534652562043189e-1479L},
        {100, 500, -394.4461240899384080342L, 4.9456673231391855047e-172L},
        {3, 1e200, -1381.453332357382810339L, 1.1026577908435841991e-600L},
        {1000, 120, -1371.523320524884311324L, 2.2645926551647869936e-596L},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.n) + " " + std::to_string(c.t));
        EXPECT_NEAR(static_cast<double>(studentTUpperTailLog(c.n, c.t) - c.lnTail), 0, 2e-10);
        EXPECT_NEAR(static_cast<double>(studentTUpperTailExtended(c.n, c.t) / c.tail - 1), 0, 2e-10);
        // Below the mean the logarithm is of one less the tail.
        EXPECT_NEAR(static_cast<double>(studentTUpperTailLog(c.n, -c.t)), static_cast<double>(-c.tail), 1e-15);
    }
    EXPECT_NEAR(static_cast<double>(studentTUpperTailLog(9, 0)), -0.69314718055994531, 1e-12);
}
