#include "results/ResultPicture.h"

#include <algorithm>
#include <cmath>

#include "analysis/CaseCore.h"
#include "wording/Report.h"
#include "wording/PictureText.h"
#include "distrib/NumericHelpers.h"
#include "distrib/StudentTDistribution.h"
#include "text/TextFormat.h"

namespace {

// The population's segment spans these quantiles of the estimated
// distribution; a subject up to widenUpTo half-widths from the mean widens
// it, a subject further away gets subjectReach half-widths either side.
constexpr double shownShare = 0.001;
constexpr double widenUpTo = 2;
constexpr double subjectReach = 0.25;
// Ticks: at most this many on the population's segment.
constexpr int maxTicks = 12;
// The width the population's segment and the break take when the axis is cut.
constexpr double populationShare = 0.78;
constexpr double gapShare = 0.06;

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        if (line.empty()) continue;
        // A line the memo wrapped keeps the blank it was wrapped at.
        if (!text.empty() && text.back() != ' ') text += ' ';
        text += line;
    }
    return text;
}

}  // namespace

PictureCase pictureCaseFor(const CaseInputs& inputs, const CaseResult& result, std::vector<std::string> commentLines,
                           const std::vector<ReportField>& fields, const std::string& separator) {
    PictureCase c;
    c.mean = inputs.mean;
    c.sd = inputs.sd;
    c.n = inputs.n;
    c.score = inputs.score;
    c.percentBelow = result.analysis.result.percentBelow;
    c.percentLower = result.analysis.limits.lower;
    c.percentUpper = result.analysis.limits.upper;
    c.z = result.difference.z;
    c.zLower = result.difference.lower;
    c.zUpper = result.difference.upper;
    c.commentLines = std::move(commentLines);
    for (const ReportField& field : fields) c.inputs.emplace_back(field.caption, field.text);
    c.decimalSeparator = separator;
    return c;
}

ScoreDistribution::ScoreDistribution(const PictureCase& c)
    : mean_(c.mean), scale_(c.sd * std::sqrt((static_cast<double>(c.n) + 1) / c.n)), df_(c.n - 1) {}

double ScoreDistribution::relativeDensity(double score) const {
    const double t = (score - mean_) / scale_;
    return std::exp(-(df_ + 1.0) / 2 * std::log1p(t * t / df_));
}

double ScoreDistribution::quantile(double p) const {
    try {
        return mean_ + scale_ * static_cast<double>(StudentTDistribution(df_).quantile(p));
    } catch (const std::exception&) {
        // Past the library's reach only for sizes beyond any sample, where
        // the normal quantile is the t's to many digits: found by bisection.
        double low = -40, high = 40;
        for (int i = 0; i < 100; ++i) {
            const double mid = (low + high) / 2;
            (0.5 * std::erfc(-mid / std::sqrt(2.0)) < p ? low : high) = mid;
        }
        return mean_ + scale_ * (low + high) / 2;
    }
}

double ScoreDistribution::below(double score) const {
    try {
        return static_cast<double>(StudentTDistribution(df_).cdf((score - mean_) / scale_));
    } catch (const std::exception&) {
        return 0.5 * std::erfc(-(score - mean_) / scale_ / std::sqrt(2.0));
    }
}

ScoreAxis::ScoreAxis(const PictureCase& c) : mean_(c.mean), sd_(c.sd), score_(c.score) {
    const ScoreDistribution distribution(c);
    const double low = distribution.quantile(shownShare), high = distribution.quantile(1 - shownShare);
    const double half = (high - low) / 2;
    halfWidth_ = half;
    if (std::fabs(c.score - c.mean) <= widenUpTo * half) {
        const double margin = half / 8;
        const double from = std::min(low, c.score - margin), to = std::max(high, c.score + margin);
        pieces_.push_back({from, to, 0, 1});
        return;
    }
    cut_ = true;
    const double subjectFrom = c.score - subjectReach * half, subjectTo = c.score + subjectReach * half;
    if (c.score > c.mean) {
        pieces_.push_back({low, high, 0, populationShare});
        pieces_.push_back({subjectFrom, subjectTo, populationShare + gapShare, 1});
        cutLow_ = high;
        cutHigh_ = subjectFrom;
        gapLow_ = populationShare;
        gapHigh_ = populationShare + gapShare;
    } else {
        pieces_.push_back({subjectFrom, subjectTo, 0, 1 - populationShare - gapShare});
        pieces_.push_back({low, high, 1 - populationShare, 1});
        cutLow_ = subjectTo;
        cutHigh_ = low;
        gapLow_ = 1 - populationShare - gapShare;
        gapHigh_ = 1 - populationShare;
    }
}

double ScoreAxis::fraction(double score) const {
    // Within a segment, linear; in the cut, the middle of the break; beyond
    // the ends, clamped to them.
    for (const Piece& piece : pieces_) {
        if (score >= piece.from && score <= piece.to) {
            return piece.left + (score - piece.from) / (piece.to - piece.from) * (piece.right - piece.left);
        }
    }
    if (score < pieces_.front().from) return 0;
    if (score > pieces_.back().to) return 1;
    return (gapLow_ + gapHigh_) / 2;
}

std::vector<std::pair<double, double>> ScoreAxis::segments() const {
    std::vector<std::pair<double, double>> segments;
    for (const Piece& piece : pieces_) segments.emplace_back(piece.from, piece.to);
    return segments;
}

std::vector<double> ScoreAxis::ticks() const {
    std::vector<double> ticks;
    for (const Piece& piece : pieces_) {
        if (cut_ && piece.to - piece.from < halfWidth_) {
            ticks.push_back(score_);  // the subject's own segment
            continue;
        }
        // Whole SDs from the mean, or 2, 5, 10, 20... of them, at most a dozen.
        double step = sd_;
        for (int k = 0; (piece.to - piece.from) / step > maxTicks && k < 60; ++k) {
            step *= k % 3 == 1 ? 2.5 : 2;  // 1, 2, 5, 10, 20, 50...
        }
        const long first = static_cast<long>(std::ceil((piece.from - mean_) / step - 1e-9));
        const long last = static_cast<long>(std::floor((piece.to - mean_) / step + 1e-9));
        for (long k = first; k <= last; ++k) ticks.push_back(mean_ + static_cast<double>(k) * step);
    }
    return ticks;
}

std::string axisNumber(double value, const std::string& separator) {
    std::string text = formatFixed(value, 3);
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0') text.pop_back();
        if (text.back() == '.') text.pop_back();
    }
    if (text == "-0") text = "0";
    return withDecimalSeparator(std::move(text), separator);
}

PictureTexts pictureTextsFor(const PictureCase& c, const ScoreAxis& axis) {
    const std::string& separator = c.decimalSeparator;
    PictureTexts texts;
    const std::string comment = joined(c.commentLines);
    texts.title = comment.empty() ? casePictureTitleText : comment;
    for (const auto& [caption, text] : c.inputs) {
        if (!texts.inputs.empty()) texts.inputs += "; ";
        texts.inputs += labelValueLine(caption, text).substr(1);
    }
    texts.subject = subjectScoreText(axisNumber(c.score, separator));
    texts.shaded = shadedShareText(formatRegional(c.percentBelow, 2, separator));
    texts.interval = percentIntervalText(formatRegional(c.percentLower, 2, separator),
                                         formatRegional(c.percentUpper, 2, separator));
    texts.difference = standardizedDifferenceText(formatRegional(c.z, 2, separator),
                                                  formatRegional(c.zLower, 2, separator),
                                                  formatRegional(c.zUpper, 2, separator));
    if (axis.cut()) {
        const auto [low, high] = axis.cutScores();
        // To a tenth of the SD's first digit: the bounds are quantiles,
        // whose many digits would say nothing here.
        const double unit = std::pow(10.0, std::floor(std::log10(c.sd)) - 1);
        const auto rounded = [&](double v) { return axisNumber(std::round(v / unit) * unit, separator); };
        texts.cut = axisCutText(rounded(low), rounded(high));
    }
    texts.scale = percentScaleText;
    texts.curve = curveText(std::to_string(c.n - 1));
    // Beyond the limits' own accuracy: the report's normal probability is
    // exact to about 5e-8 percentage points, so a score far out, whose
    // estimate and limits all round to 100.00%, is not "outside".
    constexpr double limitsAccuracy = 1e-6;
    if (c.percentBelow < c.percentLower - limitsAccuracy || c.percentBelow > c.percentUpper + limitsAccuracy) {
        texts.outside = estimateOutsideText;
    }
    return texts;
}
