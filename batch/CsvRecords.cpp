#include "batch/CsvRecords.h"

#include <csv.h>

#include <algorithm>
#include <optional>
#include <sstream>
#include <string_view>
#include <utility>

#include "wording/BatchText.h"

namespace {

constexpr std::size_t chunkBytes = std::size_t{64} * 1024;

struct Collected {
    std::vector<std::string> fields;
    int records = 0;
};

void onField(void* data, std::size_t size, void* context) {
    static_cast<Collected*>(context)->fields.emplace_back(static_cast<const char*>(data), size);
}

void onRecord(int, void* context) { ++static_cast<Collected*>(context)->records; }

// Fields keep their spaces: a passed-through column is copied unchanged.
int noSpace(unsigned char) { return 0; }

// Splits one record's text (no line end outside quotes) as office suites
// read it: a quote inside an unquoted field is a character, and so is text
// after a closing quote. Returns the error text, empty when it split.
// largestField sizes libcsv's buffer, which otherwise grows 128 bytes at a
// time: one step as large as the largest field keeps a long field from
// costing a reallocation every 128 bytes.
std::string split(const std::string& text, char delimiter, std::size_t largestField, std::vector<std::string>& fields) {
    if (text.empty()) {
        fields.assign(1, std::string());  // a blank line: one empty field
        return {};
    }
    csv_parser parser;
    if (csv_init(&parser, 0) != 0) return csvOutOfMemoryText;
    csv_set_delim(&parser, static_cast<unsigned char>(delimiter));
    csv_set_space_func(&parser, noSpace);
    csv_set_blk_size(&parser, largestField + 1);
    Collected collected;
    std::string error;
    if (csv_parse(&parser, text.data(), text.size(), onField, onRecord, &collected) != text.size() ||
        csv_fini(&parser, onField, onRecord, &collected) != 0) {
        error = csv_strerror(csv_error(&parser));
    } else if (collected.records != 1) {
        error = csvManyRecordsText;
    }
    csv_free(&parser);
    if (error.empty()) fields = std::move(collected.fields);
    return error;
}

}  // namespace

bool CsvRecord::blank() const {
    return error.empty() && std::all_of(fields.begin(), fields.end(), [](const std::string& field) {
               return field.find_first_not_of(" \t") == std::string::npos;
           });
}

CsvRecordReader::CsvRecordReader(std::istream& in, char delimiter, std::string prefix)
    : in_(in), delimiter_(delimiter), buffer_(std::move(prefix)) {
    bytesRead_ = buffer_.size();
}

bool CsvRecordReader::fill() {
    if (position_ < buffer_.size()) return true;
    buffer_.resize(chunkBytes);
    in_.read(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
    buffer_.resize(static_cast<std::size_t>(in_.gcount()));
    position_ = 0;
    bytesRead_ += buffer_.size();
    return !buffer_.empty();
}

int CsvRecordReader::get() {
    if (!fill()) return -1;
    const unsigned char c = static_cast<unsigned char>(buffer_[position_++]);
    if (c == 0) sawNul_ = true;
    return c;
}

int CsvRecordReader::peek() {
    if (!fill()) return -1;
    return static_cast<unsigned char>(buffer_[position_]);
}

bool CsvRecordReader::next(CsvRecord& record) {
    if (first_) {
        first_ = false;
        constexpr std::string_view mark = "\xEF\xBB\xBF";
        std::size_t matched = 0;
        while (matched < mark.size() && peek() == static_cast<unsigned char>(mark[matched])) {
            ++position_;
            ++matched;
        }
        byteOrderMark_ = matched == mark.size();
        // A partial mark is text of the first field after all.
        if (!byteOrderMark_) position_ -= matched;
    }
    record = CsvRecord{};
    // Where the record ends, following the quotes: a quote opens a quoted
    // field only at the field's start; inside one, a doubled quote is a
    // quote and anything else, line breaks included, is text.
    enum class State { FieldStart, Unquoted, Quoted, QuoteInQuoted } state = State::FieldStart;
    std::string& raw = record.raw;
    std::size_t fieldStart = 0;  // where the field begins in raw
    std::size_t fieldIndex = 0;
    std::size_t fieldBytes = 0;
    std::size_t largestField = 0;
    bool dropping = false;  // the field is past its limit: its bytes are not kept
    // The first line break inside the field's quotes: where a quote that is
    // never closed ends its record, instead of taking in the rest of the file.
    constexpr std::size_t noBreak = std::string::npos;
    std::size_t breakInQuotes = noBreak;
    bool any = false;
    bool cut = false;
    std::string lineEnd;
    int c;
    for (; (c = get()) >= 0;) {
        any = true;
        ++record.bytes;
        const bool lineBreak = c == '\n' || c == '\r';
        if (lineBreak && state != State::Quoted) {
            lineEnd = static_cast<char>(c);
            if (c == '\r' && peek() == '\n') {
                ++position_;
                ++record.bytes;
                lineEnd += '\n';
            }
            break;
        }
        if (lineBreak) {
            if (c == '\n' || peek() != '\n') ++record.lines;
            if (breakInQuotes == noBreak && !dropping) breakInQuotes = raw.size();
        }
        if (c == static_cast<unsigned char>(delimiter_) && state != State::Quoted) {
            state = State::FieldStart;
            largestField = std::max(largestField, fieldBytes);
            fieldBytes = 0;
            ++fieldIndex;
            dropping = false;
            breakInQuotes = noBreak;
            raw += static_cast<char>(c);
            fieldStart = raw.size();
            continue;
        }
        if (c == '"') {
            state = state == State::FieldStart      ? State::Quoted
                    : state == State::Quoted        ? State::QuoteInQuoted
                    : state == State::QuoteInQuoted ? State::Quoted
                                                    : State::Unquoted;
        } else if (state != State::Quoted) {
            state = State::Unquoted;
        }
        if (dropping) continue;
        if (++fieldBytes > maxFieldBytes || raw.size() >= maxRecordBytes) {
            if (state == State::Quoted && breakInQuotes != noBreak) {
                cut = true;
                break;
            }
            raw.resize(fieldStart);
            dropping = true;
            record.droppedFields.push_back(fieldIndex);
            continue;
        }
        raw += static_cast<char>(c);
    }
    if (!any) return false;
    if (c < 0 && state == State::Quoted) {
        record.unclosedQuote = true;
        if (breakInQuotes != noBreak) cut = true;
    }
    if (cut) {
        // The record ends at the line break inside its open quote; what
        // follows it is read again as the next records.
        std::string rest = raw.substr(breakInQuotes);
        if (c >= 0) rest += static_cast<char>(c);
        raw.resize(breakInQuotes);
        const std::size_t breakLength = rest.rfind("\r\n", 0) == 0 ? 2 : 1;
        lineEnd = rest.substr(0, breakLength);
        rest.erase(0, breakLength);
        buffer_ = rest + buffer_.substr(position_);
        position_ = 0;
        record.unclosedQuote = true;
        // A line break that ends the file starts no line of its own.
        const bool endsWithBreak = c < 0 && !rest.empty() && (rest.back() == '\n' || rest.back() == '\r');
        record.swallowedLines = record.lines - 1 - (endsWithBreak ? 1 : 0);
        record.swallowedAtLeast = c >= 0;
        record.lines = 1;
        record.bytes = raw.size() + breakLength;
        fieldBytes = raw.size() - fieldStart;
    }
    largestField = std::max(largestField, fieldBytes);
    if (lineEnd_.empty()) lineEnd_ = lineEnd;
    record.row = ++row_;
    record.error = split(record.raw, delimiter_, largestField, record.fields);
    if (record.error.empty()) {
        std::string().swap(record.raw);
    } else {
        record.fields.clear();
    }
    return true;
}

std::string csvField(const std::string& text, char delimiter) {
    if (text.find_first_of(std::string{delimiter, '"', '\r', '\n'}) == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

std::string readSample(std::istream& in, std::size_t minimum, bool& complete) {
    std::string sample;
    bool quoted = false;
    bool headerWhole = false;
    std::size_t scanned = 0;
    complete = false;
    while (!complete && (sample.size() < minimum || !headerWhole)) {
        const std::size_t before = sample.size();
        sample.resize(before + chunkBytes);
        in.read(sample.data() + before, static_cast<std::streamsize>(chunkBytes));
        sample.resize(before + static_cast<std::size_t>(in.gcount()));
        complete = sample.size() < before + chunkBytes;
        // The header is whole at its first line break outside quotes; past
        // the field limit it is one bad record anyway.
        for (; scanned < sample.size() && !headerWhole; ++scanned) {
            const char c = sample[scanned];
            if (c == '"') quoted = !quoted;
            if ((c == '\n' || c == '\r') && !quoted) headerWhole = true;
        }
        if (scanned > maxFieldBytes) headerWhole = true;
    }
    return sample;
}

std::vector<CsvRecord> sampleRecords(const std::string& sample, bool complete, char delimiter, std::size_t limit) {
    std::istringstream in(sample);
    CsvRecordReader reader(in, delimiter);
    std::vector<CsvRecord> records;
    CsvRecord record;
    bool more = true;
    while (records.size() < limit && (more = reader.next(record))) records.push_back(std::move(record));
    if (more) more = reader.next(record);
    // The sample may end within its last record; the header is whole.
    if (!complete && !more && records.size() > 1) records.pop_back();
    return records;
}

std::optional<char> detectDelimiter(const std::string& sample, bool complete) {
    std::optional<char> best;
    std::size_t bestCount = 0;
    for (char candidate : {';', '\t', ','}) {
        const auto records = sampleRecords(sample, complete, candidate, 200);
        if (records.empty() || !records[0].error.empty() || records[0].fields.size() < 2) continue;
        const std::size_t width = records[0].fields.size();
        const auto count =
            static_cast<std::size_t>(std::count_if(records.begin() + 1, records.end(), [&](const CsvRecord& record) {
                return record.error.empty() && record.fields.size() == width;
            }));
        if (!best || count > bestCount) {
            best = candidate;
            bestCount = count;
        }
    }
    return best;
}

bool isUtf8(const std::string& bytes, bool cut) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        std::size_t length = 0;
        unsigned minimum = 0;
        unsigned code = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            length = 2, minimum = 0x80, code = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            length = 3, minimum = 0x800, code = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            length = 4, minimum = 0x10000, code = c & 0x07;
        } else {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            if (i + k >= bytes.size()) return cut;
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            code = (code << 6) | (next & 0x3F);
        }
        if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += length;
    }
    return true;
}
