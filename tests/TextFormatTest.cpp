/*
 * Checks the text helpers by comparing exact strings: numbers to decimal text, UTF-8 to
 * Windows-1252 and back, and cutting by character. The larger tests loop over a local table of
 * cases, the others call a helper directly. No test shares state with another, so they can run in
 * any order.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/Expectations.h"
#include "text/TextFormat.h"

namespace {

TEST(FormatFixed, LikePrintfInTheCLocale) {
    struct Case {
        double value;
        int decimals, width;
        const char* text;
    };
    // The width is a minimum: 0.25 gives five characters and gets one space in front, while
    // 123.4567 overruns 6 and is kept whole.
    const Case cases[] = {
        {1.43019388, 3, 0, "1.430"}, {-1.9518, 3, 0, "-1.952"},   {90.677674, 2, 0, "90.68"}, {0.25, 3, 6, " 0.250"},
        {-0.5, 3, 6, "-0.500"},      {123.4567, 3, 6, "123.457"}, {0, 3, 3, "0.000"},         {0.0005, 3, 0, "0.001"},
    };
    for (const auto& c : cases) EXPECT_EQ(formatFixed(c.value, c.decimals, c.width), c.text);
}

TEST(FormatRegional, TakesTheSeparatorItIsGivenWhereFormatFixedKeepsThePoint) {
    EXPECT_EQ(formatRegional(71.2435, 2, ","), "71,24");
    EXPECT_EQ(formatRegional(-0.5, 3, ",", 7), " -0,500");
    EXPECT_EQ(formatRegional(50, 0, ","), "50");
    EXPECT_EQ(formatRegional(71.2435, 2, "."), "71.24");
    EXPECT_EQ(formatFixed(71.2435, 2), "71.24");
}

TEST(Windows1252, HoldsItalianTextAndTheTypographicSigns) {
    struct Case {
        std::string utf8, bytes;
    };
    // The no-break space case is split in two literals because a hex escape takes every hex digit
    // after it, and b is one.
    const Case cases[] = {
        {"Numerosità è così", "Numerosit\xE0 \xE8 cos\xEC"},
        {"€ – “ ” ‘ ’ …", "\x80 \x96 \x93 \x94 \x91 \x92 \x85"},
        {"a\u00A0b",
         "a\xA0"
         "b"},                                                       // a no-break space stays one
        {"\u0081\u008D\u008F\u0090\u009D", "\x81\x8D\x8F\x90\x9D"},  // undefined: the same numbers
    };
    for (const auto& c : cases) {
        EXPECT_EQ(utf8ToWindows1252(c.utf8), c.bytes) << c.utf8;
        EXPECT_EQ(windows1252ToUtf8(c.bytes), c.utf8) << c.utf8;
    }
    // Every byte is a character of the set and comes back as itself.
    std::string all;
    // The counter is an int because an unsigned char would never reach 256.
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_EQ(utf8ToWindows1252(windows1252ToUtf8(all)), all);
}

TEST(Windows1252, WhatTheSetCannotHoldBecomesAQuestionMark) {
    EXPECT_EQ(utf8ToWindows1252("a→b"), "a?b");
    // One mark per code point, not per byte: these three take 2, 4 and 2 bytes.
    EXPECT_EQ(utf8ToWindows1252("α😀ω"), "???");
    EXPECT_EQ(utf8ToWindows1252("\u0080"), "?");  // a C1 control Windows-1252 replaces by the euro sign
    // A lead byte without its continuation gives one mark.
    EXPECT_EQ(utf8ToWindows1252(std::string("a\xC3", 2)), "a?");
    EXPECT_EQ(utf8ToWindows1252(std::string("\xFF\xFEz", 3)), "??z");
}

TEST(ShortestDecimal, ReadsBackAsTheSameNumberWithoutAnExponent) {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {{15, "15"},           {2.5, "2.5"},         {0.5, "0.5"},
                          {0.00005, "0.00005"}, {0.12345, "0.12345"}, {1234567, "1234567"},
                          {-0.25, "-0.25"},     {1e-7, "0.0000001"},  {0, "0"},
                          {-0.0, "-0"}};
    for (const auto& c : cases) EXPECT_EQ(shortestDecimal(c.value), c.text) << c.value;
    // "0." is 2 characters, then 299 zeros and the 1.
    EXPECT_EQ(shortestDecimal(1e-300).size(), 302u);
    EXPECT_EQ(shortestScientific(1e-300), "1e-300");
}

TEST(Characters, CountAndCutByCodePoint) {
    EXPECT_EQ(characterCount("àèì"), 3u);
    EXPECT_EQ(firstCharacters("àèìòùàè", 2), "àè");
    // A limit beyond the length returns the whole text.
    EXPECT_EQ(firstCharacters("12", 6), "12");
}

}  // namespace
