/*
 * Lays out three pictures, of a single result, of a pair of tests and of a battery's profile, as
 * flat lists of shapes and texts in the pictures' own units, and writes such a list as SVG.
 * sceneOf chooses the layout from the kind of subject; a layout turns values into positions
 * through an axis or plot layout and pushes its items one after another. pictureSvg knows nothing
 * of results and just walks the list. Later items are painted over earlier ones, so the order of
 * the push_back calls decides what covers what. The y coordinate grows downwards.
 */
#include "results/PictureScene.h"

#include <algorithm>
#include <cmath>

#include "distrib/DecimalText.h"
#include "text/TextFormat.h"
#include "wording/PictureText.h"

namespace {

// Layout of the picture, in its own units (pictureWidth x pictureHeight).
constexpr double pictureMargin = 24;
constexpr double titleTop = 16, titleHeight = 26;
constexpr double inputsTop = 44, inputsHeight = 18;
constexpr double shadedTop = 68, shadedHeight = 20;
constexpr double captionTop = 90, captionHeight = 16;
constexpr double curveLeft = 60, curveRight = 40;
constexpr double curveTop = 112, curveBottom = 360;
constexpr double tickLength = 6, tickLabelHeight = 18;
// Leaves room for what hangs under the curve: tick labels, the axis's caption and the note on the
// break end at 360 + 6 + 3 * 18 = 420, and the scale's own caption starts at 474 - 32 = 442.
constexpr double scaleTop = 474;  // the percentile scale's line
constexpr double bandHeight = 16;
constexpr double curveSamples = 240;  // points of the curve on each segment

constexpr std::uint32_t black = 0x000000;
constexpr std::uint32_t curveColour = 0x1E3C78;
constexpr std::uint32_t shadeColour = 0xA0BEE6;
constexpr std::uint32_t bandColour = 0xF0AA3C;
// The notes in small print and the axis's break: dark enough for small text
// (7:1 on white; antialiasing lightens thin strokes further).
constexpr std::uint32_t cutColour = 0x595959;

// The full width between the margins, from top, height high.
SceneBox across(double top, double height) { return {pictureMargin, top, pictureWidth - 2 * pictureMargin, height}; }

// Shortening is not among the parameters: a caller whose text may outgrow its box sets elide on
// the item it gets back, before pushing it.
SceneText text(SceneBox box, double pixels, std::uint32_t colour, std::string words,
               SceneText::Align align = SceneText::Align::Centre, bool bold = false) {
    SceneText item;
    item.box = box;
    item.align = align;
    item.pixels = pixels;
    item.bold = bold;
    item.colour = colour;
    item.text = std::move(words);
    return item;
}

// Sets no fill and leaves crisp alone; a caller that wants a sharp line sets crisp on the returned
// shape.
SceneShape line(ScenePoint from, ScenePoint to, std::uint32_t colour, double width) {
    SceneShape shape;
    shape.kind = SceneShape::Kind::Polyline;
    shape.points = {from, to};
    shape.stroke = colour;
    shape.strokeWidth = width;
    return shape;
}

// Works byte by byte on the input, so an ampersand written by an earlier replacement is not
// escaped again. The cast to unsigned char matters: where char is signed, the bytes of accented
// letters in UTF-8 are negative and would be dropped with the control characters. Line breaks are
// dropped too.
std::string escaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default:
            // Control characters have no place in XML 1.0.
            if (static_cast<unsigned char>(c) >= 0x20 || c == '\t') out += c;
        }
    }
    return out;
}

// At most two decimals, to keep the SVG short: 12.3456 becomes 12.35. Adding 0.0 turns a negative
// zero, as rounding -0.001 gives, into a plain zero.
std::string number(double value) { return shortestFixedText(std::round(value * 100) / 100 + 0.0); }

// Takes six groups of four bits from the highest down, so leading zeros are kept: 0x1E3C78 gives
// "#1e3c78" and 0 gives "#000000".
std::string colour(std::uint32_t rgb) {
    static const char digits[] = "0123456789abcdef";
    std::string text = "#";
    for (int shift = 20; shift >= 0; shift -= 4) text += digits[(rgb >> shift) & 0xF];
    return text;
}

// A rough width of a text in the interface face: the page's SVG cannot
// measure it, and only a title longer than its box is cut by it.
double estimatedWidth(const std::string& text, double pixels, bool bold) {
    // The factors 0.6 and 0.55 appear again in pictureSvg, where it works out how many characters
    // to keep; change them in both places or the cut no longer matches the test for it.
    return static_cast<double>(characterCount(text)) * pixels * (bold ? 0.6 : 0.55);
}

}  // namespace

SceneBox pictureCurveBox() {
    return {curveLeft, curveTop, pictureWidth - curveLeft - curveRight, curveBottom - curveTop};
}

CurveShapes curveShapes(const PictureCase& c, const ScoreAxis& axis) {
    const ScoreDistribution distribution(c);
    const SceneBox curve = pictureCurveBox();
    const auto x = [&](double score) { return curve.left + axis.fraction(score) * curve.width; };
    const auto point = [&](double score) {
        // A relative density of 1 stands at 92% of the box's height: 360 - 0.92 * 248 = 131.84,
        // just under the subject's label, which takes the top 18 units from 112 to 130.
        return ScenePoint{x(score), curve.bottom() - 0.92 * distribution.relativeDensity(score) * curve.height};
    };
    // The region under the curve between two scores, closed along the axis.
    const auto region = [&](double from, double to) {
        // The polygon starts and ends on the axis, with 241 points of the curve between, both ends
        // of the range included.
        std::vector<ScenePoint> polygon{{x(from), curve.bottom()}};
        for (int i = 0; i <= curveSamples; ++i) polygon.push_back(point(from + (to - from) * i / curveSamples));
        polygon.push_back({x(to), curve.bottom()});
        return polygon;
    };
    CurveShapes shapes;
    // The axis may come in more than one segment when it is cut. Each segment gets a region and an
    // outline of its own, so that nothing is drawn across the break.
    for (const auto& [from, to] : axis.segments()) {
        shapes.under.push_back(region(from, to));
        // Leaves out the region's first and last points, the two on the axis; with them the
        // outline would have vertical sides.
        shapes.lines.emplace_back(shapes.under.back().begin() + 1, shapes.under.back().end() - 1);
        // Shades up to the score only. With segments 0 to 10 and 30 to 50 and a score of 35, the
        // shades are 0 to 10 and 30 to 35; a segment wholly above the score adds none, so shaded
        // can be shorter than under.
        const double shadeTo = std::min(to, c.score);
        if (shadeTo > from) shapes.shaded.push_back(region(from, shadeTo));
    }
    return shapes;
}

PictureScene pictureScene(const PictureCase& c) {
    const ScoreAxis axis(c);
    const ScoreDistribution distribution(c);
    const PictureTexts texts = pictureTextsFor(c, axis);
    const SceneBox curve = pictureCurveBox();
    const auto x = [&](double score) { return curve.left + axis.fraction(score) * curve.width; };
    PictureScene scene;
    auto& items = scene.items;

    // A long note keeps its start (the patient's name comes first): it is
    // shortened at its end.
    SceneText title = text(across(titleTop, titleHeight), 18, black, texts.title, SceneText::Align::Centre, true);
    title.elide = true;
    items.push_back(title);
    items.push_back(text(across(inputsTop, inputsHeight), 11, black, texts.inputs));

    // The estimated distribution, shaded below the subject's score.
    const CurveShapes shapes = curveShapes(c, axis);
    // The shades go in before the outlines, so that the curve's stroke stays whole over their
    // edge.
    for (const auto& shade : shapes.shaded) {
        SceneShape shape;
        shape.kind = SceneShape::Kind::Polygon;
        shape.points = shade;
        shape.fill = shadeColour;
        items.push_back(shape);
    }
    for (const auto& points : shapes.lines) {
        SceneShape shape;
        shape.kind = SceneShape::Kind::Polyline;
        shape.points = points;
        shape.stroke = curveColour;
        shape.strokeWidth = 2;
        items.push_back(shape);
    }
    items.push_back(text(across(captionTop, captionHeight), 11, curveColour, texts.curve));
    // The shaded tail goes on beyond the axis's left end: an arrow there
    // says how much of it is not drawn.
    const double leftEnd = axis.segments().front().first;
    // With the score at or left of the axis's start nothing is shaded, so there is no tail to
    // point out.
    if (c.score > leftEnd) {
        const double beyond = 100 * distribution.below(leftEnd);
        // The arrow lies left of the plot: its tip is at x = 46, its shaft ends at 58, and the
        // plot starts at 60. The two short lines from the tip are its barbs.
        const ScenePoint tip{curve.left - 14, curve.bottom() - 10};
        items.push_back(line(tip, {tip.x + 12, tip.y}, curveColour, 1.5));
        items.push_back(line(tip, {tip.x + 5, tip.y - 4}, curveColour, 1.5));
        items.push_back(line(tip, {tip.x + 5, tip.y + 4}, curveColour, 1.5));
        items.push_back(text({tip.x - 10, tip.y - 22, 80, 12}, 10, curveColour,
                             percentLabelText(formatRegional(beyond, 2, c.decimalSeparator)), SceneText::Align::Left));
    }

    // The score axis, with the break when it is cut.
    for (const auto& [from, to] : axis.segments()) {
        items.push_back(line({x(from), curve.bottom()}, {x(to), curve.bottom()}, black, 1));
    }
    for (double tick : axis.ticks()) {
        items.push_back(line({x(tick), curve.bottom()}, {x(tick), curve.bottom() + tickLength}, black, 1));
        items.push_back(text({x(tick) - 40, curve.bottom() + tickLength, 80, tickLabelHeight}, 11, black,
                             axisNumber(tick, c.decimalSeparator)));
    }
    items.push_back(text({curve.left, curve.bottom() + tickLength + tickLabelHeight, curve.width, tickLabelHeight}, 11,
                         black,
                         scoreAxisText(axisNumber(c.mean, c.decimalSeparator), axisNumber(c.sd, c.decimalSeparator))));
    if (axis.cut()) {
        // The fractions are the edges of the gap the break leaves. Each slanting stroke is 8 wide
        // and starts at an edge going inwards: from a to a + 8, and from b - 8 to b.
        const auto [left, right] = axis.cutFractions();
        const double a = curve.left + left * curve.width, b = curve.left + right * curve.width;
        for (double at : {a + 4, b - 4})
            items.push_back(line({at - 4, curve.bottom() + 8}, {at + 4, curve.bottom() - 8}, cutColour, 2));
        items.push_back(text({curve.left, curve.bottom() + tickLength + 2 * tickLabelHeight, curve.width,
                              tickLabelHeight},
                             11, cutColour, texts.cut));
    }

    // The share below the subject, over the curve.
    items.push_back(text(across(shadedTop, shadedHeight), 14, curveColour, texts.shaded, SceneText::Align::Centre,
                         true));

    // The subject's line: crisp, so that it stands at one place.
    const double subject = std::round(x(c.score));
    SceneShape subjectLine = line({subject, curve.top}, {subject, curve.bottom()}, subjectLineRgb, 2);
    subjectLine.crisp = true;
    items.push_back(subjectLine);
    // The label goes to the side with more room. Right of the middle its box starts 266 before the
    // line and is 260 wide, so the right-aligned words end 6 short of the line; otherwise they
    // start 6 after it.
    const bool labelLeft = subject > curve.left + curve.width / 2;
    items.push_back(text({labelLeft ? subject - 266 : subject + 6, curve.top, 260, 18}, 12, subjectLineRgb,
                         texts.subject, labelLeft ? SceneText::Align::Right : SceneText::Align::Left, true));

    // The percentage on a scale from 0 to 100, with its 95% interval.
    const double scaleLeft = curve.left, scaleWidth = curve.width;
    // Percentages outside 0 to 100 are drawn at the scale's ends instead of running off the
    // picture.
    const auto px = [&](double percent) { return scaleLeft + std::clamp(percent, 0.0, 100.0) / 100 * scaleWidth; };
    items.push_back(text({scaleLeft, scaleTop - 32, scaleWidth, 18}, 11, black, texts.scale));
    SceneShape band;
    band.kind = SceneShape::Kind::Box;
    // The band is centred on the scale's line and at least 2 units wide, so that a very narrow
    // interval can still be seen. It goes in before the line, the ticks and the dot, which would
    // otherwise be hidden under it.
    band.points = {{px(c.percentLower), scaleTop - bandHeight / 2},
                   {std::max(px(c.percentUpper), px(c.percentLower) + 2), scaleTop + bandHeight / 2}};
    band.fill = bandColour;
    items.push_back(band);
    items.push_back(line({scaleLeft, scaleTop}, {scaleLeft + scaleWidth, scaleTop}, black, 1));
    for (int percent = 0; percent <= 100; percent += 10) {
        items.push_back(line({px(percent), scaleTop}, {px(percent), scaleTop + tickLength}, black, 1));
        items.push_back(text({px(percent) - 30, scaleTop + tickLength, 60, tickLabelHeight}, 11, black,
                             percentLabelText(std::to_string(percent))));
    }
    SceneShape dot;
    dot.kind = SceneShape::Kind::Dot;
    dot.points = {{px(c.percentBelow), scaleTop}};
    dot.radius = 5;
    dot.fill = curveColour;
    dot.stroke = black;
    items.push_back(dot);
    items.push_back(text(across(scaleTop + 30, 20), 13, black, texts.interval));
    items.push_back(text(across(scaleTop + 56, 20), 13, black, texts.difference));
    if (!texts.outside.empty()) items.push_back(text(across(scaleTop + 82, 18), 11, cutColour, texts.outside));
    return scene;
}

namespace {

// The pair's layout, in the picture's units.
constexpr double pairSampleTop = 44, pairSubjectTop = 60, smallPrintHeight = 16;
constexpr double headlineTop = 82, headlineHeight = 26;
constexpr double pairPlotTop = 118, pairAxisY = 330;
constexpr double thresholdLabelHeight = 18;
// From the top: X's mark, the gap, Y's mark, all between the zone's top at 118 + 18 = 136 and the
// axis at 330. The rows are spaced for their labels: X's ends at 170 + 9 = 179, the gap's takes
// 192 to 210, and Y's starts at 268 - 9 = 259. Moving one row means checking the others.
constexpr double rowX = 170, rowGap = 218, rowY = 268;
constexpr double markRadius = 7;
constexpr double pairTestTop = 392, pairEffectTop = 414, reasonsTop = 446, reasonsLineHeight = 20;
// The reasons wrap at this many characters: 13-pixel text of that length
// fits the width between the margins.
constexpr std::size_t reasonsLineCharacters = 110;

constexpr std::uint32_t deficitColour = 0xC80000;
constexpr std::uint32_t normalColour = 0x1E3C78;
constexpr std::uint32_t deficitZoneColour = 0xFBE1E1;
constexpr std::uint32_t dropColour = 0xB4B4B4;
constexpr std::uint32_t gapColour = 0x333333;

// text in lines of at most width characters, broken at blanks.
std::vector<std::string> wrapped(const std::string& text, std::size_t width) {
    std::vector<std::string> lines;
    std::string line;
    std::size_t start = 0;
    while (start < text.size()) {
        // The word runs to the next blank or to the end of the text. Several blanks in a row give
        // empty words, which add nothing, so they shrink to one blank.
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        const std::string word = text.substr(start, end - start);
        // The 1 is the blank that would join the two. At a width of 10, "alpha" and "beta" make 5
        // + 1 + 4 = 10 and stay together, while "alpha" and "gamma" make 11 and part. A word
        // longer than the width is not cut: it gets a line of its own.
        if (!line.empty() && characterCount(line) + 1 + characterCount(word) > width) {
            lines.push_back(line);
            line.clear();
        }
        if (!word.empty()) line += (line.empty() ? "" : " ") + word;
        start = end + 1;
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// text, on a white ground as wide as its words, so that no line of the
// plot runs through them.
void pushOnWhite(std::vector<SceneItem>& items, const SceneText& text) {
    // Closer to the face's own widths than the estimate that cuts titles,
    // which errs on the long side.
    constexpr double padding = 3;
    // Forty bold characters at 12 pixels count as 40 * 12 * 0.48 = 230.4 units, and the ground is
    // 236.4 wide with its padding. Words estimated wider than their box get a ground of the box's
    // width plus the padding.
    const double words = static_cast<double>(characterCount(text.text)) * text.pixels * (text.bold ? 0.48 : 0.45);
    const double width = std::min(words, text.box.width) + 2 * padding;
    // The ground keeps to the side the words are aligned to, reaching the padding beyond it;
    // centred words have it in the middle of their box.
    const double left = text.align == SceneText::Align::Left    ? text.box.left - padding
                        : text.align == SceneText::Align::Right ? text.box.right() + padding - width
                                                                : text.box.left + (text.box.width - width) / 2;
    SceneShape ground;
    ground.kind = SceneShape::Kind::Box;
    ground.points = {{left, text.box.top}, {left + width, text.box.bottom()}};
    ground.fill = 0xFFFFFF;
    items.push_back(ground);
    items.push_back(text);
}

// A box of width centred on x, kept between the picture's margins.
SceneBox centredOn(double x, double top, double width, double height) {
    // The width must not exceed the room between the margins: beyond that the lower bound passes
    // the upper one, which std::clamp does not allow.
    const double left = std::clamp(x - width / 2, pictureMargin, pictureWidth - pictureMargin - width);
    return {left, top, width, height};
}

}  // namespace

SceneBox pairPlotBox() {
    return {curveLeft, pairPlotTop, pictureWidth - curveLeft - curveRight, pairAxisY - pairPlotTop};
}

PictureScene pairPictureScene(const PairPictureCase& c) {
    const PairAxis axis(c);
    const PairPictureTexts texts = pairPictureTextsFor(c);
    const SceneBox plot = pairPlotBox();
    const auto x = [&](double z) { return plot.left + axis.fraction(z) * plot.width; };
    PictureScene scene;
    auto& items = scene.items;

    SceneText title = text(across(titleTop, titleHeight), 18, black, texts.title, SceneText::Align::Centre, true);
    title.elide = true;
    items.push_back(title);
    items.push_back(text(across(pairSampleTop, smallPrintHeight), 11, black, texts.sample));
    items.push_back(text(across(pairSubjectTop, smallPrintHeight), 11, black, texts.subject));
    const bool dissociation = c.verdict != Dissociation::None;
    items.push_back(text(across(headlineTop, headlineHeight), 20, dissociation ? deficitColour : normalColour,
                         texts.headline, SceneText::Align::Centre, true));

    // The deficit's zone: every z below the threshold, for both tests.
    const double threshold = x(deficitThreshold(c.n));
    // The zone begins below the threshold's label, which has the strip at the top of the plot to
    // itself.
    const double zoneTop = plot.top + thresholdLabelHeight;
    SceneShape zone;
    zone.kind = SceneShape::Kind::Box;
    zone.points = {{plot.left, zoneTop}, {threshold, plot.bottom()}};
    zone.fill = deficitZoneColour;
    items.push_back(zone);
    SceneShape thresholdLine = line({std::round(threshold), zoneTop}, {std::round(threshold), plot.bottom()},
                                    deficitColour, 1.5);
    thresholdLine.crisp = true;
    items.push_back(thresholdLine);
    items.push_back(text(centredOn(threshold, plot.top, 320, thresholdLabelHeight), 11, deficitColour,
                         texts.threshold));
    // In a zone of 80 units or less the caption would run out over the threshold, so it is left
    // out.
    if (threshold - plot.left > 80) {
        items.push_back(text({plot.left + 6, plot.bottom() - 22, threshold - plot.left - 12, 18}, 11, deficitColour,
                             texts.zone, SceneText::Align::Left));
    }

    // The axis, its ticks and its caption.
    items.push_back(line({plot.left, plot.bottom()}, {plot.right(), plot.bottom()}, black, 1));
    for (double tick : axis.ticks()) {
        items.push_back(line({x(tick), plot.bottom()}, {x(tick), plot.bottom() + tickLength}, black, 1));
        items.push_back(text({x(tick) - 40, plot.bottom() + tickLength, 80, tickLabelHeight}, 11, black,
                             axisNumber(tick, c.decimalSeparator)));
    }
    items.push_back(text({plot.left, plot.bottom() + tickLength + tickLabelHeight, plot.width, tickLabelHeight}, 11,
                         cutColour, texts.axis));

    // Each test's mark on its own row, dropped to the axis, its words beside it.
    const auto mark = [&](double z, bool deficit, double row, const std::string& words) {
        const double at = x(z);
        // Pushed before the dot, which then covers the line's upper end.
        items.push_back(line({at, row}, {at, plot.bottom()}, dropColour, 1));
        SceneShape dot;
        dot.kind = SceneShape::Kind::Dot;
        dot.points = {{at, row}};
        dot.radius = markRadius;
        dot.fill = deficit ? deficitColour : normalColour;
        dot.stroke = black;
        items.push_back(dot);
        // On the side with more room, as wide as that room.
        const double gap = markRadius + 6;
        // Both rooms run from the label's edge, 13 units from the mark's centre, to the picture's
        // margin. The wider one becomes the label's box, and the words are aligned towards the
        // mark, so they stay next to it however wide the box is.
        const double roomLeft = at - gap - pictureMargin, roomRight = pictureWidth - pictureMargin - at - gap;
        const bool labelLeft = roomLeft > roomRight;
        const double width = std::max(roomLeft, roomRight);
        pushOnWhite(items, text({labelLeft ? at - gap - width : at + gap, row - 9, width, 18}, 12,
                                deficit ? deficitColour : normalColour, words,
                                labelLeft ? SceneText::Align::Right : SceneText::Align::Left, true));
    };
    // X goes first because its drop line passes through Y's row on the way to the axis. Where the
    // two meet, Y's label comes later and its white ground covers the line.
    mark(c.zX, c.deficitX, rowX, texts.x);
    mark(c.zY, c.deficitY, rowY, texts.y);

    // The gap between the two marks, on the row between them.
    const double a = x(c.zY), b = x(c.zX);
    items.push_back(line({a, rowGap}, {b, rowGap}, gapColour, 2));
    for (double end : {a, b}) items.push_back(line({end, rowGap - 6}, {end, rowGap + 6}, gapColour, 2));
    // Pushed after both marks, so that its ground also covers X's drop line, which crosses this
    // height.
    pushOnWhite(items, text(centredOn((a + b) / 2, rowGap - 26, 420, 18), 12, gapColour, texts.gap));

    // The test of the gap, and the verdict in the report's words.
    items.push_back(text(across(pairTestTop, 20), 13, black, texts.test));
    items.push_back(text(across(pairEffectTop, 20), 13, black, texts.effect));
    double top = reasonsTop;
    // Each wrapped line is an item of its own, 20 units below the one before; an empty text pushes
    // nothing.
    for (const std::string& words : wrapped(texts.reasons, reasonsLineCharacters)) {
        items.push_back(text(across(top, reasonsLineHeight), 13, black, words));
        top += reasonsLineHeight;
    }
    return scene;
}

// Writes the items in the order of the list, since SVG paints later elements over earlier ones.
// The viewBox has the pictures' own size, so the coordinates go in unchanged, apart from number's
// rounding.
std::string pictureSvg(const PictureScene& scene) {
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + number(pictureWidth) + "\" height=\"" +
                      number(pictureHeight) + "\" viewBox=\"0 0 " + number(pictureWidth) + " " + number(pictureHeight) +
                      "\" font-family=\"'Liberation Sans', Arial, sans-serif\">\n<title>" + std::string(svgTitleText) +
                      "</title>\n"
                      "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
    for (const SceneItem& item : scene.items) {
        if (const auto* shape = std::get_if<SceneShape>(&item)) {
            // A missing fill has to be written as "none": SVG fills with black by default, and an
            // outline would turn into a black shape. Crisp lines end exactly at their points,
            // while square caps reach half the stroke's width beyond them.
            const std::string paint = " fill=\"" + (shape->fill ? colour(*shape->fill) : std::string("none")) +
                                      "\" stroke=\"" + (shape->stroke ? colour(*shape->stroke) : std::string("none")) +
                                      "\" stroke-width=\"" + number(shape->strokeWidth) + "\"" +
                                      (shape->crisp ? " shape-rendering=\"crispEdges\" stroke-linecap=\"butt\""
                                                    : " stroke-linecap=\"square\"");
            switch (shape->kind) {
            case SceneShape::Kind::Polygon:
            case SceneShape::Kind::Polyline: {
                std::string points;
                for (const ScenePoint& p : shape->points)
                    points += (points.empty() ? "" : " ") + number(p.x) + "," + number(p.y);
                svg += (shape->kind == SceneShape::Kind::Polygon ? "<polygon" : "<polyline") +
                       std::string(" points=\"") + points + "\"" + paint + "/>\n";
                break;
            }
            case SceneShape::Kind::Box: {
                // The two points are opposite corners in either order. SVG takes the upper left
                // corner and sizes that are not negative, hence the minimum and the absolute
                // differences. A box with fewer than two points makes at() throw.
                const ScenePoint a = shape->points.at(0), b = shape->points.at(1);
                svg += "<rect x=\"" + number(std::min(a.x, b.x)) + "\" y=\"" + number(std::min(a.y, b.y)) +
                       "\" width=\"" + number(std::fabs(b.x - a.x)) + "\" height=\"" + number(std::fabs(b.y - a.y)) +
                       "\"" + paint + "/>\n";
                break;
            }
            case SceneShape::Kind::Dot:
                svg += "<circle cx=\"" + number(shape->points.at(0).x) + "\" cy=\"" + number(shape->points.at(0).y) +
                       "\" r=\"" + number(shape->radius) + "\"" + paint + "/>\n";
                break;
            }
        } else {
            const SceneText& t = std::get<SceneText>(item);
            std::string words = t.text;
            if (t.elide && estimatedWidth(words, t.pixels, t.bold) > t.box.width) {
                // Room for the ellipsis is the one character taken off: a box 400 wide holds 400 /
                // (18 * 0.6) = 37.04 bold characters at 18 pixels, so 36 are kept. The maximum
                // with 0 matters for a box narrower than one character, where a negative count
                // must not be converted to an unsigned type.
                const auto keep =
                    static_cast<std::size_t>(std::max(0.0, t.box.width / (t.pixels * (t.bold ? 0.6 : 0.55)) - 1));
                words = firstCharacters(words, keep) + "…";
            }
            // The x is the box's edge or middle that fits the anchor below; the two choices have
            // to change together, or the words shift out of their box.
            const double xAt = t.align == SceneText::Align::Left    ? t.box.left
                               : t.align == SceneText::Align::Right ? t.box.right()
                                                                    : t.box.left + t.box.width / 2;
            const char* anchor = t.align == SceneText::Align::Left    ? "start"
                                 : t.align == SceneText::Align::Right ? "end"
                                                                      : "middle";
            // The y is the middle of the box, which the central baseline needs. Escaping comes
            // last, after the shortening, so that a cut cannot fall inside an escape sequence.
            // Preserved space keeps several blanks in a row as they are.
            svg += "<text x=\"" + number(xAt) + "\" y=\"" + number(t.box.top + t.box.height / 2) +
                   "\" dominant-baseline=\"central\" text-anchor=\"" + anchor + "\" font-size=\"" + number(t.pixels) +
                   "\"" + (t.bold ? " font-weight=\"bold\"" : "") + " fill=\"" + colour(t.colour) +
                   "\" xml:space=\"preserve\">" + escaped(words) + "</text>\n";
        }
    }
    return svg + "</svg>\n";
}

namespace {

// The battery's profile, in the picture's units.
constexpr double profileTitleTop = 12, profileTitleHeight = 26;
constexpr double profileSubtitleTop = 40, profileSubtitleHeight = 16;
constexpr double profileTop = 74;
constexpr double profileAxisLowest = 496;  // the axis's line is never lower
constexpr double profileRowHeight = 30;    // for a few tests; twenty share the room
// Three columns: the names end at 282, the plot takes 296 to 816, and the word for a deficit
// starts at 824.
constexpr double profileNamesRight = 282;
constexpr double profileLeft = 296, profileRight = 816;
constexpr double profileMarkLeft = 824;
// The count, the healthy's share and the caveat under the axis's caption.
constexpr double profileCountBelowAxis = 46, profileShareBelowCount = 20, profileCaveatBelowCount = 38;
constexpr double profileBarHeight = 8;
constexpr double profileDotRadius = 5;

constexpr std::uint32_t profileDeficitBand = 0xDCDCDC;
constexpr std::uint32_t profileBar = 0xF0AA3C;
constexpr std::uint32_t profileDeficitMark = 0xC80000;
constexpr std::uint32_t profileMark = 0xFFFFFF;
constexpr std::uint32_t profileMarkOutline = 0x1E3C78;
constexpr std::uint32_t profileReference = 0x595959;

}  // namespace

double BatteryPlotLayout::x(double percent) const {
    // Clamped, so that a limit outside 0 to 100 cannot run into the names or the deficit's column.
    return plot.left + std::clamp(percent, 0.0, 100.0) / 100 * plot.width;
}

double BatteryPlotLayout::rowCentre(std::size_t row) const {
    // Rows count from 0, and the half brings the result to the middle: at a height of 30, row 2 is
    // centred on 74 + 2.5 * 30 = 149.
    return plot.top + (static_cast<double>(row) + 0.5) * rowHeight;
}

BatteryPlotLayout batteryPlotLayout(std::size_t rows) {
    // No rows count as one, which avoids a division by zero and still leaves an empty plot with
    // some height.
    const double count = static_cast<double>(std::max<std::size_t>(rows, 1));
    // There are 496 - 74 = 422 units to share. Up to 14 rows keep the full 30; 20 rows get 21.1
    // each. The plot is as high as its rows together, so with few tests the axis moves up, and
    // what is placed from plot.bottom() moves with it.
    const double rowHeight = std::min(profileRowHeight, (profileAxisLowest - profileTop) / count);
    return {{profileLeft, profileTop, profileRight - profileLeft, rowHeight * count}, rowHeight};
}

PictureScene batteryPictureScene(const BatteryPictureCase& c) {
    const BatteryPlotLayout layout = batteryPlotLayout(c.rows.size());
    const SceneBox& plot = layout.plot;
    PictureScene scene;
    auto& items = scene.items;

    SceneText title = text(across(profileTitleTop, profileTitleHeight), 18, black, profileTitleText(c.code, c.date),
                           SceneText::Align::Centre, true);
    title.elide = true;
    items.push_back(title);
    SceneText subtitle = text(across(profileSubtitleTop, profileSubtitleHeight), 11, cutColour,
                              profileNormsText(c.setName, c.group));
    subtitle.elide = true;
    items.push_back(subtitle);

    // The deficits' rows on a grey band across the picture.
    const double half = layout.rowHeight / 2;
    // A separate loop before the one that draws the rows: a band pushed along with its row would
    // cover the reference lines.
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
        if (!c.rows[i].deficit) continue;
        SceneShape band;
        band.kind = SceneShape::Kind::Box;
        // One unit is taken off above and below, so that the bands of neighbouring deficits stay
        // apart.
        band.points = {{pictureMargin, layout.rowCentre(i) - half + 1},
                       {pictureWidth - pictureMargin, layout.rowCentre(i) + half - 1}};
        band.fill = profileDeficitBand;
        items.push_back(band);
    }
    // The lines at 5% and 95%, labelled above the rows.
    for (const double at : {5.0, 95.0}) {
        items.push_back(line({layout.x(at), plot.top - 4}, {layout.x(at), plot.bottom()}, profileReference, 1));
        items.push_back(text({layout.x(at) - 30, plot.top - 20, 60, 16}, 11, profileReference,
                             percentLabelText(formatRegional(at, 0, c.separator))));
    }
    // The axis, from 0 to 100%.
    items.push_back(line({plot.left, plot.bottom()}, {plot.right(), plot.bottom()}, black, 1));
    for (int percent = 0; percent <= 100; percent += 10) {
        items.push_back(line({layout.x(percent), plot.bottom()}, {layout.x(percent), plot.bottom() + tickLength}, black,
                             1));
        items.push_back(text({layout.x(percent) - 30, plot.bottom() + tickLength, 60, tickLabelHeight}, 11, black,
                             percentLabelText(std::to_string(percent))));
    }
    items.push_back(text({pictureMargin, plot.bottom() + tickLength + tickLabelHeight, pictureWidth - 2 * pictureMargin,
                          16},
                         11, black, profileLegendText));

    for (std::size_t i = 0; i < c.rows.size(); ++i) {
        const BatteryPictureRow& row = c.rows[i];
        const double y = layout.rowCentre(i);
        SceneText name = text({pictureMargin, y - half, profileNamesRight - pictureMargin, layout.rowHeight}, 12, black,
                              row.test, SceneText::Align::Right, row.deficit);
        name.elide = true;
        items.push_back(name);
        // An unscored row stops at its refusal: its numbers are only the defaults, and drawing
        // them would put a point at 0%. The refusal may use the width of the plot and of the
        // deficit's column together, up to the margin.
        if (!row.scored) {
            SceneText why = text({plot.left, y - half, plot.width + pictureWidth - pictureMargin - plot.right(),
                                  layout.rowHeight},
                                 11, cutColour, notComputedText(row.refusal), SceneText::Align::Left);
            why.elide = true;
            items.push_back(why);
            continue;
        }
        SceneShape bar;
        bar.kind = SceneShape::Kind::Box;
        // A percentage point is 5.2 units here, so an interval from 0.1 to 0.3 would be about 1
        // unit wide; it is widened to 2 to stay visible.
        bar.points = {{layout.x(row.lower), y - profileBarHeight / 2},
                      {std::max(layout.x(row.upper), layout.x(row.lower) + 2), y + profileBarHeight / 2}};
        bar.fill = profileBar;
        items.push_back(bar);
        SceneShape dot;
        dot.kind = SceneShape::Kind::Dot;
        dot.points = {{layout.x(row.percent), y}};
        dot.radius = profileDotRadius;
        dot.fill = row.deficit ? profileDeficitMark : profileMark;
        dot.stroke = row.deficit ? black : profileMarkOutline;
        dot.strokeWidth = row.deficit ? 1.5 : 2;
        items.push_back(dot);
        if (row.deficit) {
            items.push_back(text({profileMarkLeft, y - half, pictureWidth - pictureMargin - profileMarkLeft,
                                  layout.rowHeight},
                                 11, black, profileDeficitText, SceneText::Align::Left, true));
        }
    }

    // Placed from the axis, not at a fixed height. With 20 rows the axis is at 496, the count at
    // 542, the share at 562 and the caveat from 580 to 594. The axis's caption ends 40 below the
    // axis, so 46 clears it.
    const double countTop = plot.bottom() + profileCountBelowAxis;
    items.push_back(text(across(countTop, 18), 13, black, c.count, SceneText::Align::Centre, true));
    if (!c.share.empty()) items.push_back(text(across(countTop + profileShareBelowCount, 16), 12, black, c.share));
    if (!c.caveat.empty()) {
        // Small enough that the whole sentence fits the width.
        SceneText caveat = text(across(countTop + profileCaveatBelowCount, 14), 9, cutColour, c.caveat);
        caveat.elide = true;
        items.push_back(caveat);
    }
    return scene;
}

PictureScene sceneOf(const PictureSubject& subject) {
    if (const auto* pair = std::get_if<PairPictureCase>(&subject)) return pairPictureScene(*pair);
    if (const auto* battery = std::get_if<BatteryPictureCase>(&subject)) return batteryPictureScene(*battery);
    // Expects the one kind left over: a further kind of subject needs its own test above, or
    // std::get throws std::bad_variant_access.
    return pictureScene(std::get<PictureCase>(subject));
}
