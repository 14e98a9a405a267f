// A patient's battery of twenty tests as the window "Batteria" scores it:
// every test through the single-test analysis, the count of deficits with
// the tests taken as independent, and the report's lines; then the same
// with the tests' correlations, whose percentages a seeded simulation gives.

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "battery/NormsStore.h"
#include "battery/Sitting.h"
#include "wording/BatteryReport.h"
#include "wording/Report.h"

namespace {

constexpr int testCount = 20;

// Twenty tests with norms of sizes 20 to 115, a few whose high scores are
// the deficit, and a patient's scores from 3 SDs below to 1 above.
KeptSet twentyTests(bool correlated) {
    KeptSet set;
    set.id = "banco";
    set.name = "Banco di prova";
    for (int k = 0; k < testCount; ++k) {
        NormRow norm;
        norm.row = k + 2;
        norm.test = "Test " + std::to_string(k + 1);
        norm.mean = 50 + k;
        norm.sd = 8 + k % 5;
        norm.n = 20 + 5 * k;
        norm.highIsDeficit = k % 6 == 5;
        set.norms.norms.push_back(norm);
    }
    if (correlated) {
        // One common factor with loadings from 0.3 to 0.7: positive definite.
        TestCorrelations table;
        table.matrix.size = testCount;
        for (int i = 0; i < testCount; ++i) {
            table.tests.push_back(set.norms.norms[static_cast<std::size_t>(i)].test);
            for (int j = 0; j < testCount; ++j) {
                const double a = 0.3 + 0.02 * i, b = 0.3 + 0.02 * j;
                table.matrix.values.push_back(i == j ? 1.0 : a * b);
            }
        }
        set.correlations.emplace_back("", table);
    }
    return set;
}

Sitting sittingOf(const KeptSet& set) {
    Sitting sitting;
    sitting.code = "P-001";
    sitting.date = "01/01/2027";
    for (int k = 0; k < testCount; ++k) {
        const NormRow& norm = set.norms.norms[static_cast<std::size_t>(k)];
        const double z = -3 + 4.0 * k / (testCount - 1);
        sitting.scores.push_back({norm.test, std::to_string(std::lround((norm.mean + z * norm.sd) * 10) / 10.0), {}});
    }
    return withNorms(sitting, set);
}

void BM_TwentyTestsScoredAndReported(benchmark::State& state) {
    const KeptSet set = twentyTests(false);
    const Sitting sitting = sittingOf(set);
    for (auto _ : state) {
        LineVector lines;
        writeBatteryReport(lines, scoreSitting(sitting, set, ","), ",");
        benchmark::DoNotOptimize(lines.lines.data());
    }
}

void BM_TwentyCorrelatedTestsScoredAndReported(benchmark::State& state) {
    const KeptSet set = twentyTests(true);
    const Sitting sitting = sittingOf(set);
    for (auto _ : state) {
        LineVector lines;
        writeBatteryReport(lines, scoreSitting(sitting, set, ","), ",");
        benchmark::DoNotOptimize(lines.lines.data());
    }
}

}  // namespace

BENCHMARK(BM_TwentyTestsScoredAndReported)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TwentyCorrelatedTestsScoredAndReported)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
