/*
 * Carries a group's correlations between a norms set and a square block of typed cells.
 * correlationTestsOf names the tests, heldCorrelationBlock fills the block from what the set
 * holds, and storeTypedCorrelations checks it and puts it back. A cell is known by position alone,
 * so the same test list, in the same order, must accompany a block both ways.
 */
#include "battery/TypedCorrelations.h"

#include <algorithm>
#include <optional>

#include "batch/BatchRun.h"
#include "batch/CorrelationFile.h"
#include "batch/HeaderColumns.h"

namespace {

bool sameName(const std::string& a, const std::string& b) { return foldedHeaderName(a) == foldedHeaderName(b); }

}  // namespace

std::vector<std::string> correlationTestsOf(const KeptSet& set, const std::string& group) {
    std::vector<std::string> tests;
    if (!group.empty()) {
        for (const NormRow* norm : testsOf(set, group)) tests.push_back(norm->test);
        return tests;
    }
    // Without a group, a test normed for several groups is listed once, in its first spelling.
    for (const NormRow& norm : set.norms.norms) {
        if (std::none_of(tests.begin(), tests.end(), [&](const std::string& t) { return sameName(t, norm.test); })) {
            tests.push_back(norm.test);
        }
    }
    return tests;
}

MatrixBlock heldCorrelationBlock(const KeptSet& set, const std::string& group, const std::vector<std::string>& tests) {
    MatrixBlock block;
    const TestCorrelations* held = correlationsFor(set, group);
    const auto indexOf = [&](const std::string& test) -> std::optional<std::size_t> {
        if (held == nullptr) return std::nullopt;
        for (std::size_t k = 0; k < held->tests.size(); ++k) {
            if (sameName(held->tests[k], test)) return k;
        }
        return std::nullopt;
    };
    const int m = static_cast<int>(std::min<std::size_t>(tests.size(), matrixBlockOrder));
    for (int a = 1; a <= m; ++a) {
        const auto i = indexOf(tests[static_cast<std::size_t>(a - 1)]);
        for (int b = 1; b <= m; ++b) {
            const auto j = indexOf(tests[static_cast<std::size_t>(b - 1)]);
            // Held tests are found by name, so their order may differ: with A and C held, tests A,
            // B, C take cell (1, 3) from held (0, 1), and (1, 2) is 0.
            block.at(a, b) = a == b ? 1.0 : i && j ? held->matrix.at(*i, *j) : 0.0;
        }
    }
    return block;
}

void storeTypedCorrelations(KeptSet& set, const std::string& group, const std::vector<std::string>& tests,
                            const MatrixBlock& block) {
    TestCorrelations table;
    table.tests = tests;
    table.group = group;
    const std::size_t m = std::min<std::size_t>(tests.size(), matrixBlockOrder);
    table.matrix.size = m;
    table.matrix.values.assign(m * m, 0.0);
    for (std::size_t a = 0; a < m; ++a) {
        for (std::size_t b = 0; b < m; ++b) {
            // Row by row from 0, while the block counts from 1: with m = 3, cell (2, 3) goes to
            // index 5.
            table.matrix.values[a * m + b] = block.at(static_cast<int>(a + 1), static_cast<int>(b + 1));
        }
    }
    try {
        // Checked before the removal below, so a refused matrix leaves the set's earlier one in
        // place.
        checkCorrelationMatrix(table.matrix);
    } catch (const CorrelationMatrixError& e) {
        throw BatchInputError(correlationErrorText(e, tests));
    }
    removeCorrelations(set, group);
    set.correlations.emplace_back(group, std::move(table));
}
