#pragma once
// CSV records one at a time, as libcsv splits them: quoted fields, doubled
// quotes, fields that span lines, CR LF line ends. A record the parser cannot
// split is returned with its error instead of stopping the reading, so that
// one bad line costs one row.

#include <cstdint>
#include <deque>
#include <istream>
#include <string>
#include <utility>
#include <vector>

struct CsvRecord {
    std::vector<std::string> fields;
    std::int64_t line = 0;  // where the record starts, from 1
    std::string error;      // why it could not be split; fields empty then
};

class CsvRecordReader {
public:
    // prefix, then in, read as bytes (prefix holds what was read ahead to
    // find the dialect); a UTF-8 byte-order mark at the start is skipped.
    CsvRecordReader(std::istream& in, char delimiter, std::string prefix = {});

    // The next record; false at the end of the input. Blank lines are skipped.
    bool Next(CsvRecord& record);
    // True when the input began with a byte-order mark; whether the lines
    // seen so far ended with CR LF.
    bool HadByteOrderMark() const { return byteOrderMark_; }
    bool CrLf() const { return crlf_; }
    // True when the input holds a NUL byte: it is not text.
    bool SawNul() const { return sawNul_; }
    std::int64_t Line() const { return line_; }

private:
    bool ReadLine(std::string& line);
    bool NextLine(std::string& line, std::int64_t& number);

    std::istream& in_;
    char delimiter_;
    std::string prefix_;
    std::size_t prefixPosition_ = 0;
    std::int64_t line_ = 0;
    bool first_ = true;
    bool byteOrderMark_ = false;
    bool crlf_ = false;
    bool sawNul_ = false;
    std::deque<std::pair<std::string, std::int64_t>> pending_;  // lines read ahead, with their numbers
};

// One field as it goes into a record: quoted, with its quotes doubled, when
// it holds the delimiter, a quote or a line break.
std::string CsvField(const std::string& text, char delimiter);

// The first lines of a CSV text: the field delimiter that splits them into
// the same number of fields, more than one (comma, semicolon or tab, in that
// order of preference); a comma when none does.
char DetectDelimiter(const std::string& sample);
