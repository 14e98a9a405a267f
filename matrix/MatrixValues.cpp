/*
 * Carries correlations from the worksheet's matrix into the larger working block and back, and
 * judges a typed cell's text before its value is taken.
 */
#include "matrix/MatrixValues.h"

#include "checks/NumberText.h"

MatrixBlock seededMatrixBlock(std::int32_t n, const CorrelationMatrixValues& matrix, bool fromMatrix) {
    MatrixBlock block;
    for (int i = 1; i <= n; ++i) {
        for (int j = 1; j <= n; ++j) block.at(i, j) = fromMatrix ? matrix[i][j] : (i == j ? 1.0 : 0.0);
    }
    return block;
}

// n may not pass 20, the matrix's last index, though the block reaches 50; matrix entries beyond n
// keep their old values.
void copyMatrixBlock(const MatrixBlock& block, std::int32_t n, CorrelationMatrixValues& matrix) {
    for (int i = 1; i <= n; ++i) {
        for (int j = 1; j <= n; ++j) matrix[i][j] = block.at(i, j);
    }
}

MatrixCellReading readMatrixCell(const std::string& text, int row, int column, bool confirmed) {
    using Verdict = MatrixCellReading::Verdict;
    const ScanResult cell = scanNumber(text);
    const double value = cell.value;
    if (!cell.ok) return {Verdict::NotANumber, value};
    const bool diagonal = row == column;
    if ((!diagonal && value >= 1) || value <= -1) return {Verdict::OutOfRange, value};
    // The text is compared, not the value: "0.000" asks first, while "0" or "0.00" goes straight
    // to Accepted.
    if (!diagonal && text == "0.000" && !confirmed) return {Verdict::ZeroToConfirm, value};
    return {Verdict::Accepted, value};
}
