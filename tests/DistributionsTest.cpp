/*
 * Checks the normal, gamma, Student t and non-central t distributions against closed forms,
 * independent reference values and their own quantiles. Refused arguments go through
 * expectArgumentError, which wants a given error identifier. Tests that expect exact draws call
 * resetRandomUniform first, because the uniform sequence is state that outlives a single
 * distribution object. The last test draws thousands of values through the common Distribution
 * interface and compares the shares below three quantiles. Results handed to EXPECT_NEAR are cast
 * to double, so agreement beyond double precision is not tested there.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>

#include "distrib/distrib.h"

#include "tests/Expectations.h"

namespace {

constexpr double piDouble = std::numbers::pi;

TEST(NormalDistribution, MomentsDensityAndCdf) {
    // The second argument is the variance, not the standard deviation: 4 gives a deviation of 2,
    // the peak density is 1/sqrt(2 pi 4), and 12 lies one deviation above the mean, where Phi(1) =
    // 0.8413.
    NormalDistribution normal(10, 4);
    EXPECT_EQ(normal.mean(), 10);
    EXPECT_EQ(normal.variance(), 4);
    EXPECT_EQ(normal.stdDev(), 2);
    EXPECT_NEAR(static_cast<double>(normal.density(10)), 1 / std::sqrt(8 * piDouble), 1e-15);
    EXPECT_NEAR(static_cast<double>(normal.cdf(12)), 0.8413447460685429, 1e-11);

    NormalDistribution standard(0, 1);
    EXPECT_EQ(standard.cdf(0), 0.5L);
    EXPECT_NEAR(static_cast<double>(standard.density(0)), 0.3989422804014327, 1e-15);
    EXPECT_NEAR(static_cast<double>(standard.cdf(-3)), 0.0013498980316300946, 1e-13);
    // Close to the centre: Phi(1e-6) = 0.5 + 3.989e-7.
    EXPECT_NEAR(static_cast<double>(standard.cdf(1e-6L)), 0.5 + 3.989422804014327e-7, 1e-15);
    EXPECT_EQ(standard.cdf(65000), 1);
    // The exponent is -(3e9)^2/2 = -4.5e18, far below what even a long double can hold, so the
    // density must underflow to an exact 0.
    EXPECT_EQ(standard.density(3e9L), 0);
}

TEST(NormalDistribution, CdfRefusesMoreThanAbout65536StandardDeviations) {
    NormalDistribution standard(0, 1);
    // The call sits in a lambda so that it throws inside the helper's try block. 65000 deviations
    // are still answered with 1 above, while 70000 must raise an error.
    expectArgumentError([&] { standard.cdf(70000); }, 1361);
}

TEST(NormalDistribution, VarianceMustBePositive) {
    for (long double variance : {0.0L, -1.0L}) {
        expectArgumentError([&] { NormalDistribution normal(0, variance); }, 1305,
                            "Secondo parametro non valido: deve essere maggiore di 0");
    }
}

TEST(NormalDistribution, FirstDrawsAfterStart) {
    // The two expected values belong to a freshly restarted sequence and to this order of draws;
    // another draw in between would shift them.
    resetRandomUniform();
    NormalDistribution standard(0, 1);
    EXPECT_NEAR(static_cast<double>(standard.randomValue()), -1.0674340313, 1e-9);
    EXPECT_NEAR(static_cast<double>(standard.randomValue()), -1.1479177399, 1e-9);
}

TEST(GammaDistribution, MomentsDensityAndCdf) {
    GammaDistribution gamma(2, 1);
    EXPECT_EQ(gamma.mean(), 2);
    EXPECT_EQ(gamma.variance(), 2);
    EXPECT_NEAR(static_cast<double>(gamma.cdf(1)), 1 - 2 / std::exp(1.0), 1e-11);
    EXPECT_EQ(gamma.density(0), 0);
    EXPECT_NEAR(static_cast<double>(gamma.density(1)), std::exp(-1.0), 1e-10);  // logGamma's error

    // Shape 1 is the exponential, and its density of 3 at zero shows that the second parameter is
    // a rate, not a scale: cdf(0.5) = 1 - exp(-3 * 0.5).
    GammaDistribution exponential(1, 3);
    EXPECT_EQ(exponential.density(0), 3);
    EXPECT_NEAR(static_cast<double>(exponential.cdf(0.5L)), 1 - std::exp(-1.5), 1e-11);
}

TEST(GammaDistribution, ShapeBelowOneLeavesZeroOutOfTheSupport) {
    // For a shape below one the density grows without bound towards zero, so zero is kept out of
    // the support and gives density 0. With shape 1/2 the cdf is erf(sqrt(x)), which supplies the
    // reference at 2.
    GammaDistribution gamma(0.5L, 1);
    EXPECT_FALSE(gamma.inSupport(0));
    EXPECT_EQ(gamma.density(0), 0);
    EXPECT_EQ(gamma.cdf(0), 0);
    EXPECT_EQ(gamma.cdf(-1), 0);
    EXPECT_NEAR(static_cast<double>(gamma.cdf(2)), std::erf(std::sqrt(2.0)), 1e-11);
}

TEST(GammaDistribution, LargeShapeUsesWilsonHilferty) {
    // The references are those of the approximation: the cube root of x/600 is taken as normal
    // with mean 1 - 1/5400 and variance 1/5400. For 550 that is (0.97141 - 0.99981) / 0.01361 =
    // -2.087, and Phi(-2.087) = 0.01844.
    GammaDistribution gamma(600, 1);
    EXPECT_NEAR(static_cast<double>(gamma.cdf(550)), 0.01844, 1e-5);
    EXPECT_NEAR(static_cast<double>(gamma.cdf(650)), 0.97728, 1e-5);
}

TEST(GammaDistribution, ExponentialDrawIsMinusLogOfTheUniform) {
    resetRandomUniform();
    GammaDistribution exponential(1, 3);
    // The draw is -ln(u)/3: the expected value times the rate 3 is 0.65031, which is -ln(0.5219).
    EXPECT_NEAR(static_cast<double>(exponential.randomValue()), 0.216770552951526573, 1e-15);
}

TEST(StudentT, OneDegreeOfFreedomIsCauchy) {
    // The Cauchy cdf is 1/2 + atan(x)/pi, so x = 1 gives exactly 3/4.
    StudentTDistribution t(1);
    EXPECT_NEAR(static_cast<double>(t.cdf(1)), 0.75, 1e-11);
    EXPECT_NEAR(static_cast<double>(t.density(0)), 1 / piDouble, 1e-10);  // logGamma's error
    EXPECT_FALSE(t.meanExists());
    expectArgumentError([&] { t.mean(); }, 1362);
}

TEST(StudentT, MomentsExistFromOneAndTwoDegreesOfFreedom) {
    StudentTDistribution t2(2);
    EXPECT_TRUE(t2.meanExists());
    EXPECT_FALSE(t2.varianceExists());
    expectArgumentError([&] { t2.variance(); }, 1363);
    StudentTDistribution t5(5);
    EXPECT_EQ(t5.mean(), 0);
    // The variance is df/(df - 2) = 5/3. The tolerance is finer than the spacing of doubles near
    // 1.67, so the cast value must equal 5.0 / 3 exactly.
    EXPECT_NEAR(static_cast<double>(t5.variance()), 5.0 / 3, 1e-18);
}

TEST(StudentT, CdfAndQuantile) {
    struct Case {
        long double df, x, cdf;
    };
    // Values computed independently at 30 digits (mpmath, regularized beta).
    const Case cases[] = {
        {2, 1, 0.78867513459481288225L},        {2, -2, 0.091751709536136983634L}, {4, 1, 0.8130495168499705575L},
        {7.5L, -0.3L, 0.38616132928438904731L}, {10, 2.228138851986274L, 0.975L},
    };
    for (const auto& c : cases) {
        StudentTDistribution t(c.df);
        EXPECT_NEAR(static_cast<double>(t.cdf(c.x)), static_cast<double>(c.cdf), 1e-10)
            << static_cast<double>(c.df) << " " << static_cast<double>(c.x);
    }
    StudentTDistribution t10(10);
    // Inverts the last row of the table above: the 0.975 quantile at 10 degrees of freedom is that
    // row's x.
    EXPECT_NEAR(static_cast<double>(t10.quantile(0.975L)), 2.228138852, 1e-8);
}

TEST(StudentT, AboveAThousandDegreesOfFreedomTheCdfIsNormal) {
    StudentTDistribution t(2000);
    // The true t cdf here is about 7e-5 below 0.975, so a tolerance of 1e-9 passes only when the
    // normal cdf is used.
    EXPECT_NEAR(static_cast<double>(t.cdf(1.959963985L)), 0.975, 1e-9);
}

TEST(StudentT, NonPositiveDegreesOfFreedomRaiseFromTheGammaPart) {
    for (long double df : {0.0L, -3.0L}) {
        expectArgumentError([&] { StudentTDistribution t(df); }, 1301,
                            "Primo parametro non valido: deve essere maggiore di 0");
    }
}

TEST(StudentT, GeneratorBoundDoesNotOverflowForLargeSamples) {
    // sqrt(2 nu) (nu-1)^((nu-1)/4) / (nu+1)^((nu+1)/4): both powers overflow
    // extended reals near nu = 6000; the bound tends to sqrt(2/e).
    StudentTDistribution large(999998);
    EXPECT_NEAR(static_cast<double>(large.rouLimit), std::sqrt(2 / std::exp(1.0)), 1e-6);
    StudentTDistribution ten(10);
    EXPECT_NEAR(static_cast<double>(ten.rouLimit), std::sqrt(20.0) * std::pow(9.0, 2.25) / std::pow(11.0, 2.75), 1e-15);
    StudentTDistribution one(1);
    // With nu = 1 the first power is 0^0, which has to count as 1: sqrt(2) * 1 / 2^(1/2) = 1.
    EXPECT_EQ(one.rouLimit, 1);
}

// Random draws of each generator branch, checked against the distribution's
// own Cdf: the share of draws below the q-quantile must be q.
TEST(RandomValue, EveryGeneratorFollowsItsDistribution) {
    struct Case {
        const char* name;
        std::function<std::unique_ptr<Distribution>()> make;
    };
    // Factories let one table hold different classes behind Distribution. The gamma shapes lie at,
    // above and below 1.
    const Case cases[] = {
        {"normal", [] { return std::make_unique<NormalDistribution>(3, 4); }},
        {"gamma shape 1", [] { return std::make_unique<GammaDistribution>(1, 2); }},
        {"gamma shape 2.5", [] { return std::make_unique<GammaDistribution>(2.5L, 0.5L); }},
        {"gamma shape 0.3", [] { return std::make_unique<GammaDistribution>(0.3L, 1); }},
        {"t 1", [] { return std::make_unique<StudentTDistribution>(1); }},
        {"t 3", [] { return std::make_unique<StudentTDistribution>(3); }},
        {"t 7.5", [] { return std::make_unique<StudentTDistribution>(7.5L); }},
        {"t 0.5", [] { return std::make_unique<StudentTDistribution>(0.5L); }},
        {"non-central t", [] { return std::make_unique<NonCentralTDistribution>(6, 1.5L); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto distribution = c.make();
        const long double q25 = distribution->quantile(0.25L);
        const long double q50 = distribution->quantile(0.5L);
        const long double q90 = distribution->quantile(0.9L);
        // The count hangs on the case's name, so renaming that case would change it. 4000 draws
        // give a slack of 0.032, 40000 give 0.01.
        const int draws = std::string(c.name) == "non-central t" ? 4000 : 40000;
        int below25 = 0, below50 = 0, below90 = 0;
        for (int i = 0; i < draws; ++i) {
            const long double x = distribution->randomValue();
            below25 += x < q25;
            below50 += x < q50;
            below90 += x < q90;
        }
        // Four standard errors of a proportion.
        const double slack = 4 * std::sqrt(0.25 / draws);
        // The slack uses 0.25, the largest value of p(1 - p), for all three shares, so it is wider
        // than four standard errors at 0.25 and 0.90.
        EXPECT_NEAR(static_cast<double>(below25) / draws, 0.25, slack);
        EXPECT_NEAR(static_cast<double>(below50) / draws, 0.50, slack);
        EXPECT_NEAR(static_cast<double>(below90) / draws, 0.90, slack);
    }
}

}  // namespace
