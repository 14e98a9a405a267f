#pragma once
// Numbers as spreadsheets and people write them in files, on command lines
// and on the web page, stricter than the worksheet's fields (which ignore spaces and read
// an empty text as 0): a text with no digit is a missing value, never zero,
// and a space inside a number makes it no number.
//
// The grammar: spaces and tabs around the number; a sign, "+", "-" or the
// Unicode minus (U+2212, as UTF-8); digits with at most one decimal mark;
// an exponent (e or E, a sign, digits). With a decimal comma, points may
// group the whole part in thousands, between groups of exactly three digits
// ("1.100", "1.234.567,5"); with a decimal point there is no grouping.

#include <cstdint>
#include <string>
#include <string_view>

enum class DecimalMark {
    Point,   // 12.5
    Comma,   // 12,5 and 1.234,5
    Either,  // 12.5 or 12,5; no grouping
};

enum class NumberProblem {
    None,
    Missing,     // nothing, or a marker of a missing value: "-", ".", "?", "n.d.", "NA" and the like
    NotANumber,  // not a number of the grammar ("abc", "6 5", "assente")
    OutOfRange,  // beyond what a double holds, or below its smallest value
};

struct NumberReading {
    double value = 0;
    NumberProblem problem = NumberProblem::None;
};

NumberReading readNumberText(std::string_view text, DecimalMark mark);

// How a text reads under each decimal mark: only with a point (27.5), only
// with a comma (12,5; 1.234,5), with both to the same number (50, 1e3), or
// with both to different numbers: one to three leading digits not starting
// with 0, then groups of three after points (1.100, -12.500; never 0.125 or
// 1.1000), which is 1100 to an Italian and 1.1 to an English reader. A text
// neither mark reads is Neither.
enum class MarkReading { Neither, PointOnly, CommaOnly, Same, Ambiguous };
MarkReading markReading(std::string_view text);

// base to the power n in 32-bit integers (1 for n <= 0). Raises
// std::overflow_error where the result leaves the 32-bit range (base 10:
// from n = 10 on).
std::int32_t tenToThe(std::int32_t base, std::int32_t n);

// The worksheet's own number grammar, the one its fields, grid cells and
// data file use: digits, one decimal point, a minus sign only as the very
// first character, spaces anywhere and ignored. A text of nothing but a
// minus sign or a point is 0; a text longer than any double is no number.
// When the scan fails, value holds what it had read.
struct ScanResult {
    double value = 0;
    bool ok = true;
};
ScanResult scanNumber(const std::string& text);

// A worksheet field's number: an empty text is missing, one the scan
// refuses is not a number.
NumberReading readWorksheetNumber(const std::string& text);
