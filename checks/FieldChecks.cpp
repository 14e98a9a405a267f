/*
 * Judges each key on its own, without the text around it, and cuts a field's text to length.
 */
#include "checks/FieldChecks.h"

#include "text/TextFormat.h"

bool isNumericKey(char32_t key) {
    switch (key) {
    case 8:
    case 9:
    case 13:
    case '-':
    case '.': return true;
    default: return key >= '0' && key <= '9';
    }
}

std::string limitFieldLength(const std::string& text) { return firstCharacters(text, fieldCharacters); }
