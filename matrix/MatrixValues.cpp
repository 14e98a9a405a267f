#include "matrix/MatrixValues.h"

#include "checks/FieldChecks.h"

CorrelationMatrixValues correlationMatrix{};
MatrixDimensions matrixSize;
double* matrixBuffer = nullptr;
bool matrixReturned = false;

bool checkMatrixOrder(const std::string& label, const std::string& text, std::int32_t n, MessageSink& messages) {
    if (n <= maxMatrixOrder) return true;
    messages.warning("Errore di input\r(  " + label + "  " + text + "  )\rL'ordine della matrice non può superare 20.");
    return false;
}

void seedMatrixBlock(double* block, std::int32_t n, const CorrelationMatrixValues& matrix, bool fromMatrix) {
    for (int i = 1; i <= n; ++i) {
        for (int j = 1; j <= n; ++j) blockElement(block, i, j) = fromMatrix ? matrix[i][j] : (i == j ? 1.0 : 0.0);
    }
}

void copyMatrixBlock(double* block, std::int32_t n, CorrelationMatrixValues& matrix) {
    for (int i = 1; i <= n; ++i) {
        for (int j = 1; j <= n; ++j) matrix[i][j] = blockElement(block, i, j);
    }
}

bool readMatrixCell(const std::string& text, int row, int column, bool& confirmed, double& value,
                    MessageSink& messages) {
    const ScanResult cell = parseCell(text, messages);
    value = cell.value;
    if (!cell.ok) return false;
    const bool diagonal = row == column;
    if ((!diagonal && value >= 1) || value <= -1) {
        messages.information("Valid matrix values are BETWEEN -1 and 1. Please re-enter matrix values");
        return false;
    }
    if (!diagonal && text == "0.000" && !confirmed) {
        if (!messages.confirmation("Do you want continue with cell (" + std::to_string(row) + "," + std::to_string(column) +
                             ") set to the default value of '0.000'?")) {
            return false;
        }
        confirmed = true;
    }
    return true;
}
