#pragma once
// The correlation matrix of the matrix-mode worksheet and the working block
// the entry form edits, with the rules for what a cell may hold. No Qt here:
// the form only moves texts between its cells and these values.

#include <array>
#include <cstdint>
#include <string>

#include "text/Messages.h"

// Correlation matrix with indices 1..20 (row and column 0 unused).
using CorrelationMatrixValues = std::array<std::array<double, 21>, 21>;

// The largest order the worksheet's matrix holds.
inline constexpr std::int32_t maxMatrixOrder = 20;

struct MatrixDimensions {
    std::int32_t cols = 0;
    std::int32_t rows = 0;
};

// The matrix entered in matrix mode, and its order once the matrix stage
// has run.
extern CorrelationMatrixValues correlationMatrix;
extern MatrixDimensions matrixSize;

// Order of the working block; element (a, b), both from 1, is at
// (a - 1) * 50 + (b - 1).
inline constexpr int matrixBlockOrder = 50;
inline double& blockElement(double* block, int a, int b) { return block[(a - 1) * matrixBlockOrder + (b - 1)]; }

// The working block of the matrix stage (nullptr outside it).
extern double* matrixBuffer;
// True when the form was left with "Return to Worksheet".
extern bool matrixReturned;

// The order typed in the field labelled label must fit correlationMatrix;
// refused, after a warning quoting the field, before anything is allocated.
bool checkMatrixOrder(const std::string& label, const std::string& text, std::int32_t n, MessageSink& messages);

// The block's first n rows and columns from matrix, or the identity when no
// matrix was read from the data file.
void seedMatrixBlock(double* block, std::int32_t n, const CorrelationMatrixValues& matrix, bool fromMatrix);
// The block's first n rows and columns copied into matrix.
void copyMatrixBlock(double* block, std::int32_t n, CorrelationMatrixValues& matrix);

// Reads the text of cell (row, column) for "Continue": parseCell's number,
// then the range rule (a correlation lies strictly between -1 and 1; the
// diagonal may hold 1) and, off the diagonal, the question about a cell
// left at "0.000", asked once per cell (confirmed remembers the answer Yes).
// Returns false, after its message, when the cell is refused.
bool readMatrixCell(const std::string& text, int row, int column, bool& confirmed, double& value,
                    MessageSink& messages);
