#include "distrib/DecimalText.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
#define VARDOLEN_FLOATING_CHARCONV 1
#endif

namespace portable {
namespace {

template <class Real>
std::string printed(const char* format, int precision, Real value) {
    const int size = std::snprintf(nullptr, 0, format, precision, value);
    if (size <= 0) return {};
    std::string text(static_cast<std::size_t>(size) + 1, '\0');
    std::snprintf(text.data(), text.size(), format, precision, value);
    text.pop_back();
    return text;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// "d.ddde±x" with its last digit moved one step up or down (step +1 or -1),
// carried and renormalised ("9.99e+00" up is "1.00e+01").
std::string nudged(const std::string& text, int step) {
    const bool negative = text[0] == '-';
    const std::size_t e = text.find('e');
    std::string digits;
    for (std::size_t k = negative ? 1 : 0; k < e; ++k) {
        if (isDigit(text[k])) digits += text[k];
    }
    long exponent = std::strtol(text.c_str() + e + 1, nullptr, 10);
    int k = static_cast<int>(digits.size()) - 1;
    if (step > 0) {
        while (k >= 0 && digits[k] == '9') digits[k--] = '0';
        if (k < 0) {
            digits = "1" + digits.substr(0, digits.size() - 1);
            ++exponent;
        } else {
            ++digits[k];
        }
    } else {
        while (k >= 0 && digits[k] == '0') digits[k--] = '9';
        if (k < 0) return text;
        --digits[k];
        if (digits[0] == '0') {
            if (digits.size() == 1) return text;
            digits = digits.substr(1) + "0";
            --exponent;
        }
    }
    std::string mantissa = digits.substr(0, 1);
    if (digits.size() > 1) mantissa += "." + digits.substr(1);
    char power[32];
    std::snprintf(power, sizeof power, "e%c%02ld", exponent < 0 ? '-' : '+', exponent < 0 ? -exponent : exponent);
    return (negative ? "-" : "") + mantissa + power;
}

// The shortest "%.*e" text that strtod reads back as value. At a power of
// two the values that read back lie closer below than above, so the nearest
// text of a length may miss while its neighbour above reads back: both are
// tried, as <charconv> finds the shortest.
std::string shortestExponential(double value) {
    for (int precision = 0; precision < 17; ++precision) {
        std::string text = printed("%.*e", precision, value);
        if (std::strtod(text.c_str(), nullptr) == value) return text;
        for (int step : {+1, -1}) {
            std::string other = nudged(text, step);
            if (std::strtod(other.c_str(), nullptr) == value) return other;
        }
    }
    return printed("%.*e", 16, value);
}

}  // namespace

std::string fixedText(double value, int decimals) { return printed("%.*f", decimals, value); }

std::string fixedText(long double value, int decimals) { return printed("%.*Lf", decimals, value); }

std::string generalText(double value, int digits) { return printed("%.*g", digits, value); }

std::string shortestScientificText(double value) {
    if (!std::isfinite(value)) return printed("%.*f", 0, value);
    return shortestExponential(value);
}

std::string shortestFixedText(double value) {
    if (!std::isfinite(value)) return printed("%.*f", 0, value);
    // A whole number has as many digits however it is rounded: the exact
    // ones are the closest (9999999999999999583119736832 for 1e28's double).
    if (value == std::trunc(value)) return printed("%.*f", 0, value);
    // d.ddde±x: the digits and the power of ten of the first.
    const std::string text = shortestExponential(value);
    const bool negative = text[0] == '-';
    const std::size_t e = text.find('e');
    std::string digits;
    for (std::size_t k = negative ? 1 : 0; k < e; ++k) {
        if (isDigit(text[k])) digits += text[k];
    }
    const long exponent = std::strtol(text.c_str() + e + 1, nullptr, 10);
    std::string fixed;
    if (exponent >= 0) {
        const auto whole = static_cast<std::size_t>(exponent) + 1;
        if (digits.size() <= whole) {
            fixed = digits + std::string(whole - digits.size(), '0');
        } else {
            fixed = digits.substr(0, whole) + "." + digits.substr(whole);
        }
    } else {
        fixed = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    }
    return negative ? "-" + fixed : fixed;
}

DecimalReading readDecimal(std::string_view text, double& value) {
    // strtod takes more than <charconv> does: leading spaces, "+", hex,
    // "inf" and "nan". Only the form both take goes on.
    std::size_t at = 0;
    if (at < text.size() && text[at] == '-') ++at;
    bool nonZero = false, anyDigit = false;
    while (at < text.size() && isDigit(text[at])) nonZero |= text[at] != '0', anyDigit = true, ++at;
    if (at < text.size() && text[at] == '.') {
        ++at;
        while (at < text.size() && isDigit(text[at])) nonZero |= text[at] != '0', anyDigit = true, ++at;
    }
    if (!anyDigit) return DecimalReading::Invalid;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        std::size_t k = at + 1;
        if (k < text.size() && (text[k] == '-' || text[k] == '+')) ++k;
        const std::size_t digitsStart = k;
        while (k < text.size() && isDigit(text[k])) ++k;
        if (k > digitsStart) at = k;  // else the exponent is not part of the number
    }
    if (at != text.size()) return DecimalReading::Invalid;
    const std::string copy(text);
    char* end = nullptr;
    const double read = std::strtod(copy.c_str(), &end);
    // A C library reading with another locale's decimal mark would stop
    // short: that is no reading.
    if (end != copy.c_str() + copy.size()) return DecimalReading::Invalid;
    if (std::isinf(read) || (read == 0 && nonZero)) return DecimalReading::OutOfRange;
    value = read;
    return DecimalReading::Read;
}

}  // namespace portable

#ifdef VARDOLEN_FLOATING_CHARCONV

namespace {

template <class Real, class... Format>
std::string charconvText(Real value, Format... format) {
    // Enough for the longest fixed-point extended real: 4933 integer
    // digits, and a few hundred decimals asked for.
    char buffer[5500];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, format...);
    return std::string(buffer, result.ec == std::errc() ? result.ptr : buffer);
}

}  // namespace

std::string fixedText(double value, int decimals) {
    if (!std::isfinite(value)) return portable::fixedText(value, decimals);
    return charconvText(value, std::chars_format::fixed, decimals);
}
std::string fixedText(long double value, int decimals) {
    if (!std::isfinite(value)) return portable::fixedText(value, decimals);
    return charconvText(value, std::chars_format::fixed, decimals);
}
std::string generalText(double value, int digits) {
    if (!std::isfinite(value)) return portable::generalText(value, digits);
    return charconvText(value, std::chars_format::general, digits);
}
std::string shortestFixedText(double value) {
    if (!std::isfinite(value)) return portable::shortestFixedText(value);
    return charconvText(value, std::chars_format::fixed);
}
std::string shortestScientificText(double value) {
    if (!std::isfinite(value)) return portable::shortestScientificText(value);
    return charconvText(value, std::chars_format::scientific);
}

DecimalReading readDecimal(std::string_view text, double& value) {
    double read = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), read);
    if (error == std::errc::result_out_of_range && end == text.data() + text.size()) return DecimalReading::OutOfRange;
    if (error != std::errc() || end != text.data() + text.size()) return DecimalReading::Invalid;
    value = read;
    return DecimalReading::Read;
}

#else

std::string fixedText(double value, int decimals) { return portable::fixedText(value, decimals); }
std::string fixedText(long double value, int decimals) { return portable::fixedText(value, decimals); }
std::string generalText(double value, int digits) { return portable::generalText(value, digits); }
std::string shortestFixedText(double value) { return portable::shortestFixedText(value); }
std::string shortestScientificText(double value) { return portable::shortestScientificText(value); }
DecimalReading readDecimal(std::string_view text, double& value) { return portable::readDecimal(text, value); }

#endif
