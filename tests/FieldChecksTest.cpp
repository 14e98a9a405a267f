/*
 * Pins down how typed field text becomes a number: which keys a field accepts, how its length is
 * cut, and how scanNumber reads the text into a value and an ok flag. It also fixes the integer
 * powers of tenToThe, including its overflow error. The cases are tables of inputs and expected
 * results, with no state shared between tests.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "checks/FieldChecks.h"
#include "checks/NumberText.h"

#include "tests/Expectations.h"

namespace {

TEST(FieldChecks, OnlyDigitsPointMinusAndEditingKeysGoIntoANumber) {
    for (char32_t key : {U'0', U'5', U'9', U'-', U'.', char32_t{8}, char32_t{9}, char32_t{13}}) {
        EXPECT_TRUE(isNumericKey(key)) << static_cast<unsigned>(key);
    }
    // '/' and ':' are the neighbours of '0' and '9' in the character set, so they catch a digit
    // range that is one too wide.
    for (char32_t key :
         {U'a', U',', U' ', char32_t{22}, char32_t{27}, U'+', U'e', U'à', char32_t{0x20AC}, U'/', U':'}) {
        EXPECT_FALSE(isNumericKey(key)) << static_cast<unsigned>(key);
    }
}

TEST(FieldChecks, TheLengthLimitKeepsSixCharacters) {
    struct Case {
        std::string text, kept;
    };
    // The limit counts characters, not bytes: seven accented letters take 14 bytes in UTF-8 and
    // must be cut to six letters, 12 bytes. Sign and point count too.
    const Case cases[] = {
        {"1234567", "123456"}, {"99999999999", "999999"}, {"-1.2345", "-1.234"}, {"àèìòùàè", "àèìòùà"}, {"", ""},
        {"12", "12"}};
    for (const auto& c : cases) EXPECT_EQ(limitFieldLength(c.text), c.kept);
}

TEST(TenToThe, PowersInThirtyTwoBits) {
    EXPECT_EQ(tenToThe(10, 0), 1);
    // A negative exponent gives 1, not a fraction.
    EXPECT_EQ(tenToThe(10, -3), 1);
    EXPECT_EQ(tenToThe(10, 1), 10);
    EXPECT_EQ(tenToThe(10, 9), 1000000000);
    EXPECT_EQ(tenToThe(2, 30), 1 << 30);
    // 10^10 exceeds 2147483647 and must throw instead of wrapping; 10^9 still fits.
    EXPECT_THROW(tenToThe(10, 10), std::overflow_error);
}

TEST(ScanNumber, Grammar) {
    struct Case {
        std::string text;
        double value;
        bool ok;
    };
    // Spaces after the first character are skipped, but a minus counts only in first place, so "-
    // 5" is -5 and " -5" is refused. A second point keeps the value read so far, 1.2, while a
    // foreign character resets it to 0.
    const Case cases[] = {
        {"12.5", 12.5, true},
        {"-3", -3, true},
        {"-.5", -0.5, true},
        {"5.", 5, true},
        {"1 000", 1000, true},
        {"007", 7, true},
        {".", 0, true},
        {"-", 0, true},
        {"   ", 0, true},
        {"- 5", -5, true},
        {" -5", 0, false},
        {"5-", 0, false},
        {"1.2.3", 1.2, false},
        {"12a4", 0, false},
        {"1,5", 0, false},
        {"1e5", 0, false},
        {"0.00001", 0.00001, true},
        {"3.14159", 3.14159, true},
        {"+5", 0, false},
        {"0.123456789012", 0.123456789012, true},  // beyond the ninth fraction digit
        {"1\t2", 0, false},
        {"1à", 0, false},
    };
    for (const auto& c : cases) {
        const ScanResult scan = scanNumber(c.text);
        EXPECT_EQ(scan.ok, c.ok) << c.text;
        EXPECT_NEAR(scan.value, c.value, 1e-15) << c.text;
    }
}

TEST(ScanNumber, ANumberTooLongForADoubleIsNotANumber) {
    // 400 nines are about 1e400, beyond the 1.8e308 a double reaches; 400 fraction digits below
    // only add precision.
    const ScanResult scan = scanNumber(std::string(400, '9'));
    EXPECT_FALSE(scan.ok);
    EXPECT_EQ(scan.value, 0);
    const ScanResult fraction = scanNumber("0." + std::string(400, '3'));
    EXPECT_TRUE(fraction.ok);
    EXPECT_NEAR(fraction.value, 1.0 / 3, 1e-15);
}

}  // namespace
