#include "checks/FieldChecks.h"

#include "checks/NumberText.h"
#include "text/Messages.h"
#include "text/TextFormat.h"

char32_t filterNumericKey(char32_t key) {
    switch (key) {
    case 8: case 9: case 13: case '-': case '.':
        return key;
    default:
        if (key >= '0' && key <= '9') return key;
        beep();
        showWarning("Errore di input\r\rInserire solo dati numerici.");
        return 0;
    }
}

std::string limitFieldLength(const std::string& text) {
    if (text.empty()) return text;
    std::string kept = firstCharacters(text, fieldCharacters);
    beep();
    showWarning("Maximum length of input is 6 characters.");
    return kept;
}

ScanResult parseCell(const std::string& text) {
    const ScanResult scan = scanNumber(text);
    if (!scan.ok) {
        showWarning("There is an invalid data entry, which will be highlighted once you click 'OK', please re-enter.");
    }
    return scan;
}
