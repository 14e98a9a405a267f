#pragma once
// What the worksheet holds, as plain values: the texts of its fields, the
// captions beside them, the comment, the grid's cells, the correlation
// matrix and, for the comparison of two tests, its check boxes. The window
// copies its controls into one of these and back; the compute command and
// the data file work on it without Qt.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "matrix/MatrixValues.h"
#include "wording/Report.h"

// Field k (1..8) is in use, shown and read, when k <= inputCount; the eighth
// only when inputCount is exactly 8.
bool fieldInUse(int k, std::int32_t inputCount);

// Which of each test's ends is the deficit: "Deficit se alto" ticked for
// times and errors.
struct DeficitDirections {
    bool highIsDeficitX = false;
    bool highIsDeficitY = false;
};

struct WorksheetValues {
    std::array<std::string, 8> fields;  // as typed
    std::array<std::string, 8> labels;  // the captions beside them
    std::string commentsCaption;
    std::vector<std::string> commentLines;  // as the comment memo shows them
    std::string gridTitle;
    std::int32_t gridColumns = 0;
    std::int32_t gridRows = 0;
    GridCells gridCells;
    std::int32_t matrixOrder = 0;  // the order held after the matrix stage
    CorrelationMatrixValues matrix{};
    DeficitDirections directions;  // the comparison's "Deficit se alto"
};
