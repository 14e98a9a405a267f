#pragma once
// Text helpers shared by the report, the field checks and the files.
//
// Numbers are formatted without the C library's locale (a Qt program sets it
// from the environment): with a point for files and cells, with the
// separator the caller gives for what the user reads (the windows pass the
// user's regional one, the page its own choice).
// Files are 8-bit Windows-1252 while text in memory is UTF-8.

#include <string>

// text with its first point, if any, replaced by separator.
std::string withDecimalSeparator(std::string text, const std::string& separator);

// x as "0.############": up to twelve decimals, no trailing zeros, with
// separator for the point.
std::string floatText(long double x, const std::string& separator);

// value with `decimals` decimals, like printf's "%<width>.<decimals>f" in the
// C locale: always with a point.
std::string formatFixed(double value, int decimals, int width = 0);
// The same with separator for the point, for reports and messages.
std::string formatRegional(double value, int decimals, const std::string& separator, int width = 0);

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
