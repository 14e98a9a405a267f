#pragma once
// A sheet's rows built as a file gives them, within the reader's limits:
// every cell kept (the empty ones before a later cell included) counts
// against maxCells and its text against maxSheetTextBytes, before it is
// made. Empty rows and cells are only counted until something follows
// them, so that the huge runs of empty cells that end a sheet cost nothing.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "workbook/Workbook.h"

// more added to a cell's text as it is read; TooLarge past maxCellTextBytes.
void appendCellText(std::string& text, std::string_view more);

class SheetBuilder {
public:
    explicit SheetBuilder(std::string name) { sheet_.name = std::move(name); }

    // A cell at a row and column counted from 0, anywhere (.xlsx).
    void put(std::uint64_t row, std::uint64_t column, SheetCell cell);

    // Rows in order (.ods): cells appended to the row being built, repeat
    // times each; then the row ends, repeated as many times.
    void addCells(const SheetCell& cell, std::uint64_t repeat);
    void endRow(std::uint64_t repeat);

    // A merged range, its first cell keeping its value (.xlsx: first and
    // last row and column, counted from 0).
    void merge(std::uint64_t firstRow, std::uint64_t firstColumn, std::uint64_t lastRow, std::uint64_t lastColumn);

    // The sheet, each row ending with its last non-empty cell, with no
    // empty rows at its end.
    Sheet finish();

private:
    void charge(std::uint64_t cells, std::uint64_t textBytes);

    struct Range {
        std::uint64_t firstRow, firstColumn, lastRow, lastColumn;
    };
    Sheet sheet_;
    std::uint64_t cells_ = 0;
    std::uint64_t textBytes_ = 0;
    std::vector<Range> merges_;
    // The row being built, and the empty cells and rows not yet kept.
    std::vector<SheetCell> row_;
    std::uint64_t rowTextBytes_ = 0;
    std::uint64_t pendingCells_ = 0;
    std::uint64_t pendingRows_ = 0;
};
