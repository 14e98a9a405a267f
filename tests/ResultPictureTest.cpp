// The picture of a result without Qt, as the desktop and the page both take
// it: the axis and its ticks, the labels' words and numbers, the shaded
// share, and the scene written as SVG, which the page puts into its
// document.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <variant>
#include <vector>

#include "analysis/CaseCore.h"
#include "results/PictureScene.h"
#include "results/ResultPicture.h"
#include "tests/Expectations.h"
#include "wording/PairReport.h"
#include "wording/Report.h"

namespace {

PictureCase pictureCase(double mean, double sd, std::int32_t n, double score, const std::string& separator = ".") {
    const CaseInputs inputs{mean, sd, n, score};
    return pictureCaseFor(inputs, scoreCase(inputs), {},
                          {{"Media :", "m"}, {"DS :", "s"}, {"N :", "n"}, {"Punteggio :", "x"}}, separator);
}

std::string svgOf(const PictureCase& c) { return pictureSvg(pictureScene(c)); }

void expectTexts(const std::string& svg, const std::vector<std::string>& texts) {
    for (const std::string& text : texts) EXPECT_NE(svg.find(text), std::string::npos) << text;
}

std::vector<SceneText> textsOf(const PictureScene& scene) {
    std::vector<SceneText> texts;
    for (const SceneItem& item : scene.items) {
        if (const auto* text = std::get_if<SceneText>(&item)) texts.push_back(*text);
    }
    return texts;
}

// The ticks of the score axis: whole SDs from the mean, or 2, 5, 10... of
// them when those would be more than a dozen, on the population's segment;
// the score alone on the subject's segment of a cut axis. The figures by
// hand: 50, 10, 20 shows about 13.4 to 86.6 (the t's 0.1% point with 19
// degrees of freedom, 3.579, times 10 sqrt(21/20)); with 3 controls the t
// of 2 degrees of freedom reaches 22.33, so 100 ± 387 at SD 15 is 51 SDs
// wide and takes steps of 5 SDs.
TEST(ResultPicture, TheAxisTicksAreRoundStepsOfTheSdFromTheMean) {
    struct Case {
        double mean, sd;
        std::int32_t n;
        double score;
        std::vector<double> ticks;
    };
    const Case cases[] = {
        {50, 10, 20, 65, {20, 30, 40, 50, 60, 70, 80}},
        {50, 10, 20, 31.5, {20, 30, 40, 50, 60, 70, 80}},
        // 7 SD, within the 0.1% point with 5 controls (7.173 times 10
        // sqrt(6/5), 78.6): 157 wide, steps of 2 SDs.
        {50, 10, 5, 120, {-10, 10, 30, 50, 70, 90, 110}},
        // 50 SD: the axis is cut, the score has a segment of its own.
        {50, 10, 20, 550, {20, 30, 40, 50, 60, 70, 80, 550}},
        {50, 10, 20, -450, {-450, 20, 30, 40, 50, 60, 70, 80}},
        {100, 15, 3, 100, {-275, -200, -125, -50, 25, 100, 175, 250, 325, 400, 475}},
        {0, 0.001, 3, 50, {-0.025, -0.02, -0.015, -0.01, -0.005, 0, 0.005, 0.01, 0.015, 0.02, 0.025, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mean) + ", " + std::to_string(c.sd) + ", " + std::to_string(c.n) + ", " +
                     std::to_string(c.score));
        const PictureCase picture = pictureCase(c.mean, c.sd, c.n, c.score);
        const ScoreAxis axis(picture);
        const std::vector<double> ticks = axis.ticks();
        ASSERT_EQ(ticks.size(), c.ticks.size()) << testing::PrintToString(ticks);
        for (std::size_t k = 0; k < ticks.size(); ++k) EXPECT_NEAR(ticks[k], c.ticks[k], 1e-9 * c.sd) << k;
        // Each one on the axis, from left to right, and labelled under it.
        const std::vector<SceneText> texts = textsOf(pictureScene(picture));
        double last = -1;
        for (const double tick : ticks) {
            const double fraction = axis.fraction(tick);
            EXPECT_GE(fraction, 0);
            EXPECT_LE(fraction, 1);
            EXPECT_GT(fraction, last);
            last = fraction;
            const SceneBox curve = pictureCurveBox();
            const double x = curve.left + fraction * curve.width;
            EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
                                    [&](const SceneText& t) {
                                        return t.text == axisNumber(tick, ".") &&
                                               std::fabs(t.box.left + t.box.width / 2 - x) < 0.5 &&
                                               t.box.top >= curve.bottom();
                                    }))
                << "no label " << axisNumber(tick, ".") << " under its tick";
        }
    }
}

TEST(ResultPicture, AxisNumbersHaveAtMostThreeDecimalsAndTheUsersSeparator) {
    EXPECT_EQ(axisNumber(20, ","), "20");
    EXPECT_EQ(axisNumber(-0.375, ","), "-0,375");
    EXPECT_EQ(axisNumber(0.1 + 0.2, ","), "0,3");
    EXPECT_EQ(axisNumber(-1e-12, ","), "0");
    EXPECT_EQ(axisNumber(12.34567, "."), "12.346");
}

double area(const std::vector<ScenePoint>& polygon) {
    double twice = 0;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const ScenePoint& a = polygon[i];
        const ScenePoint& b = polygon[(i + 1) % polygon.size()];
        twice += a.x * b.y - b.x * a.y;
    }
    return std::fabs(twice) / 2;
}

// The shaded share of the curve, measured on what is drawn, is the printed
// percentage: the curve is the distribution the estimate comes from. (The
// axis leaves out 0.1% at each end, so the two may differ by that much.)
TEST(ResultPicture, TheShadedShareIsThePrintedPercentage) {
    struct Row {
        std::int32_t n;
        double score;
    };
    const Row rows[] = {{3, 90},   {3, 100},   {3, 112},    {20, 85},   {20, 100},
                        {20, 118}, {1000, 80}, {1000, 100}, {1000, 108}};
    for (const Row& row : rows) {
        SCOPED_TRACE("N " + std::to_string(row.n) + ", score " + std::to_string(row.score));
        const PictureCase c = pictureCase(100, 15, row.n, row.score);
        const CurveShapes shapes = curveShapes(c, ScoreAxis(c));
        double under = 0, shaded = 0;
        for (const auto& polygon : shapes.under) under += area(polygon);
        for (const auto& polygon : shapes.shaded) shaded += area(polygon);
        ASSERT_GT(under, 0);
        EXPECT_NEAR(100 * shaded / under, c.percentBelow, 0.1);
    }
}

TEST(ResultPicture, ANoteSaysWhenTheEstimateLiesOutsideItsInterval) {
    const std::string note =
        "La stima puntuale cade fuori dall'intervallo di fiducia: con un campione di controllo "
        "così piccolo le due stime possono non concordare.";
    // 100, 0.5, 3, 90: 0.17% against an interval from 0.00% to 0.09%.
    const PictureCase outside = pictureCase(100, 0.5, 3, 90);
    ASSERT_GT(outside.percentBelow, outside.percentUpper);
    EXPECT_NE(svgOf(outside).find(note), std::string::npos);
    for (const PictureCase& inside :
         {pictureCase(50, 10, 20, 65), pictureCase(100, 15, 3, 70), pictureCase(50, 10, 20, 550)}) {
        EXPECT_EQ(svgOf(inside).find("La stima puntuale"), std::string::npos);
    }
}

TEST(ResultPicture, ALongNoteKeepsItsStartInTheTitle) {
    PictureCase c = pictureCase(50, 10, 20, 65);
    std::string note = "Paziente Rossi Mario, cartella 2026-0042:";
    while (note.size() < 250) note += " memoria verbale differita";
    c.commentLines = {note.substr(0, 250)};
    const std::string svg = svgOf(c);
    const std::size_t start = svg.find("Paziente Rossi Mario, cartella 2026-0042:");
    ASSERT_NE(start, std::string::npos) << "the note's start is not in the picture";
    const std::size_t end = svg.find('<', start);
    const std::string shown = svg.substr(start, end - start);
    EXPECT_TRUE(shown == note.substr(0, 250) || shown.ends_with("\xE2\x80\xA6")) << shown;
}

TEST(ResultPicture, TheLabelsCarryTheReportsNumbers) {
    // The report of 50, 10, 20, 65: 92.02%, limits 80.11% and 98.37%.
    expectTexts(svgOf(pictureCase(50, 10, 20, 65, ",")),
                {"92,02% della popolazione ha un punteggio inferiore",
                 "Intervallo di fiducia del 95%: da 80,11% a 98,37%",
                 "Differenza standardizzata z = 1,50 (intervallo di fiducia del 95%: da 0,85 a 2,14)",
                 "Punteggio del soggetto: 65", "Media = m", "Punteggio = x",
                 "Distribuzione stimata dei punteggi nella popolazione (t di Student con 19 gradi di libertà)"});
    // Far out, the axis says what it leaves out; the limits print as the
    // report prints them, and z keeps its interval.
    expectTexts(svgOf(pictureCase(50, 10, 20, 550, ",")),
                {"100,00% della popolazione ha un punteggio inferiore", "da 100,00% a 100,00%",
                 "Asse interrotto: i punteggi da 87 a 541 non sono mostrati", "Punteggio del soggetto: 550",
                 "z = 50,00"});
    expectTexts(svgOf(pictureCase(0, 0.001, 3, 50, ",")),
                {"z = 50000,00 (intervallo di fiducia del 95%: da 7955,79 a 96032,28)"});
}

TEST(ResultPicture, TheTitleIsTheCommentWhenThereIsOne) {
    PictureCase c = pictureCase(50, 10, 20, 65);
    EXPECT_NE(svgOf(c).find("Posizione del soggetto rispetto al campione di controllo"), std::string::npos);
    c.commentLines = {"Paziente A,", "memoria verbale"};
    EXPECT_NE(svgOf(c).find("Paziente A, memoria verbale"), std::string::npos);
    // Lines the memo wrapped end with the blank they were wrapped at.
    c.commentLines = {"Paziente B, seconda somministrazione della ", "prova di memoria"};
    EXPECT_NE(svgOf(c).find("Paziente B, seconda somministrazione della prova di memoria"), std::string::npos);
}

// The page puts the SVG into its document: a comment, a caption or a typed
// text holding markup is shown as written and never becomes markup, in the
// picture of one test and in that of two.
TEST(PictureSvg, MarkupInTheUsersTextsStaysText) {
    const std::string comment = "Rossi <b>&amp; \"Bianchi\"</b> & figli <!-- ]]> <script>x</script>";
    const std::string written =
        "Rossi &lt;b&gt;&amp;amp; &quot;Bianchi&quot;&lt;/b&gt; &amp; figli &lt;!-- ]]&gt; &lt;script&gt;x&lt;/script&gt;";
    PictureCase single = pictureCase(50, 10, 20, 65);
    single.commentLines = {comment};
    single.inputs[0].second = "<50&\"";
    const std::vector<ReportField> fields = {{"n", "20"},  {"mx", "50"}, {"sx", "10"}, {"my", "100"},
                                             {"sy", "15"}, {"r", ".6"},  {"x", "25"},  {"y", "<98>"}};
    const PairPictureCase pair = pairPictureCaseFor(scorePair({20, 50, 10, 100, 15, 0.6, 25, 98}), {comment}, fields,
                                                    ".");
    for (const std::string& svg : {pictureSvg(pictureScene(single)), pictureSvg(pairPictureScene(pair))}) {
        EXPECT_NE(svg.find(written), std::string::npos) << svg;
        for (const char* markup : {"<b>", "</b>", "<script", "<!--", "]]>", "\"Bianchi\"", "<50", "<98>"}) {
            EXPECT_EQ(svg.find(markup), std::string::npos) << markup;
        }
        // Every element the document holds is one the picture writes.
        for (std::size_t at = svg.find('<'); at != std::string::npos; at = svg.find('<', at + 1)) {
            const std::string tag = svg.substr(at, svg.find_first_of(" >", at) - at);
            EXPECT_TRUE(tag == "<?xml" || tag == "<svg" || tag == "</svg" || tag == "<rect" || tag == "<polygon" ||
                        tag == "<polyline" || tag == "<line" || tag == "<circle" || tag == "<text" || tag == "</text" ||
                        tag == "<title" || tag == "</title" || tag == "<g" || tag == "</g")
                << tag;
        }
    }
}

}  // namespace
