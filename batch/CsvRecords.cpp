#include "batch/CsvRecords.h"

#include <csv.h>

#include <algorithm>
#include <utility>

namespace {

// A quoted field may hold line breaks; one that is still open after this
// many lines, or this many bytes, is taken as a quote left unclosed.
constexpr std::size_t kMaxLinesPerRecord = 1000;
constexpr std::size_t kMaxRecordBytes = 1 << 20;

struct Collected {
    std::vector<std::string> fields;
    int records = 0;
};

void OnField(void* data, std::size_t size, void* context) {
    static_cast<Collected*>(context)->fields.emplace_back(static_cast<const char*>(data), size);
}

void OnRecord(int, void* context) { ++static_cast<Collected*>(context)->records; }

// Fields keep their spaces: a passed-through column is copied unchanged.
int NoSpace(unsigned char) { return 0; }

// Splits one record's text. Returns the error text, empty when it split.
std::string Split(const std::string& text, char delimiter, std::vector<std::string>& fields) {
    csv_parser parser;
    if (csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI) != 0) return "memoria insufficiente";
    csv_set_delim(&parser, static_cast<unsigned char>(delimiter));
    csv_set_space_func(&parser, NoSpace);
    Collected collected;
    std::string error;
    if (csv_parse(&parser, text.data(), text.size(), OnField, OnRecord, &collected) != text.size() ||
        csv_fini(&parser, OnField, OnRecord, &collected) != 0) {
        error = csv_strerror(csv_error(&parser));
    } else if (collected.records != 1) {
        error = "più di un record sulla riga";
    }
    csv_free(&parser);
    if (error.empty()) fields = std::move(collected.fields);
    return error;
}

bool QuoteOpen(const std::string& text) { return std::count(text.begin(), text.end(), '"') % 2 == 1; }

}  // namespace

CsvRecordReader::CsvRecordReader(std::istream& in, char delimiter, std::string prefix)
    : in_(in), delimiter_(delimiter), prefix_(std::move(prefix)) {}

bool CsvRecordReader::ReadLine(std::string& line) {
    if (prefixPosition_ < prefix_.size()) {
        const std::size_t end = prefix_.find('\n', prefixPosition_);
        if (end != std::string::npos) {
            line.assign(prefix_, prefixPosition_, end - prefixPosition_);
            prefixPosition_ = end + 1;
        } else {
            // The line goes on past what was read ahead.
            line.assign(prefix_, prefixPosition_, std::string::npos);
            prefixPosition_ = prefix_.size();
            std::string rest;
            if (std::getline(in_, rest)) line += rest;
        }
    } else if (!std::getline(in_, line)) {
        return false;
    }
    ++line_;
    if (first_) {
        first_ = false;
        if (line.rfind("\xEF\xBB\xBF", 0) == 0) {
            line.erase(0, 3);
            byteOrderMark_ = true;
        }
    }
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
        crlf_ = true;
    }
    if (line.find('\0') != std::string::npos) sawNul_ = true;
    return true;
}

bool CsvRecordReader::NextLine(std::string& line, std::int64_t& number) {
    if (!pending_.empty()) {
        line = std::move(pending_.front().first);
        number = pending_.front().second;
        pending_.pop_front();
        return true;
    }
    if (!ReadLine(line)) return false;
    number = line_;
    return true;
}

bool CsvRecordReader::Next(CsvRecord& record) {
    std::string text;
    std::int64_t number = 0;
    do {
        if (!NextLine(text, number)) return false;
    } while (text.empty());
    record = CsvRecord{};
    record.line = number;
    // A quoted field may run on into the next lines. One whose quote does
    // not close within the limits is a quote left open: the record is its
    // first line alone, and the lines read ahead are read again as records.
    if (QuoteOpen(text)) {
        std::vector<std::pair<std::string, std::int64_t>> ahead;
        std::string joined = text;
        std::string more;
        std::int64_t moreNumber = 0;
        bool closed = false;
        while (!closed && ahead.size() < kMaxLinesPerRecord && joined.size() < kMaxRecordBytes &&
               NextLine(more, moreNumber)) {
            joined += '\n';
            joined += more;
            ahead.emplace_back(std::move(more), moreNumber);
            closed = !QuoteOpen(joined);
        }
        if (closed) {
            text = std::move(joined);
        } else {
            for (auto it = ahead.rbegin(); it != ahead.rend(); ++it) pending_.push_front(std::move(*it));
            record.error = "virgolette non chiuse";
            return true;
        }
    }
    record.error = Split(text, delimiter_, record.fields);
    if (!record.error.empty()) record.fields.clear();
    return true;
}

std::string CsvField(const std::string& text, char delimiter) {
    if (text.find_first_of(std::string{delimiter, '"', '\r', '\n'}) == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

char DetectDelimiter(const std::string& sample) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < sample.size() && lines.size() < 20) {
        std::size_t end = sample.find('\n', start);
        if (end == std::string::npos) end = sample.size();
        std::string line = sample.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) lines.push_back(line);
        start = end + 1;
    }
    // The last line of a sample may be cut short.
    if (lines.size() > 2 && start > sample.size()) lines.pop_back();
    for (char candidate : {',', ';', '\t'}) {
        std::size_t count = 0;
        bool consistent = !lines.empty();
        for (const std::string& line : lines) {
            std::vector<std::string> fields;
            if (!Split(line, candidate, fields).empty()) {
                consistent = false;
                break;
            }
            if (count == 0) count = fields.size();
            if (fields.size() != count) consistent = false;
        }
        if (consistent && count > 1) return candidate;
    }
    return ',';
}
