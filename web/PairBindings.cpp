// What the page's second form asks of the core, as JavaScript sees it: the
// comparison of two tests (one control sample that took both, the
// patient's two scores) checked, reported and drawn by the same code as the
// desktop's worksheet and vardolen-batch's pair files. The page's script
// only moves texts between the form and these functions.

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <array>
#include <cstddef>
#include <exception>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "analysis/PairCore.h"
#include "results/PairPicture.h"
#include "results/PictureScene.h"
#include "wording/ErrorText.h"
#include "wording/InputProblemText.h"
#include "wording/PairReport.h"
#include "wording/Report.h"
#include "worksheet/Configuration.h"

using emscripten::val;

namespace {

std::vector<std::string> strings(const val& array) {
    std::vector<std::string> out;
    const auto length = array["length"].as<unsigned>();
    for (unsigned k = 0; k < length; ++k) out.push_back(array[k].as<std::string>());
    return out;
}

val array(const std::vector<std::string>& items) {
    val out = val::array();
    for (const std::string& item : items) out.call<void>("push", item);
    return out;
}

// The report appended after earlier ones (of either analysis) starts with
// their separator.
class PairReportLines : public ReportSink {
public:
    explicit PairReportLines(bool follows) : earlier_(follows ? 1 : 0) {}
    void appendLine(const std::string& line) override { lines.push_back(line); }
    std::size_t lineCount() const override { return earlier_ + lines.size(); }
    std::vector<std::string> lines;

private:
    std::size_t earlier_;
};

// The form's texts and check boxes as the comparison's core takes them.
struct PairForm {
    std::array<std::string, pairFieldCount> texts;
    bool highX = false, highY = false;
    std::vector<std::string> comment;

    // (caption, text as typed) in the worksheet's order, as the report and
    // the picture name them.
    std::vector<ReportField> fields() const {
        std::vector<ReportField> out;
        for (std::size_t k = 0; k < pairFieldCount; ++k) out.push_back({pairFieldCaptions[k], texts[k]});
        return out;
    }
};

std::optional<PairForm> formOf(const val& fieldTexts, bool highX, bool highY, const val& commentLines) {
    const std::vector<std::string> texts = strings(fieldTexts);
    if (texts.size() != pairFieldCount) return std::nullopt;
    PairForm form;
    for (std::size_t k = 0; k < pairFieldCount; ++k) form.texts[k] = texts[k];
    form.highX = highX;
    form.highY = highY;
    form.comment = strings(commentLines);
    return form;
}

// Typed by hand, a number may have either decimal mark; one that reads as
// two numbers (1.100) is asked about.
PairCheck checked(const PairForm& form) {
    return checkPairInputs(form.texts, DecimalMark::Either, form.highX, form.highY);
}

bool sameInputs(const PairInputs& a, const PairInputs& b) {
    return a.n == b.n && a.meanX == b.meanX && a.sdX == b.sdX && a.meanY == b.meanY && a.sdY == b.sdY && a.r == b.r &&
           a.scoreX == b.scoreX && a.scoreY == b.scoreY && a.highIsDeficitX == b.highIsDeficitX &&
           a.highIsDeficitY == b.highIsDeficitY;
}

// The pair last scored: the picture that follows its report takes its
// result instead of scoring the pair again.
std::optional<std::pair<PairInputs, PairResult>> lastPair;

PairResult scored(const PairInputs& inputs) {
    if (lastPair && sameInputs(lastPair->first, inputs)) return lastPair->second;
    lastPair.reset();
    PairResult result = scorePair(inputs);
    lastPair.emplace(inputs, result);
    return result;
}

val pairWorksheetTexts() {
    val texts = val::object();
    texts.set("title", std::string(pairTitle));
    std::vector<std::string> captions(std::begin(pairFieldCaptions), std::end(pairFieldCaptions));
    texts.set("captions", array(captions));
    texts.set("commentsCaption", std::string(commentsCaption));
    texts.set("commentMaxLength", commentMaxLength);
    return texts;
}

// The comparison of the eight texts (the control sample's size, each test's
// mean and SD, their correlation, the two scores) with each test's deficit
// high or low: its report (after earlier ones when follows), or the first
// field refused and why, or what stopped the analysis. Numbers use
// decimalSeparator.
val computePair(const val& fieldTexts, bool highX, bool highY, const val& commentLines,
                const std::string& decimalSeparator, bool follows) {
    val outcome = val::object();
    const std::optional<PairForm> form = formOf(fieldTexts, highX, highY, commentLines);
    if (!form) {
        outcome.set("error", std::string("servono otto valori"));
        return outcome;
    }
    const PairCheck check = checked(*form);
    if (!check.problems.empty()) {
        const CaseInputProblem& problem = check.problems.front();
        outcome.set("field", static_cast<int>(problem.field));
        outcome.set("message", worksheetProblemText(problem, pairFieldCaptions[problem.field], decimalSeparator));
        outcome.set("reason", problemText(problem));
        return outcome;
    }
    try {
        const PairResult result = scored(*check.inputs);
        PairReportContent content;
        content.commentsCaption = commentsCaption;
        content.commentLines = form->comment;
        content.fields = form->fields();
        content.result = result;
        PairReportLines lines(follows);
        writePairReport(lines, content, decimalSeparator);
        outcome.set("lines", array(lines.lines));
        // As the desktop: one warning for each percentage whose integral
        // ran out of stages.
        std::vector<std::string> warnings;
        for (const CaseResult* analysis : {&result.x.result, &result.y.result, &result.unstandardised}) {
            for (std::int32_t k = 0; k < analysis->analysis.limits.exhaustedIntegrals; ++k) {
                warnings.emplace_back(exhaustedIntegralText);
            }
        }
        outcome.set("warnings", array(warnings));
    } catch (const std::exception& e) {
        outcome.set("error", errorText(e, decimalSeparator));
    }
    return outcome;
}

// The picture of the comparison as SVG, for a pair that computePair
// reported (empty otherwise), from the result computePair kept.
std::string pairPicture(const val& fieldTexts, bool highX, bool highY, const val& commentLines,
                        const std::string& decimalSeparator) {
    const std::optional<PairForm> form = formOf(fieldTexts, highX, highY, commentLines);
    if (!form) return {};
    const PairCheck check = checked(*form);
    if (!check.inputs) return {};
    try {
        const PairResult result = scored(*check.inputs);
        return pictureSvg(pairPictureScene(pairPictureCaseFor(result, form->comment, form->fields(),
                                                              decimalSeparator)));
    } catch (const std::exception&) {
        return {};
    }
}

}  // namespace

EMSCRIPTEN_BINDINGS(vardolen_pair) {
    emscripten::function("pairWorksheetTexts", &pairWorksheetTexts);
    emscripten::function("computePair", &computePair);
    emscripten::function("pairPicture", &pairPicture);
}
