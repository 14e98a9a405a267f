#pragma once
// A realistic 20-test battery for the benchmarks: three correlated
// abilities (memory, language, attention and speed) with seven, seven and
// six tests loading on them; three timed tests, whose high scores are the
// deficit and which correlate negatively with the others as typed; control
// samples from 18 to 200. The correlations are those of the factor model
// rounded to two decimals, as a manual prints them.

#include <cmath>
#include <cstdint>
#include <vector>

#include "analysis/BatteryAbnormality.h"

struct Battery {
    std::vector<BatteryNorm> norms;
    CorrelationMatrix matrix;

    // The first m tests and their correlations.
    Battery first(std::size_t m) const {
        Battery part;
        part.norms.assign(norms.begin(), norms.begin() + static_cast<std::ptrdiff_t>(m));
        part.matrix.size = m;
        for (std::size_t i = 0; i < m; ++i) {
            for (std::size_t j = 0; j < m; ++j) part.matrix.values.push_back(matrix.at(i, j));
        }
        return part;
    }
};

inline Battery twentyTestBattery() {
    struct Test {
        int ability;
        double loading;
        std::int32_t n;
        bool timed;
    };
    const Test tests[] = {
        {0, 0.75, 40, false},  {0, 0.70, 25, false},  {0, 0.65, 60, false},  {0, 0.60, 18, false},
        {0, 0.55, 100, false}, {0, 0.50, 45, false},  {0, 0.45, 30, false},  {1, 0.80, 200, false},
        {1, 0.70, 75, false},  {1, 0.65, 50, false},  {1, 0.60, 120, false}, {1, 0.50, 22, false},
        {1, 0.45, 35, false},  {1, 0.40, 150, false}, {2, -0.70, 80, true},  {2, -0.65, 64, true},
        {2, 0.60, 28, false},  {2, -0.55, 90, true},  {2, 0.50, 110, false}, {2, 0.40, 55, false},
    };
    const double abilities[3][3] = {{1, 0.5, 0.4}, {0.5, 1, 0.35}, {0.4, 0.35, 1}};
    Battery battery;
    const std::size_t m = std::size(tests);
    battery.matrix.size = m;
    for (std::size_t i = 0; i < m; ++i) {
        battery.norms.push_back({50, 10, tests[i].n, tests[i].timed});
        for (std::size_t j = 0; j < m; ++j) {
            const double r = i == j
                                 ? 1
                                 : tests[i].loading * tests[j].loading * abilities[tests[i].ability][tests[j].ability];
            battery.matrix.values.push_back(std::round(r * 100) / 100);
        }
    }
    return battery;
}
