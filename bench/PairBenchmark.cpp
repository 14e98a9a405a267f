// The comparison of two tests against the single-test analysis it is built
// on (it holds three searches for limits: each test's and the difference's),
// and the rows a second of a series of pairs on two threads.

#include <benchmark/benchmark.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/CaseCore.h"
#include "analysis/PairCore.h"
#include "batch/BatchRun.h"

namespace {

// Typical pairs: sizes 5 to 200, scores within 4 SDs, correlations from
// 0.1 to 0.8.
std::vector<PairInputs> typicalPairs(int count) {
    // The fixed seed makes repeated calls build the same pairs, so BM_SingleTest and BM_Pair time
    // the same 64 cases.
    std::mt19937 generator(20261216);
    std::uniform_int_distribution<int> size(5, 200);
    std::uniform_real_distribution<double> z(-4, 4), r(0.1, 0.8);
    std::vector<PairInputs> pairs;
    for (int i = 0; i < count; ++i) {
        // Means cycle through 50 to 110 and SDs through 5 to 15, a combination returning after 35
        // pairs: i = 8 gives mean 60 and SD 12.5.
        const double meanX = 50 + (i % 7) * 10, sdX = 5 + (i % 5) * 2.5, meanY = 100, sdY = 15;
        // A braced list is evaluated left to right, which fixes the order of the draws: size,
        // correlation, then the two scores.
        pairs.push_back({size(generator), meanX, sdX, meanY, sdY, r(generator), meanX + z(generator) * sdX,
                         meanY + z(generator) * sdY});
    }
    return pairs;
}

void BM_SingleTest(benchmark::State& state) {
    const std::vector<PairInputs> pairs = typicalPairs(64);
    std::size_t i = 0;
    for (auto _ : state) {
        // Cycling through the pairs, built before the timed loop, averages over many cases instead
        // of timing one.
        const PairInputs& p = pairs[i++ % pairs.size()];
        benchmark::DoNotOptimize(scoreCase({p.meanX, p.sdX, p.n, p.scoreX}));
    }
}

void BM_Pair(benchmark::State& state) {
    const std::vector<PairInputs> pairs = typicalPairs(64);
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(scorePair(pairs[i++ % pairs.size()]));
}

void BM_PairSeriesThroughput(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(1));
    std::string text = "id,n,mean_x,sd_x,mean_y,sd_y,r,score_x,score_y\n";
    char line[200];
    int k = 0;
    for (const PairInputs& p : typicalPairs(rows)) {
        // The columns follow the header's order; rounding to two decimals keeps r within 0.10 to
        // 0.80.
        std::snprintf(line, sizeof line, "p%d,%d,%.1f,%.1f,%.1f,%.1f,%.2f,%.1f,%.1f\n", k++, p.n, p.meanX, p.sdX,
                      p.meanY, p.sdY, p.r, p.scoreX, p.scoreY);
        text += line;
    }
    BatchOptions options;
    options.threads = static_cast<unsigned>(state.range(0));
    for (auto _ : state) {
        // Each pass needs a fresh stream, as the last one has been read.
        std::istringstream in(text);
        // The output is dropped, so storing it is not timed.
        const BatchSummary summary = scoreSeries(
            in, [](const std::string&) { return true; }, options);
        if (summary.failed != 0) state.SkipWithError("a typical pair was not scored");
    }
    // kIsRate divides the total rows by the elapsed time, wall-clock here through UseRealTime:
    // 20000 rows in 2 s give 10000.
    state.counters["rows_per_second"] = benchmark::Counter(static_cast<double>(rows) *
                                                               static_cast<double>(state.iterations()),
                                                           benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_SingleTest)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Pair)->Unit(benchmark::kMicrosecond);
// Args are threads, then rows, as range(0) and range(1) read them.
BENCHMARK(BM_PairSeriesThroughput)->Args({2, 20000})->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

BENCHMARK_MAIN();
