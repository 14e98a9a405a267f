/*
 * Turns eight texts into checked inputs for a two-test comparison, then computes the comparison
 * and its verdict. checkPairInputs passes each text through readingProblem and valueProblem and
 * fills its inputs only when no problem was found; those inputs are what scorePair expects.
 * scorePair scores X and Y alone through scoreSingleTest, tests their difference in two ways, and
 * combines the single-test deficits with the standardised test's p. Nothing is kept between calls.
 */
#include "analysis/PairCore.h"

#include <cmath>
#include <variant>

#include "analysis/AnalysisErrors.h"
#include "analysis/SingleCaseStatistic.h"

namespace {

using Kind = CaseInputProblem::Kind;

NumberReading readingOf(const std::string& text, const InputGrammar& grammar) {
    if (std::holds_alternative<WorksheetGrammar>(grammar)) return readWorksheetNumber(text);
    return readNumberText(text, std::get<DecimalMark>(grammar));
}

std::optional<Kind> readingProblem(const std::string& text, const InputGrammar& grammar, NumberReading& reading) {
    // Ambiguity is tested before parsing, and only when either decimal mark is accepted; with a
    // fixed mark the text has one reading. On this return the caller's reading is left untouched.
    if (const auto* mark = std::get_if<DecimalMark>(&grammar);
        mark && *mark == DecimalMark::Either && markReading(text) == MarkReading::Ambiguous) {
        return Kind::AmbiguousMark;
    }
    reading = readingOf(text, grammar);
    switch (reading.problem) {
    case NumberProblem::None: return std::nullopt;
    case NumberProblem::Missing: return Kind::Missing;
    case NumberProblem::NotANumber: return Kind::NotANumber;
    case NumberProblem::OutOfRange: return Kind::OutOfRange;
    }
    return Kind::NotANumber;
}

std::optional<Kind> valueProblem(std::size_t field, double value) {
    // Written as a negated comparison so that NaN, for which every ordering test is false, is
    // rejected too; the correlation check does the same.
    if ((field == PairSdX || field == PairSdY) && !(value > 0)) return Kind::NotPositive;
    if (field == PairN && !isSampleSize(value)) return Kind::NotASize;
    if (field == PairR && !(value > -1 && value < 1)) return Kind::NotACorrelation;
    return std::nullopt;
}

// P(T < t) with df degrees of freedom from the case's own tail beyond |t|.
long double lowerTail(const CaseResult& result) {
    const long double beyond = result.precise.oneTailedP;
    return result.analysis.result.tValue < 0 ? beyond : 1 - beyond;
}

}  // namespace

SingleTestResult scoreSingleTest(const CaseInputs& inputs, bool highIsDeficit) {
    SingleTestResult test;
    test.result = scoreCase(inputs);
    const long double below = lowerTail(test.result);
    // With t = -2 and a tail of 0.03, a low-is-deficit test gets 0.03 and a high-is-deficit one
    // 0.97.
    test.pDeficit = highIsDeficit ? 1 - below : below;
    // P(T > t) for t above the mean is the tail itself, not one less a
    // number near 1.
    if (highIsDeficit && test.result.analysis.result.tValue > 0) test.pDeficit = test.result.precise.oneTailedP;
    // Strict: a probability of exactly pairAlpha is no deficit.
    test.deficit = test.pDeficit < pairAlpha;
    return test;
}

PairCheck checkPairInputs(const std::array<std::string, pairFieldCount>& texts, const InputGrammar& grammar,
                          bool highIsDeficitX, bool highIsDeficitY) {
    const bool worksheet = std::holds_alternative<WorksheetGrammar>(grammar);
    PairCheck check;
    // An entry stays empty when its text could not be read, which lets the second pass skip it.
    std::array<std::optional<double>, pairFieldCount> values;
    for (std::size_t k = 0; k < pairFieldCount; ++k) {
        NumberReading reading;
        if (const auto kind = readingProblem(texts[k], grammar, reading)) {
            check.problems.push_back({*kind, k, texts[k], 0});
            if (worksheet) return check;
            continue;
        }
        values[k] = reading.value;
        // Checking here keeps field order: with an SD of -1 for X and an unreadable r, the
        // worksheet reports only the SD, while a written grammar lists r first and then the SD.
        if (worksheet) {
            if (const auto kind = valueProblem(k, reading.value)) {
                check.problems.push_back({*kind, k, texts[k], reading.value});
                return check;
            }
        }
    }
    if (!worksheet) {
        // The values' own checks follow the readings.
        for (std::size_t k = 0; k < pairFieldCount; ++k) {
            if (!values[k]) continue;
            if (const auto kind = valueProblem(k, *values[k])) {
                check.problems.push_back({*kind, k, texts[k], *values[k]});
            }
        }
    }
    if (!check.problems.empty()) return check;
    PairInputs inputs;
    // All eight optionals hold values by now, and the size has passed isSampleSize before this
    // narrowing cast.
    inputs.n = static_cast<std::int32_t>(*values[PairN]);
    inputs.meanX = *values[PairMeanX];
    inputs.sdX = *values[PairSdX];
    inputs.meanY = *values[PairMeanY];
    inputs.sdY = *values[PairSdY];
    inputs.r = *values[PairR];
    inputs.scoreX = *values[PairScoreX];
    inputs.scoreY = *values[PairScoreY];
    inputs.highIsDeficitX = highIsDeficitX;
    inputs.highIsDeficitY = highIsDeficitY;
    check.inputs = inputs;
    return check;
}

// Relies on the ranges checkPairInputs enforces, since both SDs, n - 1 and 2 - 2r serve as
// divisors and are not rechecked here.
PairResult scorePair(const PairInputs& in) {
    PairResult pair;
    pair.x = scoreSingleTest({in.meanX, in.sdX, in.n, in.scoreX}, in.highIsDeficitX);
    pair.y = scoreSingleTest({in.meanY, in.sdY, in.n, in.scoreY}, in.highIsDeficitY);

    // The difference as tested: a high-is-deficit test's score and mean
    // negated, and r with them when only one of the two is.
    pair.negatedX = in.highIsDeficitX;
    pair.negatedY = in.highIsDeficitY;
    const double signX = pair.negatedX ? -1 : 1;
    const double signY = pair.negatedY ? -1 : 1;
    const double r = pair.negatedX != pair.negatedY ? -in.r : in.r;
    pair.r = r;

    // The unstandardised test: the single case of the difference scores.
    const double sdDifference = std::sqrt(in.sdX * in.sdX + in.sdY * in.sdY - 2 * r * in.sdX * in.sdY);
    pair.difference = {signX * in.meanX - signY * in.meanY, sdDifference, in.n, signX * in.scoreX - signY * in.scoreY};
    pair.unstandardised = scoreCase(pair.difference);

    // The revised standardised difference test.
    StandardisedDifferenceTest& rsdt = pair.standardised;
    const double n = in.n;
    const double k = (n + 1) / n;
    const double df = n - 1;
    const double oneMinusR2 = 1 - r * r;
    const double a = (2 - 2 * r) + 2 * oneMinusR2 / df + (5 + r) * oneMinusR2 / (2 * df * df);
    const double b = (1 + r) * oneMinusR2 / (2 * df * df);
    rsdt.zX = signX * (in.scoreX - in.meanX) / in.sdX;
    rsdt.zY = signY * (in.scoreY - in.meanY) / in.sdY;
    rsdt.d = rsdt.zX - rsdt.zY;
    const double d2 = rsdt.d * rsdt.d;
    // With n = 11, r = 0.5 and d = 2, a is about 1.1706 and b 0.005625, giving c2 of about 3.086
    // and a statistic of about 1.757. Since r < 1 keeps a positive, d = 0 gives 0 rather than 0/0.
    const double c2 = 2 * d2 / (k * a + std::sqrt(k * k * a * a + 4 * k * b * d2));
    rsdt.statistic = std::copysign(std::sqrt(c2), rsdt.d);
    const std::int32_t degrees = in.n - 1;
    const double magnitude = std::fabs(rsdt.statistic);
    const double tail = studentTUpperTail(degrees, magnitude);
    // Close to the bottom of double's range the tail is recomputed in extended form, so that a
    // tiny probability is not lost to underflow.
    rsdt.pOneTailed = tail < 1e-290 ? studentTUpperTailExtended(degrees, magnitude) : static_cast<long double>(tail);
    rsdt.pTwoTailed = 2 * rsdt.pOneTailed;
    rsdt.percentMoreExtreme = 100 * rsdt.pOneTailed;
    rsdt.zDcc = rsdt.d / std::sqrt(2 - 2 * r);
    // Finite inputs can still overflow: a d of 1e200 squares to infinity and turns c2 into NaN,
    // which must not reach the verdict.
    for (double v : {sdDifference, rsdt.zX, rsdt.zY, rsdt.d, rsdt.statistic, rsdt.zDcc, a, b}) {
        if (!std::isfinite(v)) throw NonFiniteResultError();
    }

    // Only the standardised test decides significance here. A significant difference with neither
    // score a deficit, or two deficits without a significant difference, leaves the verdict at
    // None.
    const bool significant = rsdt.pTwoTailed < pairAlpha;
    if (significant && pair.x.deficit && pair.y.deficit) {
        pair.verdict = Dissociation::Strong;
    } else if (significant && pair.x.deficit != pair.y.deficit) {
        pair.verdict = Dissociation::Classical;
    }
    return pair;
}
