#include "text/TextFormat.h"

#include <iconv.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace {

std::string g_decimalSeparator = ".";

std::string withSeparator(std::string text, const std::string& separator) {
    const auto point = text.find('.');
    if (point != std::string::npos) text.replace(point, 1, separator);
    return text;
}

bool isContinuationByte(unsigned char c) { return (c & 0xC0) == 0x80; }

}  // namespace

std::string formatFixed(double value, int decimals, int width) {
    char buffer[400];
    std::string text;
    if (!std::isfinite(value)) {
        text = std::isnan(value) ? "nan" : (value > 0 ? "inf" : "-inf");
    } else {
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
        text.assign(buffer, result.ptr);
    }
    if (static_cast<int>(text.size()) < width) text.insert(0, width - text.size(), ' ');
    return text;
}

void setDecimalSeparator(const std::string& separator) { g_decimalSeparator = separator; }

const std::string& decimalSeparator() { return g_decimalSeparator; }

std::string floatText(long double x) {
    // Not printf: the C locale a Qt program takes from the environment would
    // put its own separator in, and the trailing zeros would stay.
    // The widest extended real has 4933 digits before the point.
    char buffer[5000];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::fixed, 12);
    std::string text(buffer, error == std::errc() ? end : buffer);
    const auto point = text.find('.');
    if (point != std::string::npos) {
        auto end = text.find_last_not_of('0');
        if (end == point) --end;
        text.erase(end + 1);
    }
    if (text == "-0") text = "0";
    const auto separator = text.find('.');
    if (separator != std::string::npos) text.replace(separator, 1, decimalSeparator());
    return text;
}


std::string formatRegional(double value, int decimals, int width) {
    return withSeparator(formatFixed(value, decimals, width), decimalSeparator());
}

std::string shortestDecimal(double value) {
    if (!std::isfinite(value)) return formatFixed(value, 0);
    // Enough for the longest fixed-point double: 309 integer digits, or 1074
    // fraction digits after "-0.".
    char buffer[1100];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return std::string(buffer, result.ptr);
}

std::string shortestScientific(double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    return std::string(buffer, result.ptr);
}

namespace {

// The five bytes Windows-1252 leaves undefined. Windows reads and writes each
// as the control character of the same number; glibc's converter refuses
// them, so they are handled here.
bool isUndefinedIn1252(std::uint32_t code) {
    return code == 0x81 || code == 0x8D || code == 0x8F || code == 0x90 || code == 0x9D;
}

// One iconv conversion, closed when it goes out of scope.
class Conversion {
public:
    Conversion(const char* to, const char* from) : descriptor_(::iconv_open(to, from)) {
        if (descriptor_ == reinterpret_cast<iconv_t>(-1)) {
            throw std::runtime_error(std::string("Conversione di caratteri non disponibile: ") + from + " -> " + to);
        }
    }
    ~Conversion() { ::iconv_close(descriptor_); }
    Conversion(const Conversion&) = delete;
    Conversion& operator=(const Conversion&) = delete;

    // Converts from in onwards, appending to out, until the end (true) or a
    // sequence it cannot convert (false, with in left on it).
    bool run(const char*& in, std::size_t& left, std::string& out) {
        char buffer[4096];
        while (left > 0) {
            char* next = buffer;
            std::size_t room = sizeof buffer;
            const std::size_t done = ::iconv(descriptor_, const_cast<char**>(&in), &left, &next, &room);
            out.append(buffer, static_cast<std::size_t>(next - buffer));
            if (done == static_cast<std::size_t>(-1) && errno != E2BIG) return false;
        }
        return true;
    }

private:
    iconv_t descriptor_;
};

// The code point of the UTF-8 sequence at text[i] and its length; an invalid
// or cut sequence counts as one byte.
std::pair<std::uint32_t, std::size_t> decodeUtf8(const char* text, std::size_t left) {
    const auto c = static_cast<unsigned char>(text[0]);
    std::size_t length = 1;
    std::uint32_t code = c;
    if (c >= 0xF0) { length = 4; code = c & 0x07; }
    else if (c >= 0xE0) { length = 3; code = c & 0x0F; }
    else if (c >= 0xC0) { length = 2; code = c & 0x1F; }
    else if (c >= 0x80) { return {0xFFFD, 1}; }  // a stray continuation byte
    if (length > left) return {0xFFFD, 1};
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[k]);
        if (!isContinuationByte(next)) return {0xFFFD, 1};
        code = (code << 6) | (next & 0x3F);
    }
    return {code, length};
}

void appendUtf8(std::string& out, std::uint32_t code) {
    // Only the undefined bytes come here, all below U+0800.
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
}

}  // namespace

std::string windows1252ToUtf8(const std::string& bytes) {
    Conversion conversion("UTF-8", "WINDOWS-1252");
    std::string utf8;
    utf8.reserve(bytes.size());
    const char* in = bytes.data();
    std::size_t left = bytes.size();
    while (!conversion.run(in, left, utf8)) {
        const auto byte = static_cast<unsigned char>(*in);
        if (isUndefinedIn1252(byte)) {
            appendUtf8(utf8, byte);
        } else {
            utf8 += '?';  // not expected: every other byte is defined
        }
        ++in;
        --left;
    }
    return utf8;
}

std::string utf8ToWindows1252(const std::string& utf8) {
    Conversion conversion("WINDOWS-1252", "UTF-8");
    std::string bytes;
    bytes.reserve(utf8.size());
    const char* in = utf8.data();
    std::size_t left = utf8.size();
    while (!conversion.run(in, left, bytes)) {
        // A character outside the set, or bytes that are not UTF-8.
        const auto [code, length] = decodeUtf8(in, left);
        bytes += isUndefinedIn1252(code) ? static_cast<char>(code) : '?';
        in += length;
        left -= length;
    }
    return bytes;
}

std::string firstCharacters(const std::string& utf8, std::size_t n) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        if (!isContinuationByte(static_cast<unsigned char>(utf8[i]))) {
            if (count == n) return utf8.substr(0, i);
            ++count;
        }
    }
    return utf8;
}

std::size_t characterCount(const std::string& utf8) {
    std::size_t count = 0;
    for (unsigned char c : utf8) count += !isContinuationByte(c);
    return count;
}
