#pragma once
// What the picture of a comparison of two tests shows, without Qt: both
// tests on one axis of z scores as the difference takes them (a test whose
// high scores are the deficit turned round, so that on the axis lower is
// worse for both), the z below which a score is a deficit, the gap between
// the two, and the verdict with its reasons, in the report's own words and
// numbers. pairPictureScene (results/PictureScene.h) lays it out.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/PairCore.h"

struct ReportField;

struct PairPictureCase {
    std::int32_t n = 0;
    // (score - mean) / SD, negated for a test whose high scores are the
    // deficit: the z the standardised difference is taken between.
    double zX = 0, zY = 0;
    bool negatedX = false, negatedY = false;
    double pDeficitX = 0, pDeficitY = 0;
    bool deficitX = false, deficitY = false;
    // The revised standardised difference test.
    double d = 0;  // zX - zY
    double statistic = 0;
    double pTwoTailed = 0;
    double zDcc = 0;
    Dissociation verdict = Dissociation::None;
    std::string difference;   // as tested: "X - Y", "-X - Y"...
    std::string verdictText;  // the report's
    std::vector<std::string> commentLines;
    std::array<std::string, pairFieldCount> typed;  // the fields as typed, in PairField's order
    // The point of the picture's numbers: the report's, whenever the
    // picture is drawn.
    std::string decimalSeparator = ".";
};

// The case of a computation, from its result, the comment and the fields
// (caption, text as typed) in PairField's order, its numbers to be shown
// with separator for the point.
PairPictureCase pairPictureCaseFor(const PairResult& result, std::vector<std::string> commentLines,
                                   const std::vector<ReportField>& fields, const std::string& separator);

// The z below which a score is a deficit (its p_deficit below 0.05), on
// the axis where low is worse: Student's t 5% point with n - 1 degrees of
// freedom times sqrt((n + 1) / n), the same for both tests.
double deficitThreshold(std::int32_t n);

// The z axis: z to fractions of the plot's width, 0 at the left. It shows
// at least -4 to 4, and both tests and the threshold with room beside them.
class PairAxis {
public:
    explicit PairAxis(const PairPictureCase& c);
    double fraction(double z) const { return (z - from_) / (to_ - from_); }
    double from() const { return from_; }
    double to() const { return to_; }
    // Whole z, or 2, 5, 10, 20... of them, at most a dozen.
    std::vector<double> ticks() const;

private:
    double from_ = -4, to_ = 4;
};

struct PairPictureTexts {
    std::string title;
    std::string sample;     // small print: the control sample
    std::string subject;    // small print: the subject's scores and the tests' directions
    std::string headline;   // "Dissociazione classica"...
    std::string x, y;       // beside each test's mark
    std::string threshold;  // beside the deficit's threshold
    std::string zone;       // inside the deficit's zone
    std::string gap;        // over the gap between the two marks
    std::string test;       // the revised standardised difference test
    std::string effect;     // z_DCC
    std::string reasons;    // the report's verdict, whole
    std::string axis;       // the axis's caption
};

// The labels, numbers with the case's decimal separator and the report's
// decimals.
PairPictureTexts pairPictureTextsFor(const PairPictureCase& c);
