#pragma once
// What the picture of a result shows, without Qt: the values of the most
// recent computation, the score axis that keeps the subject in view, and the
// texts of the labels. The picture window (results/ui/ResultPictureWindow) draws
// them.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct CaseInputs;
struct CaseResult;
struct ReportField;

struct PictureCase {
    double mean = 0;
    double sd = 1;
    std::int32_t n = 0;
    double score = 0;
    double percentBelow = 0;  // percent
    double percentLower = 0;
    double percentUpper = 0;
    double z = 0;  // (score - mean) / sd
    double zLower = 0;
    double zUpper = 0;
    std::vector<std::string> commentLines;
    std::vector<std::pair<std::string, std::string>> inputs;  // caption, text as typed
    // The point of the picture's numbers: the report's, whenever the
    // picture is drawn.
    std::string decimalSeparator = ".";
};

// The case of a computation, from the values checked, its result, the
// comment and the fields in use (caption, text as typed) as they stood, its
// numbers to be shown with separator for the point.
PictureCase pictureCaseFor(const CaseInputs& inputs, const CaseResult& result, std::vector<std::string> commentLines,
                           const std::vector<ReportField>& fields, const std::string& separator);

// The distribution the percentage below the subject is read from: the
// score of a new member of the population, estimated from the control
// sample, mean + sd sqrt((n + 1) / n) T with T a Student t of n - 1 degrees
// of freedom. The share of it below the subject's score is the report's
// percentage, so the picture shades exactly that.
class ScoreDistribution {
public:
    explicit ScoreDistribution(const PictureCase& c);
    // The density relative to its peak (1 at the mean).
    double relativeDensity(double score) const;
    // The score below which a share p of the population lies.
    double quantile(double p) const;
    // The share of the population below score.
    double below(double score) const;
    std::int32_t degreesOfFreedom() const { return df_; }

private:
    double mean_, scale_;
    std::int32_t df_;
};

// The score axis: scores to fractions of the plot's width, from 0 at the
// left to 1 at the right. The estimated distribution's 0.1% to 99.9%
// quantiles always show; a score up to as far again beyond them widens the
// axis to it; one further away gets a segment of its own at the edge (a
// quarter of the population's half-width about it), and the scores between
// are cut.
class ScoreAxis {
public:
    explicit ScoreAxis(const PictureCase& c);
    double fraction(double score) const;
    bool cut() const { return cut_; }
    // The scores not shown, lower end first (when cut()).
    std::pair<double, double> cutScores() const { return {cutLow_, cutHigh_}; }
    // Where the break stands, as fractions of the width (when cut()).
    std::pair<double, double> cutFractions() const { return {gapLow_, gapHigh_}; }
    // The range shown by each segment: the population's, then the subject's
    // when the axis is cut.
    std::vector<std::pair<double, double>> segments() const;
    // Tick marks: the mean and round multiples of the SD from it on the
    // population's segment (at most a dozen), the score itself on the
    // subject's.
    std::vector<double> ticks() const;

private:
    struct Piece {
        double from, to;     // scores
        double left, right;  // fractions
    };
    double mean_, sd_, score_, halfWidth_ = 0;
    std::vector<Piece> pieces_;
    bool cut_ = false;
    double cutLow_ = 0, cutHigh_ = 0, gapLow_ = 0, gapHigh_ = 0;
};

struct PictureTexts {
    std::string title;
    std::string inputs;      // small print
    std::string subject;     // beside the subject's line
    std::string shaded;      // "92,02% della popolazione ha un punteggio inferiore"
    std::string interval;    // the percentage's 95% limits
    std::string difference;  // z with its interval
    std::string cut;         // what the axis leaves out, empty when nothing
    std::string scale;       // caption of the percentile scale
    std::string curve;       // caption of the curve: which distribution it is
    std::string outside;     // when the estimate lies outside its interval, why that may be
};

// The labels, numbers with the case's decimal separator.
PictureTexts pictureTextsFor(const PictureCase& c, const ScoreAxis& axis);

// A score or a tick as the axis labels it: at most three decimals, no
// trailing zeros, separator for the point.
std::string axisNumber(double value, const std::string& separator);
