// What the page asks of the core, as JavaScript sees it: the worksheet's
// captions, one case checked and reported, the results as the desktop saves
// them, a case series scored. Every check, number and line of text comes
// from the same sources as the desktop's and vardolen-batch's; the page's
// script only moves them between the controls and these functions.

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <array>
#include <cstdint>
#include <exception>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/CaseCore.h"
#include "batch/BatchRun.h"
#include "results/PictureScene.h"
#include "results/ResultPicture.h"
#include "text/TextFormat.h"
#include "wording/ErrorText.h"
#include "wording/InputProblemText.h"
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

val bytesOut(const std::string& bytes) {
    // A copy: the view into the module's memory would not outlive the call.
    return val::global("Uint8Array").new_(emscripten::typed_memory_view(bytes.size(), bytes.data())).call<val>("slice");
}

std::string bytesIn(const val& array) {
    const std::vector<std::uint8_t> bytes = emscripten::convertJSArrayToNumberVector<std::uint8_t>(array);
    return std::string(bytes.begin(), bytes.end());
}

// The report appended after earlier ones starts with their separator.
class ReportLines : public ReportSink {
public:
    explicit ReportLines(bool follows) : earlier_(follows ? 1 : 0) {}
    void appendLine(const std::string& line) override { lines.push_back(line); }
    std::size_t lineCount() const override { return earlier_ + lines.size(); }
    std::vector<std::string> lines;

private:
    std::size_t earlier_;
};

// The page's four texts as the worksheet's fields, and as a case read with
// either decimal mark.
std::vector<ReportField> caseFields(const std::vector<std::string>& texts) {
    std::vector<ReportField> fields;
    for (std::size_t k = 0; k < 4; ++k) fields.push_back({fieldCaptions[k], texts[k]});
    return fields;
}

CaseCheck checkedCase(const std::vector<std::string>& texts) {
    return checkCaseInputs({texts[0], texts[1], texts[2], texts[3]}, DecimalMark::Either);
}

val worksheetTexts() {
    val texts = val::object();
    texts.set("title", programTitle);
    texts.set("captions", array({fieldCaptions[0], fieldCaptions[1], fieldCaptions[2], fieldCaptions[3]}));
    texts.set("commentsCaption", commentsCaption);
    texts.set("commentMaxLength", commentMaxLength);
    return texts;
}

// The case of the four texts, read with either decimal mark: its report
// (after earlier ones when follows), or the field refused and why, or what
// stopped the analysis. Numbers use decimalSeparator.
val computeCase(const val& fieldTexts, const val& commentLines, const std::string& decimalSeparator, bool follows) {
    const std::vector<std::string> texts = strings(fieldTexts);
    val outcome = val::object();
    if (texts.size() != 4) {
        outcome.set("error", std::string("servono quattro valori"));
        return outcome;
    }
    setDecimalSeparator(decimalSeparator);
    const CaseCheck check = checkedCase(texts);
    if (check.problem) {
        const CaseInputProblem& problem = *check.problem;
        outcome.set("field", static_cast<int>(problem.field));
        outcome.set("message", worksheetProblemText(problem, fieldCaptions[problem.field]));
        outcome.set("reason", problemText(problem));
        return outcome;
    }
    try {
        const CaseResult result = scoreCase(*check.inputs);
        ReportContent content;
        content.title = programTitle;
        content.commentsCaption = commentsCaption;
        content.commentLines = strings(commentLines);
        content.fields = caseFields(texts);
        content.result = result.analysis.result;
        content.limits = result.analysis.limits;
        ReportLines lines(follows);
        writeReport(lines, content);
        outcome.set("lines", array(lines.lines));
        outcome.set("warnings", array(std::vector<std::string>(
                                    static_cast<std::size_t>(result.analysis.limits.exhaustedIntegrals),
                                    exhaustedIntegralText)));
    } catch (const std::exception& e) {
        outcome.set("error", errorText(e));
    }
    return outcome;
}

// The picture of the case of the four texts as SVG, for a case that
// computeCase reported (empty otherwise). Apart from the report, since its
// curve and axis take several times as long as the analysis in the page's
// 128-bit arithmetic: the report is shown first.
std::string casePicture(const val& fieldTexts, const val& commentLines, const std::string& decimalSeparator) {
    const std::vector<std::string> texts = strings(fieldTexts);
    if (texts.size() != 4) return {};
    setDecimalSeparator(decimalSeparator);
    const CaseCheck check = checkedCase(texts);
    if (!check.inputs) return {};
    try {
        const CaseResult result = scoreCase(*check.inputs);
        return pictureSvg(pictureScene(pictureCaseFor(*check.inputs, result, strings(commentLines), caseFields(texts))));
    } catch (const std::exception&) {
        return {};
    }
}

// The results' lines as the desktop saves them: Windows-1252, lines ended
// by CR LF but the last.
val savedResults(const val& lines) {
    std::string text;
    const std::vector<std::string> items = strings(lines);
    for (std::size_t k = 0; k < items.size(); ++k) text += (k ? "\r\n" : "") + items[k];
    return bytesOut(utf8ToWindows1252(text));
}

// A case series, a CSV file or a workbook, as vardolen-batch scores it (its
// --report-digits when reportDigits), or the share of it that one of shares workers scores (see
// BatchOptions): the output's bytes, the lengths of the pieces written (the
// header, then each row's line when shared), the counts; or why the file
// cannot be scored. progress hears the rows done and the input's bytes read.
// decimal is the page's choice of the numbers' decimal mark: "," or ".", or
// empty to find it in the file.
val scoreCaseSeries(const val& input, bool reportDigits, const std::string& decimal, unsigned shares, unsigned share,
                    const val& progress) {
    std::istringstream in(bytesIn(input));
    std::string output;
    std::vector<std::uint32_t> lengths;
    val outcome = val::object();
    BatchOptions options;
    options.threads = 1;
    options.reportDigits = reportDigits;
    if (decimal == "," || decimal == ".") options.decimal = decimal[0];
    options.shares = shares;
    options.share = share;
    try {
        const BatchSummary summary = scoreSeries(
            in,
            [&](const std::string& piece) {
                output += piece;
                lengths.push_back(static_cast<std::uint32_t>(piece.size()));
                return true;
            },
            options,
            [&](const BatchProgress& done) {
                if (progress.typeOf().as<std::string>() == "function") {
                    progress(static_cast<double>(done.rows), static_cast<double>(done.bytes));
                }
            });
        outcome.set("output", bytesOut(output));
        outcome.set("lengths", val::global("Uint32Array")
                                   .new_(emscripten::typed_memory_view(lengths.size(), lengths.data()))
                                   .call<val>("slice"));
        outcome.set("rows", static_cast<double>(summary.rows));
        outcome.set("failed", static_cast<double>(summary.failed));
        outcome.set("blank", static_cast<double>(summary.blank));
    } catch (const DecimalMarkQuestion& e) {
        outcome.set("error", decimalQuestionText(e, "la scelta \"Separatore decimale dei numeri\" qui sopra"));
        outcome.set("askDecimal", true);
    } catch (const BatchInputError& e) {
        outcome.set("error", std::string(e.what()));
    } catch (const std::exception& e) {
        outcome.set("error", errorText(e));
    }
    return outcome;
}

// What a run did, as vardolen-batch says it, the output named outputName.
std::string caseSeriesSummary(double rows, double failed, double blank, const std::string& outputName) {
    BatchSummary summary;
    summary.rows = static_cast<std::int64_t>(rows);
    summary.failed = static_cast<std::int64_t>(failed);
    summary.blank = static_cast<std::int64_t>(blank);
    return summaryText(summary, "in " + outputName);
}

}  // namespace

EMSCRIPTEN_BINDINGS(vardolen) {
    emscripten::function("worksheetTexts", &worksheetTexts);
    emscripten::function("computeCase", &computeCase);
    emscripten::function("casePicture", &casePicture);
    emscripten::function("savedResults", &savedResults);
    emscripten::function("scoreCaseSeries", &scoreCaseSeries);
    emscripten::function("caseSeriesSummary", &caseSeriesSummary);
}
