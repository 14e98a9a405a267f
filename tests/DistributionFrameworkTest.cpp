/*
 * Tests what the distributions share: finding a quantile from the cdf, interval probabilities, the
 * support's ends, checking and storing parameters, and the standard deviation. The normal, gamma
 * and Student t classes stand in as ordinary cases, and two small classes defined here add a count
 * of cdf calls and a third parameter in use. Refused arguments are checked by their numeric
 * identifier, in places with the text as well, through expectArgumentError. After a refusal the
 * object must still hold its earlier state, so several checks read the same object again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "distrib/distrib.h"

#include "tests/Expectations.h"

namespace {

// Counts the Cdf evaluations of a standard normal distribution.
class CountingNormal : public NormalDistribution {
public:
    CountingNormal() : NormalDistribution(0, 1) {}
    // Counts and then passes the call on to the real cdf, so results do not change; quantile
    // reaches it through the virtual call.
    long double cdf(long double x) const override {
        ++calls;
        return NormalDistribution::cdf(x);
    }
    // Mutable because cdf is const and still has to count.
    mutable int calls = 0;
};

TEST(Quantile, EndsOfTheUnitIntervalReturnTheSupportWithoutEvaluating) {
    CountingNormal normal;
    struct Case {
        long double p, expected;
    };
    // A probability of 1e-13 from either end is treated as the end itself, so the search is
    // skipped and the support's limit comes back exactly.
    const Case cases[] = {
        {0, -largestMagnitude}, {1e-13L, -largestMagnitude}, {1, largestMagnitude}, {1 - 1e-13L, largestMagnitude}};
    for (const auto& c : cases) EXPECT_EQ(normal.quantile(c.p), c.expected);
    EXPECT_EQ(normal.calls, 0);
}

TEST(Quantile, ProbabilitiesOutsideTheUnitIntervalRaise) {
    NormalDistribution normal(0, 1);
    struct Case {
        long double p;
        int id;
        const char* text;
    };
    // 0 and 1 themselves are accepted, as the test above shows. The two sides raise different
    // identifiers, so one check cannot replace the other.
    const Case cases[] = {{-0.1L, 1302, "Argomento non valido: deve essere maggiore o uguale a 0"},
                          {1.5L, 1315, "Probabilità non valida: deve essere minore o uguale a 1"}};
    for (const auto& c : cases) expectArgumentError([&] { normal.quantile(c.p); }, c.id, c.text);
}

TEST(Quantile, InvertsTheCdf) {
    NormalDistribution normal(0, 1);
    EXPECT_NEAR(static_cast<double>(normal.quantile(0.5L)), 0, 1e-11);
    EXPECT_NEAR(static_cast<double>(normal.quantile(0.975L)), 1.959963984540054, 1e-9);
    // The second argument is the variance, so the standard deviation here is 2.
    NormalDistribution shifted(10, 4);
    for (long double p : {0.001L, 0.1L, 0.5L, 0.8L, 0.999999L}) {
        EXPECT_NEAR(static_cast<double>(shifted.cdf(shifted.quantile(p))), static_cast<double>(p), 1e-12);
    }
    GammaDistribution gamma(2, 1);  // support starts at 0
    EXPECT_NEAR(static_cast<double>(gamma.cdf(gamma.quantile(0.01L))), 0.01, 1e-12);
}

TEST(Quantile, HeavyTailBeyondTheSupportEndsInsteadOfLooping) {
    // Student t with one degree of freedom leaves 1.5e-10 beyond 2147483647,
    // more than 1 - p here: the quantile lies past the support's end.
    StudentTDistribution cauchy(1);
    // The true quantile is 1/(π · 1e-11), about 3.2e10, some fifteen times the support's end. A
    // search that waits for the cdf to reach p inside the support would never finish.
    EXPECT_NEAR(static_cast<double>(cauchy.quantile(1 - 1e-11L)), static_cast<double>(largestMagnitude), 1e-3);
    EXPECT_NEAR(static_cast<double>(cauchy.quantile(1e-11L)), -static_cast<double>(largestMagnitude), 1e-3);
}

TEST(IntervalProbability, ReversedEndsClampToZero) {
    NormalDistribution normal(0, 1);
    // The plain difference of the two cdf values would be 0.5 - 0.8413, about -0.34, which is no
    // probability.
    EXPECT_EQ(normal.intervalProbability(1, 0), 0);
    EXPECT_NEAR(static_cast<double>(normal.intervalProbability(-1, 1)), 0.6826894921370859, 1e-11);
    // 3e9 lies past the support's end at 2147483647 and must count as that end, leaving the whole
    // mass above -1.
    EXPECT_NEAR(static_cast<double>(normal.intervalProbability(-1, 3e9L)), 0.8413447460685429, 1e-11);
    EXPECT_NEAR(static_cast<double>(normal.intervalProbability(-3e9L, 1)), 0.8413447460685429, 1e-11);
}

TEST(InSupport, IncludesBothEnds) {
    NormalDistribution normal(0, 1);
    EXPECT_TRUE(normal.inSupport(normal.supportLow));
    EXPECT_TRUE(normal.inSupport(normal.supportHigh));
    EXPECT_FALSE(normal.inSupport(normal.supportHigh * 1.0001L));
}

TEST(SetParameters, StoresAllThreeValuesButChecksOnlyThoseInUse) {
    StudentTDistribution t(5);
    // Student t uses only the first parameter. The others are out of any sensible range, yet they
    // are stored without a check and do not make the call fail.
    EXPECT_TRUE(t.setParameters(7, -3, 1e30L));
    EXPECT_EQ(t.parameters[1].value, -3);
    EXPECT_EQ(t.parameters[2].value, 1e30L);
    EXPECT_EQ(t.df, 7);
}

TEST(SetParameters, BoundsAreExclusiveAndARefusalKeepsTheOldParameters) {
    NormalDistribution normal(1, 2);
    struct Case {
        long double mean, variance;
        int id;
    };
    // A value equal to a bound is refused as well. The lower bounds have an identifier for each
    // place, 1301 for the mean and 1305 for the variance, while both upper bounds share 1303.
    const Case cases[] = {{0, 0, 1305},
                          {0, -1, 1305},
                          {largestMagnitude, 1, 1303},
                          {-largestMagnitude, 1, 1301},
                          {0, largestMagnitude, 1303}};
    for (const auto& c : cases) expectArgumentError([&] { normal.setParameters(c.mean, c.variance, 0); }, c.id);
    EXPECT_EQ(normal.mu, 1);
    EXPECT_EQ(normal.sigma2, 2);
    // The records too: nothing is left half-changed.
    EXPECT_EQ(normal.parameters[0].value, 1);
    EXPECT_EQ(normal.parameters[1].value, 2);
    StudentTDistribution t(5);
    // Comparing the cdf before and after also catches constants derived from df that a refused
    // call might have changed, which the fields alone would not show.
    const long double before = t.cdf(1.5L);
    expectArgumentError([&] { t.setParameters(-1, 0, 0); }, 1301);
    EXPECT_EQ(t.parameters[0].value, 5);
    EXPECT_EQ(t.df, 5);
    EXPECT_EQ(t.cdf(1.5L), before);
}

// A distribution with three parameters between 0 and 10, the third a whole
// number, which no class of the library declares.
class ThreeParameters : public ContinuousDistribution {
public:
    // declareParameter counts from 1 but the parameters array from 0, so index 2 is the third
    // parameter. The bounds and the whole-number flag are declared before setParameters, which
    // checks against them.
    ThreeParameters() {
        parameterCount = 3;
        for (int i = 1; i <= 3; ++i) declareParameter(i, 0, 10);
        parameters[2].isInteger = true;
        setParameters(1, 1, 1);
    }
    long double mean() const override { return 0; }
    long double variance() const override { return 1; }
};

// Each parameter's place selects its rule and so its identifier: the rules
// are named, and their numbers, which the front ends map to their words, are
// those the library has always raised.
TEST(SetParameters, EachPlaceRaisesItsOwnRule) {
    ThreeParameters distribution;
    struct Case {
        long double p1, p2, p3;
        int rule, id;
    };
    // Each case breaks one rule and keeps the other values well inside, so the identifier can come
    // from one place only. 2.5 lies between 0 and 10 and fails just for not being whole.
    const Case cases[] = {
        {0, 1, 1, argumentRule::firstAbove, 1301},      {1, 0, 1, argumentRule::secondAbove, 1305},
        {1, 1, 0, argumentRule::thirdAbove, 1309},      {10, 1, 1, argumentRule::parameterBelow, 1303},
        {1, 10, 1, argumentRule::parameterBelow, 1303}, {1, 1, 10, argumentRule::thirdBelow, 1311},
        {1, 1, 2.5L, argumentRule::thirdWhole, 1312},
    };
    for (const auto& c : cases) {
        // Pins the named constant to its number, apart from the check that the library raises it.
        EXPECT_EQ(c.rule, c.id);
        expectArgumentError([&] { distribution.setParameters(c.p1, c.p2, c.p3); }, c.id);
    }
    // Fractions are fine in the first two places; only the third must be whole.
    EXPECT_TRUE(distribution.setParameters(9.5L, 0.5L, 3));
}

TEST(StdDev, RequiresAVariance) {
    // With two degrees of freedom the variance is not finite, so there is no root to take; with
    // five it is 5 / (5 - 2) = 5/3.
    StudentTDistribution t(2);
    expectArgumentError([&] { t.stdDev(); }, 1363);
    StudentTDistribution t5(5);
    EXPECT_NEAR(static_cast<double>(t5.stdDev()), std::sqrt(5.0 / 3), 1e-15);
}

}  // namespace
