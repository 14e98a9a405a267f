// Rows a second the batch scoring reaches on a typical case series: sizes
// from 5 to 200, scores within 4 standard deviations of the mean, one
// decimal; reading the CSV text, scoring on the threads given, writing it.

#include <benchmark/benchmark.h>

#include <random>
#include <sstream>
#include <string>

#include "batch/BatchRun.h"

namespace {

std::string typicalSeries(int rows) {
    std::mt19937 generator(20261215);
    std::uniform_int_distribution<int> size(5, 200);
    std::uniform_real_distribution<double> z(-4, 4);
    std::string text = "id,test,mean,sd,n,score\n";
    char line[128];
    for (int i = 0; i < rows; ++i) {
        const double mean = 50 + (i % 7) * 10, sd = 5 + (i % 5) * 2.5;
        std::snprintf(line, sizeof line, "p%d,t%d,%.1f,%.1f,%d,%.1f\n", i, i % 30, mean, sd, size(generator),
                      mean + z(generator) * sd);
        text += line;
    }
    return text;
}

void BM_BatchThroughput(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(1));
    const std::string series = typicalSeries(rows);
    BatchOptions options;
    options.threads = static_cast<unsigned>(state.range(0));
    std::size_t written = 0;
    for (auto _ : state) {
        std::istringstream in(series);
        written = 0;
        const BatchSummary summary = scoreSeries(
            in,
            [&](const std::string& bytes) {
                written += bytes.size();
                return true;
            },
            options);
        if (summary.failed != 0) state.SkipWithError("a typical row was not scored");
    }
    state.counters["rows_per_second"] = benchmark::Counter(static_cast<double>(rows) *
                                                               static_cast<double>(state.iterations()),
                                                           benchmark::Counter::kIsRate);
    benchmark::DoNotOptimize(written);
}

}  // namespace

// Threads, rows. The 200 000-row run is the figure quoted in the README.
BENCHMARK(BM_BatchThroughput)
    ->Args({1, 20000})
    ->Args({2, 20000})
    ->Args({2, 200000})
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

BENCHMARK_MAIN();
