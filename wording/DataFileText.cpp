/*
 * Builds the data file's error messages by joining fixed words to the path, reason or value
 * received, which go in unchanged and unchecked; the functions keep no state and do not depend on
 * one another.
 */
#include "wording/DataFileText.h"

std::string invalidIntegerText(const std::string& text) { return "'" + text + "' is not a valid integer value"; }

std::string dataFileNotSavedText(const std::string& path, const std::string& reason) {
    return "Impossibile salvare i dati del campione di controllo in " + path + ": " + reason;
}

std::string dataFileNotReadText(const std::string& path, const std::string& reason) {
    return "Impossibile leggere il file dei dati " + path + ": " + reason;
}

std::string invalidGridSizeText(const std::string& columns, const std::string& rows) {
    return "Dimensioni della griglia non valide: " + columns + " x " + rows;
}

std::string invalidMatrixOrderText(const std::string& order) { return "Ordine della matrice non valido: " + order; }
