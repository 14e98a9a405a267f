// The forms the page's build uses where WebAssembly's libraries differ from
// the host's: printf and strtod for <charconv>'s floating point, the
// Windows-1252 table for iconv. Here, on the host, each is held to the form
// the desktop uses, over many values, so that the page writes what the
// desktop writes.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "distrib/DecimalText.h"
#include "text/TextFormat.h"

namespace {

// Doubles of every magnitude, with the awkward ones: subnormals, powers of
// two and ten, halves that printf must round to even, the largest.
std::vector<double> sampleDoubles() {
    std::vector<double> values = {0.0,
                                  -0.0,
                                  1,
                                  -1,
                                  0.5,
                                  0.125,
                                  2.5,
                                  0.005,
                                  1.005,
                                  2.675,
                                  1e22,
                                  1e23,
                                  5e-324,
                                  2.2250738585072014e-308,
                                  1.7976931348623157e308,
                                  9007199254740993.0,
                                  0.1,
                                  0.2,
                                  0.3,
                                  123456.789,
                                  1e-7,
                                  99.995,
                                  12.345,
                                  50.5};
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
            if (host != page)
                differences.push_back(std::string(what) + " of " + generalText(value, 17) + ": " + host + " / " + page);
        };
        for (int decimals : {0, 2, 3, 12})
            same(fixedText(value, decimals), portable::fixedText(value, decimals), "fixed");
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
    for (const char* text :
         {"0",      "-0",       "12.5",   ".5",    "5.",    "-.5",   ".",     "-",     "",      "1e",     "1e+",
          "1e5",    "1E-5",     "+1",     " 1",    "1 ",    "0x10",  "inf",   "nan",   "1e309", "-1e309", "1e-400",
          "2e-324", "4.9e-324", "1e-310", "0e999", "0.000", "00012", "1.2.3", "1e5e5", "12,5"}) {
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

}  // namespace
