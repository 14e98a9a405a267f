/*
 * Puts a field's caption and typed text, or a cell's row and column, into the fixed wording of two
 * messages.
 */
#include "wording/WorksheetText.h"

std::string matrixOrderText(const std::string& label, const std::string& text) {
    return "Errore di input\r(  " + label + "  " + text + "  )\rL'ordine della matrice non può superare 20.";
}

std::string matrixZeroQuestion(int row, int column) {
    return "Do you want continue with cell (" + std::to_string(row) + "," + std::to_string(column) +
           ") set to the default value of '0.000'?";
}
