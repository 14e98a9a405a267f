// The case core: four texts into checked inputs or the first problem, under
// the grammar the caller chooses; checked inputs into every number a front
// end shows.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "analysis/CaseCore.h"
#include "tests/ReferenceTables.h"

namespace {

using Kind = CaseInputProblem::Kind;

struct CheckRow {
    std::array<std::string, 4> texts;
    InputGrammar grammar;
    std::optional<Kind> problem;  // none: accepted
    std::size_t field;            // which value the problem names
};

constexpr WorksheetGrammar worksheetGrammar;

TEST(CaseCore, TheCheckNamesTheFirstProblemUnderEachGrammar) {
    const CheckRow rows[] = {
        {{"50", "10", "20", "65"}, DecimalMark::Comma, std::nullopt, 0},
        {{"50,5", "10", "20", "65"}, DecimalMark::Either, std::nullopt, 0},
        {{"50.5", "10", "20", "65"}, DecimalMark::Either, std::nullopt, 0},
        {{"1.100", "150", "25", "1.250"}, DecimalMark::Comma, std::nullopt, 0},
        {{"50", "10", "20", ""}, DecimalMark::Comma, Kind::Missing, 3},
        {{"50", "10", "20", "-"}, DecimalMark::Either, Kind::Missing, 3},
        {{".", "10", "20", "65"}, DecimalMark::Comma, Kind::Missing, 0},
        {{"50", "  ", "20", "65"}, DecimalMark::Either, Kind::Missing, 1},
        {{"50", "10", "6 5", "65"}, DecimalMark::Comma, Kind::NotANumber, 2},
        {{"50", "10", "20", "6 5"}, DecimalMark::Either, Kind::NotANumber, 3},
        {{"1.2.3", "10", "20", "65"}, DecimalMark::Comma, Kind::NotANumber, 0},
        {{"1.2.3", "10", "20", "65"}, DecimalMark::Either, Kind::NotANumber, 0},
        {{"1.100", "10", "20", "65"}, DecimalMark::Point, std::nullopt, 0},
        {{"50", "1e999", "20", "65"}, DecimalMark::Point, Kind::OutOfRange, 1},
        {{"50", "0", "20", "65"}, DecimalMark::Comma, Kind::NotPositive, 1},
        {{"50", "-1", "20", "x"}, DecimalMark::Comma, Kind::NotANumber, 3},  // reading comes before checking
        {{"50", "10", "20", "assente"}, DecimalMark::Comma, Kind::NotANumber, 3},
        {{"50", "10", "20", "n.d."}, DecimalMark::Point, Kind::Missing, 3},
        // Typed by hand, 1.100 is 1100 to one reader and 1.1 to another.
        {{"1.100", "150", "25", "990"}, DecimalMark::Either, Kind::AmbiguousMark, 0},
        {{"50", "10", "20", "-12.500"}, DecimalMark::Either, Kind::AmbiguousMark, 3},
        {{"0.125", "10", "20", "65"}, DecimalMark::Either, std::nullopt, 0},
        {{"50", "10", "2", "65"}, DecimalMark::Either, Kind::NotASize, 2},
        {{"50", "10", "20,5", "65"}, DecimalMark::Either, Kind::NotASize, 2},
        {{"50", "10", "3000000000", "65"}, DecimalMark::Point, Kind::NotASize, 2},
        // The worksheet's grammar: spaces ignored, a lone "-" or "." is 0,
        // no comma, no exponent, and each field checked as it is read.
        {{"50", "10", "20", "65"}, worksheetGrammar, std::nullopt, 0},
        {{"-", "10", "20", "."}, worksheetGrammar, std::nullopt, 0},
        {{"50", "10", "6 5", " 65 "}, worksheetGrammar, std::nullopt, 0},
        {{"50", "10", "20.", "-.5"}, worksheetGrammar, std::nullopt, 0},
        {{"", "10", "20", "65"}, worksheetGrammar, Kind::Missing, 0},
        {{"50", "10", "20", " "}, worksheetGrammar, std::nullopt, 0},
        {{"50", "-", "20", "65"}, worksheetGrammar, Kind::NotPositive, 1},
        {{"1.2.3", "10", "20", "65"}, worksheetGrammar, Kind::NotANumber, 0},
        {{"50,5", "10", "20", "65"}, worksheetGrammar, Kind::NotANumber, 0},
        {{"50", "1e3", "20", "65"}, worksheetGrammar, Kind::NotANumber, 1},
        {{"50", "10", "20", "6-5"}, worksheetGrammar, Kind::NotANumber, 3},
        {{"50", "0", "1x", "65"}, worksheetGrammar, Kind::NotPositive, 1},  // checked before the next is read
        {{"50", "0", "1x", "65"}, DecimalMark::Point, Kind::NotANumber, 2},
        {{"50", "10", "2.5", ""}, worksheetGrammar, Kind::NotASize, 2},
        {{"50", "10", "2147483648", "65"}, worksheetGrammar, Kind::NotASize, 2},
        {{"50", "10", "2147483647", "65"}, worksheetGrammar, std::nullopt, 0},
    };
    for (const CheckRow& row : rows) {
        SCOPED_TRACE(row.texts[0] + " " + row.texts[1] + " " + row.texts[2] + " " + row.texts[3]);
        const CaseCheck check = checkCaseInputs(row.texts, row.grammar);
        EXPECT_EQ(check.inputs.has_value(), !row.problem.has_value());
        ASSERT_EQ(check.problem.has_value(), row.problem.has_value());
        if (row.problem) {
            EXPECT_EQ(check.problem->kind, *row.problem);
            EXPECT_EQ(check.problem->field, row.field);
            EXPECT_EQ(check.problem->text, row.texts[row.field]);
        }
    }
    // What was read comes with the inputs, and with a value refused.
    const CaseCheck spaced = checkCaseInputs({"-", "1 0", "2 0", "."}, worksheetGrammar);
    ASSERT_TRUE(spaced.inputs);
    EXPECT_EQ(spaced.inputs->mean, 0);
    EXPECT_EQ(spaced.inputs->sd, 10);
    EXPECT_EQ(spaced.inputs->n, 20);
    const CaseCheck size = checkCaseInputs({"50", "10", "20,5", "65"}, DecimalMark::Either);
    ASSERT_TRUE(size.problem);
    EXPECT_EQ(size.problem->number, 20.5);
    const CaseCheck thousands = checkCaseInputs({"1.100", "150", "25", "1.250"}, DecimalMark::Comma);
    ASSERT_TRUE(thousands.inputs);
    EXPECT_EQ(thousands.inputs->mean, 1100);
    EXPECT_EQ(thousands.inputs->score, 1250);
}

TEST(CaseCore, TheScoreHoldsTheReportsNumbersAndTheFullPrecisionOnes) {
    for (const SingleCaseCase& c : readSingleCaseReference()) {
        SCOPED_TRACE(c.text);
        const CaseResult result = scoreCase({c.mean, c.sd, c.n, c.score});
        const double root = std::sqrt(static_cast<double>(c.n));
        // The report's own values are as its printed digits need.
        EXPECT_NEAR(result.analysis.limits.lower, c.lower, 1e-6);
        EXPECT_NEAR(result.analysis.limits.upper, c.upper, 1e-6);
        // The full-precision ones carry ten significant digits.
        const auto close = [](double value, double expected) {
            return std::fabs(value - expected) <= 1e-10 * std::fabs(expected) + 1e-15;
        };
        EXPECT_PRED2(close, result.precise.lowerNoncentrality, c.deltaL);
        EXPECT_PRED2(close, result.precise.upperNoncentrality, c.deltaU);
        EXPECT_PRED2(close, result.precise.percentLower, c.lower);
        EXPECT_PRED2(close, result.precise.percentUpper, c.upper);
        EXPECT_PRED2(close, result.precise.zLower, c.deltaL / root);
        EXPECT_PRED2(close, result.precise.zUpper, c.deltaU / root);
    }
}

}  // namespace
