// The page's side of the battery's abnormality: the percentages of healthy
// people with at least k deficits among the 20 tests of TwentyTests.h,
// compiled to WebAssembly as the page's module is (scripts/web) and run by
// Node.js:
//
//     taskset -c 0 node build-web/core/bench/battery_web_bench.js
//
// Prints each of five runs' wall-clock time and their median, and checks
// that every run gives the same figures.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "analysis/BatteryAbnormality.h"
#include "bench/TwentyTests.h"

int main() {
    const Battery battery = twentyTestBattery();
    std::vector<double> seconds;
    std::vector<double> first;
    bool same = true;
    for (int run = 0; run < 5; ++run) {
        const auto start = std::chrono::steady_clock::now();
        const DeficitCounts counts = deficitCounts(battery.norms, battery.matrix);
        seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (run == 0) {
            first = counts.atLeast;
            std::printf(
                "20 tests, %lld draws, standard error %.4f points; at least 1, 2, 3 deficits: %.2f%% "
                "%.2f%% %.2f%%\n",
                static_cast<long long>(counts.draws), counts.standardError, counts.atLeast[1], counts.atLeast[2],
                counts.atLeast[3]);
        }
        same = same && counts.atLeast == first;
        std::printf("run %d: %.3f s\n", run + 1, seconds.back());
    }
    std::sort(seconds.begin(), seconds.end());
    std::printf("median %.3f s; %s\n", seconds[2], same ? "the same figures on every run" : "THE FIGURES DIFFER");
    return same ? 0 : 1;
}
