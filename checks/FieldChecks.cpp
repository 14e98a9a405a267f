#include "checks/FieldChecks.h"

#include "checks/NumberText.h"
#include "text/Messages.h"
#include "text/TextFormat.h"

bool InputError = false;

char32_t FilterNumericKey(char32_t key) {
    switch (key) {
    case 8: case 9: case 13: case '-': case '.':
        return key;
    default:
        if (key >= '0' && key <= '9') return key;
        Beep();
        ShowWarning("Errore di input\r\rInserire solo dati numerici.");
        return 0;
    }
}

std::string LimitFieldLength(const std::string& text) {
    if (text.empty()) return text;
    const std::string kept = FirstCharacters(text, kFieldCharacters);
    Beep();
    ShowWarning("Maximum length of input is 6 characters.");
    return kept;
}

double ParseCell(const std::string& text) {
    InputError = false;
    const ScanResult scan = ScanNumber(text);
    if (!scan.ok) {
        InputError = true;
        ShowWarning("There is an invalid data entry, which will be highlighted once you click 'OK', please re-enter.");
    }
    return scan.value;
}
