#include <gtest/gtest.h>

#include <cfenv>
#include <math.h>  // signgam
#include <clocale>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>

#include "distrib/distrib.h"

#include "tests/Expectations.h"
#include "tests/CoreForm.h"

namespace {

TEST(SameValue, IsAnAbsoluteStrictTestAtFiveTimesTenToTheMinusTwelve) {
    EXPECT_TRUE(sameValue(1, 1 + 4e-12L));
    EXPECT_FALSE(sameValue(1, 1 + 6e-12L));
    // With 0 on one side the subtraction is exact, so this case sits right on the bound and tells
    // < from <=.
    EXPECT_FALSE(sameValue(0, 5e-12L));
    EXPECT_TRUE(sameValue(-7, -7));
}

TEST(IsWhole, AcceptsValuesWithinToleranceOfAnIntegerBelowTheBound) {
    struct Case {
        long double x;
        bool whole;
    };
    const Case cases[] = {
        {3.000000000001L, true}, {2147483647.0L, false}, {-2147483646.0L, true}, {2.5L, false}, {0, true},
        {-0.4999999L, false},
    };
    for (const auto& c : cases) EXPECT_EQ(isWhole(c.x), c.whole) << static_cast<double>(c.x);
}

TEST(FloatText, PrintsUpToTwelveDecimalsWithoutTrailingZeros) {
    struct Case {
        long double x;
        const char* text;
    };
    const Case cases[] = {
        {0, "0"},
        {0.5L, "0.5"},
        {2147483647.0L, "2147483647"},
        {1.0L / 3, "0.333333333333"},
        {2.0L / 3, "0.666666666667"},
        {-1.25L, "-1.25"},
        {-1e-13L, "0"},
        {-2147483647.0L, "-2147483647"},
    };
    for (const auto& c : cases) EXPECT_EQ(floatText(c.x, "."), c.text);
}

TEST(FloatText, UsesTheDecimalSeparatorItIsGiven) {
    EXPECT_EQ(floatText(0.25L, ","), "0,25");
    EXPECT_EQ(floatText(-3.0L, ","), "-3");
}

TEST(FloatText, KeepsThePointWhateverTheCLibrarysLocale) {
    // A Qt program takes the C library's locale from the environment; an
    // Italian one must not put its comma in, nor keep the trailing zeros.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    if (std::setlocale(LC_NUMERIC, "it_IT.UTF-8") == nullptr) GTEST_SKIP() << "it_IT.UTF-8 is not installed";
    const std::string text = floatText(2147483647.5L, ".");
    std::setlocale(LC_NUMERIC, previous.c_str());
    EXPECT_EQ(text, "2147483647.5");
}

TEST(CheckArgument, RaisesWithTheIdentifierAndTheBound) {
    struct Case {
        int id;
        long double value, bound;
        bool raises;
    };
    const Case cases[] = {
        {1302, -0.001L, 0, true}, {1302, 0, 0, false},    {1301, 0, 0, true},    {1301, 1e-30L, 0, false},
        {1303, 5, 5, true},       {1303, 4.9L, 5, false}, {1315, 1.5L, 1, true}, {1315, 1, 1, false},
        {1305, -1, 0, true},      {1309, 0, 0, true},     {1307, 3, 2, true},    {1311, 3, 2, true},
        {1306, -1, 0, true},      {1310, 0, 0, false},    {1304, -5, 99, false}, {1300, -5, 99, false},
        {1361, 1e12L, 0, false},  {42, 1, 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        if (!c.raises) {
            EXPECT_TRUE(checkArgument(c.id, c.value, c.bound));
            continue;
        }
        try {
            checkArgument(c.id, c.value, c.bound);
            ADD_FAILURE() << "no error";
        } catch (const ArgumentError& e) {
            EXPECT_EQ(e.identifier(), c.id);
            EXPECT_EQ(e.bound(), std::optional<long double>(c.bound));
        }
    }
}

TEST(CheckArgument, MessageShowsTheBoundNotTheValue) {
    expectArgumentError([] { checkArgument(1302, -0.001L, 0); }, 1302,
                        "Argomento non valido: deve essere maggiore o uguale a 0");
}

TEST(Require, RaisesTheIdentifierTextWhenFalse) {
    EXPECT_TRUE(require(true, 1362));
    expectArgumentError([] { require(false, 1363); }, 1363, "La distribuzione non ha varianza");
}

TEST(Powers, FollowTheirRules) {
    struct Case {
        long double value, expected;
    };
    const Case cases[] = {
        {intPow(2, -3), 0.125L},    {intPow(0, 0), 1},
        {intPow(-2, 3), -8},        {intPow(1, -2147483647 - 1), 1},
        {intPow(3, 13), 1594323},   {realPow(0, 0), 1},
        {realPow(0, 2.5L), 0},      {realPow(-2, 3), -8},
        {realPow(2, -2), 0.25L},    {realPow(2, 0.5L), std::sqrt(2.0L)},
        {realPow(27, 1.0L / 3), 3},
    };
    for (const auto& c : cases) EXPECT_NEAR(static_cast<double>(c.value), static_cast<double>(c.expected), 1e-15);
}

TEST(Powers, FaultsRaiseMathErrors) {
    EXPECT_THROW(realPow(-8, 1.0L / 3), MathError);  // logarithm of a negative number
    EXPECT_THROW(intPow(0, -1), MathError);          // division by zero
    EXPECT_THROW(realPow(0, -0.5L), MathError);      // logarithm of zero
    EXPECT_THROW(intPow(10, 100000), MathError);     // overflow
    EXPECT_THROW(intPow(10, -100000), MathError);    // 10^100000 overflows before 1/r
    EXPECT_EQ(intPow(1e-10L, 1000), 0);              // underflow is silent
    EXPECT_EQ(realPow(1e-10L, 1000.5L), 0);
}

TEST(Powers, FaultIsNamedAndLeavesNoFlagBehind) {
    std::feclearexcept(FE_ALL_EXCEPT);
    try {
        intPow(0, -1);
        FAIL();
    } catch (const MathError& e) {
        EXPECT_EQ(e.kind(), MathError::Kind::DivisionByZero);
        EXPECT_EQ(errorText(e, "."), "Divisione per zero in virgola mobile");
    }
    EXPECT_EQ(std::fetestexcept(FE_DIVBYZERO | FE_INVALID | FE_OVERFLOW), 0);
}

TEST(FloorToInteger, RoundsTowardsMinusInfinity) {
    struct Case {
        long double x;
        std::int32_t floor;
    };
    const Case cases[] = {{-2.5L, -3},
                          {2.5L, 2},
                          {-3, -3},
                          {0.999L, 0},
                          {-0.001L, -1},
                          {2147483647.5L, 2147483647},
                          {-2147483648.0L, -2147483647 - 1}};
    for (const auto& c : cases) EXPECT_EQ(floorToInteger(c.x), c.floor) << static_cast<double>(c.x);
}

TEST(FloorToInteger, OutsideThe32BitRangeRaisesInsteadOfWrapping) {
    EXPECT_THROW(floorToInteger(2147483648.0L), MathError);
    EXPECT_THROW(floorToInteger(-2147483648.5L), MathError);
    // NaN compares false with both limits, so a check written as "too small or too large" would
    // let it through to the conversion.
    EXPECT_THROW(floorToInteger(NAN), MathError);
}

TEST(LogGamma, MatchesKnownValuesToTheSeriesAccuracy) {
    struct Case {
        long double x, lnGamma;
    };
    const Case cases[] = {
        {1, 0},
        {2, 0},
        {0.5L, 0.5723649429247001L},
        {10, 12.801827480081469L},
        {0.01L, 4.599479878042022L},
        {1000.5L, 5908.674175848678L},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(static_cast<double>(logGamma(c.x)), static_cast<double>(c.lnGamma), 2e-10)
            << static_cast<double>(c.x);
    }
}

TEST(LogGamma, AtZeroOrANegativeWholeNumberRaises) {
    EXPECT_THROW(logGamma(0), MathError);
    EXPECT_THROW(logGamma(-1), MathError);
}

TEST(IncompleteGamma, MatchesClosedFormsOnBothSidesOfTheSwitch) {
    struct Case {
        long double x, a, p;
    };
    const Case cases[] = {
        {0, 3, 0},
        {2, 1, 1 - std::exp(-2.0L)},     // continued fraction (2 >= 1 + 1)
        {0.5L, 1, 1 - std::exp(-0.5L)},  // series
        {1, 2, 1 - 2 * std::exp(-1.0L)},
        {2, 0.5L, std::erf(std::sqrt(2.0L))},
        {30, 0.5L, std::erf(std::sqrt(30.0L))},
        {1e-13L, 0.5L, std::erf(std::sqrt(1e-13L))},  // 3.6e-7, not 0
        {4e-12L, 1, 4e-12L},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(static_cast<double>(incompleteGamma(c.x, c.a)), static_cast<double>(c.p), 1e-11)
            << static_cast<double>(c.x) << " " << static_cast<double>(c.a);
    }
}

TEST(IncompleteGamma, TheSeriesRunsToConvergenceForLargeShapes) {
    // Reference values from mpmath at 30 digits. Near x = a the series needs
    // more than a hundred terms from a of about 100.
    struct Case {
        long double x, a, p;
    };
    const Case cases[] = {
        {499, 499, 0.505953102383913845183L},
        {449.1L, 499, 0.0107834229157468351811L},
        {10000, 10000, 0.501329808339955200383L},
        {999000, 1e6L, 0.158655213574303652463L},
    };
    for (const auto& c : cases) {
        const long double p = incompleteGamma(c.x, c.a);
        EXPECT_NEAR(static_cast<double>(p / c.p - 1), 0.0, 1e-9) << static_cast<double>(c.a);
    }
}

TEST(IterationCap, TheStepPastTheCapRaisesAClearError) {
    IterationCap cap(3);
    cap.step();
    cap.step();
    cap.step();
    try {
        cap.step();
        FAIL() << "no error past the cap";
    } catch (const MathError& e) {
        EXPECT_EQ(e.kind(), MathError::Kind::NoConvergence);
        EXPECT_EQ(errorText(e, "."), "Il calcolo numerico non converge");
    }
}

TEST(IncompleteGamma, RefusesArgumentsOutsideItsDomain) {
    struct Case {
        long double x, a;
        int id;
    };
    const Case cases[] = {{-1, 1, 1302}, {1, 0, 1301}, {3e9L, 1, 1361}, {1, 3e9L, 1361}};
    for (const auto& c : cases) expectArgumentError([&] { incompleteGamma(c.x, c.a); }, c.id);
    expectArgumentError([] { incompleteGamma(-1, 1); }, 1302,
                        "Argomento non valido: deve essere maggiore o uguale a 0");
}

TEST(IncompleteBeta, MatchesClosedFormsAndEnds) {
    struct Case {
        long double x, a, b, value;
    };
    const Case cases[] = {
        {0, 2, 3, 0},
        {-0.5L, 2, 3, 0},
        {1, 2, 3, 1},
        {1.5L, 2, 3, 1},
        {0.5L, 2, 2, 0.5L},
        {0.3L, 1, 1, 0.3L},
        {0.2L, 2, 1, 0.04L},       // x^a
        {0.9L, 1, 3, 1 - 0.001L},  // 1 - (1-x)^b, mirrored branch
        {0.25L, 0.5L, 0.5L, 2 / std::numbers::pi_v<long double> * std::asin(0.5L)},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(static_cast<double>(incompleteBeta(c.x, c.a, c.b)), static_cast<double>(c.value), 1e-11);
    }
}

// Called directly, logGamma raises at -1; inside incompleteBeta the same fault becomes the return
// value 1. Failed convergence is treated differently and reaches the caller as a MathError.
TEST(IncompleteBeta, AFaultInsideGivesOneAndLeavesNoFlag) {
    std::feclearexcept(FE_ALL_EXCEPT);
    EXPECT_EQ(incompleteBeta(0.5L, -1, 2), 1);  // ln Gamma(-1) divides by zero
    EXPECT_EQ(incompleteBeta(0.5L, 2, -3), 1);
    EXPECT_EQ(std::fetestexcept(FE_DIVBYZERO | FE_INVALID | FE_OVERFLOW), 0);
}

// A fraction that has not converged gives no value, not even 1: near the
// switch, shapes of 1e18 and 1e6 need some 2.4e7 steps, past the cap of 1e7.
TEST(IncompleteBeta, AFractionThatDoesNotConvergeRaises) {
    // In double a + 2m is a itself at a = 1e18, and the fraction ends sooner.
    if (!extendedCore) GTEST_SKIP() << "the extended core's case";
    try {
        incompleteBeta(1 - 1.1e-12L, 1e18L, 1e6L);
        FAIL() << "no error";
    } catch (const MathError& e) {
        EXPECT_EQ(e.kind(), MathError::Kind::NoConvergence);
    }
    EXPECT_EQ(std::fetestexcept(FE_DIVBYZERO | FE_INVALID | FE_OVERFLOW), 0);
}

// Values computed at 40 digits by tests/reference/numeric_edges.py, by
// quadrature of the densities about their peaks. At shapes near 1e9 the
// prefactors' logarithms, formed from ln Gamma of such shapes (2e10, rounded
// to about 4e-9), once left these 1e-8 relative wrong.
TEST(IncompleteGamma, LargeShapesKeepTheirDigits) {
    struct Case {
        long double a, x, p, q;
    };
    const Case cases[] = {
        {1e9L, 1000030000, 0.82860941259815861375L, 0.17139058740184138625L},
        {2.1e9L, 2099950000, 0.13761645721697659982L, 0.86238354278302340018L},
        {1e7L, 10001000, 0.62412118350555233953L, 0.37587881649444766047L},
        {1e9L, 1000200000, 0.99999999987268013447L, 1.273198655320308472e-10L},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<double>(c.a));
        // In double the rounding of the 10^5 terms is 2000 times as large.
        EXPECT_NEAR(static_cast<double>(incompleteGamma(c.x, c.a) / c.p - 1), 0, byForm(1e-11, 5e-11));
        EXPECT_NEAR(static_cast<double>(incompleteGammaComplement(c.x, c.a) / c.q - 1), 0, byForm(1e-11, 5e-11));
        // Run to 1e-18, the accurate form is held back only by the rounding
        // of some 10^5 terms.
        EXPECT_NEAR(static_cast<double>(incompleteGammaAccurate(c.x, c.a, false) / c.p - 1), 0, byForm(5e-14, 5e-11));
        EXPECT_NEAR(static_cast<double>(incompleteGammaAccurate(c.x, c.a, true) / c.q - 1), 0, byForm(5e-14, 5e-11));
    }
}

// The complement's small tail keeps its relative accuracy where one less P
// would be 1 - (1 - Q): Q(1/2, x) = erfc(sqrt x), 2.8e-13 at x = 27.
TEST(IncompleteGamma, TheComplementKeepsASmallUpperTail) {
    for (long double x : {27.0L, 200.0L, 800.0L}) {
        const long double q = std::erfc(std::sqrt(x));
        if (!extendedCore && x > 700) continue;  // 1e-349: below a double's range
        EXPECT_NEAR(static_cast<double>(incompleteGammaComplement(x, 0.5L) / q - 1), 0, 1e-10)
            << static_cast<double>(x);
        EXPECT_NEAR(static_cast<double>(incompleteGammaAccurate(x, 0.5L, true) / q - 1), 0, byForm(1e-15, 5e-14))
            << static_cast<double>(x);
    }
    EXPECT_EQ(incompleteGammaComplement(0, 2), 1);
}

TEST(AccurateLogGamma, IsTheCLibrarysAndLeavesSignGamAlone) {
    signgam = 0;
    EXPECT_NEAR(static_cast<double>(accurateLogGamma(0.5L)), 0.5723649429247001, 1e-16);
    // In double, the C library's double lgamma: 2e10 to its resolution, 4e-6.
    EXPECT_NEAR(static_cast<double>(accurateLogGamma(1e9L) - 19723265827.5037167709767L), 0, byForm(1e-8, 1e-5));
    EXPECT_EQ(signgam, 0);  // lgamma would have set it to 1: a data race on threads
}

// Same source. y = 1 - x is given where x would round it: with the shape
// 1e9, ln x = ln(1 - y) is multiplied by 1e9.
TEST(IncompleteBeta, LargeShapesKeepTheirDigits) {
    struct Case {
        long double y, a, b, value;
    };
    const Case cases[] = {
        {1e-9L, 1e9L, 0.5L, 0.15729920699839669344L},
        {0.5001L, 1e7L, 1e7L, 0.18554668535931581675L},
        {2e-7L, 1e7L, 3.5L, 0.77977730481304560205L},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<double>(c.a));
        EXPECT_NEAR(static_cast<double>(incompleteBeta(1 - c.y, c.y, c.a, c.b) / c.value - 1), 0, 1e-11);
    }
    // Where x itself is exact (0.4999 rounds at 1e-20, which moves I by 4e-17)
    // the three-argument form agrees.
    EXPECT_NEAR(static_cast<double>(incompleteBeta(0.4999L, 1e7L, 1e7L) / 0.18554668535931581675L - 1), 0, 1e-11);
}

TEST(RandomUniform, StartsWithTheGeneratorsKnownSequence) {
    resetRandomUniform();
    EXPECT_EQ(randomUniform(), 1120735397 * 4.656613e-10_r);
    EXPECT_EQ(randomUniform(), 376398899 * 4.656613e-10_r);
    EXPECT_EQ(randomUniform(), 248445365 * 4.656613e-10_r);
    resetRandomUniform();
    EXPECT_NEAR(static_cast<double>(randomUniform()), 0.5218831019, 1e-10);
}

TEST(RandomUniform, StaysStrictlyInsideTheUnitIntervalWithMeanOneHalf) {
    resetRandomUniform();
    long double sum = 0;
    constexpr int drawCount = 200000;
    for (int i = 0; i < drawCount; ++i) {
        const long double u = randomUniform();
        // An ASSERT stops at the first bad draw instead of reporting up to 200000 of them.
        ASSERT_GT(u, 0);
        ASSERT_LT(u, 1);
        sum += u;
    }
    // The mean of 200000 uniform draws has a standard deviation of sqrt(1/12/200000), about
    // 0.00065, so 0.003 is more than four of them. After the reset the draws are the same on each
    // run, so the outcome does not vary by chance.
    EXPECT_NEAR(static_cast<double>(sum / drawCount), 0.5, 0.003);
}

}  // namespace

// The page's e^v and erfc(u) over the whole range of long double, formed by
// parts because its C library computes long double functions in double
// (which end at 1e-308): within a few double roundings of the extended
// functions, far below a double's range too. Below 26 erfc is the double
// erfc of u, whose rounding of u moves it by up to 2u^2 1e-16.
TEST(WideFunctions, ByPartsAgreeWithTheExtendedOnes) {
    for (long double v : {-0.5L, 1.0L, 0.0L, -700.0L, -745.5L, -2000.25L, -5000.125L, -11300.0L, 50.0L}) {
        EXPECT_NEAR(static_cast<double>(portable::expByParts(v) / std::exp(v) - 1), 0, 5e-16) << static_cast<double>(v);
        EXPECT_NEAR(static_cast<double>(expWide(v) / std::exp(v) - 1), 0, 5e-16) << static_cast<double>(v);
    }
    EXPECT_EQ(portable::expByParts(-20000), 0);
    for (long double u : {-3.0L, 0.5L, 5.0L, 25.9L, 26.0L, 30.0L, 100.0L, 106.0L}) {
        EXPECT_NEAR(static_cast<double>(portable::erfcByParts(u) / std::erfc(u) - 1), 0, 2e-13)
            << static_cast<double>(u);
        EXPECT_NEAR(static_cast<double>(erfcWide(u) / std::erfc(u) - 1), 0, 2e-13) << static_cast<double>(u);
    }
    // 50 digits (mpmath): beyond 26, e^(-u^2) by parts keeps the digits.
    EXPECT_NEAR(static_cast<double>(portable::erfcByParts(30) / 2.5646562037561116e-393L - 1), 0, 1e-15);
    EXPECT_NEAR(static_cast<double>(portable::erfcByParts(100) / 6.405961424921732039e-4346L - 1), 0, 1e-15);
    EXPECT_EQ(portable::erfcByParts(1000), 0);  // 1.9e-434298: below any long double
}

// The page's ln v in long double by its series, to a few of the type's own
// roundings over its whole range (the C library's, in double precision
// there, would leave 1e-16 of ln v, near 1e-9 of a tail whose ln Gamma
// terms reach 1e7); and the incomplete beta the page computes with it in
// long double, which is the host's own form: the same numbers on the host.
TEST(WideFunctions, TheLogarithmBySeriesAndTheWideIncompleteBetaAreTheHosts) {
    double worst = 0;
    for (long double v = 1e-4900L; v < 1e4900L; v *= 1.7777e13L) {
        for (long double m : {1.0L, 0.70710678118654752L, 1.41421356237309505L, 0.999999999L, 1.3L}) {
            const long double x = v * m;
            worst = std::max(worst, static_cast<double>(std::fabs(portable::logByParts(x) - std::log(x)) /
                                                        std::max(1.0L, std::fabs(std::log(x)))));
        }
    }
    EXPECT_LT(worst, 3e-19);
    EXPECT_EQ(portable::logByParts(1), 0);
    // Near 1 relative to the small value itself, which ln 2's parts do not
    // touch.
    const long double nearOne = 1 + 1e-15L;
    EXPECT_NEAR(static_cast<double>(portable::logByParts(nearOne) / std::log(nearOne) - 1), 0, 1e-15);
    // Student t tails at N from 300 to 2e6 (a = N/2, b = 1/2) and the
    // shapes of the non-central t's betas, both sides of the switch.
    const struct {
        long double x, a, b;
    } cases[] = {
        {0.9L, 150, 0.5L}, {0.99L, 2500, 0.5L},  {0.999999L, 999999, 0.5L}, {1e-3L, 0.5L, 4000},
        {0.3L, 12.5L, 40}, {0.8L, 1000.5L, 200}, {0.999L, 0.5L, 150},
    };
    // The double core's incompleteBeta takes Stirling's series from shape
    // 1e4, where the host's form keeps logGamma's series and its 2e-10: the
    // two agree to that. That the wide form prints the host's digits there is
    // held by double_form_batch (tests/web/large_samples.csv, byte for byte).
#ifdef VARDOLEN_REAL_IS_DOUBLE
    constexpr double agreement = 2e-10;
#else
    constexpr double agreement = 1e-17;
#endif
    for (const auto& c : cases) {
        const long double y = 1 - c.x;
        const long double core = incompleteBeta(c.x, y, c.a, c.b);
        EXPECT_NEAR(static_cast<double>(incompleteBetaWide(c.x, y, c.a, c.b) / core - 1), 0, agreement)
            << static_cast<double>(c.x) << " " << static_cast<double>(c.a) << " " << static_cast<double>(c.b);
    }
}
