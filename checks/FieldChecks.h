#pragma once
// What the worksheet's windows check as the user types and edits: the key
// filter, the six-character limit and the matrix and grid cells. Messages
// go to the sink the caller hands in (text/Messages.h); texts are UTF-8,
// and "\r" in them is the carriage return that a message box shows as a line
// break.

#include <cstddef>
#include <string>

#include "checks/NumberText.h"
#include "text/Messages.h"

// The key if it may go into a numeric field (backspace, tab, Enter, '-', '.',
// digits), else 0 after a beep and the warning "Errore di input\r\rInserire
// solo dati numerici.".
char32_t filterNumericKey(char32_t key, MessageSink& messages);

// The most characters a field takes by typing (the key release cuts it
// there); what the program itself writes into a field for a typed value stays
// within it too.
inline constexpr std::size_t fieldCharacters = 6;

// The first six characters of text, after a beep and the warning "Maximum
// length of input is 6 characters."; an empty text is returned as it is.
std::string limitFieldLength(const std::string& text, MessageSink& messages);

// The warning for a matrix or grid cell that is not a number.
inline constexpr const char* invalidCellText =
    "There is an invalid data entry, which will be highlighted once you click 'OK', please re-enter.";

// A matrix or grid cell's text: an empty text is 0; a text that is not a
// number warns (invalidCellText) and is not ok (its value is what the scan
// read).
ScanResult parseCell(const std::string& text, MessageSink& messages);
