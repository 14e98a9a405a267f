#pragma once
// Two tests, one patient: is the gap between the patient's scores abnormal?
// One control sample of size n took both tests X and Y (their means, SDs and
// the correlation r between them); the patient scored X* and Y*. Each test
// is scored alone as a single case; the difference is tested twice, by the
// unstandardised difference test (the single-case test on difference scores,
// for tests on one scale) and by the revised standardised difference test;
// and the verdict says whether the pattern is a dissociation.
//
// With k = (n + 1)/n and df = n - 1:
// - the unstandardised test is the single-case analysis of the score X* - Y*
//   against the mean mX - mY and the SD s_D = sqrt(sX^2 + sY^2 - 2 r sX sY);
// - the revised standardised test's statistic is the c with |psi(c)| = c,
//   signed as d = zX - zY, where psi(c) = d / sqrt(k (a + b c^2)),
//   a = (2 - 2r) + 2(1 - r^2)/(n - 1) + (5 + r)(1 - r^2)/(2(n - 1)^2) and
//   b = (1 + r)(1 - r^2)/(2(n - 1)^2); so c^2 solves k b c^4 + k a c^2 = d^2,
//   taken as 2 d^2 / (k a + sqrt(k^2 a^2 + 4 k b d^2)), the closed form
//   without its cancellation when b is small (r near -1);
// - a test whose high scores are the deficit (times, errors) enters the
//   difference with its score and mean negated, and r is negated when
//   exactly one of the two is.
// Numbers and typed errors only: no user text, no state.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "analysis/CaseCore.h"

// The values, in the order the forms and files give them.
enum PairField : std::size_t { PairN, PairMeanX, PairSdX, PairMeanY, PairSdY, PairR, PairScoreX, PairScoreY };
inline constexpr std::size_t pairFieldCount = 8;

struct PairInputs {
    std::int32_t n = 0;
    double meanX = 0, sdX = 0, meanY = 0, sdY = 0;
    double r = 0;
    double scoreX = 0, scoreY = 0;
    bool highIsDeficitX = false;  // times, errors: a high score is the deficit
    bool highIsDeficitY = false;
};

struct PairCheck {
    std::optional<PairInputs> inputs;
    std::vector<CaseInputProblem> problems;  // field: a PairField
};

// The eight texts as numbers of the grammar given, checked: an SD above 0, a
// size that isSampleSize, r strictly between -1 and 1. The worksheet's
// grammar names the first problem only, each field checked as it is read;
// a written one names every problem.
PairCheck checkPairInputs(const std::array<std::string, pairFieldCount>& texts, const InputGrammar& grammar,
                          bool highIsDeficitX = false, bool highIsDeficitY = false);

// A test scored alone, as typed: the single-case analysis, and the
// probability of a score as deficient, P(T < t) for a test whose low scores
// are the deficit, P(T > t) for one whose high scores are.
struct SingleTestResult {
    CaseResult result;
    long double pDeficit = 0;
    bool deficit = false;  // pDeficit below 0.05
};

// One test scored alone: the single-case analysis and its p_deficit.
SingleTestResult scoreSingleTest(const CaseInputs& inputs, bool highIsDeficit);

// The revised standardised difference test.
struct StandardisedDifferenceTest {
    double zX = 0, zY = 0;  // as the difference takes them (negated for a high-is-deficit test)
    double d = 0;           // zX - zY
    double statistic = 0;   // c, signed as d
    long double pOneTailed = 0;
    long double pTwoTailed = 0;
    long double percentMoreExtreme = 0;  // of controls, in the patient's direction
    double zDcc = 0;                     // d / sqrt(2 - 2r)
};

enum class Dissociation { None, Classical, Strong };

struct PairResult {
    SingleTestResult x, y;
    // The difference as tested: X or -X, minus Y or -Y, with r as it enters.
    bool negatedX = false, negatedY = false;
    double r = 0;
    CaseInputs difference;  // the single case whose analysis is the unstandardised test
    CaseResult unstandardised;
    StandardisedDifferenceTest standardised;
    Dissociation verdict = Dissociation::None;
};

// Every number of the comparison. Raises what scoreCase raises when an
// analysis cannot reach a result, and NonFiniteResultError.
PairResult scorePair(const PairInputs& inputs);

// The significance level of a deficit and of the difference.
inline constexpr double pairAlpha = 0.05;
