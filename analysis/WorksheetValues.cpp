/*
 * Reads grid cells, giving empty text outside the grid, and tells which fields an input count
 * uses.
 */
#include "analysis/WorksheetValues.h"

// Rows count from 0, columns from 1.
std::string GridCellText(const GridCells& cells, std::int32_t row, std::int32_t column) {
    if (row < 0 || column < 1) return {};
    const auto r = static_cast<std::size_t>(row), c = static_cast<std::size_t>(column - 1);
    if (r >= cells.size() || c >= cells[r].size()) return {};
    return cells[r][c];
}

bool FieldInUse(int k, std::int32_t inputCount) { return k <= 7 ? k <= inputCount : inputCount == 8; }
