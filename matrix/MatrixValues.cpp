#include "matrix/MatrixValues.h"

#include "checks/FieldChecks.h"
#include "text/Messages.h"

CorrelationMatrixValues CorrelationMatrix{};
MatrixDimensions MatrixSize;
double* MatrixBuffer = nullptr;
bool MatrixReturned = false;

bool CheckMatrixOrder(const std::string& label, const std::string& text, std::int32_t n) {
    if (n <= kMaxMatrixOrder) return true;
    ShowWarning("Errore di input\r(  " + label + "  " + text + "  )\rL'ordine della matrice non può superare 20.");
    return false;
}

void SeedMatrixBlock(double* block, std::int32_t n, const CorrelationMatrixValues& matrix, bool fromMatrix) {
    for (int i = 1; i <= n; ++i) {
        for (int j = 1; j <= n; ++j) BlockElement(block, i, j) = fromMatrix ? matrix[i][j] : (i == j ? 1.0 : 0.0);
    }
}

void CopyMatrixBlock(double* block, std::int32_t n, CorrelationMatrixValues& matrix) {
    for (int i = 1; i <= n; ++i) {
        for (int j = 1; j <= n; ++j) matrix[i][j] = BlockElement(block, i, j);
    }
}

bool ReadMatrixCell(const std::string& text, int row, int column, bool& confirmed, double& value) {
    value = ParseCell(text);
    if (InputError) return false;
    const bool diagonal = row == column;
    if ((!diagonal && value >= 1) || value <= -1) {
        ShowInformation("Valid matrix values are BETWEEN -1 and 1. Please re-enter matrix values");
        return false;
    }
    if (!diagonal && text == "0.000" && !confirmed) {
        if (!AskConfirmation("Do you want continue with cell (" + std::to_string(row) + "," + std::to_string(column) +
                             ") set to the default value of '0.000'?")) {
            return false;
        }
        confirmed = true;
    }
    return true;
}
