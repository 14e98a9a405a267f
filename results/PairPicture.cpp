/*
 * Gathers what the picture of two compared tests shows: first the values of a computed result,
 * then the z axis they stand on and the wording beside them. pairPictureCaseFor fills a case, and
 * PairAxis and pairPictureTextsFor both work from that case alone, so it can be kept and drawn
 * later. The threshold is not stored: the axis and the texts both derive it from the case's n
 * through deficitThreshold, which keeps the drawn line and its label in agreement.
 */
#include "results/PairPicture.h"

#include <algorithm>
#include <cmath>

#include "distrib/StudentTDistribution.h"
#include "results/ResultPicture.h"
#include "text/TextFormat.h"
#include "wording/PairReport.h"
#include "wording/PictureText.h"
#include "wording/Report.h"

namespace {

// The axis always shows this much either side of 0, and beyond the
// outermost marks at least this much, or this share of the span between
// them where that is more.
constexpr double leastReach = 4;
constexpr double leastMargin = 0.6;
constexpr double marginShare = 0.05;
constexpr int maxTicks = 12;

// Empty lines are skipped, and a line already ending in a blank gets no second one: "a", "" and
// "b" give "a b". Nothing but empty lines gives an empty text, which makes the picture fall back
// on its standard title.
std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        if (line.empty()) continue;
        if (!text.empty() && text.back() != ' ') text += ' ';
        text += line;
    }
    return text;
}

std::string number(double value, int decimals, const std::string& separator) {
    return formatRegional(value, decimals, separator);
}

std::string testText(const char* name, bool negated, double z, bool deficit, double pDeficit,
                     const std::string& separator) {
    return pairTestText(name, negated, number(z, 2, separator), deficit, number(pDeficit, 3, separator));
}

}  // namespace

PairPictureCase pairPictureCaseFor(const PairResult& result, std::vector<std::string> commentLines,
                                   const std::vector<ReportField>& fields, const std::string& separator) {
    PairPictureCase c;
    // The degrees of freedom are n - 1, so one more gives back the size of the control sample.
    c.n = result.x.result.analysis.result.degreesOfFreedom + 1;
    const StandardisedDifferenceTest& s = result.standardised;
    c.zX = s.zX;
    c.zY = s.zY;
    c.negatedX = result.negatedX;
    c.negatedY = result.negatedY;
    c.pDeficitX = static_cast<double>(result.x.pDeficit);
    c.pDeficitY = static_cast<double>(result.y.pDeficit);
    c.deficitX = result.x.deficit;
    c.deficitY = result.y.deficit;
    c.d = s.d;
    c.statistic = s.statistic;
    c.pTwoTailed = static_cast<double>(s.pTwoTailed);
    c.zDcc = s.zDcc;
    c.verdict = result.verdict;
    c.difference = testedDifference(result);
    c.verdictText = verdictText(result, separator);
    c.decimalSeparator = separator;
    c.commentLines = std::move(commentLines);
    // Stops at the shorter of the two: absent fields leave their typed texts empty, extra ones are
    // ignored.
    for (std::size_t k = 0; k < fields.size() && k < pairFieldCount; ++k) c.typed[k] = fields[k].text;
    return c;
}

double deficitThreshold(std::int32_t n) {
    // The cast comes before the + 1, so the largest n cannot overflow. For n = 20 the scale is
    // sqrt(21 / 20) = 1.0247, and with t's 5% point of -1.729 the threshold is about -1.77.
    const double scale = std::sqrt((static_cast<double>(n) + 1) / n);
    try {
        return scale * static_cast<double>(StudentTDistribution(n - 1).quantile(pairAlpha));
    } catch (const std::exception&) {
        // Past the library's reach only for sizes beyond any sample, where
        // the normal's 5% point is the t's to many digits.
        return scale * -1.6448536269514722;
    }
}

PairAxis::PairAxis(const PairPictureCase& c) {
    const double threshold = deficitThreshold(c.n);
    const double low = std::min({c.zX, c.zY, threshold}), high = std::max({c.zX, c.zY, threshold});
    // With marks at -8 and 12 the span is 20 and its share 1.0, more than 0.6, so the axis runs
    // from -9 to 13. Marks near 0 leave it at -4 to 4, so the width that fraction divides by is
    // not zero.
    const double margin = std::max(leastMargin, marginShare * (high - low));
    from_ = std::min(-leastReach, low - margin);
    to_ = std::max(leastReach, high + margin);
}

std::vector<double> PairAxis::ticks() const {
    double step = 1;
    // An axis from -9 to 13 spans 22: step 1 is too fine, step 2 gives 11 and stays, with ticks
    // from -8 to 12.
    for (int k = 0; (to_ - from_) / step > maxTicks && k < 60; ++k) step *= k % 3 == 1 ? 2.5 : 2;  // 1, 2, 5, 10...
    std::vector<double> ticks;
    // The slack of 1e-9 keeps a tick that falls on an end of the axis when the division is off by
    // rounding.
    const long first = static_cast<long>(std::ceil(from_ / step - 1e-9));
    const long last = static_cast<long>(std::floor(to_ / step + 1e-9));
    for (long k = first; k <= last; ++k) ticks.push_back(static_cast<double>(k) * step);
    return ticks;
}

PairPictureTexts pairPictureTextsFor(const PairPictureCase& c) {
    const std::string& separator = c.decimalSeparator;
    PairPictureTexts texts;
    const std::string comment = joined(c.commentLines);
    texts.title = comment.empty() ? pairPictureTitleText : comment;
    const auto& t = c.typed;
    texts.sample = pairSampleText(t[PairN], t[PairMeanX], t[PairSdX], t[PairMeanY], t[PairSdY], t[PairR]);
    texts.subject = pairSubjectText(t[PairScoreX], t[PairScoreY], c.negatedX, c.negatedY);
    switch (c.verdict) {
    case Dissociation::Classical: texts.headline = classicalDissociationText; break;
    case Dissociation::Strong: texts.headline = strongDissociationText; break;
    case Dissociation::None: texts.headline = noDissociationText; break;
    }
    texts.x = testText("X", c.negatedX, c.zX, c.deficitX, c.pDeficitX, separator);
    texts.y = testText("Y", c.negatedY, c.zY, c.deficitY, c.pDeficitY, separator);
    texts.threshold = deficitThresholdText(number(deficitThreshold(c.n), 2, separator),
                                           number(pairAlpha, 2, separator));
    texts.zone = deficitZoneText;
    texts.gap = zGapText(c.difference, number(c.d, 2, separator));
    texts.test = revisedTestText(number(c.statistic, 3, separator), std::to_string(c.n - 1),
                                 number(c.pTwoTailed, 3, separator));
    texts.effect = effectSizeText(number(c.zDcc, 2, separator));
    texts.reasons = outcomeText(c.verdictText);
    texts.axis = pairAxisText;
    return texts;
}
