#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include <cmath>
#include <cstdio>
#include <string>

#include "analysis/ConfidenceLimits.h"
#include "analysis/RootSearch.h"
#include "distrib/distrib.h"
#include "tests/ReferenceTables.h"

#include "tests/Expectations.h"
#include "tests/CoreForm.h"

namespace {

TEST(ConfidenceLimits, MirroredScoresAddUpToAHundredCrosswise) {
    const AbnormalityLimits above = confidenceLimits(50, 10, 10, 65);
    const AbnormalityLimits below = confidenceLimits(50, 10, 10, 35);
    EXPECT_NEAR(above.lower + below.upper, 100, 1e-6);
    EXPECT_NEAR(above.upper + below.lower, 100, 1e-6);
}

TEST(ConfidenceLimits, LargeNormativeSample) {
    // N = 10000, a score 3 SD above the mean: delta near 300, where the
    // series' start terms overflow unless summed as logarithms. Exact values
    // from a 30-digit root search (mpmath).
    const AbnormalityLimits limits = confidenceLimits(0, 1, 10000, 3);
    EXPECT_NEAR(limits.lowerNoncentrality, 295.401657794663, 1e-7);
    EXPECT_NEAR(limits.upperNoncentrality, 304.594967058003, 1e-7);
    EXPECT_EQ(fixed(limits.lower, 2), "99.84");  // 99.8431664223199
    EXPECT_EQ(fixed(limits.upper, 2), "99.88");  // 99.8840266714178
}

TEST(ConfidenceLimits, ExtremeInputsEndWithSaturatedLimitsOrAClearError) {
    struct Case {
        double mean, sd;
        std::int32_t n;
        double score;
        const char* lower;
        const char* upper;
    };
    const Case cases[] = {
        {0, 0.001, 999999, 3, "100.00", "100.00"},  // d = 3e6: beyond the series
        {0, 0.001, 999999, -3, "0.00", "0.00"},
        {0, 1, 999999, 3.5, "99.98", "99.98"},   // delta near 3500: 99.9762763, 99.9771895
        {0, 0.001, 3, 100, "100.00", "100.00"},  // nu = 2, d = 1.7e5
        {0, 0.01, 3, 1, "100.00", "100.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.score);
        const AbnormalityLimits limits = confidenceLimits(c.mean, c.sd, c.n, c.score);
        EXPECT_EQ(fixed(limits.lower, 2), c.lower);
        EXPECT_EQ(fixed(limits.upper, 2), c.upper);
    }
    // d near 1e12: the non-centrality would pass the library's bound.
    EXPECT_THROW(confidenceLimits(-99999, 0.001, 999999, 999999), ArgumentError);
}

// Non-centralities of the 95% limits for observed d far out, from 3000 to
// 2e6, all beyond the switch from the series to the mixture at |delta| =
// 1000, from the mixture over the chi variable integrated by mpmath at 40
// digits with breakpoints around the step
// (tests/reference/large_noncentrality.py). The series, which served them
// up to 10000, left them near 4e-10 relative; the mixture, with the C
// library's log-gamma, to 1e-12.
TEST(FindNoncentrality, LargeNoncentralitiesToTheReferenceRoots) {
    struct Case {
        long double n, d, lower, upper;
    };
    const Case cases[] = {
        // mean 0, SD 0.001, N 3, score 50: the lower root once landed on the switch
        {3, 86602.54037844386L, 13779.8243433220088221L, 166332.7866424183905708L},
        {3, 20000, 3182.313976393839857151L, 38412.91173581265246006L},
        {3, 30000, 4773.471088892916214982L, 57619.36753453912678346L},
        {3, 1e6L, 159115.7062748380405576L, 1920645.582641501822338L},
        {4, 40000, 10728.03875902802455593L, 70610.30564357926897648L},
        {5, 20000, 6960.018189143732974737L, 33381.56207146493730301L},
        {10, 12000, 6573.144354118174685296L, 17446.03954486615857416L},
        {20, 1e5L, 68466.34388211771245385L, 131494.1001076896961891L},
        {30, 11000, 8182.6041898489980627L, 13812.03510217955827317L},
        {100, 10500, 9038.669257017383860887L, 11958.90575538809819714L},
        {1000, 10100, 9657.070427007119022978L, 10542.66588576494104563L},
        {1000000, 10050, 10035.93425800990550285L, 10064.06538402265753324L},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<double>(c.n)) + " " + std::to_string(static_cast<double>(c.d)));
        const long double lower = findNoncentrality(c.n - 1, c.d, 0.975L);
        const long double upper = findNoncentrality(c.n - 1, c.d, 0.025L);
        EXPECT_NEAR(static_cast<double>(lower / c.lower - 1), 0, 1e-12);
        EXPECT_NEAR(static_cast<double>(upper / c.upper - 1), 0, 1e-12);
    }
}

// Where the spread of the non-central t is small beside delta (N = 2^31 - 1),
// Newton's method once stopped on a step below 1e-7 of delta, 7e-3 here,
// which leaves an error of its square over the spread: 4.7e-10 relative.
// Roots at 40 digits (tests/reference/numeric_edges.py).
TEST(FindNoncentrality, HugeSamplesEndOnTheirOwnScale) {
    const long double d = std::sqrt(2147483647.0L) * -1.5L;
    EXPECT_NEAR(static_cast<double>(findNoncentrality(2147483646, d, 0.975L) / -69514.282111471111397L - 1), 0, 1e-13);
    EXPECT_NEAR(static_cast<double>(findNoncentrality(2147483646, d, 0.025L) / -69508.567883615856656L - 1), 0, 1e-13);
}

// The search's last stages give up at their caps with an error naming the
// stage and the steps, rather than returning an unconverged root. Their caps
// (100 and 400) are far beyond what the non-central t needs; here they are
// met by a function that never changes sign and by a bracket allowed too few
// steps.
TEST(NoncentralitySearch, EachStageRaisesAtItsCap) {
    const auto neverCrosses = [](real) { return real(0.25); };
    real a = 0, fa = 0.25, b = 1, fb = 0.25;
    try {
        bracketRoot(neverCrosses, a, fa, b, fb, 1, 4, 100);
        FAIL() << "no error";
    } catch (const NoncentralitySearchError& e) {
        EXPECT_EQ(e.stage(), NoncentralitySearchError::Stage::Bracket);
        EXPECT_EQ(e.steps(), 100);
        EXPECT_EQ(errorText(e, "."), "La ricerca della non centralità non trova un intervallo dopo 100 passi");
    }
    const auto cubic = [](real x) { return 0.3_r - x * x * x; };  // falls through 0.3^(1/3)
    try {
        brent(cubic, 0, cubic(0), 10, cubic(10), 1e-11L, 3);
        FAIL() << "no error";
    } catch (const NoncentralitySearchError& e) {
        EXPECT_EQ(e.stage(), NoncentralitySearchError::Stage::Convergence);
        EXPECT_EQ(e.steps(), 3);
        EXPECT_EQ(errorText(e, "."), "La ricerca della non centralità non converge dopo 3 passi");
    }
    // Given its steps, the same bracket closes on the root.
    EXPECT_NEAR(static_cast<double>(brent(cubic, 0, cubic(0), 10, cubic(10), 1e-11L, 400)), std::cbrt(0.3), 1e-11);
    a = 0, fa = cubic(0), b = 0.1L, fb = cubic(0.1L);
    bracketRoot(cubic, a, fa, b, fb, 1, 4, 100);
    EXPECT_GT(fa, 0);
    EXPECT_LE(fb, 0);
}

// An integral whose relative change never falls below the tolerance is
// counted, and each one counted is told as "Too many steps". The normal's
// integral settles within a few stages everywhere but at 0 and at subnormal
// arguments, where its value stays 0 (the 0.5 returned is then exact).
TEST(ConfidenceLimits, AnIntegralThatNeverSettlesIsCountedForTheWarning) {
    std::int32_t exhausted = 0;
    for (double x : {-39.0, -1.0, -1e-300, 1e-12, 0.3, 2.5, 40.0, 1e6}) {
        // The rule stops within 1e-10 of the integral from 0, up to a half.
        EXPECT_NEAR(normalProbability(x, &exhausted), 0.5 * std::erfc(-std::min(x, 40.0) / std::sqrt(2.0)), 1e-9) << x;
    }
    EXPECT_EQ(exhausted, 0);
    EXPECT_EQ(normalProbability(0, &exhausted), 0.5);
    EXPECT_EQ(exhausted, 1);
    EXPECT_EQ(normalProbability(-1e-320, &exhausted), 0.5);
    EXPECT_EQ(exhausted, 2);
    EXPECT_EQ(normalProbability(0), 0.5);  // nobody counting
}

TEST(FindNoncentrality, CentralQuantileGivesZero) {
    // d is the 0.975 quantile of Student's t with 10 df.
    EXPECT_NEAR(static_cast<double>(findNoncentrality(10, 2.228138851986274L, 0.975L)), 0, 1e-8);
}

TEST(FindNoncentrality, PutsDAtTheRequestedQuantile) {
    struct Case {
        long double df, d, p;
    };
    const Case cases[] = {{9, 4.7434L, 0.975L}, {9, 4.7434L, 0.025L},   {2, -3.4641L, 0.975L},
                          {249, -31.5L, 0.5L},  {1999, 134.1L, 0.025L}, {0.5L, 2, 0.3L}};
    for (const auto& c : cases) {
        const long double delta = findNoncentrality(c.df, c.d, c.p);
        NonCentralTDistribution distribution(c.df, delta);
        EXPECT_NEAR(static_cast<double>(distribution.cdf(c.d)), static_cast<double>(c.p), 1e-11);
        EXPECT_NEAR(static_cast<double>(distribution.quantile(c.p)), static_cast<double>(c.d), 1e-8);
    }
}

TEST(FindNoncentrality, ProbabilityZeroOrOneEndsWhereTheCdfReachesIt) {
    // No non-centrality puts d exactly at the 0- or 1-quantile: the search
    // ends at a finite one where the Cdf has reached 0 or 1 in extended
    // precision (about 509 and -31 here; in double, where it reaches them
    // sooner, about 36 and -8), well inside the library's range.
    struct Case {
        long double p, lowest, highest;
    };
    for (const Case c : {Case{0, byForm(100, 30), 10000}, Case{1, -1000, byForm(-10, -5)}}) {
        const long double delta = findNoncentrality(9, 2, c.p);
        EXPECT_GT(delta, c.lowest) << static_cast<double>(c.p);
        EXPECT_LT(delta, c.highest) << static_cast<double>(c.p);
        NonCentralTDistribution distribution(9, delta);
        EXPECT_NEAR(static_cast<double>(distribution.cdf(2)), static_cast<double>(c.p), 1e-12);
    }
}

TEST(FindNoncentrality, RefusesWhatTheDistributionRefuses) {
    EXPECT_THROW(findNoncentrality(0, 1, 0.5L), ArgumentError);
    EXPECT_THROW(findNoncentrality(9, 1, 1.5L), ArgumentError);
    EXPECT_THROW(findNoncentrality(9, 1, -0.5L), ArgumentError);
    EXPECT_THROW(findNoncentrality(9, 1e10L, 0.5L), ArgumentError);
}

TEST(NormalProbability, IsPhiToTheLastPrintedDigitOfAPercentage) {
    std::int32_t exhausted = 0;
    // -1.51954 is where a looser convergence test stopped 1.4e-5 short.
    for (double x : {-8.0, -3.89065, -1.959964, -1.51954, -0.5, 0.001, 1.0, 1.959964, 10.68, 39.0}) {
        EXPECT_NEAR(normalProbability(x, &exhausted), 0.5 * std::erfc(-x / std::sqrt(2.0)), 1e-9) << x;
    }
    double worst = 0;
    for (double x = -6; x <= 6; x += 0.00137) {
        worst = std::max(worst, std::fabs(normalProbability(x) - 0.5 * std::erfc(-x / std::sqrt(2.0))));
    }
    EXPECT_LT(worst, 5e-9);
    EXPECT_NEAR(normalProbability(-1.3), 1 - normalProbability(1.3), 1e-15);
    EXPECT_EQ(exhausted, 0);
}

TEST(NormalProbability, FarArgumentsGiveZeroOrOne) {
    // The 2^19 points of the last stage cannot see the peak at 0 once the
    // interval reaches millions; the integral is cut where Phi is 0 or 1.
    for (double x : {41.0, 1e3, 1e6, 1.2e9}) {
        EXPECT_NEAR(normalProbability(x), 1, 1e-8) << x;
        EXPECT_NEAR(normalProbability(-x), 0, 1e-8) << x;
        EXPECT_LE(normalProbability(x), 1 + 1e-12);
        EXPECT_GE(normalProbability(-x), -1e-12);
    }
}

TEST(NormalProbability, AtZeroRunsAllStagesAndCountsTheIntegral) {
    std::int32_t exhausted = 0;
    EXPECT_EQ(normalProbability(0, &exhausted), 0.5);
    EXPECT_EQ(exhausted, 1);
    EXPECT_NEAR(normalProbability(1, &exhausted), 0.841344746, 1e-9);
    EXPECT_EQ(exhausted, 1);               // a converged integral is not counted
    EXPECT_EQ(normalProbability(0), 0.5);  // nobody asked: nothing counted, nothing said
}

// The batch command scores cases on several threads: the stages of one
// thread's integral must not feed another's.
TEST(NormalProbability, ThreadsComputingAtOnceGetTheirOwnValues) {
    std::vector<double> xs, serial;
    for (int i = 0; i < 400; ++i) xs.push_back(-4 + 0.02 * i);
    for (double x : xs) serial.push_back(normalProbability(x));
    std::vector<std::vector<double>> results(2, std::vector<double>(xs.size()));
    std::vector<std::thread> threads;
    for (int k = 0; k < 2; ++k) {
        threads.emplace_back([&, k] {
            for (int repeat = 0; repeat < 5; ++repeat) {
                for (std::size_t i = 0; i < xs.size(); ++i)
                    results[k][i] = normalProbability(xs[(i + 37 * k) % xs.size()]);
            }
        });
    }
    for (auto& thread : threads) thread.join();
    for (int k = 0; k < 2; ++k) {
        for (std::size_t i = 0; i < xs.size(); ++i)
            ASSERT_EQ(results[k][i], serial[(i + 37 * k) % xs.size()]) << k << " " << i;
    }
}

TEST(TrapezoidStage, RefinesTowardsTheIntegral) {
    const double exact = 0.5 * std::erf(1 / std::sqrt(2.0));
    double previousError = 1;
    TrapezoidRule rule;
    for (int n = 1; n <= 8; ++n) {
        const double error = std::fabs(trapezoidStage(rule, n, 0, 1) - exact);
        EXPECT_LT(error, previousError) << n;
        previousError = error;
    }
    EXPECT_LT(previousError, 1e-5);
    TrapezoidRule other;
    EXPECT_NEAR(trapezoidStage(other, 1, 0, 2), (normalDensity(0) + normalDensity(2)), 1e-15);
    // Each rule has its own stages: a second integral does not disturb the first.
    EXPECT_NEAR(trapezoidStage(rule, 9, 0, 1), exact, 1e-6);
}

TEST(SimpsonIntegral, IsNegativeForReversedEnds) {
    EXPECT_NEAR(simpsonIntegral(1, 0), -simpsonIntegral(0, 1), 1e-12);
    EXPECT_NEAR(simpsonIntegral(0, 1), 0.5 * std::erf(1 / std::sqrt(2.0)), 1e-8);
}

TEST(NormalDensity, UsesTheEightDecimalConstant) {
    EXPECT_EQ(normalDensity(0), 0.39894228);
    EXPECT_NEAR(normalDensity(1), std::exp(-0.5) * 0.39894228, 1e-17);
}

}  // namespace
