#pragma once
// The correlation matrix of the matrix-mode worksheet and the working block
// the entry form edits, with the rules for what a cell may hold. No Qt here
// and no state: the worksheet holds its matrix, the form its block, and the
// form only moves texts between its cells and these values.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Correlation matrix with indices 1..20 (row and column 0 unused).
using CorrelationMatrixValues = std::array<std::array<double, 21>, 21>;

// The largest order the worksheet's matrix holds.
inline constexpr std::int32_t maxMatrixOrder = 20;

struct MatrixDimensions {
    std::int32_t cols = 0;
    std::int32_t rows = 0;
};

// Order of the working block.
inline constexpr int matrixBlockOrder = 50;

// The working block of the matrix stage: matrixBlockOrder x matrixBlockOrder
// values, element (a, b) both from 1, all 0 at first.
class MatrixBlock {
public:
    MatrixBlock() : values_(static_cast<std::size_t>(matrixBlockOrder) * matrixBlockOrder, 0.0) {}
    double& at(int a, int b) { return values_[index(a, b)]; }
    double at(int a, int b) const { return values_[index(a, b)]; }
    bool operator==(const MatrixBlock&) const = default;

private:
    static std::size_t index(int a, int b) {
        return static_cast<std::size_t>(a - 1) * matrixBlockOrder + static_cast<std::size_t>(b - 1);
    }
    std::vector<double> values_;
};

// The block whose first n rows and columns come from matrix, or are the
// identity when no matrix was read from the data file.
MatrixBlock seededMatrixBlock(std::int32_t n, const CorrelationMatrixValues& matrix, bool fromMatrix);
// The block's first n rows and columns copied into matrix.
void copyMatrixBlock(const MatrixBlock& block, std::int32_t n, CorrelationMatrixValues& matrix);

// What the text of cell (row, column) gives for "Continue".
struct MatrixCellReading {
    enum class Verdict {
        Accepted,
        NotANumber,    // the worksheet's scan refuses the text
        OutOfRange,    // a correlation lies strictly between -1 and 1; the diagonal may hold 1
        ZeroToConfirm  // off the diagonal, the text "0.000" not yet confirmed: ask before taking it
    };
    Verdict verdict = Verdict::Accepted;
    double value = 0;  // what the scan read (an empty text is 0)
};
// confirmed: the user has already said Yes to this cell's "0.000".
MatrixCellReading readMatrixCell(const std::string& text, int row, int column, bool confirmed);
