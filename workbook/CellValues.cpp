#include "workbook/CellValues.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <vector>

#include "distrib/DecimalText.h"

namespace {

constexpr double millisecondsPerDay = 86'400'000;
// Days from 1899-12-30, the day both formats count from, to 1970-01-01,
// the day the calendar arithmetic below counts from.
constexpr std::int64_t daysTo1970 = 25'569;
// The 1904 system's day 0 is 1904-01-01, day 1462 of the 1900 count.
constexpr double days1904 = 1'462;
// The 1900 system's serial 60 is the 1900-02-29 that Excel counts and the
// calendar does not: serials below it are a day behind the true count.
constexpr double fakeLeapDay = 60;
// Durations longer than this (about 2.7 million years) are not times:
// their milliseconds would not fit in 64 bits.
constexpr double longestDurationDays = 1e9;

// Howard Hinnant's algorithms (chrono-Compatible Low-Level Date
// Algorithms): the proleptic Gregorian calendar as days from 1970-01-01.
constexpr std::int64_t daysFromCivil(std::int64_t year, unsigned month, unsigned day) {
    year -= month <= 2;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const auto yearOfEra = static_cast<unsigned>(year - era * 400);
    const unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + static_cast<std::int64_t>(dayOfEra) - 719468;
}

struct CivilDate {
    std::int64_t year;
    unsigned month;
    unsigned day;
};

CivilDate civilFromDays(std::int64_t days) {
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const auto dayOfEra = static_cast<unsigned>(days - era * 146097);
    const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const unsigned shiftedMonth = (5 * dayOfYear + 2) / 153;
    const unsigned day = dayOfYear - (153 * shiftedMonth + 2) / 5 + 1;
    const unsigned month = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
    return {static_cast<std::int64_t>(yearOfEra) + era * 400 + (month <= 2), month, day};
}

unsigned daysInMonth(std::int64_t year, unsigned month) {
    static constexpr unsigned lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : lengths[month - 1];
}

// The years a date's text may show: four digits.
constexpr double firstDay = static_cast<double>(daysFromCivil(1, 1, 1) + daysTo1970);
constexpr double dayAfterLast = static_cast<double>(daysFromCivil(10000, 1, 1) + daysTo1970);

std::string twoDigits(std::int64_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "%02lld", static_cast<long long>(value));
    return text;
}

// ":MM:SS" and ".mmm" when there are milliseconds, from milliseconds within an hour.
std::string minutesAndSeconds(std::int64_t milliseconds) {
    std::string text = ":" + twoDigits(milliseconds / 60'000) + ":" + twoDigits(milliseconds / 1000 % 60);
    if (milliseconds % 1000 != 0) {
        char fraction[8];
        std::snprintf(fraction, sizeof fraction, ".%03lld", static_cast<long long>(milliseconds % 1000));
        text += fraction;
    }
    return text;
}

// Reads digits at text[at...]: at least one, at most maxDigits (so that the
// value fits), advancing at.
std::optional<std::int64_t> digitsAt(std::string_view text, std::size_t& at, std::size_t maxDigits = 12) {
    std::int64_t value = 0;
    std::size_t count = 0;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) {
        if (++count > maxDigits) return std::nullopt;
        value = value * 10 + (text[at++] - '0');
    }
    if (count == 0) return std::nullopt;
    return value;
}

// Seconds with an optional fraction ("05", "05.25") at text[at...].
std::optional<double> secondsAt(std::string_view text, std::size_t& at) {
    const std::size_t start = at;
    if (!digitsAt(text, at)) return std::nullopt;
    if (at < text.size() && (text[at] == '.' || text[at] == ',')) {
        ++at;
        if (!digitsAt(text, at, 30)) return std::nullopt;
    }
    std::string number(text.substr(start, at - start));
    for (char& c : number) {
        if (c == ',') c = '.';
    }
    double seconds = 0;
    if (readDecimal(number, seconds) != DecimalReading::Read) return std::nullopt;
    return seconds;
}

bool skip(std::string_view text, std::size_t& at, char expected) {
    if (at >= text.size() || text[at] != expected) return false;
    ++at;
    return true;
}

}  // namespace

SheetCell numberCell(double value) {
    if (!std::isfinite(value)) return errorCell("#NUM!");
    // A sheet holds no negative zero; "-0" would reach a report.
    if (value == 0) value = 0;
    // The shorter of the two shortest forms, the plain one on a tie, as
    // <charconv> writes a double with no format given.
    std::string fixed = shortestFixedText(value);
    std::string scientific = shortestScientificText(value);
    return {SheetCell::Kind::Number, scientific.size() < fixed.size() ? scientific : fixed, value};
}

SheetCell textCell(std::string text) { return {SheetCell::Kind::Text, std::move(text), 0}; }

SheetCell booleanCell(bool value) { return {SheetCell::Kind::Boolean, value ? "VERO" : "FALSO", value ? 1.0 : 0.0}; }

SheetCell errorCell(std::string text) { return {SheetCell::Kind::Error, std::move(text), 0}; }

std::optional<SheetCell> storedNumberCell(std::string_view text) {
    double value = 0;
    switch (readDecimal(text, value)) {
    case DecimalReading::Read: return numberCell(value);
    case DecimalReading::OutOfRange: return errorCell("#NUM!");
    case DecimalReading::Invalid: break;
    }
    return std::nullopt;
}

std::optional<SheetCell> dateCell(double days) {
    if (!(days >= firstDay && days < dayAfterLast)) return std::nullopt;
    double whole = std::floor(days);
    auto milliseconds = static_cast<std::int64_t>(std::llround((days - whole) * millisecondsPerDay));
    if (milliseconds == static_cast<std::int64_t>(millisecondsPerDay)) {
        whole += 1;
        milliseconds = 0;
        if (whole >= dayAfterLast) return std::nullopt;
    }
    const CivilDate date = civilFromDays(static_cast<std::int64_t>(whole) - daysTo1970);
    char text[48];
    std::snprintf(text, sizeof text, "%04lld-%02u-%02u", static_cast<long long>(date.year), date.month, date.day);
    std::string iso = text;
    if (milliseconds != 0)
        iso += "T" + twoDigits(milliseconds / 3'600'000) + minutesAndSeconds(milliseconds % 3'600'000);
    return SheetCell{SheetCell::Kind::Date, iso, days};
}

std::optional<SheetCell> durationCell(double days) {
    if (!(std::fabs(days) <= longestDurationDays)) return std::nullopt;
    const auto milliseconds = static_cast<std::int64_t>(std::llround(std::fabs(days) * millisecondsPerDay));
    std::string text = days < 0 && milliseconds != 0 ? "-" : "";
    text += twoDigits(milliseconds / 3'600'000) + minutesAndSeconds(milliseconds % 3'600'000);
    return SheetCell{SheetCell::Kind::Date, text, days == 0 ? 0.0 : days};
}

std::optional<SheetCell> serialDateCell(double serial, bool system1904) {
    if (system1904) return dateCell(serial + days1904);
    if (serial >= 0 && serial < fakeLeapDay) return dateCell(serial + 1);
    std::optional<SheetCell> cell = dateCell(serial);
    // Serial 60 is the day after 1900-02-28 for Excel, which shows it as
    // 1900-02-29.
    if (cell && serial < fakeLeapDay + 1 && cell->text.compare(0, 10, "1900-02-28") == 0) {
        cell->text.replace(0, 10, "1900-02-29");
    }
    return cell;
}

std::optional<double> isoDateDays(std::string_view text) {
    std::size_t at = 0;
    const auto year = digitsAt(text, at, 4);
    if (!year || at != 4 || !skip(text, at, '-')) return std::nullopt;
    const auto month = digitsAt(text, at, 2);
    if (!month || *month < 1 || *month > 12 || !skip(text, at, '-')) return std::nullopt;
    const auto day = digitsAt(text, at, 2);
    if (!day || *day < 1 || *day > daysInMonth(*year, static_cast<unsigned>(*month))) return std::nullopt;
    double seconds = 0;
    if (skip(text, at, 'T')) {
        const auto hour = digitsAt(text, at, 2);
        if (!hour || *hour > 24 || !skip(text, at, ':')) return std::nullopt;
        const auto minute = digitsAt(text, at, 2);
        if (!minute || *minute > 59 || !skip(text, at, ':')) return std::nullopt;
        const auto second = secondsAt(text, at);
        if (!second || *second >= 61) return std::nullopt;
        seconds = static_cast<double>(*hour * 3600 + *minute * 60) + *second;
    }
    // A time zone, when written, is left aside: the sheet shows the time as
    // written.
    if (at < text.size() && text[at] == 'Z') {
        ++at;
    } else if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        ++at;
        if (!digitsAt(text, at, 2) || !skip(text, at, ':') || !digitsAt(text, at, 2)) return std::nullopt;
    }
    if (at != text.size()) return std::nullopt;
    const auto days = static_cast<double>(daysFromCivil(*year, static_cast<unsigned>(*month),
                                                        static_cast<unsigned>(*day)) +
                                          daysTo1970);
    return days + seconds / 86'400;
}

std::optional<double> isoDurationDays(std::string_view text) {
    std::size_t at = 0;
    const bool negative = skip(text, at, '-');
    if (!skip(text, at, 'P')) return std::nullopt;
    double seconds = 0;
    bool any = false;
    bool inTime = false;
    while (at < text.size()) {
        if (!inTime && skip(text, at, 'T')) {
            inTime = true;
            continue;
        }
        const auto value = secondsAt(text, at);
        if (!value || at >= text.size()) return std::nullopt;
        const char unit = text[at++];
        any = true;
        if (!inTime && unit == 'D') {
            seconds += *value * 86'400;
        } else if (inTime && unit == 'H') {
            seconds += *value * 3'600;
        } else if (inTime && unit == 'M') {
            seconds += *value * 60;
        } else if (inTime && unit == 'S') {
            seconds += *value;
        } else if (!inTime && (unit == 'Y' || unit == 'M') && *value == 0) {
            // Years and months have no fixed length: only none of them is read.
        } else {
            return std::nullopt;
        }
    }
    if (!any) return std::nullopt;
    const double days = seconds / 86'400;
    return negative ? -days : days;
}

NumberShown formatCodeShows(std::string_view code) {
    // The date and time letters in order, one per run ("dd/mm/yyyy" is
    // d m y), to tell months from minutes.
    std::vector<char> letters;
    bool amPm = false;
    const auto add = [&](char letter) {
        if (letters.empty() || letters.back() != letter) letters.push_back(letter);
    };
    const auto startsWith = [&](std::size_t at, std::string_view word) {
        if (code.size() - at < word.size()) return false;
        for (std::size_t k = 0; k < word.size(); ++k) {
            if (asciiLower(code[at + k]) != word[k]) return false;
        }
        return true;
    };
    for (std::size_t at = 0; at < code.size(); ++at) {
        const char c = asciiLower(code[at]);
        if (c == '"') {
            const std::size_t close = code.find('"', at + 1);
            if (close == std::string_view::npos) break;
            at = close;
        } else if (c == '\\' || c == '_' || c == '*') {
            ++at;  // an escaped, padding or fill character
        } else if (c == '[') {
            const std::size_t close = code.find(']', at + 1);
            if (close == std::string_view::npos) break;
            // [h], [mm], [ss]: elapsed time; anything else ([Red], [$-410],
            // [>100]) is no date or time.
            const std::string_view inside = code.substr(at + 1, close - at - 1);
            const char first = inside.empty() ? '\0' : asciiLower(inside[0]);
            bool elapsed = first == 'h' || first == 'm' || first == 's';
            for (char k : inside) elapsed = elapsed && asciiLower(k) == first;
            if (elapsed) add(first);
            at = close;
        } else if (c == 'y' || c == 'd' || c == 'm' || c == 'h' || c == 's') {
            add(c);
        } else if (c == 'a' && (startsWith(at, "am/pm") || startsWith(at, "a/p"))) {
            amPm = true;
            at += startsWith(at, "am/pm") ? 4 : 2;
        }
    }
    bool date = false, time = amPm;
    for (std::size_t k = 0; k < letters.size(); ++k) {
        if (letters[k] == 'm') {
            // Minutes after hours or before seconds ("h:mm", "mm:ss"), else months.
            const bool minutes = (k > 0 && letters[k - 1] == 'h') || (k + 1 < letters.size() && letters[k + 1] == 's');
            (minutes ? time : date) = true;
        } else if (letters[k] == 'y' || letters[k] == 'd') {
            date = true;
        } else {
            time = true;
        }
    }
    return date ? NumberShown::Date : time ? NumberShown::Time : NumberShown::Number;
}

NumberShown builtInFormatShows(std::uint32_t id) {
    // 14-17 dates, 18-21 times, 22 date and time, 45-47 minutes and
    // seconds; 27-36 and 50-58 are dates in the East Asian locales, but for
    // 32 and 33, which are times.
    if ((id >= 18 && id <= 21) || (id >= 45 && id <= 47) || id == 32 || id == 33) return NumberShown::Time;
    if ((id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 50 && id <= 58)) return NumberShown::Date;
    return NumberShown::Number;
}
