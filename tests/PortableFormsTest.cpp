// The forms the page's build uses where WebAssembly's libraries differ from
// the host's: printf and strtod for <charconv>'s floating point, the
// Windows-1252 table for iconv, the long double functions and digits of the
// tails below a double's range. Here, on the host, each is held to the form
// the desktop uses, over many values, so that the page writes what the
// desktop writes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "distrib/DecimalText.h"
#include "distrib/ExtendedMath.h"
#include "text/TextFormat.h"

namespace {

// Doubles of every magnitude, with the awkward ones: subnormals, powers of
// two and ten, halves that printf must round to even, the largest.
std::vector<double> sampleDoubles() {
    std::vector<double> values = {0.0, -0.0, 1, -1, 0.5, 0.125, 2.5, 0.005, 1.005, 2.675, 1e22, 1e23, 5e-324,
                                  2.2250738585072014e-308, 1.7976931348623157e308, 9007199254740993.0,
                                  0.1, 0.2, 0.3, 123456.789, 1e-7, 99.995, 12.345, 50.5};
    for (int e = -30; e <= 30; ++e) values.push_back(std::ldexp(1.0, e)), values.push_back(std::pow(10.0, e));
    std::mt19937_64 random(20261216);
    for (int k = 0; k < 20000; ++k) {
        std::uint64_t bits = random();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        if (std::isfinite(value)) values.push_back(value);
    }
    std::uniform_real_distribution<double> percent(0, 100);
    for (int k = 0; k < 20000; ++k) values.push_back(percent(random));
    return values;
}

TEST(PortableForms, PrintfAndStrtodWriteAndReadAsCharconvDoes) {
    std::vector<std::string> differences;
    for (const double value : sampleDoubles()) {
        const auto same = [&](const std::string& host, const std::string& page, const char* what) {
            if (host != page) differences.push_back(std::string(what) + " of " + generalText(value, 17) + ": " + host + " / " + page);
        };
        for (int decimals : {0, 2, 3, 12}) same(fixedText(value, decimals), portable::fixedText(value, decimals), "fixed");
        same(generalText(value, 10), portable::generalText(value, 10), "general");
        same(shortestScientificText(value), portable::shortestScientificText(value), "scientific");
        same(shortestFixedText(value), portable::shortestFixedText(value), "shortest fixed");
        const std::string text = generalText(value, 17);
        double host = 0, page = 0;
        const DecimalReading hostReading = readDecimal(text, host);
        const DecimalReading pageReading = portable::readDecimal(text, page);
        if (hostReading != pageReading || (hostReading == DecimalReading::Read && host != page)) {
            differences.push_back("reading " + text);
        }
    }
    EXPECT_TRUE(differences.empty()) << differences.size() << " differences, the first: " << differences.front();
}

TEST(PortableForms, ReadingTakesTheSameTextsAsCharconv) {
    for (const char* text : {"0", "-0", "12.5", ".5", "5.", "-.5", ".", "-", "", "1e", "1e+", "1e5", "1E-5", "+1",
                             " 1", "1 ", "0x10", "inf", "nan", "1e309", "-1e309", "1e-400", "2e-324", "4.9e-324",
                             "1e-310", "0e999", "0.000", "00012", "1.2.3", "1e5e5", "12,5"}) {
        double host = 7, page = 7;
        const DecimalReading hostReading = readDecimal(text, host);
        const DecimalReading pageReading = portable::readDecimal(text, page);
        if (std::string(text) == "inf" || std::string(text) == "nan") {
            // Not texts of digits: the page's form refuses them; nobody asks.
            EXPECT_EQ(pageReading, DecimalReading::Invalid);
            continue;
        }
        EXPECT_EQ(hostReading, pageReading) << text;
        if (hostReading == DecimalReading::Read) {
            EXPECT_EQ(host, page) << text;
        }
    }
}

TEST(PortableForms, TheWindows1252TableConvertsAsIconvDoes) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_EQ(portable1252::toUtf8(all), windows1252ToUtf8(all));
    const std::string utf8 = windows1252ToUtf8(all);
    EXPECT_EQ(portable1252::fromUtf8(utf8), utf8ToWindows1252(utf8));
    EXPECT_EQ(utf8ToWindows1252(utf8), all);
    // Characters outside the set, and bytes that are not UTF-8: overlong
    // forms, surrogates, cut sequences, stray continuation bytes, leads past
    // U+10FFFF.
    for (const std::string text : {"Numerosità €5 — “ok”", "ąčę 日本 😀", "\xC0\x80", "\xC1\x81", "\xE0\x80\x80",
                                   "\xED\xA0\x80", "\xF8\x90\x80\x80", "\xF4\x90\x80\x80", "\xE2\x82", "\x80\xBF",
                                   "a\xC3", "\xC2\x81\xC2\x8D", "\xEF\xBB\xBFmean"}) {
        EXPECT_EQ(portable1252::fromUtf8(text), utf8ToWindows1252(text)) << text;
    }
    std::mt19937 random(1252);
    for (int k = 0; k < 5000; ++k) {
        std::string text;
        for (int n = random() % 12; n > 0; --n) text += static_cast<char>(random() % 256);
        ASSERT_EQ(portable1252::fromUtf8(text), utf8ToWindows1252(text));
        ASSERT_EQ(portable1252::toUtf8(text), windows1252ToUtf8(text));
    }
}

// Long doubles of every magnitude a tail takes, from 1e-4900 to 1e4900.
std::vector<long double> sampleExtended() {
    std::vector<long double> values = {1, 2, 0.5L, 1e-308L, 2.2250738585072014e-308L, 4.94e-324L, 1e-4900L,
                                       1e4900L, 3.3621e-4932L, 1.18e4932L};
    std::mt19937_64 random(4933);
    std::uniform_real_distribution<double> mantissa(0.5, 1), exponent(-16200, 16300);
    for (int k = 0; k < 20000; ++k) {
        values.push_back(std::ldexp(static_cast<long double>(mantissa(random)) +
                                        static_cast<long double>(mantissa(random)) * 0x1p-53L,
                                    static_cast<int>(exponent(random))));
    }
    return values;
}

double relativeError(long double page, long double host) {
    return static_cast<double>(std::fabs(page - host) / std::fabs(host));
}

// The long double functions the page computes where its C library has
// them only in double: within a few roundings of the host's C library
// (80-bit here; the page's 128-bit type has the same code and more digits).
TEST(PortableForms, TheExtendedFunctionsAreTheCLibrarys) {
    double worstExp = 0, worstLog = 0, worstLog1p = 0, worstSqrt = 0, worstLdexp = 0;
    std::mt19937_64 random(113);
    std::uniform_real_distribution<long double> argument(-11350, 11350), small(-0.999L, 10);
    for (int k = 0; k < 20000; ++k) {
        const long double x = argument(random);
        worstExp = std::max(worstExp, relativeError(portable::extendedExp(x), std::exp(x)));
        const long double u = k % 2 == 0 ? small(random) : std::ldexp(small(random), -static_cast<int>(k % 200));
        worstLog1p = std::max(worstLog1p, relativeError(portable::extendedLog1p(u), std::log1p(u)));
    }
    for (const long double v : sampleExtended()) {
        if (v != 1) worstLog = std::max(worstLog, relativeError(portable::extendedLog(v), std::log(v)));
        worstSqrt = std::max(worstSqrt, relativeError(portable::extendedSqrt(v), std::sqrt(v)));
        if (v < 1e4000L && v > 1e-4000L) {
            worstLdexp = std::max(worstLdexp, relativeError(portable::extendedLdexp(v, -3000), std::ldexp(v, -3000)));
        }
    }
    EXPECT_LT(worstExp, 2e-18);
    EXPECT_LT(worstLog, 2e-18);
    EXPECT_LT(worstLog1p, 2e-18);
    EXPECT_LT(worstSqrt, 2e-19);
    EXPECT_EQ(worstLdexp, 0);
    EXPECT_EQ(portable::extendedExp(-12000), 0);
    EXPECT_TRUE(std::isinf(portable::extendedExp(12000)));
    EXPECT_EQ(portable::extendedLog(1), 0);
    EXPECT_EQ(portable::extendedLog1p(0), 0);
}

// erfc beyond 26, where it is below a double's range, by its continued
// fraction (the C library's double below that): to a few roundings there,
// and to a double's elsewhere.
TEST(PortableForms, TheExtendedErfcIsTheCLibrarys) {
    double worstFar = 0, worstNear = 0;
    for (long double x = -30; x < 110; x += 0.0137L) {
        const double error = relativeError(portable::extendedErfc(x), std::erfc(x));
        (x >= 26 ? worstFar : worstNear) = std::max(x >= 26 ? worstFar : worstNear, error);
    }
    EXPECT_LT(worstFar, 2e-18);
    EXPECT_LT(worstNear, 4e-16);
    // 1e-2300 and beyond, as a limit's percentage deep in a tail has it.
    EXPECT_LT(relativeError(portable::extendedErfc(72.8L), std::erfc(72.8L)), 2e-18);
    EXPECT_LT(relativeError(portable::extendedErfc(-72.8L), std::erfc(-72.8L)), 1e-18);
}

// Ten significant digits of a long double whatever its magnitude, as
// printf writes them, with the roundings that carry (9.9999999995 up to
// 1.000000000e+01) and the halves that go to even.
TEST(PortableForms, ScientificDigitsOfLongDoublesAreThoseOfPrintf) {
    std::vector<long double> values = sampleExtended();
    for (long double v : {0.0L, -0.0L, 9.9999999995e-400L, 9.99999999949e-400L, 1.0000000005L, 1.0000000015L,
                          0.5L, 125.0L, 1e-4950L, -4.033068075e-1283L, 7.627782278e-18L}) {
        values.push_back(v);
    }
    int differences = 0;
    std::string first;
    for (const long double v : values) {
        // Up to ten digits: the host's 80-bit type scales by powers of ten
        // to some 1e-17 (the page's 128-bit, far closer).
        for (int decimals : {9, 0, 3}) {
            char buffer[64];
            std::snprintf(buffer, sizeof buffer, "%.*Le", decimals, v);
            const std::string page = portable::scientificText(v, decimals);
            if (page != buffer && differences++ == 0) first = page + " / " + buffer;
            if (decimals == 9) EXPECT_EQ(scientificText(v, decimals), buffer);
        }
    }
    EXPECT_EQ(differences, 0) << "the first: " << first;
}

}  // namespace
