#include "checks/NumberText.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

#include "distrib/DecimalText.h"

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

constexpr std::string_view unicodeMinus = "\xE2\x88\x92";

std::string_view trimmed(std::string_view text) {
    const auto space = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && space(text.front())) text.remove_prefix(1);
    while (!text.empty() && space(text.back())) text.remove_suffix(1);
    return text;
}

// The whole part's digits, without its thousands points: "1.234.567" with
// grouping allowed. Stops before the first character that does not belong.
// False when points are there but do not group by three.
bool wholeDigits(std::string_view text, std::size_t& at, bool grouping, std::string& digits) {
    const std::size_t start = at;
    while (at < text.size() && isDigit(text[at])) digits += text[at++];
    if (!grouping || at >= text.size() || text[at] != '.') return true;
    const std::size_t lead = at - start;
    // Thousands never start with a zero: "0.125" is a decimal point.
    if (lead < 1 || lead > 3 || text[start] == '0') return false;
    while (at < text.size() && text[at] == '.') {
        std::size_t k = at + 1;
        std::size_t run = 0;
        while (k < text.size() && isDigit(text[k])) ++k, ++run;
        if (run != 3) return false;
        digits.append(text.substr(at + 1, 3));
        at = k;
    }
    return true;
}

// What spreadsheets and people write for a value not there: nothing, a
// dash, a point, a question mark, "n.d.", "NA" and their spellings.
bool isMissingMarker(std::string_view text) {
    constexpr std::array<std::string_view, 16> markers = {
        "",   "-",    "--",  "\xE2\x88\x92", "\xE2\x80\x93", "\xE2\x80\x94", ".",   "?",
        "na", "n.a.", "n/a", "nd",           "n.d.",         "n/d",          "n.d", "#n/d"};
    std::string lower(text);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return std::find(markers.begin(), markers.end(), lower) != markers.end();
}

}  // namespace

NumberReading readNumberText(std::string_view text, DecimalMark mark) {
    text = trimmed(text);
    // No number a double holds is written with more characters than this:
    // a longer text (a pasted page, a column of digits run together) is
    // turned away before it is copied and read.
    constexpr std::size_t longestNumberText = 1100;
    if (text.size() > longestNumberText) return {0, NumberProblem::NotANumber};
    if (std::none_of(text.begin(), text.end(), isDigit)) {
        return {0, isMissingMarker(text) ? NumberProblem::Missing : NumberProblem::NotANumber};
    }

    std::string canonical;  // what readDecimal reads: -digits.digitsE-digits
    std::size_t at = 0;
    if (text.substr(0, unicodeMinus.size()) == unicodeMinus) {
        canonical += '-';
        at = unicodeMinus.size();
    } else if (text[0] == '-' || text[0] == '+') {
        if (text[0] == '-') canonical += '-';
        at = 1;
    }
    std::string whole;
    if (!wholeDigits(text, at, mark == DecimalMark::Comma, whole)) return {0, NumberProblem::NotANumber};
    std::string fraction;
    bool hasMark = false;
    if (at < text.size()) {
        const char c = text[at];
        hasMark = (c == '.' && mark != DecimalMark::Comma) || (c == ',' && mark != DecimalMark::Point);
        if (hasMark) {
            ++at;
            while (at < text.size() && isDigit(text[at])) fraction += text[at++];
        }
    }
    if (whole.empty() && fraction.empty()) return {0, NumberProblem::NotANumber};
    canonical += whole.empty() ? "0" : whole;
    if (!fraction.empty()) canonical += "." + fraction;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        canonical += 'e';
        ++at;
        if (at < text.size() && (text[at] == '-' || text[at] == '+')) canonical += text[at++];
        const std::size_t digitsStart = at;
        while (at < text.size() && isDigit(text[at])) canonical += text[at++];
        if (at == digitsStart) return {0, NumberProblem::NotANumber};
    }
    if (at != text.size()) return {0, NumberProblem::NotANumber};

    double value = 0;
    const DecimalReading reading = readDecimal(canonical, value);
    if (reading == DecimalReading::OutOfRange) return {0, NumberProblem::OutOfRange};
    if (reading != DecimalReading::Read || !std::isfinite(value)) return {0, NumberProblem::NotANumber};
    return {value + 0.0, NumberProblem::None};  // + 0.0: no negative zero
}

MarkReading markReading(std::string_view text) {
    const NumberReading point = readNumberText(text, DecimalMark::Point);
    const NumberReading comma = readNumberText(text, DecimalMark::Comma);
    const bool byPoint = point.problem == NumberProblem::None;
    const bool byComma = comma.problem == NumberProblem::None;
    if (byPoint && byComma) return point.value == comma.value ? MarkReading::Same : MarkReading::Ambiguous;
    if (byPoint) return MarkReading::PointOnly;
    if (byComma) return MarkReading::CommaOnly;
    return MarkReading::Neither;
}

std::int32_t tenToThe(std::int32_t base, std::int32_t n) {
    std::int64_t result = 1;
    for (std::int32_t i = 0; i < n; ++i) {
        result *= base;
        if (result > std::numeric_limits<std::int32_t>::max() || result < std::numeric_limits<std::int32_t>::min()) {
            throw std::overflow_error("TenToThe: the power does not fit in 32 bits");
        }
    }
    return static_cast<std::int32_t>(result);
}

ScanResult scanNumber(const std::string& text) {
    ScanResult scan;
    double value = 0;
    bool negative = false;
    bool inFraction = false;
    std::int32_t j = 0;
    // Bytes, not characters: any byte of a character outside ASCII is
    // "another character" and ends the scan, as that character would.
    for (std::size_t position = 0; position < text.size() && scan.ok; ++position) {
        const char c = text[position];
        if (c == ' ') continue;
        if (c == '-') {
            if (position == 0) {
                negative = true;
            } else {
                value = 0;
                scan.ok = false;
            }
        } else if (c == '.') {
            if (inFraction) scan.ok = false;
            inFraction = true;
            j = 1;
        } else if (c >= '0' && c <= '9') {
            const int d = c - '0';
            if (!inFraction) {
                value = value * 10 + d;
            } else {
                // 10^j is exact in 32 bits up to the ninth fraction digit;
                // further digits (grid cells, hand-edited files) divide by
                // the double power, exact up to 10^22 and negligible beyond.
                value = value + d / (j <= 9 ? static_cast<double>(tenToThe(10, j)) : std::pow(10.0, j));
                if (j < std::numeric_limits<std::int32_t>::max()) ++j;
            }
            // More than 308 integer digits: no number a double can hold.
            if (!std::isfinite(value)) {
                value = 0;
                scan.ok = false;
            }
        } else {
            value = 0;
            scan.ok = false;
        }
    }
    scan.value = negative ? -value : value;
    return scan;
}

NumberReading readWorksheetNumber(const std::string& text) {
    if (text.empty()) return {0, NumberProblem::Missing};
    const ScanResult scan = scanNumber(text);
    if (!scan.ok) return {0, NumberProblem::NotANumber};
    return {scan.value, NumberProblem::None};
}
