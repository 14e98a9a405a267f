#pragma once
// Doubles as decimal text and back, in the C locale whatever the program's
// (a Qt program takes the C library's locale from the environment). On the
// host these are the C++ library's <charconv>; where that library has no
// floating-point <charconv> (WebAssembly's), the C library's printf and
// strtod give the same texts. Both forms are always compiled, so that the
// host's tests hold the second to the first.

#include <string>
#include <string_view>

// printf's "%.*f": value with exactly decimals decimals, a point.
std::string fixedText(double value, int decimals);
std::string fixedText(long double value, int decimals);
// printf's "%.*g": digits significant digits, trailing zeros dropped.
std::string generalText(double value, int digits);
// The shortest text that reads back as exactly value, without an exponent
// (0.00005, 1234567) and in scientific notation (5e-05).
std::string shortestFixedText(double value);
std::string shortestScientificText(double value);
// printf's "%.*Le": a long double in scientific notation with decimals
// decimals (up to 17), whatever its magnitude.
std::string scientificText(long double value, int decimals);

// A whole text of digits read as a double, with <charconv>'s rules: no
// space, no "+", an optional "-", digits with an optional point, an optional
// exponent.
enum class DecimalReading {
    Read,
    OutOfRange,  // beyond the largest double, or a value that is not zero read as zero
    Invalid,     // not a number of that form, or not the whole text
};
DecimalReading readDecimal(std::string_view text, double& value);

// The second form, by printf and strtod.
namespace portable {
std::string fixedText(double value, int decimals);
std::string fixedText(long double value, int decimals);
std::string generalText(double value, int digits);
std::string shortestFixedText(double value);
std::string shortestScientificText(double value);
DecimalReading readDecimal(std::string_view text, double& value);
// Its digits worked out in long double arithmetic: WebAssembly's printf
// prints a long double as a double, and so 0 for every value below a
// double's range. Exact as long as the digits asked are well within the
// type's own: ten of the host's 80-bit type, which scales by powers of ten
// to about 1e-17, or of the page's 128-bit.
std::string scientificText(long double value, int decimals);
}  // namespace portable
