/*
 * Chooses how to read an input from its first bytes and returns it as a source of records.
 * openSeries takes a sample, then tries the workbook signatures, the UTF-16 marks and plain text
 * in that order. Workbooks and UTF-16 files are read whole into memory, while other text stays in
 * the caller's stream and is read as records are asked for. Utf16Series only converts its text and
 * leaves the rest to a CsvSeries over it. rewind must come before next and checkRead, because it
 * makes the reader they use.
 */
#include "batch/SeriesSource.h"

#include <iterator>
#include <sstream>
#include <string_view>

#include "batch/BatchRun.h"
#include "text/TextFormat.h"
#include "wording/BatchText.h"

namespace {

// What is read ahead to find the dialect.
constexpr std::size_t sampleBytes = std::size_t{64} * 1024;

constexpr std::string_view utf8Mark = "\xEF\xBB\xBF";

// Searching backwards from position 0 can match only at the start, so the rest of the text is not
// scanned.
bool startsWith(const std::string& text, std::string_view prefix) { return text.rfind(prefix, 0) == 0; }

std::string rest(std::istream& in) { return std::string(std::istreambuf_iterator<char>(in), {}); }

class CsvSeries : public SeriesSource {
public:
    CsvSeries(std::istream& in, std::string sample, bool complete, bool utf16)
        : in_(in), sample_(std::move(sample)), complete_(complete), utf16_(utf16) {
        // The length 7 counts the three bytes of the mark, the space, the tab and the two line-end
        // characters. An empty sample is refused here too.
        if (sample_.find_first_not_of(std::string("\xEF\xBB\xBF \t\r\n", 7)) == std::string::npos) {
            throw BatchInputError(noHeaderText);
        }
        byteOrderMark_ = utf16_ || startsWith(sample_, utf8Mark);
        // A byte-order mark settles the encoding; without one the sample alone decides, and later
        // bytes do not change the answer. A sample cut short may end in the middle of a character,
        // so isUtf8 is told when it is incomplete.
        windows1252_ = !byteOrderMark_ && !isUtf8(sample_, !complete_);
    }

    bool workbook() const override { return false; }
    bool windows1252() const override { return windows1252_; }
    const std::string& sample() const override { return sample_; }
    bool sampleComplete() const override { return complete_; }
    // The reader gets its delimiter when it is made, so a change counts from the next rewind.
    void setDelimiter(char delimiter) override { delimiter_ = delimiter; }
    // Works on the sample alone, so the stream does not move and no more records come back than
    // the sample holds.
    std::vector<SeriesRecord> firstRecords(std::size_t limit) override {
        return sampleRecords(sample_, complete_, delimiter_, limit);
    }
    // The first call does not seek, so an input that cannot be read twice, such as a pipe, can
    // still be read once.
    void rewind() override {
        if (!started_) {
            // The sample is the stream's start: the reader takes it first.
            started_ = true;
            reader_ = std::make_unique<CsvRecordReader>(in_, delimiter_, sample_);
            return;
        }
        // A pass that reached the end may leave the stream in a failed state, in which seekg would
        // do nothing.
        in_.clear();
        in_.seekg(0);
        if (!in_) throw BatchInputError(cannotRereadText);
        reader_ = std::make_unique<CsvRecordReader>(in_, delimiter_);
    }
    bool next(SeriesRecord& record) override { return reader_->next(record); }
    void checkRead() const override {
        if (reader_->sawNul()) {
            throw BatchInputError(notTextFromRowText(reader_->rowNumber()));
        }
        if (reader_->failed()) {
            throw BatchInputError(readingStoppedText(reader_->rowNumber()));
        }
    }
    // Before the first rewind there is no reader to ask, so the line end falls back to "\n", and
    // bytesRead to 0.
    std::string lineEnd() const override { return reader_ ? reader_->lineEnd() : "\n"; }
    bool byteOrderMark() const override { return byteOrderMark_; }
    std::uint64_t bytesRead() const override { return reader_ ? reader_->bytesRead() : 0; }

private:
    // Held by reference: the stream must outlive the series.
    std::istream& in_;
    std::string sample_;
    bool complete_;
    bool utf16_;
    bool byteOrderMark_ = false;
    bool windows1252_ = false;
    char delimiter_ = ',';
    bool started_ = false;
    std::unique_ptr<CsvRecordReader> reader_;
};

// A UTF-16 file as the UTF-8 text it holds, with a UTF-8 byte-order mark.
class Utf16Series : public SeriesSource {
public:
    // The sample is taken again from the converted text, since the one openSeries read held UTF-16
    // bytes.
    explicit Utf16Series(std::string utf8) : text_(std::move(utf8)) {
        bool complete = false;
        std::string sample = readSample(text_, sampleBytes, complete);
        csv_ = std::make_unique<CsvSeries>(text_, std::move(sample), complete, true);
    }
    bool workbook() const override { return false; }
    bool windows1252() const override { return false; }
    const std::string& sample() const override { return csv_->sample(); }
    bool sampleComplete() const override { return csv_->sampleComplete(); }
    void setDelimiter(char delimiter) override { csv_->setDelimiter(delimiter); }
    std::vector<SeriesRecord> firstRecords(std::size_t limit) override { return csv_->firstRecords(limit); }
    void rewind() override { csv_->rewind(); }
    bool next(SeriesRecord& record) override { return csv_->next(record); }
    void checkRead() const override { csv_->checkRead(); }
    std::string lineEnd() const override { return csv_->lineEnd(); }
    bool byteOrderMark() const override { return true; }
    std::uint64_t bytesRead() const override { return csv_->bytesRead(); }

private:
    // csv_ refers to this stream, so it is declared after it and destroyed before it.
    std::istringstream text_;
    std::unique_ptr<CsvSeries> csv_;
};

}  // namespace

std::unique_ptr<SeriesSource> openSeries(std::istream& in, const std::optional<std::string>& sheet) {
    bool complete = false;
    std::string sample = readSample(in, sampleBytes, complete);
    if (in.bad()) throw BatchInputError(cannotReadFileText);
    // A zip (.xlsx, .ods) or an encrypted workbook's container.
    if (startsWith(sample, std::string("PK\x03\x04", 4)) || startsWith(sample, "\xD0\xCF\x11\xE0")) {
        // The sample has already been taken from the stream, so it is put back in front of what
        // remains to make the whole file.
        std::string bytes = sample + rest(in);
        if (in.bad()) throw BatchInputError(cannotReadFileText);
        return openWorkbookSeries(bytes, sheet);
    }
    if (startsWith(sample, "\xFF\xFE") || startsWith(sample, "\xFE\xFF")) {
        // FE FF marks the high byte first, FF FE the low byte first; the two bytes are dropped
        // before converting.
        const bool bigEndian = sample[0] == '\xFE';
        const std::string bytes = sample.substr(2) + rest(in);
        if (in.bad()) throw BatchInputError(cannotReadFileText);
        return std::make_unique<Utf16Series>(utf16ToUtf8(bytes, bigEndian));
    }
    // This has to follow the UTF-16 branch, because UTF-16 text is full of zero bytes: "A" is 41
    // and 00.
    if (sample.find('\0') != std::string::npos) throw BatchInputError(notTextFileText);
    if (sheet) throw BatchInputError(sheetForTextFileText);
    return std::make_unique<CsvSeries>(in, std::move(sample), complete, false);
}
