#include "checks/FieldChecks.h"

#include "checks/NumberText.h"
#include "text/TextFormat.h"

char32_t filterNumericKey(char32_t key, MessageSink& messages) {
    switch (key) {
    case 8: case 9: case 13: case '-': case '.':
        return key;
    default:
        if (key >= '0' && key <= '9') return key;
        messages.beep();
        messages.warning("Errore di input\r\rInserire solo dati numerici.");
        return 0;
    }
}

std::string limitFieldLength(const std::string& text, MessageSink& messages) {
    if (text.empty()) return text;
    std::string kept = firstCharacters(text, fieldCharacters);
    messages.beep();
    messages.warning("Maximum length of input is 6 characters.");
    return kept;
}

ScanResult parseCell(const std::string& text, MessageSink& messages) {
    const ScanResult scan = scanNumber(text);
    if (!scan.ok) messages.warning(invalidCellText);
    return scan;
}
