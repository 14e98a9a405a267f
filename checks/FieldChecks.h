#pragma once
// What the worksheet's fields accept as the user types: the keys that may go
// into a number and the six-character limit. Verdicts only: the window says
// why a key or a character is refused (wording/WorksheetText.h).

#include <cstddef>
#include <string>

#include "checks/NumberText.h"

// Whether the key may go into a numeric field: backspace, tab, Enter, '-',
// '.' and the digits.
bool isNumericKey(char32_t key);

// The most characters a field takes by typing (the key release cuts it
// there); what the program itself writes into a field for a typed value stays
// within it too.
inline constexpr std::size_t fieldCharacters = 6;

// The first six characters of text: what a field typed past its limit keeps.
std::string limitFieldLength(const std::string& text);
