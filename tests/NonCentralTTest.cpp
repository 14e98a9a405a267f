#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>
#include <map>
#include <string>

#include "analysis/SingleCaseStatistic.h"
#include "distrib/GaussLegendre.h"
#include "distrib/distrib.h"
#include "tests/ReferenceTables.h"

#include <math.h>  // signgam

#include "tests/Expectations.h"
#include "tests/CoreForm.h"

namespace {

double D(long double x) { return static_cast<double>(x); }

// Three densities of the reference grid, far out in a tail, where the table's
// quadrature evidently missed the integrand's narrow peak. Recomputed at 40
// digits by integrating over the chi variable W and, independently, over the
// normal variable Z (mpmath, the peak bracketed by breakpoints); the two agree
// to 1e-10.
const std::map<std::string, long double> densityCorrections = {
    {"4 -37.6164 20.3887", 1.56244801989688e-320L},   // table: 1.7352506757686e-320
    {"24.439 18.2203 3.904", 3.83899123174121e-33L},  // table: 4.4668524971277753e-33
    {"4 12.2588 -7.4941", 2.46284861506701e-41L},     // table: 2.46284935270224e-41
};

std::string key(const std::string& line) {
    // The first three fields: nu delta t.
    std::size_t end = 0;
    for (int field = 0; field < 3; ++field) end = line.find(' ', end + 1);
    return line.substr(0, end);
}

// One test per row of the reference grid.
class NonCentralTReference : public ::testing::TestWithParam<NctPoint> {};

TEST_P(NonCentralTReference, CdfAndDensity) {
    const NctPoint& point = GetParam();
    SCOPED_TRACE(point.text);
    NonCentralTDistribution distribution(point.nu, point.delta);
    EXPECT_NEAR(D(distribution.cdf(point.t)), D(point.cdf), 1e-9);
    long double expected = point.density;
    if (const auto found = densityCorrections.find(key(point.text)); found != densityCorrections.end()) {
        expected = found->second;
    }
    // A density below a double's smallest normal value keeps fewer digits
    // there.
    if (!extendedCore && expected < 2.2250738585072014e-308L) return;
    EXPECT_NEAR(D(distribution.density(point.t) / expected), 1, 1e-7);
}

INSTANTIATE_TEST_SUITE_P(Grid, NonCentralTReference, ::testing::ValuesIn(readNctReference()), [](const auto& info) {
    return std::to_string(info.index) + "_" + rowName(key(info.param.text));
});

TEST(NonCentralT, TheReferenceGridIsWholeAndEachCorrectionMatchesARow) {
    const auto points = readNctReference();
    EXPECT_EQ(points.size(), 150u);  // every line of the grid
    int corrected = 0;
    for (const auto& point : points) corrected += densityCorrections.count(key(point.text)) != 0;
    EXPECT_EQ(corrected, static_cast<int>(densityCorrections.size()));
}

TEST(NonCentralT, DensityStaysPositiveWhereTheSeriesCancels) {
    // t and delta of opposite signs: the series' terms are near 1e-2 and
    // cancel; by themselves they gave -1.9e-12 here.
    NonCentralTDistribution distribution(4, 12.2588L);
    EXPECT_GT(distribution.density(-7.4941L), 0);
    EXPECT_NEAR(D(distribution.density(-7.4941L) / 2.46284861506701e-41L), 1, 1e-7);
}

// Values computed independently at 30 digits (mpmath quadrature over the chi
// variable), for large samples, where the start terms' gamma-function
// factors overflow extended reals unless combined in logarithms.
TEST(NonCentralT, LargeSamplesAndLargeNoncentralities) {
    struct Case {
        long double nu, delta, t, cdf, density;
    };
    const Case cases[] = {
        {9999, 300, 295, 0.015332525587658890345L, 0.016849114161713228353L},
        {9999, 300, 300, 0.4983761211873152392L, 0.17009967055183341706L},
        {9999, 300, 306, 0.99410860731057060517L, 0.0069359821134026649602L},
        {999998, 3000, 2996, 0.043853463073162135231L, 0.03966005637149014036L},
        {999998, 3000, 3004, 0.95577131408313069787L, 0.039783250165745791799L},
        {20, 1000, 1040, 0.55508903999534924353L, 0.0023348681370134510833L},
        {20, 1000, 1100, 0.68331368705342901432L, 0.0019178059619836899669L},
        {3, 1000, 1500, 0.72123316439670472193L, 0.00042046215798575995581L},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(D(c.nu));
        SCOPED_TRACE(D(c.delta));
        NonCentralTDistribution distribution(c.nu, c.delta);
        EXPECT_NEAR(D(distribution.cdf(c.t)), D(c.cdf), 1e-9);
        EXPECT_NEAR(D(distribution.density(c.t) / c.density), 1, 1e-6);
        NonCentralTDistribution mirrored(c.nu, -c.delta);
        EXPECT_NEAR(D(mirrored.cdf(-c.t)), D(1 - c.cdf), 1e-9);
    }
}

TEST(NonCentralT, KnownValues) {
    struct Case {
        long double nu, delta, t, cdf, density;
    };
    // Density < 0 means: not given.
    const Case cases[] = {
        {10, 1, 1.5L, 0.669517, 0.324744}, {6, 1.3L, 0, 0.096800, 0.164406}, {5, 2, -1, 0.002316, -1},
        {3, -1.5L, 2, 0.997119, -1},       {12, 6.5L, 5, 0.130450, -1},
    };
    for (const auto& c : cases) {
        NonCentralTDistribution distribution(c.nu, c.delta);
        EXPECT_NEAR(D(distribution.cdf(c.t)), D(c.cdf), 5e-7);
        if (c.density >= 0) {
            EXPECT_NEAR(D(distribution.density(c.t)), D(c.density), 5e-7);
        }
    }
}

TEST(NonCentralT, AtZeroTheCdfIsPhiOfMinusDeltaAndTheDensityIsClosedForm) {
    for (long double nu : {1.0L, 2.5L, 6.0L, 40.0L}) {
        for (long double delta : {-2.0L, 0.3L, 1.3L, 5.0L}) {
            NonCentralTDistribution distribution(nu, delta);
            EXPECT_NEAR(D(distribution.cdf(0)), 0.5 * std::erfc(D(delta) / std::sqrt(2.0)), 2e-10);
            const double density = std::exp(-D(delta * delta) / 2 + std::lgamma(D(nu + 1) / 2) -
                                            std::lgamma(D(nu) / 2)) /
                                   std::sqrt(D(nu) * M_PI);
            EXPECT_NEAR(D(distribution.density(0)), density, 1e-9);
        }
    }
}

// Within 5e-12 of 0, delta is handed to the central t, which above 1000
// degrees of freedom is the normal rule; just beside it the series gives
// the t itself. Up to 1000 the two sides meet (to the series' 5e-12); above, they stand
// apart by the normal rule's error, 8e-5 at 1001 degrees and falling as 1 /
// nu, and each side is its own rule's value. Student's t and the normal at
// 40 digits (tests/reference/central_switch.py).
TEST(NonCentralT, BesideDeltaZeroTheSeriesMeetsTheCentralT) {
    struct Case {
        long double nu, t, student, normal;
    };
    const Case cases[] = {
        {1000, -2.5L, 0.0062892839005453984049L, 0.006209665325776135167L},
        {1000, 1.96L, 0.97486340752212564286L, 0.97500210485177956586L},
        {1001, -2.5L, 0.0062892041688448714193L, 0.006209665325776135167L},
        {1001, 0.5L, 0.69140751452130050784L, 0.69146246127401310364L},
        {1001, 1.96L, 0.97486354613355074929L, 0.97500210485177956586L},
        {5000, -2.5L, 0.0062255580998605714971L, 0.006209665325776135167L},
        {1000000, 0.5L, 0.69146240626381430611L, 0.69146246127401310364L},
        {1000000, 1.96L, 0.97500196620736510673L, 0.97500210485177956586L},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(D(c.nu));
        SCOPED_TRACE(D(c.t));
        const long double atZero = NonCentralTDistribution(c.nu, 0).cdf(c.t);
        EXPECT_EQ(atZero, NonCentralTDistribution(c.nu, 4e-12L).cdf(c.t));  // within the tolerance
        EXPECT_NEAR(D(atZero), D(c.nu <= 1000 ? c.student : c.normal), 1e-12);
        for (long double delta : {6e-12L, -6e-12L, 1e-9L}) {
            // The series to its bound, 5e-12; the Cdf moves with delta by
            // about the density, at most 0.4.
            EXPECT_NEAR(D(NonCentralTDistribution(c.nu, delta).cdf(c.t)), D(c.student),
                        5e-12 + 0.4 * std::fabs(D(delta)));
        }
    }
}

// F(t; delta) = 1 - F(-t; -delta). Where that is below 1e-3 the negative
// non-centrality's Cdf is the upper tail summed as such, more accurate than
// one less the Cdf, which there agrees with it only to the Cdf's absolute
// accuracy.
TEST(NonCentralT, ReflectionOnTheSignOfDelta) {
    for (long double delta : {0.4L, 2.0L, 7.5L, 33.0L}) {
        for (long double t : {-9.0L, -1.0L, 0.5L, 3.0L, 40.0L}) {
            NonCentralTDistribution positive(7, delta), negative(7, -delta);
            const long double reflected = 1 - positive.cdf(-t);
            EXPECT_NEAR(D(negative.cdf(t)), D(reflected), reflected > 1e-3L ? 1e-15 : 1e-12);
            EXPECT_EQ(negative.cdf(t), positive.upperTail(-t));
            EXPECT_NEAR(D(negative.density(t)), D(positive.density(-t)), 1e-18);
        }
    }
}

// P(T > t) far in the right tail, where one less the Cdf keeps only the
// Cdf's absolute accuracy (1e-12: all of the last value). Computed at 40
// digits by tests/reference/numeric_edges.py; Boost.Math agrees to 1e-15 on
// the first four. The series' weights carry logGamma's error (near 1e-10
// relative here); the last, beyond the series, is the mixture's.
TEST(NonCentralT, TheUpperTailKeepsItsDigitsFarOut) {
    struct Case {
        long double nu, delta, t, upper, tolerance;
    };
    const Case cases[] = {
        {7, 0.4L, 9, 0.0000591063083846090972L, 5e-10},        {5, 3, 40, 0.000015869551919623369717L, 5e-10},
        {2, 10, 1000, 0.00010099469869241374421L, 5e-10},      {30, 5, 25, 1.0900432154838847455e-12L, 5e-10},
        {3, 20000, 2000000, 1.3818522370160899643e-6L, 1e-13},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(D(c.nu));
        SCOPED_TRACE(D(c.delta));
        NonCentralTDistribution distribution(c.nu, c.delta), mirrored(c.nu, -c.delta);
        EXPECT_NEAR(D(distribution.upperTail(c.t) / c.upper), 1, c.tolerance);
        // The same tail is the mirrored distribution's Cdf.
        EXPECT_NEAR(D(mirrored.cdf(-c.t) / c.upper), 1, c.tolerance);
    }
    // In the body it is one less the Cdf; at delta = 0 Student's t's mirror.
    NonCentralTDistribution body(9, 4.7L), none(9, 0);
    EXPECT_EQ(body.upperTail(5), 1 - body.cdf(5));
    EXPECT_EQ(none.upperTail(1.5L), none.cdf(-1.5L));
    EXPECT_EQ(body.upperTail(-3e9L), 1);
    EXPECT_EQ(body.upperTail(3e9L), 0);
}

// The slope and curvature in delta that the limits' Halley steps use are
// the Cdf's: against central differences of the Cdf and of the slope, on
// the series (both signs of t and delta, so also the upper tail's sums) and
// beyond it on the mixture.
TEST(NonCentralT, TheSlopeAndCurvatureAreTheCdfsDerivativesInDelta) {
    struct Case {
        long double nu, delta, t;
    };
    const Case cases[] = {{9, 4.7L, 6},  {9, -4.7L, -3},  {19, 30, 28},    {3, 2, -1},
                          {7, -0.4L, 9}, {199, -20, -21}, {5, 2000, 2100}, {5, -2000, -1900}};
    for (const auto& c : cases) {
        SCOPED_TRACE(D(c.nu));
        SCOPED_TRACE(D(c.delta));
        real slope = 0, curvature = 0;
        NonCentralTDistribution distribution(c.nu, c.delta);
        distribution.cdfAndDerivatives(c.t, slope, curvature);
        const long double h = 1e-4L * (1 + std::fabs(c.delta));
        real slopeUp = 0, slopeDown = 0, unused = 0;
        NonCentralTDistribution up(c.nu, c.delta + h), down(c.nu, c.delta - h);
        const long double cdfUp = up.cdfAndDerivatives(c.t, slopeUp, unused);
        const long double cdfDown = down.cdfAndDerivatives(c.t, slopeDown, unused);
        EXPECT_NEAR(D(slope / ((cdfUp - cdfDown) / (2 * h))), 1, 1e-6);
        EXPECT_NEAR(D(curvature / ((slopeUp - slopeDown) / (2 * h))), 1, 1e-6);
        real slopeOnly = 0;
        EXPECT_EQ(distribution.cdfAndSlope(c.t, slopeOnly), distribution.cdf(c.t));
        EXPECT_EQ(slopeOnly, slope);
    }
}

// Found by a random search over the parameters: where every complementary
// beta underflows the upper tail is 0 in extended precision, and a forward
// pass stopping only relative to it never ended (MathError after 10^7
// terms, half a second).
TEST(NonCentralT, AnUpperTailBelowTheExtendedRangeIsZero) {
    EXPECT_EQ(NonCentralTDistribution(29350.6L, 0.00141057L).upperTail(10032.8L), 0);
    EXPECT_EQ(NonCentralTDistribution(1210.12L, 0.00794701L).upperTail(3.56422e7L), 0);
    EXPECT_EQ(NonCentralTDistribution(7320.68L, -1.15562e-6L).cdf(-3131.89L), 0);
}

// A score within 1e-10 SD of the mean puts t = sqrt(20) 1e-10 into the
// limits' search: t^2/(t^2 + nu) is 1e-21, 1 minus it rounds to 1, and its
// logarithm from there divided by zero. Near 0 the Cdf is Phi(-delta) plus
// the density times t.
TEST(NonCentralT, ATinyTIsNoFault) {
    for (long double delta : {-1.96L, 0.5L, 1.96L}) {
        NonCentralTDistribution distribution(19, delta);
        for (long double t : {4.47e-10L, -3e-15L, 1e-30L}) {
            EXPECT_NEAR(D(distribution.cdf(t)), D(distribution.cdf(0) + distribution.density(0) * t), 1e-15)
                << D(delta) << " " << D(t);
        }
    }
}

// Beyond the series the Cdf takes ln Gamma(nu/2) from the C library, by its
// re-entrant form: lgamma sets the global signgam, a data race where
// vardolen-batch scores cases on several threads.
TEST(NonCentralT, BeyondTheSeriesSignGamIsLeftAlone) {
    signgam = 0;
    NonCentralTDistribution distribution(5, 20000);
    real slope = 0;
    const long double cdf = distribution.cdfAndSlope(21000, slope);
    EXPECT_GT(cdf, 0.4L);
    EXPECT_LT(cdf, 0.6L);
    EXPECT_LT(slope, 0);
    EXPECT_GT(distribution.upperTail(21000), 0);
    EXPECT_EQ(signgam, 0);
}

// Student's t above 1000 degrees of freedom is the standard normal (the
// library's rule, kept), and the non-central t hands |delta| below 5e-12 to
// it; any other delta, however small, goes to the series, which tends to
// the true t. At 1001 degrees of freedom the two differ by up to 1.6e-4,
// which is the step as delta reaches 0.
TEST(NonCentralT, AsDeltaTendsToZeroAboveAThousandDegreesOfFreedom) {
    const NormalDistribution normal(0, 1);
    real step = 0;
    for (long double t : {-2.5L, -1.6L, 0.7L, 1.96L}) {
        NonCentralTDistribution zero(1001, 0), tiny(1001, 1e-9L), negative(1001, -1e-9L);
        EXPECT_EQ(zero.cdf(t), normal.cdf(t));
        const long double trueT = t >= 0 ? 1 - studentTUpperTailExtended(1001, D(t))
                                         : studentTUpperTailExtended(1001, D(-t));
        EXPECT_NEAR(D(tiny.cdf(t)), D(trueT), 1e-9) << D(t);
        EXPECT_NEAR(D(negative.cdf(t)), D(trueT), 1e-9) << D(t);
        step = std::max(step, std::fabs(zero.cdf(t) - tiny.cdf(t)));
    }
    EXPECT_GT(step, 1.4e-4L);
    EXPECT_LT(step, 1.7e-4L);
}

// The rule is exact for polynomials up to degree 2N - 1; a node that cannot
// meet its tolerance (here 0) raises at the cap instead of being used
// unconverged.
TEST(GaussLegendre, IsExactToDegreeThirtyOneAndRaisesAtItsCap) {
    const GaussLegendre<16> rule;
    for (int degree = 0; degree <= 31; ++degree) {
        long double sum = 0;
        for (int i = 0; i < 16; ++i) sum += rule.weight[i] * std::pow(rule.node[i], degree);
        const long double exact = degree % 2 == 0 ? 2.0L / (degree + 1) : 0;
        EXPECT_NEAR(D(sum), D(exact), byForm(1e-17, 1e-14)) << degree;
    }
    try {
        GaussLegendre<16> unmeetable(0);
        FAIL() << "no error";
    } catch (const MathError& e) {
        EXPECT_EQ(e.kind(), MathError::Kind::NoConvergence);
    }
}

TEST(NonCentralT, NoNoncentralityIsTheStudentT) {
    StudentTDistribution central(8);
    for (long double delta : {0.0L, 4e-12L, -4e-12L}) {
        NonCentralTDistribution distribution(8, delta);
        for (long double t : {-3.0L, 0.0L, 1.7L}) {
            EXPECT_EQ(distribution.cdf(t), central.cdf(t));
            EXPECT_EQ(distribution.density(t), central.density(t));
        }
    }
}

TEST(NonCentralT, SmallNoncentralityIsContinuousWithTheStudentT) {
    StudentTDistribution central(8);
    NonCentralTDistribution distribution(8, 1e-9L);
    for (long double t : {-3.0L, 0.0L, 1.7L}) {
        EXPECT_NEAR(D(distribution.cdf(t)), D(central.cdf(t)), 1e-9);
        EXPECT_NEAR(D(distribution.density(t)), D(central.density(t)), 1e-9);
    }
}

TEST(NonCentralT, OutsideTheSupport) {
    NonCentralTDistribution distribution(5, 2);
    EXPECT_EQ(distribution.cdf(-3e9L), 0);
    EXPECT_EQ(distribution.cdf(3e9L), 1);
    EXPECT_EQ(distribution.density(3e9L), 0);
    EXPECT_EQ(distribution.density(-3e9L), 0);
}

TEST(NonCentralT, Moments) {
    NonCentralTDistribution distribution(10, 1);
    EXPECT_NEAR(D(distribution.mean()), 1.083722, 5e-7);
    EXPECT_NEAR(D(distribution.variance()), 1.325546, 5e-7);
    NonCentralTDistribution heavy(1, 1);
    EXPECT_FALSE(heavy.meanExists());
    EXPECT_FALSE(heavy.varianceExists());
    NonCentralTDistribution two(2, 1);
    EXPECT_TRUE(two.meanExists());
    EXPECT_FALSE(two.varianceExists());
}

TEST(NonCentralT, ParametersOutOfRangeRaiseAndKeepThePreviousOnes) {
    NonCentralTDistribution distribution(5, 2);
    struct Case {
        long double nu, delta;
        int id;
    };
    const Case cases[] = {
        {0, 1, 1301}, {largestMagnitude, 1, 1303}, {5, largestMagnitude, 1303}, {5, -largestMagnitude, 1305}};
    for (const auto& c : cases) expectArgumentError([&] { distribution.setParameters(c.nu, c.delta, 0); }, c.id);
    EXPECT_EQ(distribution.nu(), 5);
    EXPECT_EQ(distribution.delta(), 2);
    EXPECT_THROW(NonCentralTDistribution(0, 1), ArgumentError);
}

TEST(NonCentralT, QuantileInvertsTheCdf) {
    struct Case {
        long double nu, delta;
    };
    const Case cases[] = {{2, 0.5L}, {9, 4.7L}, {9, -4.7L}, {249, 30}, {3, 21}, {1999, 135}, {1.5L, 3}};
    for (const auto& c : cases) {
        NonCentralTDistribution distribution(c.nu, c.delta);
        for (long double p : {0.025L, 0.5L, 0.975L}) {
            const long double x = distribution.quantile(p);
            EXPECT_NEAR(D(distribution.cdf(x)), D(p), 1e-12) << D(c.nu) << " " << D(c.delta);
        }
    }
}

// The series serves |delta| up to seriesDeltaLimit; beyond it the mixture
// over the chi variable takes over. The two must agree where they meet, so
// that a root search cannot land on a step between them (a closed form once
// there was 0.012 off for nu = 2), and beyond it the 32-bit indices of the
// series stay clear of overflow for |delta| >= 65536.
TEST(NonCentralT, BeyondTheSeriesLimitTheMixtureJoinsTheSeries) {
    const long double limit = NonCentralTDistribution::seriesDeltaLimit;
    for (long double nu : {0.5L, 2.0L, 9.0L, 99.0L, 99999.0L}) {
        NonCentralTDistribution series(nu, limit), mixture(nu, limit * (1 + 1e-15L));
        for (long double p : {1e-6L, 0.01L, 0.99L, 1 - 1e-6L}) {
            const long double t = series.quantile(p);
            EXPECT_NEAR(D(mixture.cdf(t)), D(series.cdf(t)), 2e-9) << D(nu) << " " << D(p);
            EXPECT_NEAR(D(mixture.density(t) / series.density(t)), 1, 1e-6) << D(nu) << " " << D(p);
        }
    }
}

TEST(NonCentralT, HugeNoncentralityStaysADistribution) {
    for (long double delta : {65536.0L, 1e6L, -1e8L, 2.1e9L}) {
        SCOPED_TRACE(D(delta));
        NonCentralTDistribution distribution(5, delta);
        std::vector<long double> factors = {-1.0L, 0.0L, 0.5L, 0.9L, 1.0L, 1.2L, 3.0L};
        if (delta < 0) std::reverse(factors.begin(), factors.end());  // ascending t
        long double previous = 0;
        for (long double factor : factors) {
            const long double t = delta * factor;
            const long double cdf = distribution.cdf(t);
            EXPECT_GE(cdf, previous) << D(t);
            EXPECT_LE(cdf, 1);
            EXPECT_GE(distribution.density(t), 0);
            previous = cdf;
        }
    }
    // Where the median lies inside the support, the quantile finds it.
    for (long double delta : {65536.0L, -1e8L}) {
        NonCentralTDistribution distribution(5, delta);
        EXPECT_NEAR(D(distribution.cdf(distribution.quantile(0.5L))), 0.5, 1e-12);
    }
}

// Found by fuzzing: for few degrees of freedom and huge |t|, y = t^2/(t^2+nu)
// rounds to 1 while I_y(a, nu/2) is far from 1. Here P(T <= t) is the chance
// that the chi variable is below |delta/t|: P(V < 5.6e-15) for V chi-square
// with 0.0019 degrees of freedom, about (2.8e-15)^0.00097 = 0.968. The Cdf
// came out as -1.9e-9, and the quantile crept across it for 15 s.
TEST(NonCentralT, FewDegreesOfFreedomAndHugeT) {
    NonCentralTDistribution distribution(0.0019464956036568651L, -1028.2000727653503L);
    EXPECT_NEAR(D(distribution.cdf(-603979776.0L)), 0.968, 0.002);
    EXPECT_NEAR(D(distribution.density(-603979776.0L) / 3.1211470937659601737e-12L), 1, 1e-7);
    // The 6e-8 quantile lies beyond the support's end.
    EXPECT_NEAR(D(distribution.quantile(5.9604644770132244e-08L)), -2147483647.0, 1e-3);
}

TEST(NonCentralT, CdfEndsQuicklyWhereTheBetaArgumentIsCloseToOne) {
    // t^2 / (t^2 + nu) = 1 - 2e-9: I_y decays only after some 10^9 terms, so
    // the forward pass must stop on the Poisson weight left. Here delta is the
    // series' largest, and the Cdf is about P(W > (Z + 1000)/30000) =
    // exp(-nu W^2 / 2) at W = 1/30: 0.99889.
    NonCentralTDistribution distribution(2, NonCentralTDistribution::seriesDeltaLimit);
    const long double cdf = distribution.cdf(30000);
    EXPECT_GT(cdf, 0.9988);
    EXPECT_LT(cdf, 0.9990);
}

}  // namespace
