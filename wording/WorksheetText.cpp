#include "wording/WorksheetText.h"

std::string matrixOrderText(const std::string& label, const std::string& text) {
    return "Errore di input\r(  " + label + "  " + text + "  )\rL'ordine della matrice non può superare 20.";
}
