#pragma once
// Text helpers shared by the report, the field checks and the files.
//
// Numbers are formatted without the C library's locale (a Qt program sets it
// from the environment): with a point for files and cells, with the user's
// separator (decimalSeparator) for what the user reads.
// Files are 8-bit Windows-1252 while text in memory is UTF-8.

#include <string>

// The user's decimal separator: the one place every number shown to the user
// takes it from. The program sets it once at start from the user's regional
// settings; it is a point until then. Files and the input scan always use a
// point.
void setDecimalSeparator(const std::string& separator);
const std::string& decimalSeparator();

// x as "0.############": up to twelve decimals, no trailing zeros, with the
// user's decimal separator.
std::string floatText(long double x);

// value with `decimals` decimals, like printf's "%<width>.<decimals>f" in the
// C locale: always with a point.
std::string formatFixed(double value, int decimals, int width = 0);
// The same with the user's decimal separator, for reports and messages.
std::string formatRegional(double value, int decimals, int width = 0);

// The shortest text that reads back as exactly value, without an exponent
// (0.00005, 1234567), always with a point; and the same in scientific
// notation (5e-05).
std::string shortestDecimal(double value);
std::string shortestScientific(double value);

// Files are Windows-1252 ("Windows Western"): bytes to UTF-8 and back, through
// the C library's converter. The five bytes the set leaves undefined (0x81,
// 0x8D, 0x8F, 0x90, 0x9D) stand for the control characters of the same
// number, as on Windows; characters outside the set become '?'.
std::string windows1252ToUtf8(const std::string& bytes);
std::string utf8ToWindows1252(const std::string& utf8);
// The same by the set's table alone, for a C library whose converter has
// other rules (WebAssembly's); the host's tests hold it to the converter.
namespace portable1252 {
std::string toUtf8(const std::string& bytes);
std::string fromUtf8(const std::string& utf8);
}  // namespace portable1252

// The first n characters (code points) of a UTF-8 text.
std::string firstCharacters(const std::string& utf8, std::size_t n);
// Number of characters (code points) in a UTF-8 text.
std::size_t characterCount(const std::string& utf8);

// UTF-16 bytes (little- or big-endian, without their byte-order mark) as
// UTF-8; an unpaired surrogate or a last odd byte becomes U+FFFD.
std::string utf16ToUtf8(const std::string& bytes, bool bigEndian);
