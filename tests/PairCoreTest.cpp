// The comparison of two tests held to values computed independently at 30
// digits (tests/reference/pair_reference.py: mpmath, the unstandardised
// test's limits by root finding on the non-central t's integral, the revised
// standardised test's statistic by root finding on |psi(c)| = c rather than
// its closed form), its checks, and its verdicts.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/PairCore.h"
#include "tests/ReferenceTables.h"

namespace {

// Relative agreement, with an absolute floor for values near 0.
void expectNear(long double value, long double want, long double relative, const char* what) {
    EXPECT_LE(std::fabs(value - want), relative * std::max(std::fabs(want), 1e-300L))
        << what << ": " << value << " against " << want;
}

}  // namespace

TEST(PairCore, EveryNumberAgreesWithTheReference) {
    const std::vector<PairReferenceRow> rows = readPairReference();
    ASSERT_EQ(rows.size(), 10u);
    for (const PairReferenceRow& row : rows) {
        SCOPED_TRACE(::testing::Message() << "n " << row.inputs.n << ", X* " << row.inputs.scoreX << ", Y* "
                                          << row.inputs.scoreY << ", r " << row.inputs.r);
        ASSERT_EQ(row.values.size(), 17u);
        const PairResult pair = scorePair(row.inputs);
        const std::vector<long double>& v = row.values;
        // Each test alone: t to the double's precision, p_deficit to the
        // Student t tail's accuracy (about 1e-9 relative, deep tails too).
        expectNear(pair.x.result.analysis.result.tValue, v[0], 1e-14L, "t of X");
        expectNear(pair.x.pDeficit, v[1], 1e-8L, "p_deficit of X");
        expectNear(pair.y.result.analysis.result.tValue, v[2], 1e-14L, "t of Y");
        expectNear(pair.y.pDeficit, v[3], 1e-8L, "p_deficit of Y");
        // The unstandardised test, with its limits at full precision.
        const CaseResult& udt = pair.unstandardised;
        expectNear(udt.analysis.result.tValue, v[4], 1e-13L, "UDT t");
        expectNear(udt.precise.oneTailedP, v[5], 1e-8L, "UDT one-tailed p");
        expectNear(udt.precise.percentBelow, v[6], 1e-8L, "UDT percent below");
        expectNear(udt.precise.lowerNoncentrality, v[7], 1e-9L, "UDT deltaL");
        expectNear(udt.precise.upperNoncentrality, v[8], 1e-9L, "UDT deltaU");
        expectNear(udt.precise.percentLowerExtended, v[9], 1e-8L, "UDT lower limit");
        expectNear(udt.precise.percentUpperExtended, v[10], 1e-8L, "UDT upper limit");
        expectNear(udt.difference.z, v[11], 1e-13L, "UDT effect size");
        expectNear(udt.precise.zLower, v[12], 1e-9L, "UDT effect's lower limit");
        expectNear(udt.precise.zUpper, v[13], 1e-9L, "UDT effect's upper limit");
        // The revised standardised test: the closed form against the root.
        expectNear(pair.standardised.statistic, v[14], 1e-13L, "RSDT statistic");
        expectNear(pair.standardised.pTwoTailed, v[15], 1e-8L, "RSDT two-tailed p");
        expectNear(pair.standardised.percentMoreExtreme, 50 * v[15], 1e-8L, "RSDT percent more extreme");
        expectNear(pair.standardised.zDcc, v[16], 1e-13L, "z_DCC");
    }
}

TEST(PairCore, TheVerdictFollowsTheDeficitsAndTheDifference) {
    const Dissociation expected[] = {
        Dissociation::Classical,  // X low, Y within the norm, the difference abnormal
        Dissociation::None,       // n = 5: X low, but the difference not abnormal
        Dissociation::None,       // n = 3: no deficit
        Dissociation::Classical,  // r negative
        Dissociation::Classical,  // r near 1
        Dissociation::Classical,  // both far in the tails
        Dissociation::Classical,  // X a time, high is the deficit
        Dissociation::Strong,     // both low, far apart
        Dissociation::None,       // nothing abnormal
        Dissociation::None,       // both high-is-deficit, the difference not abnormal
    };
    const std::vector<PairReferenceRow> rows = readPairReference();
    ASSERT_EQ(rows.size(), std::size(expected));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(scorePair(rows[i].inputs).verdict, expected[i]);
    }
}

TEST(PairCore, AHighIsDeficitTestEntersNegated) {
    PairInputs inputs{20, 400, 80, 50, 10, 0.5, 800, 49, true, false};
    const PairResult pair = scorePair(inputs);
    EXPECT_TRUE(pair.negatedX);
    EXPECT_FALSE(pair.negatedY);
    EXPECT_DOUBLE_EQ(pair.r, -0.5);  // exactly one negated: r with it
    EXPECT_DOUBLE_EQ(pair.difference.score, -800 - 49);
    EXPECT_DOUBLE_EQ(pair.difference.mean, -400 - 50);
    // Each test alone is reported as typed: X's t is positive.
    EXPECT_GT(pair.x.result.analysis.result.tValue, 0);
    EXPECT_TRUE(pair.x.deficit);
    // Negating both leaves r as it is.
    inputs.highIsDeficitY = true;
    EXPECT_DOUBLE_EQ(scorePair(inputs).r, 0.5);
}

TEST(PairCore, TheChecksNameEveryRefusedValue) {
    using Kind = CaseInputProblem::Kind;
    struct Case {
        std::array<std::string, pairFieldCount> texts;
        std::vector<std::pair<Kind, std::size_t>> problems;
    };
    const Case cases[] = {
        {{"20", "50", "10", "60", "12", "0.5", "30", "55"}, {}},
        {{"2", "50", "0", "60", "12", "1", "30", ""},
         {{Kind::Missing, PairScoreY},
          {Kind::NotASize, PairN},
          {Kind::NotPositive, PairSdX},
          {Kind::NotACorrelation, PairR}}},
        {{"20.5", "50", "10", "60", "-3", "-1", "30", "55"},
         {{Kind::NotASize, PairN}, {Kind::NotPositive, PairSdY}, {Kind::NotACorrelation, PairR}}},
        {{"20", "50", "10", "60", "12", "abc", "30", "55"}, {{Kind::NotANumber, PairR}}},
    };
    for (const Case& c : cases) {
        const PairCheck check = checkPairInputs(c.texts, DecimalMark::Point);
        std::vector<std::pair<Kind, std::size_t>> found;
        for (const CaseInputProblem& problem : check.problems) found.emplace_back(problem.kind, problem.field);
        EXPECT_EQ(found, c.problems);
        EXPECT_EQ(check.inputs.has_value(), c.problems.empty());
    }
    // The worksheet's grammar stops at the first, in the fields' order.
    const PairCheck first = checkPairInputs({"20", "50", "10", "60", "12", "1.5", "30", ""}, WorksheetGrammar{});
    ASSERT_EQ(first.problems.size(), 1u);
    EXPECT_EQ(first.problems[0].kind, Kind::NotACorrelation);
    // Typed by hand, a value that reads two ways is asked about.
    const PairCheck typed = checkPairInputs({"20", "1.100", "150", "60", "12", "0,5", "990", "55"},
                                            DecimalMark::Either);
    ASSERT_EQ(typed.problems.size(), 1u);
    EXPECT_EQ(typed.problems[0].kind, Kind::AmbiguousMark);
}
