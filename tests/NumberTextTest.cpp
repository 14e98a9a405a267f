// Numbers as files and command lines write them: a text with no digit is a
// missing value, a space inside a number or a misplaced mark is no number,
// and thousands points count only in groups of three beside a decimal comma.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "checks/NumberText.h"

namespace {

struct Case {
    const char* text;
    NumberProblem point, comma, either;  // what each grammar makes of it
    double value;                        // where a grammar reads a number: see below
};

constexpr auto ok = NumberProblem::None;
constexpr auto missing = NumberProblem::Missing;
constexpr auto bad = NumberProblem::NotANumber;
constexpr auto range = NumberProblem::OutOfRange;

TEST(NumberText, EachGrammarReadsOrRefusesAsFilesWriteNumbers) {
    // value: the number of the comma grammar where it reads one, else of the
    // point grammar, else of either.
    const Case cases[] = {
        {"", missing, missing, missing, 0},
        {"   ", missing, missing, missing, 0},
        {"-", missing, missing, missing, 0},
        {".", missing, missing, missing, 0},
        {"?", missing, missing, missing, 0},
        {"+", bad, bad, bad, 0},
        {"assente", bad, bad, bad, 0},  // a word is no marker of a missing value
        {"n.d.", missing, missing, missing, 0},
        {"NA", missing, missing, missing, 0},
        {"65", ok, ok, ok, 65},
        {" 65\t", ok, ok, ok, 65},  // spaces around are no part of it
        {"6 5", bad, bad, bad, 0},
        {"1.2.3", bad, bad, bad, 0},
        {"12,5", bad, ok, ok, 12.5},
        {"12.5", ok, bad, ok, 12.5},
        {"1.100", ok, ok, ok, 1100},  // a thousands point beside a decimal comma
        {"1.234.567", bad, ok, bad, 1234567},
        {"1.234,5", bad, ok, bad, 1234.5},
        {"12.34,5", bad, bad, bad, 0},
        {"1.23", ok, bad, ok, 1.23},
        {"0.125", ok, bad, ok, 0.125},  // thousands never start with a zero
        {"1,100", bad, ok, ok, 1.1},
        {"1,2,3", bad, bad, bad, 0},
        {"-3,5", bad, ok, ok, -3.5},
        {"\xE2\x88\x92"
         "3,5",
         bad, ok, ok, -3.5},  // the Unicode minus
        {"+7", ok, ok, ok, 7},
        {"--7", bad, bad, bad, 0},
        {"7-", bad, bad, bad, 0},
        {",5", bad, ok, ok, 0.5},
        {"5.", ok, bad, ok, 5},
        {"1e3", ok, ok, ok, 1000},
        {"1,5E-2", bad, ok, ok, 0.015},
        {"1e", bad, bad, bad, 0},
        {"1e999", range, range, range, 0},
        {"0x10", bad, bad, bad, 0},
        {"12abc", bad, bad, bad, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        const NumberReading point = readNumberText(c.text, DecimalMark::Point);
        const NumberReading comma = readNumberText(c.text, DecimalMark::Comma);
        const NumberReading either = readNumberText(c.text, DecimalMark::Either);
        EXPECT_EQ(point.problem, c.point) << "point";
        EXPECT_EQ(comma.problem, c.comma) << "comma";
        EXPECT_EQ(either.problem, c.either) << "either";
        const NumberReading& read = comma.problem == ok ? comma : point.problem == ok ? point : either;
        if (read.problem == ok) {
            EXPECT_DOUBLE_EQ(read.value, c.value);
        }
    }
}

TEST(NumberText, NoNegativeZero) {
    const NumberReading zero = readNumberText("-0", DecimalMark::Point);
    ASSERT_EQ(zero.problem, ok);
    EXPECT_FALSE(std::signbit(zero.value));
}

}  // namespace
