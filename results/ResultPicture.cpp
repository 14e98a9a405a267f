#include "results/ResultPicture.h"

#include <algorithm>
#include <cmath>

#include "analysis/ComputeCommand.h"
#include "distrib/NumericHelpers.h"
#include "text/TextFormat.h"

namespace {

constexpr double kPopulationReach = 4;  // SDs either side of the mean
constexpr double kWidenUpTo = 8;        // a subject this far widens the axis
constexpr double kSubjectReach = 1;     // SDs either side of a far subject
// The width the population's segment and the break take when the axis is cut.
constexpr double kPopulationShare = 0.78;
constexpr double kGapShare = 0.06;

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        if (line.empty()) continue;
        if (!text.empty()) text += ' ';
        text += line;
    }
    return text;
}

}  // namespace

PictureCase PictureCaseFor(const ComputeValues& values, const ComputeOutcome& outcome, const WorksheetValues& worksheet,
                           std::int32_t inputCount) {
    PictureCase c;
    c.mean = values.ControlMean;
    c.sd = values.ControlSD;
    c.n = values.ControlN;
    c.score = values.SubjectScore;
    c.percentBelow = outcome.result.PercentBelow;
    c.percentLower = outcome.limits.Lower;
    c.percentUpper = outcome.limits.Upper;
    const StandardisedDifference difference = DifferenceOf(values, outcome);
    c.z = difference.z;
    c.zLower = difference.lower;
    c.zUpper = difference.upper;
    c.commentLines = worksheet.commentLines;
    for (int k = 1; k <= 8; ++k) {
        if (FieldInUse(k, inputCount)) c.inputs.emplace_back(worksheet.labels[k - 1], worksheet.fields[k - 1]);
    }
    return c;
}

ScoreAxis::ScoreAxis(const PictureCase& c) : mean_(c.mean), sd_(c.sd), score_(c.score) {
    const double low = c.mean - kPopulationReach * c.sd, high = c.mean + kPopulationReach * c.sd;
    const double z = c.z;
    if (std::fabs(z) <= kWidenUpTo) {
        const double from = std::min(low, c.score - 0.5 * c.sd), to = std::max(high, c.score + 0.5 * c.sd);
        pieces_.push_back({from, to, 0, 1});
        return;
    }
    cut_ = true;
    const double subjectFrom = c.score - kSubjectReach * c.sd, subjectTo = c.score + kSubjectReach * c.sd;
    if (z > 0) {
        pieces_.push_back({low, high, 0, kPopulationShare});
        pieces_.push_back({subjectFrom, subjectTo, kPopulationShare + kGapShare, 1});
        cutLow_ = high;
        cutHigh_ = subjectFrom;
        gapLow_ = kPopulationShare;
        gapHigh_ = kPopulationShare + kGapShare;
    } else {
        pieces_.push_back({subjectFrom, subjectTo, 0, 1 - kPopulationShare - kGapShare});
        pieces_.push_back({low, high, 1 - kPopulationShare, 1});
        cutLow_ = subjectTo;
        cutHigh_ = low;
        gapLow_ = 1 - kPopulationShare - kGapShare;
        gapHigh_ = 1 - kPopulationShare;
    }
}

double ScoreAxis::Fraction(double score) const {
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

std::vector<std::pair<double, double>> ScoreAxis::Segments() const {
    std::vector<std::pair<double, double>> segments;
    for (const Piece& piece : pieces_) segments.emplace_back(piece.from, piece.to);
    return segments;
}

std::vector<double> ScoreAxis::Ticks() const {
    std::vector<double> ticks;
    for (const Piece& piece : pieces_) {
        if (cut_ && piece.to - piece.from < 2 * kPopulationReach * sd_) {
            ticks.push_back(score_);  // the subject's own segment
            continue;
        }
        // Whole SDs from the mean, every other one on a widened axis.
        const double step = (piece.to - piece.from) > 12 * sd_ ? 2 * sd_ : sd_;
        const long first = static_cast<long>(std::ceil((piece.from - mean_) / step - 1e-9));
        const long last = static_cast<long>(std::floor((piece.to - mean_) / step + 1e-9));
        for (long k = first; k <= last; ++k) ticks.push_back(mean_ + static_cast<double>(k) * step);
    }
    return ticks;
}

std::string AxisNumber(double value) {
    std::string text = FormatFixed(value, 3);
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0') text.pop_back();
        if (text.back() == '.') text.pop_back();
    }
    if (text == "-0") text = "0";
    const auto point = text.find('.');
    if (point != std::string::npos) text.replace(point, 1, DecimalSeparator());
    return text;
}

PictureTexts PictureTextsFor(const PictureCase& c, const ScoreAxis& axis) {
    PictureTexts texts;
    const std::string comment = Joined(c.commentLines);
    texts.title = comment.empty() ? "Posizione del soggetto rispetto al campione di controllo" : comment;
    for (const auto& [caption, text] : c.inputs) {
        if (!texts.inputs.empty()) texts.inputs += "; ";
        texts.inputs += LabelValueLine(caption, text).substr(1);
    }
    texts.subject = "Punteggio del soggetto: " + AxisNumber(c.score);
    texts.shaded = FormatRegional(c.percentBelow, 2) + "% della popolazione ha un punteggio inferiore";
    texts.interval = "Intervallo di fiducia del 95%: da " + FormatRegional(c.percentLower, 2) + "% a " +
                     FormatRegional(c.percentUpper, 2) + "%";
    texts.difference = "Differenza standardizzata z = " + FormatRegional(c.z, 2) + " (intervallo di fiducia del 95%: da " +
                       FormatRegional(c.zLower, 2) + " a " + FormatRegional(c.zUpper, 2) + ")";
    if (axis.Cut()) {
        const auto [low, high] = axis.CutScores();
        texts.cut = "Asse interrotto: i punteggi da " + AxisNumber(low) + " a " + AxisNumber(high) + " non sono mostrati";
    }
    texts.scale = "Percentuale della popolazione con un punteggio inferiore";
    return texts;
}
