// A battery's own abnormality for a long sitting: the percentages of
// healthy people with at least k deficits among 20 tests whose
// correlations are not all one number (the simulation), and the profile's
// distance. Run on one core as CI's machine would give it:
//
//     taskset -c 0 build/bench/battery_bench
//
// The battery is realistic rather than random: three correlated abilities
// (memory, language, attention and speed), seven, seven and six tests
// loading on them, the speed tests timed (their high scores the deficit, so
// that they correlate negatively with the others as typed), control
// samples from 18 to 200.

#include <benchmark/benchmark.h>

#include "analysis/BatteryAbnormality.h"
#include "bench/TwentyTests.h"

namespace {

void BM_DeficitCounts20(benchmark::State& state) {
    const Battery battery = twentyTestBattery();
    DeficitCounts counts;
    for (auto _ : state) {
        counts = deficitCounts(battery.norms, battery.matrix);
        benchmark::DoNotOptimize(counts.atLeast.data());
    }
    state.counters["standard_error_points"] = counts.standardError;
    state.counters["draws"] = static_cast<double>(counts.draws);
}

void BM_DeficitCounts6(benchmark::State& state) {
    const Battery battery = twentyTestBattery();
    const Battery six = battery.first(6);
    for (auto _ : state) benchmark::DoNotOptimize(deficitCounts(six.norms, six.matrix).atLeast.data());
}

void BM_Profile20(benchmark::State& state) {
    const Battery battery = twentyTestBattery();
    std::vector<double> z(battery.norms.size());
    for (std::size_t i = 0; i < z.size(); ++i) z[i] = -2.5 + 0.25 * static_cast<double>(i);
    for (auto _ : state) benchmark::DoNotOptimize(profileAbnormality(z, battery.matrix, 60).p);
}

}  // namespace

BENCHMARK(BM_DeficitCounts20)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DeficitCounts6)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Profile20)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
