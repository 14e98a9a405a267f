/*
 * Formats numbers independently of the locale, converts between UTF-8 and Latin-1, and counts or
 * cuts UTF-8 text by code point. The counting, cutting and decoding share one test for
 * continuation bytes, those of the form 10xxxxxx.
 */
#include "analysis/TextFormat.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <system_error>

namespace {

std::string WithSeparator(std::string text, const std::string& separator) {
    const auto point = text.find('.');
    if (point != std::string::npos) text.replace(point, 1, separator);
    return text;
}

bool IsContinuationByte(unsigned char c) { return (c & 0xC0) == 0x80; }

}  // namespace

std::string FormatFixed(double value, int decimals, int width, const std::string& separator) {
    // The largest double has 309 integer digits; with sign and point, that leaves room for 89
    // decimals.
    char buffer[400];
    std::string text;
    if (!std::isfinite(value)) {
        text = std::isnan(value) ? "nan" : (value > 0 ? "inf" : "-inf");
    } else {
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
        text.assign(buffer, result.ptr);
    }
    // Padding comes before the separator is replaced, so a separator of several bytes still counts
    // as one column.
    if (static_cast<int>(text.size()) < width) text.insert(0, width - text.size(), ' ');
    return WithSeparator(text, separator);
}

std::string FormatGeneral6(double value) {
    char buffer[64];
    if (!std::isfinite(value)) return std::isnan(value) ? "nan" : (value > 0 ? "inf" : "-inf");
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    return std::string(buffer, result.ptr);
}

std::string Latin1ToUtf8(const std::string& latin1) {
    std::string utf8;
    utf8.reserve(latin1.size());
    for (unsigned char c : latin1) {
        if (c < 0x80) {
            utf8 += static_cast<char>(c);
        } else {
            // The top two bits go into the lead byte and the low six into the continuation: E9
            // becomes C3 A9.
            utf8 += static_cast<char>(0xC0 | (c >> 6));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return utf8;
}

std::string Utf8ToLatin1(const std::string& utf8) {
    std::string latin1;
    latin1.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        std::size_t length = 1;
        std::uint32_t code = c;
        // The lead byte gives the sequence's length and the first bits of the code; each
        // continuation byte adds six more.
        if (c >= 0xF0) { length = 4; code = c & 0x07; }
        else if (c >= 0xE0) { length = 3; code = c & 0x0F; }
        else if (c >= 0xC0) { length = 2; code = c & 0x1F; }
        else if (c >= 0x80) { length = 1; code = 0xFFFD; }  // a stray continuation byte
        // A sequence cut off by the end of the text is refused here, before the loop could read
        // past it.
        bool valid = i + length <= utf8.size();
        for (std::size_t k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + k]);
            valid = IsContinuationByte(next);
            code = (code << 6) | (next & 0x3F);
        }
        // Skips just the bad lead byte, so the bytes after it are decoded afresh: C3 41 becomes
        // "?A".
        if (!valid) length = 1, code = 0xFFFD;
        latin1 += code <= 0xFF ? static_cast<char>(code) : '?';
        i += length;
    }
    return latin1;
}

std::string FirstCharacters(const std::string& utf8, std::size_t n) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        if (!IsContinuationByte(static_cast<unsigned char>(utf8[i]))) {
            // Stops at the lead byte of character n + 1, so no sequence is split: "aèb" with n = 2
            // keeps three bytes. Shorter texts come back whole.
            if (count == n) return utf8.substr(0, i);
            ++count;
        }
    }
    return utf8;
}

std::size_t CharacterCount(const std::string& utf8) {
    std::size_t count = 0;
    for (unsigned char c : utf8) count += !IsContinuationByte(c);
    return count;
}
