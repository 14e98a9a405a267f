// The picture of a comparison of two tests, without Qt: both tests on the
// axis the standardised difference is taken on, the deficit's threshold
// where the report's p_deficit crosses 0.05, and the report's own verdict
// and numbers.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <variant>
#include <vector>

#include "results/PictureScene.h"
#include "tests/Expectations.h"
#include "tests/ReferenceTables.h"
#include "wording/PairReport.h"
#include "wording/Report.h"

namespace {

PairPictureCase pictureOf(const PairInputs& inputs, std::vector<std::string> comment = {},
                          const std::string& separator = ".") {
    const std::vector<ReportField> fields = {{"n", std::to_string(inputs.n)},
                                             {"mx", "50"},
                                             {"sx", "10"},
                                             {"my", "100"},
                                             {"sy", "15"},
                                             {"r", ".6"},
                                             {"x", "25"},
                                             {"y", "98"}};
    return pairPictureCaseFor(scorePair(inputs), std::move(comment), fields, separator);
}

std::vector<SceneText> textsOf(const PictureScene& scene) {
    std::vector<SceneText> texts;
    for (const SceneItem& item : scene.items) {
        if (const auto* text = std::get_if<SceneText>(&item)) texts.push_back(*text);
    }
    return texts;
}

std::vector<SceneShape> dotsOf(const PictureScene& scene) {
    std::vector<SceneShape> dots;
    for (const SceneItem& item : scene.items) {
        const auto* shape = std::get_if<SceneShape>(&item);
        if (shape != nullptr && shape->kind == SceneShape::Kind::Dot) dots.push_back(*shape);
    }
    return dots;
}

bool hasText(const PictureScene& scene, const std::string& words) {
    const auto texts = textsOf(scene);
    return std::any_of(texts.begin(), texts.end(), [&](const SceneText& t) { return t.text == words; });
}

// The reference cases of tests/reference/pair_exact.txt: each verdict, both
// scores far out, a test whose high scores are the deficit, r from -0.4 to
// 0.95, n from 3 to 40.
const std::vector<PairInputs> cases = [] {
    std::vector<PairInputs> inputs;
    for (const PairReferenceRow& row : readPairReference()) inputs.push_back(row.inputs);
    return inputs;
}();

TEST(PairPicture, TheReferenceCasesAreTheTen) {
    ASSERT_EQ(cases.size(), 10u);
    EXPECT_EQ(cases[0].scoreX, 25);  // a classical dissociation
    EXPECT_TRUE(cases[6].highIsDeficitX);
    EXPECT_EQ(cases[7].scoreY, 28);  // a strong one
}

// Student's t 5% point with n - 1 degrees of freedom times sqrt((n + 1)/n),
// by mpmath at 40 digits (the t's distribution function from the regularised
// incomplete beta function, its root found by findroot).
TEST(PairPicture, TheDeficitsThresholdIsTheFivePercentPointOfTheTest) {
    EXPECT_NEAR(deficitThreshold(3), -3.3717089216940983, 1e-9);
    EXPECT_NEAR(deficitThreshold(20), -1.7718338787464771, 1e-9);
    EXPECT_NEAR(deficitThreshold(40), -1.7058060499820757, 1e-9);
}

// The picture and the report tell one story: a mark lies in the deficit's
// zone exactly when the report finds a deficit in its test.
TEST(PairPicture, AMarkLiesBelowTheThresholdExactlyWhenTheReportFindsADeficit) {
    for (const PairInputs& inputs : cases) {
        const PairResult result = scorePair(inputs);
        const PairPictureCase c = pictureOf(inputs);
        SCOPED_TRACE(std::to_string(inputs.n) + " " + std::to_string(inputs.scoreX) + " " +
                     std::to_string(inputs.scoreY));
        const double threshold = deficitThreshold(inputs.n);
        EXPECT_EQ(c.zX < threshold, result.x.deficit);
        EXPECT_EQ(c.zY < threshold, result.y.deficit);
        // A high-is-deficit test enters turned round: a high score is low here.
        EXPECT_EQ(c.zX, (inputs.highIsDeficitX ? -1 : 1) * (inputs.scoreX - inputs.meanX) / inputs.sdX);
    }
}

TEST(PairPicture, MarksAndTheThresholdStandWhereTheAxisPutsThemAndWithinIt) {
    for (const PairInputs& inputs : cases) {
        const PairPictureCase c = pictureOf(inputs);
        SCOPED_TRACE(std::to_string(inputs.n) + " " + std::to_string(inputs.scoreX) + " " +
                     std::to_string(inputs.scoreY));
        const PairAxis axis(c);
        const SceneBox plot = pairPlotBox();
        const auto x = [&](double z) { return plot.left + axis.fraction(z) * plot.width; };
        const PictureScene scene = pairPictureScene(c);
        const auto dots = dotsOf(scene);
        ASSERT_EQ(dots.size(), 2u);
        EXPECT_DOUBLE_EQ(dots[0].points[0].x, x(c.zX));
        EXPECT_DOUBLE_EQ(dots[1].points[0].x, x(c.zY));
        EXPECT_EQ(*dots[0].fill == *dots[1].fill, c.deficitX == c.deficitY);
        for (double z : {c.zX, c.zY, deficitThreshold(c.n)}) {
            EXPECT_GT(x(z), plot.left + 10) << z;
            EXPECT_LT(x(z), plot.right() - 10) << z;
        }
        // At least -4 to 4, and never more than a dozen ticks.
        EXPECT_LE(axis.from(), -4);
        EXPECT_GE(axis.to(), 4);
        EXPECT_LE(axis.ticks().size(), 13u);
        EXPECT_GE(axis.ticks().size(), 5u);
    }
}

TEST(PairPicture, TheVerdictAndTheTestAreTheReportsWordsAndNumbers) {
    struct Case {
        PairInputs inputs;
        const char* headline;
    };
    const Case verdicts[] = {
        {cases[0], "Dissociazione classica"},
        {cases[7], "Dissociazione forte"},
        {cases[1], "Nessuna dissociazione"},
        {cases[8], "Nessuna dissociazione"},
    };
    for (const Case& v : verdicts) {
        SCOPED_TRACE(v.headline);
        const PairResult result = scorePair(v.inputs);
        const PictureScene scene = pairPictureScene(pictureOf(v.inputs, {}, ","));
        EXPECT_TRUE(hasText(scene, v.headline));
        // The reasons, wrapped, are the report's verdict line word for word.
        LineVector report;
        PairReportContent content;
        content.result = result;
        writePairReport(report, content, ",");
        std::string reportVerdict;
        bool inVerdict = false;
        for (const std::string& line : report.lines) {
            if (line.rfind(" Esito: ", 0) == 0) inVerdict = true;
            if (inVerdict && line.empty()) break;
            if (inVerdict)
                reportVerdict += (reportVerdict.empty() ? "" : " ") + line.substr(line.find_first_not_of(' '));
        }
        // The picture's reasons are its last lines, from "Esito:" on.
        std::string pictureVerdict;
        for (const SceneText& t : textsOf(scene)) {
            if (t.text.rfind("Esito: ", 0) == 0 || !pictureVerdict.empty()) {
                pictureVerdict += (pictureVerdict.empty() ? "" : " ") + t.text;
            }
        }
        EXPECT_EQ(pictureVerdict, reportVerdict);
    }
    // The first reference case's test as the report rounds it.
    const PictureScene scene = pairPictureScene(pictureOf(cases[0], {}, ","));
    EXPECT_TRUE(hasText(scene,
                        "Test della differenza standardizzata rivisto: t = -2,461, gradi di libertà = 19, "
                        "probabilità a due code = 0,024"));
    EXPECT_TRUE(hasText(scene, "Ampiezza dell'effetto (z_DCC) = -2,65"));
    EXPECT_TRUE(hasText(scene, "X: z = -2,50, deficit (p = 0,012)"));
    EXPECT_TRUE(hasText(scene, "Y: z = -0,13, nessun deficit (p = 0,449)"));
    EXPECT_TRUE(hasText(scene, "Soglia del deficit: z = -1,77 (p = 0,05)"));
    EXPECT_TRUE(hasText(scene, "Differenza tra i punteggi z (X - Y): d = -2,37"));
}

TEST(PairPicture, ATestWhoseHighScoresAreTheDeficitIsNamedTurnedRound) {
    const PictureScene scene = pairPictureScene(pictureOf(cases[6]));
    EXPECT_TRUE(hasText(scene, "X (deficit se alto): z = -5.00, deficit (p = 0.000)"));
    EXPECT_TRUE(hasText(scene, "Differenza tra i punteggi z (-X - Y): d = -4.90"));
    const PairPictureTexts texts = pairPictureTextsFor(pictureOf(cases[6]));
    EXPECT_EQ(texts.subject, "Soggetto: X = 25, Y = 98; deficit se il punteggio è alto nel test X, basso nel test Y");
}

TEST(PairPicture, TheTitleIsTheCommentWhenThereIsOneAndTheInputsFollowInSmallPrint) {
    EXPECT_TRUE(hasText(pairPictureScene(pictureOf(cases[0])), pairTitle));
    EXPECT_TRUE(hasText(pairPictureScene(pictureOf(cases[0], {"Paziente A, ", "memoria e vocabolario"})),
                        "Paziente A, memoria e vocabolario"));
    EXPECT_TRUE(hasText(pairPictureScene(pictureOf(cases[0])),
                        "Campione di controllo: n = 20; test X: media 50, DS 10; test Y: media 100, DS 15; "
                        "correlazione r = .6"));
}

TEST(PairPicture, EveryTextLiesWithinThePicture) {
    for (const PairInputs& inputs : cases) {
        for (const SceneText& t : textsOf(pairPictureScene(pictureOf(inputs)))) {
            EXPECT_GE(t.box.left, 0) << t.text;
            EXPECT_LE(t.box.right(), pictureWidth) << t.text;
            EXPECT_GE(t.box.top, 0) << t.text;
            EXPECT_LE(t.box.bottom(), pictureHeight) << t.text;
        }
    }
}

}  // namespace
