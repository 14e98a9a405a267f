#include <gtest/gtest.h>

#include <string>

#include "analysis/TextFormat.h"

namespace {

TEST(FormatFixed, LikePrintfWithTheGivenSeparator) {
    struct Case { double value; int decimals, width; const char* separator; const char* text; };
    const Case cases[] = {
        {1.43019388, 3, 0, ".", "1.430"},  {-1.9518, 3, 0, ".", "-1.952"}, {90.677674, 2, 0, ".", "90.68"},
        {0.25, 3, 6, ".", " 0.250"},       {-0.5, 3, 6, ".", "-0.500"},    {123.4567, 3, 6, ".", "123.457"},
        {71.2435, 2, 0, ",", "71,24"},     {0, 3, 3, ".", "0.000"},        {0.0005, 3, 0, ".", "0.001"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatFixed(c.value, c.decimals, c.width, c.separator), c.text);
}

TEST(FormatGeneral6, LikePrintfPercentOnePointSixG) {
    struct Case { double value; const char* text; };
    const Case cases[] = {{15, "15"}, {2.5, "2.5"}, {0.5, "0.5"}, {100.5, "100.5"}, {0, "0"},
                          {-3.25, "-3.25"}, {1234567, "1.23457e+06"}, {0.123456789, "0.123457"}};
    for (const auto& c : cases) EXPECT_EQ(FormatGeneral6(c.value), c.text);
}

TEST(Latin1, RoundTripsItalianTextAndReplacesWhatItCannotHold) {
    const std::string utf8 = "Numerosità è così";
    const std::string latin1 = Utf8ToLatin1(utf8);
    EXPECT_EQ(latin1.size(), utf8.size() - 3);
    EXPECT_EQ(static_cast<unsigned char>(latin1[9]), 0xE0);
    EXPECT_EQ(Latin1ToUtf8(latin1), utf8);
    EXPECT_EQ(Utf8ToLatin1("a€b"), "a?b");
    EXPECT_EQ(Utf8ToLatin1(std::string("a\xC3", 2)), "a?");
}

TEST(Characters, CountAndCutByCodePoint) {
    EXPECT_EQ(CharacterCount("àèì"), 3u);
    EXPECT_EQ(FirstCharacters("àèìòùàè", 2), "àè");
    EXPECT_EQ(FirstCharacters("12", 6), "12");
}

}  // namespace
