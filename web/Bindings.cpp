// What the page asks of the core, as JavaScript sees it: the worksheet's
// captions, one case through the worksheet's own compute, the results as the
// desktop saves them, a case series scored. Every check, number and line of text comes
// from the same sources as the desktop's and vardolen-batch's; the page's
// script only moves them between the controls and these functions.

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <exception>
#include <istream>
#include <optional>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

#include "analysis/CaseCore.h"
#include "batch/BatchRun.h"
#include "results/PictureScene.h"
#include "text/TextFormat.h"
#include "wording/ErrorText.h"
#include "wording/InputProblemText.h"
#include "worksheet/ComputeCommand.h"
#include "worksheet/Configuration.h"
#include "web/JsValues.h"

using emscripten::val;

namespace {

using js::array;
using js::bytesOut;
using js::strings;

// A file the page's worker reads in slices, as a seekable stream: read(at,
// length) gives the bytes from at (a Uint8Array, shorter at the end), so
// the file is never held whole here (a workbook, which the reader needs
// whole, excepted).
class SlicedFile : public std::streambuf {
public:
    SlicedFile(val read, double size) : read_(std::move(read)), size_(static_cast<std::uint64_t>(size)) {}

protected:
    int_type underflow() override {
        if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
        if (next_ >= size_) return traits_type::eof();
        const std::uint64_t wanted = std::min<std::uint64_t>(sliceBytes, size_ - next_);
        const val slice = read_(static_cast<double>(next_), static_cast<double>(wanted));
        const std::size_t length = std::min<std::size_t>(slice["length"].as<std::size_t>(), wanted);
        if (length == 0) return traits_type::eof();
        buffer_.resize(length);
        // One copy, from the slice into the module's memory.
        val(emscripten::typed_memory_view(length, reinterpret_cast<std::uint8_t*>(buffer_.data())))
            .call<void>("set", slice.call<val>("subarray", 0, static_cast<double>(length)));
        setg(buffer_.data(), buffer_.data(), buffer_.data() + length);
        next_ += length;
        return traits_type::to_int_type(*gptr());
    }

    pos_type seekoff(off_type offset, std::ios_base::seekdir from, std::ios_base::openmode) override {
        const auto here = static_cast<off_type>(next_) - static_cast<off_type>(egptr() - gptr());
        const off_type base = from == std::ios_base::beg   ? 0
                              : from == std::ios_base::cur ? here
                                                           : static_cast<off_type>(size_);
        return seekpos(pos_type(base + offset), std::ios_base::in);
    }

    pos_type seekpos(pos_type position, std::ios_base::openmode) override {
        const auto at = static_cast<off_type>(position);
        if (at < 0 || static_cast<std::uint64_t>(at) > size_) return pos_type(off_type(-1));
        next_ = static_cast<std::uint64_t>(at);
        setg(nullptr, nullptr, nullptr);
        return position;
    }

private:
    static constexpr std::uint64_t sliceBytes = 1 << 20;
    val read_;
    std::uint64_t size_;
    std::uint64_t next_ = 0;  // the file's offset just past the buffer
    std::vector<char> buffer_;
};

val worksheetTexts() {
    val texts = val::object();
    texts.set("title", programTitle);
    texts.set("captions", array({fieldCaptions[0], fieldCaptions[1], fieldCaptions[2], fieldCaptions[3]}));
    texts.set("commentsCaption", commentsCaption);
    texts.set("commentMaxLength", commentMaxLength);
    return texts;
}

// The case of the four texts, read with either decimal mark, through the
// worksheet's compute: its report (after earlier ones when follows), the
// warnings and its picture to draw (a CasePicture); or the field refused and
// why; or what stopped the analysis. Numbers use decimalSeparator. The page
// keeps the control sample itself.
val computeCase(const val& fieldTexts, const val& commentLines, const std::string& decimalSeparator, bool follows) {
    const std::vector<std::string> texts = strings(fieldTexts);
    val outcome = val::object();
    if (texts.size() != 4) {
        outcome.set("error", std::string("servono quattro valori"));
        return outcome;
    }
    WorksheetValues values;
    for (std::size_t k = 0; k < 4; ++k) values.fields[k] = texts[k];
    for (std::size_t k = 0; k < 8; ++k) values.labels[k] = fieldCaptions[k];
    values.commentsCaption = commentsCaption;
    values.commentLines = strings(commentLines);
    return js::computed(values, singleCaseConfiguration(), decimalSeparator, follows);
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
// --report-digits when reportDigits), or the share of it that one of shares
// workers scores (see BatchOptions). The file is read through file.read(at,
// length) (see SlicedFile), file.size bytes long. The output goes to emit
// as it is made, a block of rows at a time: emit(bytes, lengths, rows,
// bytesRead) with the pieces written (the header first, alone; then each
// row's line when shared, or the block's lines at once), the rows passed so
// far and the input's bytes read, so that neither the input nor the output
// is ever held whole. Returns the counts, or why the file cannot be scored
// (the output emitted until then is then no output at all). decimal is the
// page's choice of the numbers' decimal mark: "," or ".", or empty to find
// it in the file.
val scoreCaseSeries(const val& file, bool reportDigits, const std::string& decimal, unsigned shares, unsigned share,
                    const val& emit) {
    SlicedFile bytes(file["read"], file["size"].as<double>());
    std::istream in(&bytes);
    std::string pending;
    std::vector<std::uint32_t> lengths;
    const auto flush = [&](double rows, double bytesRead) {
        emit(bytesOut(pending),
             val::global("Uint32Array")
                 .new_(emscripten::typed_memory_view(lengths.size(), lengths.data()))
                 .call<val>("slice"),
             rows, bytesRead);
        pending.clear();
        lengths.clear();
    };
    bool headerSent = false;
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
                pending += piece;
                lengths.push_back(static_cast<std::uint32_t>(piece.size()));
                if (!headerSent) {
                    headerSent = true;
                    flush(0, 0);
                }
                return true;
            },
            options,
            [&](const BatchProgress& done) { flush(static_cast<double>(done.rows), static_cast<double>(done.bytes)); });
        outcome.set("rows", static_cast<double>(summary.rows));
        outcome.set("failed", static_cast<double>(summary.failed));
        outcome.set("blank", static_cast<double>(summary.blank));
    } catch (const DecimalMarkQuestion& e) {
        outcome.set("error", decimalQuestionText(e, "la scelta \"Separatore decimale dei numeri\" qui sopra"));
        outcome.set("askDecimal", true);
    } catch (const BatchInputError& e) {
        outcome.set("error", std::string(e.what()));
    } catch (const std::exception& e) {
        // A file's numbers have a point, as vardolen-batch writes them.
        outcome.set("error", errorText(e, "."));
    }
    return outcome;
}

// How far a run is: the rows done, the share of the input read and, once
// known (secondsLeft not negative), about how long it has still to go.
std::string caseSeriesProgress(double rows, double fraction, double secondsLeft) {
    const auto percent = static_cast<long long>(std::floor(std::clamp(fraction, 0.0, 1.0) * 100));
    std::string text = std::to_string(static_cast<long long>(rows)) + (rows == 1 ? " riga" : " righe") +
                       " calcolate (" + std::to_string(percent) + "%)";
    if (secondsLeft >= 0 && std::isfinite(secondsLeft)) {
        const auto seconds = static_cast<long long>(std::ceil(secondsLeft));
        text += seconds < 60     ? ", circa " + std::to_string(std::max(1LL, seconds)) + " s alla fine"
                : seconds < 5400 ? ", circa " + std::to_string((seconds + 30) / 60) + " min alla fine"
                                 : ", circa " + std::to_string((seconds + 1800) / 3600) + " h alla fine";
    }
    return text;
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
    emscripten::class_<CasePicture>("CasePicture").function("svg", &CasePicture::svg);
    emscripten::function("computeCase", &computeCase);
    emscripten::function("savedResults", &savedResults);
    emscripten::function("scoreCaseSeries", &scoreCaseSeries);
    emscripten::function("caseSeriesSummary", &caseSeriesSummary);
    emscripten::function("caseSeriesProgress", &caseSeriesProgress);
}
