/*
 * Grows one sheet, either cell by cell at given positions through put, or in order through
 * addCells and endRow. Both ways go through charge, which holds the running totals against the
 * limits. In the second way cells gather in row_ and reach the sheet only at endRow, so a row not
 * ended is not in the result. merge just notes a range; finish applies the ranges, trims the empty
 * ends and gives the sheet away, so it is called once, last.
 */
#include "workbook/SheetBuilder.h"

#include <algorithm>

namespace {

// Counts of empty cells and rows stop growing here: far past any limit, so
// that a sum of repeats cannot wrap around.
constexpr std::uint64_t countCeiling = std::uint64_t{1} << 62;

std::uint64_t saturatedSum(std::uint64_t a, std::uint64_t b) {
    // Each term is cut to 2^62 first, so the sum is at most 2^63 and fits in 64 bits.
    return std::min(countCeiling, std::min(a, countCeiling) + std::min(b, countCeiling));
}

[[noreturn]] void tooManyCells() {
    throw WorkbookError(WorkbookError::Kind::TooLarge, "sheet holds more cells than the limit");
}

}  // namespace

void appendCellText(std::string& text, std::string_view more) {
    // The inner min makes the room left 0, not a wrapped huge number, for a text already past the
    // limit.
    if (more.size() > maxCellTextBytes - std::min(text.size(), maxCellTextBytes)) {
        throw WorkbookError(WorkbookError::Kind::TooLarge, "cell text longer than the limit");
    }
    text += more;
}

void SheetBuilder::charge(std::uint64_t cells, std::uint64_t textBytes) {
    // The totals never pass their limits, so these subtractions cannot wrap. Both tests come
    // before either sum, so a throw leaves the totals as they were.
    if (cells > maxCells - cells_) tooManyCells();
    if (textBytes > maxSheetTextBytes - textBytes_) {
        throw WorkbookError(WorkbookError::Kind::TooLarge, "sheet holds more text than the limit");
    }
    cells_ += cells;
    textBytes_ += textBytes;
}

void SheetBuilder::put(std::uint64_t row, std::uint64_t column, SheetCell cell) {
    if (cell.kind == SheetCell::Kind::Empty) return;
    auto& rows = sheet_.rows;
    if (row >= rows.size()) {
        // Rows that only fill the gap count too: with 2 rows kept, row 9 charges 8.
        charge(row + 1 - rows.size(), 0);
        rows.resize(static_cast<std::size_t>(row + 1));
    }
    auto& cells = rows[static_cast<std::size_t>(row)];
    if (column >= cells.size()) {
        charge(column + 1 - cells.size(), 0);
        cells.resize(static_cast<std::size_t>(column + 1));
    }
    // The size is read before the cell is moved. A later cell at the same place replaces the
    // earlier one, whose text stays charged.
    charge(0, cell.text.size());
    cells[static_cast<std::size_t>(column)] = std::move(cell);
}

void SheetBuilder::addCells(const SheetCell& cell, std::uint64_t repeat) {
    if (cell.kind == SheetCell::Kind::Empty) {
        pendingCells_ = saturatedSum(pendingCells_, repeat);
        return;
    }
    const std::uint64_t cells = saturatedSum(pendingCells_, repeat);
    if (cells >= countCeiling) tooManyCells();
    // Each cell's text at most maxCellTextBytes: the product stays far
    // from wrapping once repeat is within maxCells.
    if (repeat > maxCells) tooManyCells();
    // With 3 empty cells pending, a cell repeated twice charges 5 cells and its text twice.
    charge(cells, repeat * cell.text.size());
    row_.resize(row_.size() + static_cast<std::size_t>(pendingCells_));
    row_.insert(row_.end(), static_cast<std::size_t>(repeat), cell);
    rowTextBytes_ += repeat * cell.text.size();
    pendingCells_ = 0;
}

void SheetBuilder::endRow(std::uint64_t repeat) {
    // Empty cells after the row's last value are dropped uncharged.
    pendingCells_ = 0;
    if (row_.empty()) {
        pendingRows_ = saturatedSum(pendingRows_, repeat);
        return;
    }
    // The row's own cells are counted; its copies, and every row, too.
    if (pendingRows_ >= countCeiling || repeat > maxCells) tooManyCells();
    // repeat must be at least 1, or this would wrap.
    const std::uint64_t copies = repeat - 1;
    if (copies > 0 && row_.size() > maxCells / copies) tooManyCells();
    // Each row counts as one besides its cells: 4 pending rows and a row of 3 cells repeated twice
    // charge 4 + 2 + 3 = 9, as addCells has charged the first 3.
    charge(pendingRows_ + repeat + copies * row_.size(), copies * rowTextBytes_);
    auto& rows = sheet_.rows;
    rows.resize(rows.size() + static_cast<std::size_t>(pendingRows_));
    for (std::uint64_t k = 0; k < copies; ++k) rows.push_back(row_);
    rows.push_back(std::move(row_));
    row_.clear();
    rowTextBytes_ = 0;
    pendingRows_ = 0;
}

void SheetBuilder::merge(std::uint64_t firstRow, std::uint64_t firstColumn, std::uint64_t lastRow,
                         std::uint64_t lastColumn) {
    if (merges_.size() >= maxMergedRanges) {
        throw WorkbookError(WorkbookError::Kind::TooLarge, "sheet holds more merged ranges than the limit");
    }
    merges_.push_back({firstRow, firstColumn, lastRow, lastColumn});
}

Sheet SheetBuilder::finish() {
    auto& rows = sheet_.rows;
    // Only the cells kept are visited, each range's rows and the cells they
    // hold; ranges that overlap (which no program writes) could visit the
    // same cells again, so the visits are counted like cells.
    std::uint64_t visits = 0;
    for (const Range& range : merges_) {
        if (range.firstRow >= rows.size()) continue;
        // The test above ensures there is a row, so size - 1 cannot wrap. A range over a whole
        // column is cut to the rows kept.
        const std::uint64_t lastRow = std::min<std::uint64_t>(range.lastRow, rows.size() - 1);
        for (std::uint64_t r = range.firstRow; r <= lastRow; ++r) {
            auto& cells = rows[static_cast<std::size_t>(r)];
            if (++visits > maxCells) tooManyCells();
            if (range.firstColumn >= cells.size()) continue;
            const std::uint64_t lastColumn = std::min<std::uint64_t>(range.lastColumn, cells.size() - 1);
            for (std::uint64_t c = range.firstColumn; c <= lastColumn; ++c) {
                if (r == range.firstRow && c == range.firstColumn) continue;
                if (++visits > maxCells) tooManyCells();
                cells[static_cast<std::size_t>(c)] = SheetCell{};
            }
        }
    }
    // Done after the merges, so that cells they emptied are trimmed too.
    for (auto& cells : rows) {
        while (!cells.empty() && cells.back().kind == SheetCell::Kind::Empty) cells.pop_back();
    }
    while (!rows.empty() && rows.back().empty()) rows.pop_back();
    return std::move(sheet_);
}
