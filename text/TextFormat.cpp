#include "text/TextFormat.h"

#ifndef __EMSCRIPTEN__
#include <iconv.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <stdexcept>
#include <system_error>
#include <optional>
#include <utility>

#include "distrib/DecimalText.h"

namespace {

bool isContinuationByte(unsigned char c) { return (c & 0xC0) == 0x80; }

}  // namespace

std::string formatFixed(double value, int decimals, int width) {
    std::string text;
    if (!std::isfinite(value)) {
        text = std::isnan(value) ? "nan" : (value > 0 ? "inf" : "-inf");
    } else {
        text = fixedText(value, decimals);
    }
    if (static_cast<int>(text.size()) < width) text.insert(0, width - text.size(), ' ');
    return text;
}

std::string withDecimalSeparator(std::string text, const std::string& separator) {
    const auto point = text.find('.');
    if (point != std::string::npos) text.replace(point, 1, separator);
    return text;
}

std::string floatText(long double x, const std::string& separator) {
    // Not printf: the C locale a Qt program takes from the environment would
    // put its own separator in, and the trailing zeros would stay.
    std::string text = fixedText(x, 12);
    const auto point = text.find('.');
    if (point != std::string::npos) {
        auto end = text.find_last_not_of('0');
        if (end == point) --end;
        text.erase(end + 1);
    }
    if (text == "-0") text = "0";
    return withDecimalSeparator(std::move(text), separator);
}

std::string formatRegional(double value, int decimals, const std::string& separator, int width) {
    return withDecimalSeparator(formatFixed(value, decimals, width), separator);
}

std::string shortestDecimal(double value) {
    if (!std::isfinite(value)) return formatFixed(value, 0);
    return shortestFixedText(value);
}

std::string shortestScientific(double value) { return shortestScientificText(value); }

namespace {

// The five bytes Windows-1252 leaves undefined. Windows reads and writes each
// as the control character of the same number; glibc's converter refuses
// them, so they are handled here.
bool isUndefinedIn1252(std::uint32_t code) {
    return code == 0x81 || code == 0x8D || code == 0x8F || code == 0x90 || code == 0x9D;
}

#ifndef __EMSCRIPTEN__
// One iconv conversion, closed when it goes out of scope.
class Conversion {
public:
    Conversion(const char* to, const char* from) : descriptor_(::iconv_open(to, from)) {
        // iconv_open's failure is the value (iconv_t) -1, which only a cast
        // can name.
        if (descriptor_ == reinterpret_cast<iconv_t>(-1)) {  // NOLINT(performance-no-int-to-ptr)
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
#endif

// The code point of the UTF-8 sequence at text[i] and its length; an invalid
// or cut sequence counts as one byte.
std::pair<std::uint32_t, std::size_t> decodeUtf8(const char* text, std::size_t left) {
    const auto c = static_cast<unsigned char>(text[0]);
    std::size_t length = 1;
    std::uint32_t code = c;
    if (c >= 0xF0) {
        length = 4;
        code = c & 0x07;
    } else if (c >= 0xE0) {
        length = 3;
        code = c & 0x0F;
    } else if (c >= 0xC0) {
        length = 2;
        code = c & 0x1F;
    } else if (c >= 0x80) {
        return {0xFFFD, 1};
    }  // a stray continuation byte
    if (length > left) return {0xFFFD, 1};
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[k]);
        if (!isContinuationByte(next)) return {0xFFFD, 1};
        code = (code << 6) | (next & 0x3F);
    }
    return {code, length};
}

#ifndef __EMSCRIPTEN__
void appendUtf8(std::string& out, std::uint32_t code) {
    // Only the undefined bytes come here, all below U+0800.
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
}
#endif

}  // namespace

namespace {

// Windows-1252's bytes 0x80 to 0x9F (0 for the five it leaves undefined);
// every other byte is the code point of the same number.
constexpr std::uint16_t high1252[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                        0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

void appendCodePoint(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// The code point of a well-formed UTF-8 sequence at text (no overlong form,
// no surrogate, nothing past U+10FFFF), or none.
std::optional<std::pair<std::uint32_t, std::size_t>> strictUtf8(const char* text, std::size_t left) {
    const auto [code, length] = decodeUtf8(text, left);
    const auto lead = static_cast<unsigned char>(text[0]);
    if ((code == 0xFFFD && length == 1 && lead >= 0x80) || lead > 0xF4) return std::nullopt;
    static constexpr std::uint32_t smallest[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return std::nullopt;
    return std::pair{code, length};
}

}  // namespace

namespace portable1252 {

std::string toUtf8(const std::string& bytes) {
    std::string utf8;
    utf8.reserve(bytes.size());
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        const std::uint32_t mapped = byte >= 0x80 && byte < 0xA0 ? high1252[byte - 0x80] : byte;
        appendCodePoint(utf8, mapped == 0 ? byte : mapped);
    }
    return utf8;
}

std::string fromUtf8(const std::string& utf8) {
    std::string bytes;
    bytes.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        const auto strict = strictUtf8(utf8.data() + at, utf8.size() - at);
        if (strict) {
            const auto [code, length] = *strict;
            at += length;
            if (code < 0x80 || (code >= 0xA0 && code <= 0xFF) || isUndefinedIn1252(code)) {
                bytes += static_cast<char>(code);
                continue;
            }
            const auto* found = std::find(std::begin(high1252), std::end(high1252), code);
            bytes += found != std::end(high1252) ? static_cast<char>(0x80 + (found - std::begin(high1252))) : '?';
        } else {
            // Bytes that are not UTF-8: one '?' for what the lenient reading
            // takes as one sequence.
            const auto [code, length] = decodeUtf8(utf8.data() + at, utf8.size() - at);
            bytes += isUndefinedIn1252(code) ? static_cast<char>(code) : '?';
            at += length;
        }
    }
    return bytes;
}

}  // namespace portable1252

#ifdef __EMSCRIPTEN__

// WebAssembly's C library converts with its own rules ('*' for a character
// outside the set): the table's conversion is the one.
std::string windows1252ToUtf8(const std::string& bytes) { return portable1252::toUtf8(bytes); }
std::string utf8ToWindows1252(const std::string& utf8) { return portable1252::fromUtf8(utf8); }

#else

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

#endif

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

std::string utf16ToUtf8(const std::string& bytes, bool bigEndian) {
    const auto unit = [&](std::size_t i) {
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(bytes[i + 1]);
        return bigEndian ? (unsigned{a} << 8 | b) : (unsigned{b} << 8 | a);
    };
    const auto append = [](std::string& out, unsigned code) {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    };
    constexpr unsigned replacement = 0xFFFD;
    std::string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    for (; i + 1 < bytes.size(); i += 2) {
        const unsigned code = unit(i);
        if (code >= 0xD800 && code <= 0xDBFF && i + 3 < bytes.size()) {
            const unsigned low = unit(i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                append(out, 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00));
                i += 2;
                continue;
            }
        }
        append(out, code >= 0xD800 && code <= 0xDFFF ? replacement : code);
    }
    if (i < bytes.size()) append(out, replacement);
    return out;
}
