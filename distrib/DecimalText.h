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
}  // namespace portable
