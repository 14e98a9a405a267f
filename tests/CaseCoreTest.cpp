// The case core: four texts into checked inputs or the first problem, under
// the grammar the caller chooses; checked inputs into every number a front
// end shows.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "analysis/CaseCore.h"
#include "tests/CoreForm.h"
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

// The reference table, one test a row: every number of the case as the
// report prints it equals the exact value printed the same way; the
// report's own values are as close as its digits need; the full-precision
// ones vardolen-batch prints carry ten significant digits.
class ReferenceCase : public ::testing::TestWithParam<SingleCaseCase> {};

TEST_P(ReferenceCase, PrintsLikeTheExactValuesAndKeepsTenDigits) {
    const SingleCaseCase& c = GetParam();
    SCOPED_TRACE(c.text);
    const CaseResult result = scoreCase({c.mean, c.sd, c.n, c.score});
    const SingleCaseResult& r = result.analysis.result;
    const AbnormalityLimits& limits = result.analysis.limits;
    EXPECT_EQ(fixed(r.tValue, 3), fixed(c.t, 3));
    EXPECT_EQ(r.degreesOfFreedom, c.df);
    EXPECT_EQ(fixed(r.oneTailedP, 3), fixed(c.oneTailed, 3));
    EXPECT_EQ(fixed(r.twoTailedP, 3), fixed(c.twoTailed, 3));
    EXPECT_EQ(fixed(r.percentBelow, 2), fixed(c.percent, 2));
    EXPECT_EQ(fixed(limits.lower, 2), fixed(c.lower, 2));
    EXPECT_EQ(fixed(limits.upper, 2), fixed(c.upper, 2));

    EXPECT_NEAR(r.tValue, c.t, 1e-12);
    EXPECT_NEAR(r.oneTailedP, c.oneTailed, 1e-8);
    EXPECT_NEAR(limits.lowerNoncentrality, c.deltaL, 1e-7 * std::max(1.0, std::fabs(c.deltaL)));
    EXPECT_NEAR(limits.upperNoncentrality, c.deltaU, 1e-7 * std::max(1.0, std::fabs(c.deltaU)));
    EXPECT_NEAR(limits.lower, c.lower, 1e-6);
    EXPECT_NEAR(limits.upper, c.upper, 1e-6);
    EXPECT_EQ(limits.exhaustedIntegrals, 0);

    const double root = std::sqrt(static_cast<double>(c.n));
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

INSTANTIATE_TEST_SUITE_P(Table, ReferenceCase, ::testing::ValuesIn(readSingleCaseReference()),
                         [](const auto& info) { return std::to_string(info.index) + "_" + rowName(info.param.text); });

// Every line of the table is read: it holds sixteen cases.
TEST(ReferenceCase, TheTableIsReadWhole) { EXPECT_EQ(readSingleCaseReference().size(), 16u); }

}  // namespace

// The numeric edges of a case: what the full-precision values carry beyond
// the reference table's ordinary cases, the near-mean scores once refused,
// and the analysis on several threads.

#include <limits>
#include <thread>
#include <vector>

#include "distrib/ArgumentError.h"

namespace {

// Values at 40 digits from tests/reference/numeric_edges.py (the inputs as
// the doubles the program reads; the non-central t's distribution function
// as an integral over the chi variable, its roots by root finding).
struct EdgeCase {
    double mean, sd;
    std::int32_t n;
    double score;
    long double t, p, below, lower, upper, z, zLower, zUpper, deltaL, deltaU;
};

const EdgeCase edgeCases[] = {
    // A score within 1e-10 SD of the mean: the search's t^2/(t^2 + nu) once
    // divided by zero; the answer is the z = 0 one.
    {50, 10, 20, 50.000000001, 9.7589668660132896649e-11L, 0.49999999996157603856L, 50.000000003842396144L,
     33.059844897589639687L, 66.940155109563861832L, 9.9999653002669219859e-11L, -0.43826127018959773118L,
     0.43826127038698389976L, -1.9599639840986853448L, 1.9599639849814231263L},
    {0.0001, 999999, 20, 0.0002, 9.759010488495820757e-11L, 0.49999999996157586681L, 50.000000003842413319L,
     33.059844897589655675L, 66.94015510956387782L, 1.0000010000010000489e-10L, -0.43826127018959729003L,
     0.43826127038698434092L, -1.9599639840986833719L, 1.9599639849814250992L},
    // Non-centralities beyond 1000, where nothing polishes them.
    {0, 1, 10, 948.6832980505138, 904.53403373329089372L, 6.2805414071839696378e-24L, 100, 100, 100,
     948.68329805051382664L, 519.65221065403223369L, 1379.230902402020097L, 1643.2845768083588136L,
     4361.5110708797824695L},
    {0, 1, 3, 2886.751345948129, 2499.9999999999999813L, 7.9999980800005121195e-8L, 99.999992000001919999L, 100, 100,
     2886.751345948128801L, 459.32713478261614099L, 5544.4264124917158233L, 795.57793473852883385L,
     9603.2282452624895642L},
    {0, 1, 3, 11547.00538379252, 10000.000000000004651L, 4.9999999249999965989e-9L, 99.9999995000000075L, 100, 100,
     11547.005383792520661L, 1837.3098309168918404L, 22177.704931028780068L, 3182.313976393839906L,
     38412.911735812670615L},
    {0, 1, 5, -1000, -912.87092917527685576L, 4.3199654402177267459e-12L, 4.3199654402177267459e-10L, 0,
     4.2686720421234368324e-26299L, -1000, -1669.0785853657726291L, -348.00019562702080183L, -3732.1731766670532872L,
     -778.152093605243563L},
    {0, 1, 4, 1500, 1341.6407864998738178L, 4.5659497129986157274e-10L, 99.99999995434050287L, 100, 100, 1500,
     402.30090220759745755L, 2647.8868065823617363L, 804.6018044151949151L, 5295.7736131647234726L},
    {0, 1, 200, 1000, 997.50933610763290302L, 2.4759609634869607343e-370L, 100, 100, 100, 1000, 901.77420432251539908L,
     1098.1018881100719723L, 12753.013099511077901L, 15529.505830327667096L},
    {0, 1, 1000000, 2, 1.9999990000007499994L, 0.02275032091686907667L, 97.724967908313092333L, 97.706594849904742199L,
     97.743252327885993058L, 2, 1.996605057704351107L, 2.0033945737312253915L, 1996.605057704351107L,
     2003.3945737312253915L},
    {0, 1, 100000000, 0.5, 0.49999999750000001875L, 0.30853754015625228178L, 69.146245984374771822L,
     69.138926777440175274L, 69.15356463785888514L, 0.5, 0.49979211330781004699L, 0.50020788445528797583L,
     4997.9211330781004699L, 5002.0788445528797583L},
    // Sizes near 2^31: the tail's prefactor and the root's last Newton step
    // once cost them their tenth digit.
    {0, 1, 1000000000, -0.2, -0.19999999990000001118L, 0.42074029062033546208L, 42.074029062033546208L,
     42.071581293495173349L, 42.076476853166382976L, -0.2000000000000000111L, -0.20006259618082437466L,
     -0.19993740372103281009L, -6326.5347853790864668L, -6322.5758521908825395L},
    {0, 1, 2147483647, -1.5, -1.4999999996507540345L, 0.066807201387595997662L, 6.6807201387595997662L,
     6.6799216346385510707L, 6.6815186952373640136L, -1.5, -1.5000616541070709282L, -1.4999383457188068761L,
     -69514.282111471111397L, -69508.567883615856656L},
    {0, 1, 2147483647, 0.3, 0.29999999993015079579L, 0.38208857785220559709L, 61.791142214779440291L,
     61.789493254529500917L, 61.792791159317691646L, 0.2999999999999999889L, 0.29995676438508633744L,
     0.30004323554791335063L, 13900.281420846616828L, 13904.288576679716271L},
    // Deep tails: a percentage of 1e-352 multiplies the non-centrality's
    // relative error by some 1600.
    {30.395, 4.021922387794348, 1000, -138.8039396393735, -42.048151918483773683L, 1.5621783082270995614e-223L,
     1.5621783082270995614e-221L, 1.594865249560004364e-419L, 4.6997176927017927147e-352L, -42.069170741050393897L,
     -43.914003352735948459L, -40.223217684110793797L, -1388.6827177091620024L, -1271.9698270255325871L},
    {0.1234567890123, 2.5e-05, 30, 1e-07, -4857.9651752766725331L, 1.4573163984509473147e-87L,
     1.4573163984509473147e-85L, 0, 0, -4938.2675604919999862L, -6200.6838404819691988L, -3673.444712852454589L,
     -33962.544113897396385L, -20120.285329773769798L},
};

// The full-precision values vardolen-batch prints carry ten significant
// digits: each within 5e-11 relative, below half a unit in the tenth digit
// whatever the mantissa. Percentages below the smallest extended real
// (1e-4951) are 0.
TEST(CaseCore, FullPrecisionValuesKeepTenDigitsAtTheEdges) {
    const auto tenDigits = [](long double value, long double expected, long double tolerance = 5e-11L) {
        if (expected == 0) return value == 0;
        return std::fabs(value / expected - 1) <= tolerance;
    };
    // In double (the page's core), a non-centrality beyond 1000 comes from
    // the mixture to about 1e-14, which a percentage deep in its tail
    // multiplies by (delta/sqrt N)^2: 1600 at 1e-352 %.
    const auto deepTolerance = [](long double delta) { return std::fabs(delta) > 1000 ? byForm(5e-11, 5e-10) : 5e-11; };
    for (const EdgeCase& c : edgeCases) {
        SCOPED_TRACE(std::to_string(c.n) + " " + std::to_string(c.score));
        const CaseResult r = scoreCase({c.mean, c.sd, c.n, c.score});
        EXPECT_PRED2(tenDigits, r.analysis.result.tValue, c.t);
        EXPECT_PRED2(tenDigits, r.precise.oneTailedP, c.p);
        EXPECT_PRED2(tenDigits, r.precise.percentBelow, c.below);
        EXPECT_PRED3(tenDigits, r.precise.percentLowerExtended, c.lower, deepTolerance(c.deltaL));
        EXPECT_PRED3(tenDigits, r.precise.percentUpperExtended, c.upper, deepTolerance(c.deltaU));
        EXPECT_PRED2(tenDigits, r.difference.z, c.z);
        EXPECT_PRED2(tenDigits, r.precise.zLower, c.zLower);
        EXPECT_PRED2(tenDigits, r.precise.zUpper, c.zUpper);
        EXPECT_PRED2(tenDigits, r.precise.lowerNoncentrality, c.deltaL);
        EXPECT_PRED2(tenDigits, r.precise.upperNoncentrality, c.deltaU);
    }
}

// The near-mean scores give the report of a score at the mean.
TEST(CaseCore, AScoreWithinRoundingOfTheMeanReportsAsTheMean) {
    for (const CaseInputs& inputs : {CaseInputs{50, 10, 20, 50.000000001}, CaseInputs{0.0001, 999999, 20, 0.0002},
                                     CaseInputs{50, 10, 20, 50 - 1e-12}}) {
        const CaseResult r = scoreCase(inputs);
        EXPECT_NEAR(r.analysis.result.percentBelow, 50, 1e-6);
        EXPECT_NEAR(r.analysis.limits.lower, 33.06, 0.005);
        EXPECT_NEAR(r.analysis.limits.upper, 66.94, 0.005);
        EXPECT_NEAR(r.analysis.result.oneTailedP, 0.5, 1e-9);
    }
}

// However hostile the inputs the core is handed, no value it returns is NaN
// or infinite: it answers with finite numbers or raises.
TEST(CaseCore, NoNonFiniteValueComesOut) {
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    const CaseInputs cases[] = {{0, 1, 20, nan},    {nan, 1, 20, 0},           {0, nan, 20, 1},
                                {0, 1, 20, inf},    {-inf, 1, 20, 0},          {0, inf, 20, 1},
                                {0, 1e-310, 20, 1}, {0, 4.9e-324, 20, 1e-320}, {-1e308, 1, 20, 1e308}};
    for (const CaseInputs& c : cases) {
        SCOPED_TRACE(std::to_string(c.mean) + " " + std::to_string(c.sd) + " " + std::to_string(c.score));
        try {
            const CaseResult r = scoreCase(c);
            for (double v : {r.analysis.result.tValue, r.analysis.result.oneTailedP, r.analysis.result.percentBelow,
                             r.analysis.limits.lower, r.analysis.limits.upper, r.difference.z, r.difference.lower,
                             r.difference.upper, r.precise.percentLower, r.precise.percentUpper, r.precise.zLower,
                             r.precise.zUpper}) {
                EXPECT_TRUE(std::isfinite(v));
            }
        } catch (const MathError&) {
        } catch (const ArgumentError&) {
        } catch (const NonFiniteResultError&) {
        }
    }
}

// vardolen-batch scores cases on several threads at once: each gets the
// values it gets alone, to the bit. The cases reach the series, the
// mixture beyond it (which takes ln Gamma from the C library: lgamma's
// global signgam was a data race) and Boost's polish.
TEST(CaseCore, ScoringOnTwoThreadsGivesWhatOneGives) {
    std::vector<CaseInputs> cases;
    for (int i = 0; i < 40; ++i) {
        cases.push_back({50, 10, 5 + 7 * i, 50 + 0.37 * (i - 20)});
        cases.push_back({0, 0.001, 3 + i, 20 + i});  // non-centralities in the thousands and beyond
    }
    std::vector<CaseResult> alone;
    for (const CaseInputs& c : cases) alone.push_back(scoreCase(c));
    std::vector<std::vector<CaseResult>> together(2, std::vector<CaseResult>(cases.size()));
    std::vector<std::thread> threads;
    for (int k = 0; k < 2; ++k) {
        threads.emplace_back([&, k] {
            for (std::size_t i = 0; i < cases.size(); ++i) {
                const std::size_t j = k == 0 ? i : cases.size() - 1 - i;
                together[k][j] = scoreCase(cases[j]);
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (int k = 0; k < 2; ++k) {
        for (std::size_t i = 0; i < cases.size(); ++i) {
            EXPECT_EQ(together[k][i].precise.lowerNoncentrality, alone[i].precise.lowerNoncentrality) << i;
            EXPECT_EQ(together[k][i].precise.upperNoncentrality, alone[i].precise.upperNoncentrality) << i;
            EXPECT_EQ(together[k][i].analysis.limits.lower, alone[i].analysis.limits.lower) << i;
            EXPECT_EQ(together[k][i].precise.oneTailedP, alone[i].precise.oneTailedP) << i;
        }
    }
}

}  // namespace
