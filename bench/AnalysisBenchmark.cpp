// The whole single-case analysis (the test and both confidence limits), timed
// beside the same analysis done with Boost.Math: Student's t from its
// students_t, the limits by TOMS 748 root finding on its non_central_t CDF,
// the percentages from its normal CDF. Both searches start from the same
// normal approximation and bracket the root the same way, so the comparison
// is between the CDF evaluations and the root refinement.
//
//   build/bench/analysis_bench
//
// BM_TypicalSeries against BM_TypicalSeriesBoost is the figure to compare
// (200 cases as a typical series has them); the README quotes the median of
// ten repetitions in one run:
//
//   build/bench/analysis_bench --benchmark_filter=TypicalSeries --benchmark_repetitions=10
//
// Also times inputs at the edge of what the worksheet accepts (sample size
// 999999, standard deviation 0.001, a pasted size of 2147483647, t up to
// 1000) and single CDF evaluations.

#include <benchmark/benchmark.h>

#include <boost/math/distributions/non_central_t.hpp>
#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/students_t.hpp>
#include <boost/math/special_functions/gamma.hpp>
#include <boost/math/tools/roots.hpp>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "analysis/ConfidenceLimits.h"
#include "analysis/SingleCaseStatistic.h"
#include "distrib/distrib.h"

namespace {

struct Inputs {
    double mean, sd;
    std::int32_t n;
    double score;
};

// Typical inputs: |z| <= 4, N <= 1000.
const Inputs typicalCases[] = {
    {50, 10, 10, 65}, {100, 15, 20, 70}, {0, 1, 3, -2},     {100, 15, 30, 121},
    {60, 8, 250, 44}, {0, 1, 1000, 4},   {0, 1, 100, -3.5}, {20, 4, 5, 31},
};

// At the edge of what six-character fields allow.
const Inputs extreme[] = {
    {0, 1, 999999, 3.5},              // non-centrality near 3500
    {0, 0.001, 999999, 3},            // near 3e6: beyond the series
    {0, 0.001, 3, 100},               // two degrees of freedom, d = 1.7e5
    {-99999, 0.001, 999999, 999999},  // beyond the library's range: an error
    // A size pasted into its field, past the six characters typing allows.
    {0, 1, 2147483647, 0.5},
    {0, 1, 2147483647, 3},
    // Large t in the largest typed sample: the tail far below the subnormals.
    {0, 1, 999999, 60},
    {0, 1, 999999, 100},
    {0, 1, 999999, 1000},
};

struct Report {
    double t, oneTailed, twoTailed, percent, lower, upper;
};

Report ourAnalysis(const Inputs& in) {
    const SingleCaseResult r = singleCaseTest(in.mean, in.sd, in.n, in.score);
    const AbnormalityLimits limits = confidenceLimits(in.mean, in.sd, in.n, in.score);
    return {r.tValue, r.oneTailedP, r.twoTailedP, r.percentBelow, limits.lower, limits.upper};
}

double boostNoncentrality(double df, double d, double p) {
    namespace bm = boost::math;
    const auto excess = [&](double delta) { return bm::cdf(bm::non_central_t(df, delta), d) - p; };
    // The same start as ours: T ~ N(c delta, 1 + d^2 (1 - c^2)).
    const double c = std::sqrt(2 / df) * std::exp(bm::lgamma((df + 1) / 2) - bm::lgamma(df / 2));
    const double spread = std::sqrt(1 + d * d * std::max(0.0, 1 - c * c));
    const double guess = d * c - bm::quantile(bm::normal(), p) * spread;
    double step = 0.1 * spread;
    double a = guess, fa = excess(a);
    if (fa == 0) return a;
    const double direction = fa > 0 ? 1 : -1;
    double b = a + direction * step, fb = excess(b);
    while ((fb > 0) == (fa > 0) && fb != 0) {
        a = b;
        fa = fb;
        step *= 4;
        b = a + direction * step;
        fb = excess(b);
    }
    if (fb == 0) return b;
    if (a > b) {
        std::swap(a, b);
        std::swap(fa, fb);
    }
    std::uintmax_t iterations = 200;
    // 40 bits: a relative width near 1e-11, as our search.
    const auto root = bm::tools::toms748_solve(excess, a, b, fa, fb, bm::tools::eps_tolerance<double>(40), iterations);
    return (root.first + root.second) / 2;
}

Report boostAnalysis(const Inputs& in) {
    namespace bm = boost::math;
    const double n = in.n;
    const double t = (in.score - in.mean) / (in.sd * std::sqrt((n + 1) / n));
    const double p = bm::cdf(bm::students_t(n - 1), std::fabs(t));
    const double oneTailed = 1 - p;
    const double percent = t >= 0 ? p * 100 : oneTailed * 100;
    const double d = std::sqrt(n) * ((in.score - in.mean) / in.sd);
    const double deltaL = boostNoncentrality(n - 1, d, 0.975);
    const double deltaU = boostNoncentrality(n - 1, d, 0.025);
    const bm::normal standard;
    return {t,
            oneTailed,
            2 * oneTailed,
            percent,
            bm::cdf(standard, deltaL / std::sqrt(n)) * 100,
            bm::cdf(standard, deltaU / std::sqrt(n)) * 100};
}

std::string printed(const Report& r) {
    char text[160];
    std::snprintf(text, sizeof text, "%1.3f %1.3f %1.3f %1.2f %1.2f %1.2f", r.t, r.oneTailed, r.twoTailed, r.percent,
                  r.lower, r.upper);
    return text;
}

void BM_Analysis(benchmark::State& state) {
    const Inputs& in = typicalCases[state.range(0)];
    for (auto _ : state) benchmark::DoNotOptimize(ourAnalysis(in));
    state.SetLabel(printed(ourAnalysis(in)));
}
BENCHMARK(BM_Analysis)->DenseRange(0, std::size(typicalCases) - 1)->Unit(benchmark::kMicrosecond);

void BM_AnalysisBoost(benchmark::State& state) {
    const Inputs& in = typicalCases[state.range(0)];
    for (auto _ : state) benchmark::DoNotOptimize(boostAnalysis(in));
    const std::string boost = printed(boostAnalysis(in));
    state.SetLabel(boost + (boost == printed(ourAnalysis(in)) ? " (prints alike)" : " (PRINTS DIFFERENTLY)"));
}
BENCHMARK(BM_AnalysisBoost)->DenseRange(0, std::size(typicalCases) - 1)->Unit(benchmark::kMicrosecond);

// A typical case series as the batch sees it: mean 20 to 120, SD 2 to 20, N
// 5 to 200, |z| up to 4, two decimals; 200 cases from a fixed seed. The
// figure to compare with Boost.Math's.
std::vector<Inputs> typicalSeries() {
    std::mt19937 generator(29);
    std::uniform_real_distribution<double> mean(20, 120), sd(2, 20), z(-4, 4);
    std::uniform_int_distribution<std::int32_t> n(5, 200);
    std::vector<Inputs> cases;
    for (int i = 0; i < 200; ++i) {
        const double m = std::round(mean(generator) * 100) / 100, s = std::round(sd(generator) * 100) / 100;
        const std::int32_t size = n(generator);
        cases.push_back({m, s, size, std::round((m + z(generator) * s) * 100) / 100});
    }
    return cases;
}

void BM_TypicalSeries(benchmark::State& state) {
    const std::vector<Inputs> cases = typicalSeries();
    for (auto _ : state) {
        for (const Inputs& in : cases) benchmark::DoNotOptimize(ourAnalysis(in));
    }
    state.counters["cases_per_second"] = benchmark::Counter(static_cast<double>(cases.size()),
                                                            benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_TypicalSeries)->Unit(benchmark::kMillisecond);

void BM_TypicalSeriesBoost(benchmark::State& state) {
    const std::vector<Inputs> cases = typicalSeries();
    int different = 0;
    for (const Inputs& in : cases) different += printed(boostAnalysis(in)) != printed(ourAnalysis(in));
    for (auto _ : state) {
        for (const Inputs& in : cases) benchmark::DoNotOptimize(boostAnalysis(in));
    }
    state.counters["cases_per_second"] = benchmark::Counter(static_cast<double>(cases.size()),
                                                            benchmark::Counter::kIsIterationInvariantRate);
    state.SetLabel(std::to_string(different) + " of " + std::to_string(cases.size()) + " print differently");
}
BENCHMARK(BM_TypicalSeriesBoost)->Unit(benchmark::kMillisecond);

// The eight typical inputs above in one iteration.
void BM_AllTypical(benchmark::State& state) {
    for (auto _ : state) {
        for (const Inputs& in : typicalCases) benchmark::DoNotOptimize(ourAnalysis(in));
    }
}
BENCHMARK(BM_AllTypical)->Unit(benchmark::kMicrosecond);

void BM_AllTypicalBoost(benchmark::State& state) {
    for (auto _ : state) {
        for (const Inputs& in : typicalCases) benchmark::DoNotOptimize(boostAnalysis(in));
    }
}
BENCHMARK(BM_AllTypicalBoost)->Unit(benchmark::kMicrosecond);

void BM_ExtremeAnalysis(benchmark::State& state) {
    const Inputs& in = extreme[state.range(0)];
    std::string outcome;
    for (auto _ : state) {
        try {
            outcome = printed(ourAnalysis(in));
        } catch (const std::exception& e) {
            outcome = std::string("error: ") + e.what();
        }
    }
    state.SetLabel(outcome);
}
BENCHMARK(BM_ExtremeAnalysis)->DenseRange(0, std::size(extreme) - 1)->Unit(benchmark::kMillisecond);

void BM_NonCentralTCdf(benchmark::State& state) {
    const long double delta = state.range(0);
    NonCentralTDistribution distribution(state.range(1), delta);
    for (auto _ : state) benchmark::DoNotOptimize(distribution.cdf(delta * 1.05L));
}
BENCHMARK(BM_NonCentralTCdf)
    ->Args({2, 9})
    ->Args({30, 249})
    ->Args({300, 9999})
    ->Args({3000, 999998})
    ->Unit(benchmark::kMicrosecond);

void BM_NonCentralTCdfBoost(benchmark::State& state) {
    const double delta = state.range(0);
    const boost::math::non_central_t distribution(state.range(1), delta);
    for (auto _ : state) benchmark::DoNotOptimize(boost::math::cdf(distribution, delta * 1.05));
}
BENCHMARK(BM_NonCentralTCdfBoost)
    ->Args({2, 9})
    ->Args({30, 249})
    ->Args({300, 9999})
    ->Args({3000, 999998})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
