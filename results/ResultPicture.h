#pragma once
// What the picture of a result shows, without Qt: the values of the most
// recent computation, the score axis that keeps the subject in view, and the
// texts of the labels. The window draws them (results/ui/ResultPictureView).

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct ComputeOutcome;
struct ComputeValues;
struct WorksheetValues;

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
};

// The case of a computation, from the values checked, the outcome and the
// worksheet as it stood (its comment and the fields in use).
PictureCase PictureCaseFor(const ComputeValues& values, const ComputeOutcome& outcome, const WorksheetValues& worksheet,
                           std::int32_t inputCount);

// The score axis: scores to fractions of the plot's width, from 0 at the
// left to 1 at the right. The control population's mean +- 4 SD always
// shows; a score up to 8 SD away widens the axis to it; one further away
// gets a segment of its own (+-1 SD about it) at the edge, and the scores
// between are cut.
class ScoreAxis {
public:
    explicit ScoreAxis(const PictureCase& c);
    double Fraction(double score) const;
    bool Cut() const { return cut_; }
    // The scores not shown, lower end first (when Cut()).
    std::pair<double, double> CutScores() const { return {cutLow_, cutHigh_}; }
    // Where the break stands, as fractions of the width (when Cut()).
    std::pair<double, double> CutFractions() const { return {gapLow_, gapHigh_}; }
    // The range shown by each segment: the population's, then the subject's
    // when the axis is cut.
    std::vector<std::pair<double, double>> Segments() const;
    // Tick marks: whole SDs from the mean on the population's segment, the
    // score itself on the subject's.
    std::vector<double> Ticks() const;

private:
    struct Piece {
        double from, to;      // scores
        double left, right;   // fractions
    };
    double mean_, sd_, score_;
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
};

// The labels, numbers with the user's decimal separator.
PictureTexts PictureTextsFor(const PictureCase& c, const ScoreAxis& axis);

// A score or a tick as the axis labels it: at most three decimals, no
// trailing zeros, the user's decimal separator.
std::string AxisNumber(double value);
