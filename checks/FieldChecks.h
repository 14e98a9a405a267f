#pragma once
// Everything between a keystroke in a numeric field and the number: the key
// filter, the six-character limit, the number scanner behind ParseField and
// ParseCell, and the two plausibility checks of the control sample. Messages
// go through the message interface (text/Messages.h); texts are UTF-8,
// and "\r" in them is the carriage return that a message box shows as a line
// break.

#include <cstddef>
#include <cstdint>
#include <string>

// True when the last ParseField or ParseCell rejected its text.
extern bool InputError;

// base to the power n in 32-bit integers (1 for n <= 0). Raises
// std::overflow_error where the result leaves the 32-bit range (base 10:
// from n = 10 on).
std::int32_t TenToThe(std::int32_t base, std::int32_t n);

// The key if it may go into a numeric field (backspace, tab, Enter, '-', '.',
// digits), else 0 after a beep and the warning "Errore di input\r\rInserire
// solo dati numerici.".
char32_t FilterNumericKey(char32_t key);

// The most characters a field takes by typing (the key release cuts it
// there); what the program itself writes into a field for a typed value stays
// within it too.
inline constexpr std::size_t kFieldCharacters = 6;

// The first six characters of text, after a beep and the warning "Maximum
// length of input is 6 characters."; an empty text is returned as it is.
std::string LimitFieldLength(const std::string& text);

struct ScanResult {
    double value = 0;
    bool ok = true;
};
// The number grammar of the fields: digits, one decimal point, a minus sign
// only as the very first character, spaces anywhere and ignored.
ScanResult ScanNumber(const std::string& text);

// A worksheet field's text: warns, quoting the label and the text, when the
// text is empty or not a number, and sets InputError accordingly. Returns 0
// for an empty text.
double ParseField(const std::string& text, const std::string& label);

// A matrix or grid cell's text: an empty text is 0; a text that is not a
// number warns in English and sets InputError.
double ParseCell(const std::string& text);

// The control sample's standard deviation must be above 0 and its size a
// whole number above 2 (and within 32 bits). Each warns and returns false
// otherwise, quoting the value as "%3.3f" with the user's decimal separator.
bool CheckPositiveSD(const std::string& label, double value);
bool CheckSampleSize(const std::string& label, double value);
