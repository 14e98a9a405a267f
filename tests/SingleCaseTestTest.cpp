/*
 * Checks the single-case test and the Student t probability beneath it. Results are held to a
 * reference table both as printed and within numeric tolerances, then to properties that need no
 * table: symmetry about the mean, closed forms for one and two degrees of freedom, and exceptions
 * for inputs without a result. The tolerances differ with the precision of the formula behind each
 * value.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "analysis/SingleCaseTest.h"
#include "distrib/ArgumentError.h"
#include "tests/ReferenceTables.h"

namespace {

std::string Printed(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// What the report prints must equal the exact values rounded the same way.
TEST(SingleCaseTest, PrintsLikeTheExactValues) {
    const auto cases = ReadSingleCaseReference();
    // Without this, a table whose rows failed to parse would leave the loop empty and the test
    // passing.
    ASSERT_GE(cases.size(), 10u);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const SingleCaseResult r = SingleCaseTest(c.mean, c.sd, c.n, c.score);
        EXPECT_EQ(Printed("%1.3f", r.TValue), Printed("%1.3f", c.t));
        EXPECT_EQ(r.DegreesOfFreedom, c.df);
        EXPECT_EQ(Printed("%1.3f", r.OneTailedP), Printed("%1.3f", c.oneTailed));
        EXPECT_EQ(Printed("%1.3f", r.TwoTailedP), Printed("%1.3f", c.twoTailed));
        EXPECT_EQ(Printed("%1.2f", r.PercentBelow), Printed("%1.2f", c.percent));
        // Three printed decimals would hide a small drift, so the raw values are compared too.
        EXPECT_NEAR(r.TValue, c.t, 1e-12);
        EXPECT_NEAR(r.OneTailedP, c.oneTailed, 1e-8);
    }
}

TEST(SingleCaseTest, ScoreAtTheMeanGivesExactlyHalf) {
    const SingleCaseResult r = SingleCaseTest(50, 10, 10, 50);
    EXPECT_EQ(r.TValue, 0);
    EXPECT_EQ(r.OneTailedP, 0.5);
    EXPECT_EQ(r.TwoTailedP, 1.0);
    EXPECT_EQ(r.PercentBelow, 50);
}

TEST(SingleCaseTest, MirroredScoresShareTheProbabilitiesAndSplitTheHundred) {
    // Both scores lie 22 from the mean, giving t of about 1.409 and -1.409.
    const SingleCaseResult above = SingleCaseTest(100, 15, 12, 122);
    const SingleCaseResult below = SingleCaseTest(100, 15, 12, 78);
    EXPECT_EQ(above.TValue, -below.TValue);
    EXPECT_EQ(above.OneTailedP, below.OneTailedP);
    EXPECT_EQ(above.TwoTailedP, below.TwoTailedP);
    // Each percentage is rounded on its own, so their sum is allowed a few units in the last
    // place.
    EXPECT_DOUBLE_EQ(above.PercentBelow + below.PercentBelow, 100);
}

TEST(SingleCaseTest, FaultsRaiseInsteadOfReachingTheReport) {
    EXPECT_THROW(SingleCaseTest(50, 0, 10, 60), EMathError);
    EXPECT_THROW(SingleCaseTest(50, 10, 1, 60), std::invalid_argument);
    // The smallest 32-bit integer, on which n - 1 would overflow; it is spelled as a difference
    // because 2147483648 does not fit an int.
    EXPECT_THROW(SingleCaseTest(50, 10, -2147483647 - 1, 60), std::invalid_argument);
}

TEST(StudentTProbability, ClosedFormsForOneAndTwoDegreesOfFreedom) {
    for (double x : {0.0, 0.3, 1.0, 4.0, -2.0}) {
        const double theta = std::atan(x);
        // The nine-decimal 2/pi is deliberate: with the full constant the expected value at x = 4
        // would move by about 2.4e-10, far beyond 1e-15. The form for two degrees of freedom has
        // no such constant.
        EXPECT_NEAR(StudentTProbability(1, x), 0.5 + theta * 0.636619772 / 2, 1e-15);
        const double theta2 = std::atan(x / std::sqrt(2.0));
        EXPECT_NEAR(StudentTProbability(2, x), 0.5 * (1 + std::sin(theta2)), 1e-15);
    }
}

TEST(StudentTProbability, IsOneHalfAtZeroAndMatchesStudentsDistribution) {
    for (int n : {1, 2, 3, 10, 11, 999}) EXPECT_NEAR(StudentTProbability(n, 0), 0.5, 1e-15) << n;
    // 30-digit values (mpmath, regularized beta).
    struct Case { int n; double x, p; };
    const Case cases[] = {{4, 1, 0.8130495168499705575}, {10, 2.228138851986274, 0.975}, {2, -2, 0.091751709536136983634}};
    // The odd-n formula carries 2/pi to nine decimals, a relative error of
    // 6e-10 on the arc-tangent series.
    for (const auto& c : cases) EXPECT_NEAR(StudentTProbability(c.n, c.x), c.p, 5e-10) << c.n;
    // Mean 50, SD 10, n 10 and score 65 give this t: 15 / (10 * sqrt(1.1)). The reference is the
    // upper tail, hence the subtraction from 1.
    EXPECT_NEAR(StudentTProbability(9, 1.43019388386839), 1 - 0.0932232547363112, 5e-10);
}

TEST(StudentTProbability, NoDegreesOfFreedomRaises) {
    EXPECT_THROW(StudentTProbability(0, 1.5), EMathError);
    EXPECT_THROW(StudentTProbability(-3, 1.5), EMathError);
}

}  // namespace
