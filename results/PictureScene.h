#pragma once
// The picture of a result laid out as plain shapes and texts, in picture
// units, without Qt: the desktop paints them with Qt, the page writes them
// as SVG (pictureSvg), so both show the same picture.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "results/BatteryPicture.h"
#include "results/PairPicture.h"
#include "results/ResultPicture.h"

// The size the picture is laid out at; larger surfaces scale it.
inline constexpr double pictureWidth = 900;
inline constexpr double pictureHeight = 600;

// The colour of the subject's line, found by the tests in a rendered image.
inline constexpr std::uint32_t subjectLineRgb = 0xC80000;

struct ScenePoint {
    double x = 0;
    double y = 0;
};

struct SceneBox {
    double left = 0, top = 0, width = 0, height = 0;
    double right() const { return left + width; }
    double bottom() const { return top + height; }
};

// A shape: a polygon (filled), a polyline or line (stroked), a box (filled),
// a dot (filled and outlined). Colours are 0xRRGGBB.
struct SceneShape {
    enum class Kind { Polygon, Polyline, Box, Dot };
    Kind kind = Kind::Polyline;
    std::vector<ScenePoint> points;  // a box: two corners; a dot: its centre
    double radius = 0;               // a dot's
    std::optional<std::uint32_t> fill;
    std::optional<std::uint32_t> stroke;
    double strokeWidth = 1;
    bool crisp = false;  // drawn without antialiasing, ends square
};

// A line of text centred vertically in its box, aligned in it as given; a
// text that may be too long for its box is shortened at its end (elide).
struct SceneText {
    enum class Align { Left, Centre, Right };
    SceneBox box;
    Align align = Align::Centre;
    double pixels = 11;
    bool bold = false;
    std::uint32_t colour = 0x000000;
    std::string text;  // UTF-8
    bool elide = false;
};

using SceneItem = std::variant<SceneShape, SceneText>;

// The items in painting order, on a white ground.
struct PictureScene {
    std::vector<SceneItem> items;
};

// Where the population's curve is drawn: scores map across its width.
SceneBox pictureCurveBox();

// The curve as it is drawn: for each segment of the axis the region under
// the curve (closed along the axis) and the line on top, and the regions
// shaded below the subject's score. The tests measure the shaded share from
// these.
struct CurveShapes {
    std::vector<std::vector<ScenePoint>> under;
    std::vector<std::vector<ScenePoint>> lines;
    std::vector<std::vector<ScenePoint>> shaded;
};
CurveShapes curveShapes(const PictureCase& c, const ScoreAxis& axis);

PictureScene pictureScene(const PictureCase& c);

// Where the pair's z axis is drawn: z maps across its width, the axis line
// at its bottom.
SceneBox pairPlotBox();

// The picture of a comparison of two tests: both marks on the z axis, the
// deficit's zone below the threshold, the gap between them, the revised
// standardised difference test and the verdict with its reasons.
PictureScene pairPictureScene(const PairPictureCase& c);

// Where the battery's profile is drawn: percentages 0 to 100 map across
// its width; rows of the tests top down from its top, rowHeight apart.
struct BatteryPlotLayout {
    SceneBox plot;
    double rowHeight = 0;
    double x(double percent) const;           // the axis's place of a percentage
    double rowCentre(std::size_t row) const;  // the middle of a test's row
};
BatteryPlotLayout batteryPlotLayout(std::size_t rows);

// The profile of a battery sitting: a row per test given.
PictureScene batteryPictureScene(const BatteryPictureCase& c);

// What a picture shows: one test's result, a comparison of two, or a
// battery's profile; and its scene.
using PictureSubject = std::variant<PictureCase, PairPictureCase, BatteryPictureCase>;
PictureScene sceneOf(const PictureSubject& subject);

// The scene as an SVG document of pictureWidth x pictureHeight, its texts
// as text (escaped), in the faces the desktop uses. A text to shorten is
// cut by an estimate of its width (the desktop measures it).
std::string pictureSvg(const PictureScene& scene);
