#include "batch/CsvRecords.h"

#include <csv.h>

#include <algorithm>
#include <sstream>
#include <utility>

namespace {

constexpr std::size_t chunkBytes = 64 * 1024;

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

// Splits one record's text (no line end outside quotes). Returns the error
// text, empty when it split.
std::string split(const std::string& text, char delimiter, std::vector<std::string>& fields) {
    if (text.empty()) {
        fields.assign(1, std::string());  // a blank line: one empty field
        return {};
    }
    csv_parser parser;
    if (csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI) != 0) return "memoria insufficiente";
    csv_set_delim(&parser, static_cast<unsigned char>(delimiter));
    csv_set_space_func(&parser, noSpace);
    // libcsv grows its field buffer by this much at a time (128 bytes
    // unless told): one step as large as the record keeps a long field
    // from costing a reallocation every 128 bytes.
    csv_set_blk_size(&parser, text.size() + 1);
    Collected collected;
    std::string error;
    if (csv_parse(&parser, text.data(), text.size(), onField, onRecord, &collected) != text.size() ||
        csv_fini(&parser, onField, onRecord, &collected) != 0) {
        error = csv_error(&parser) == CSV_EPARSE ? "virgolette non valide" : csv_strerror(csv_error(&parser));
    } else if (collected.records != 1) {
        error = "più di un record sulla riga";
    }
    csv_free(&parser);
    if (error.empty()) fields = std::move(collected.fields);
    return error;
}

}  // namespace

bool CsvRecord::blank() const {
    return error.empty() && !oversized &&
           std::all_of(fields.begin(), fields.end(), [](const std::string& field) { return field.empty(); });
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
        static const std::string mark = "\xEF\xBB\xBF";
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
    std::size_t fieldBytes = 0;
    bool any = false;
    std::string lineEnd;
    for (int c; (c = get()) >= 0;) {
        any = true;
        const bool lineBreak = c == '\n' || c == '\r';
        if (lineBreak && state != State::Quoted) {
            lineEnd = static_cast<char>(c);
            if (c == '\r' && peek() == '\n') {
                ++position_;
                lineEnd += '\n';
            }
            break;
        }
        bool separator = false;
        if (c == static_cast<unsigned char>(delimiter_) && state != State::Quoted) {
            state = State::FieldStart;
            fieldBytes = 0;
            separator = true;
        } else if (c == '"') {
            state = state == State::FieldStart  ? State::Quoted
                    : state == State::Quoted    ? State::QuoteInQuoted
                    : state == State::QuoteInQuoted ? State::Quoted
                                                    : State::Unquoted;
        } else if (state != State::Quoted) {
            state = State::Unquoted;
        }
        if (record.oversized) continue;
        if ((!separator && ++fieldBytes > maxFieldBytes) || record.raw.size() >= maxRecordBytes) {
            record.oversized = true;
            std::string().swap(record.raw);
            continue;
        }
        record.raw += static_cast<char>(c);
    }
    if (!any) return false;
    if (lineEnd_.empty()) lineEnd_ = lineEnd;
    record.row = ++row_;
    if (record.oversized) {
        record.error = "un campo supera 64 MiB, o la riga 256 MiB";
    } else {
        record.error = split(record.raw, delimiter_, record.fields);
        if (!record.error.empty()) record.fields.clear();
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
        const auto count = static_cast<std::size_t>(std::count_if(
            records.begin() + 1, records.end(),
            [&](const CsvRecord& record) { return record.error.empty() && record.fields.size() == width; }));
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
