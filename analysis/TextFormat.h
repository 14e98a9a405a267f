#pragma once
// Text helpers shared by the report, the field checks and the files.
//
// Numbers are formatted without the C library's locale (a Qt program sets it
// from the environment): the decimal separator is always the one passed in.
// Files are 8-bit Latin-1 while text in memory is UTF-8.

#include <string>

// value with `decimals` decimals, like printf's "%<width>.<decimals>f", with
// the given decimal separator.
std::string FormatFixed(double value, int decimals, int width = 0, const std::string& separator = ".");

// value like printf's "%1.6g" (six significant digits, trailing zeros and a
// trailing point dropped), always with a point.
std::string FormatGeneral6(double value);

// Latin-1 bytes to UTF-8, and back; characters outside Latin-1 become '?'.
std::string Latin1ToUtf8(const std::string& latin1);
std::string Utf8ToLatin1(const std::string& utf8);

// The first n characters (code points) of a UTF-8 text.
std::string FirstCharacters(const std::string& utf8, std::size_t n);
// Number of characters (code points) in a UTF-8 text.
std::size_t CharacterCount(const std::string& utf8);
