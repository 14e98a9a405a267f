#pragma once
// CSV records one at a time, as spreadsheets write them: quoted fields with
// doubled quotes, separators and line breaks inside, line ends LF, CR LF or
// CR alone. Where a record ends is found by following the quotes; its
// fields are then split by libcsv in strict mode. A record that cannot be
// split keeps its bytes and the reason, so that one bad record costs one
// row and loses nothing.

#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <vector>

// A field longer than this is dropped from its row (which keeps its other
// fields and says so): a cell of a spreadsheet holds far less, and memory
// stays bounded.
inline constexpr std::size_t maxFieldBytes = std::size_t{64} << 20;
// A record of many fields is bounded too: fields past this are dropped.
inline constexpr std::size_t maxRecordBytes = 4 * maxFieldBytes;

// What a field held in a workbook (a CSV file's are all text).
enum class FieldKind : char { Text, Number, Date, Boolean, Error, FormulaWithoutValue };

struct CsvRecord {
    std::vector<std::string> fields;  // unquoted, byte for byte
    std::string raw;         // the record as in the file, without its line end; kept only when it could not be split
    std::int64_t row = 0;    // the spreadsheet's row: the first record is row 1
    std::int64_t lines = 1;  // the file's lines it took (line breaks inside quotes)
    std::size_t bytes = 0;   // its size in the file
    std::string error;       // why it could not be split; fields empty then
    // A quote opened and never closed: the record was ended at the end of
    // the line where it opened, rather than take the rest of the file.
    bool unclosedQuote = false;
    // The lines such a quote would have joined into one cell (at least that
    // many when it ran past the field's limit).
    std::int64_t swallowedLines = 0;
    bool swallowedAtLeast = false;
    std::vector<std::size_t> droppedFields;  // fields past maxFieldBytes or maxRecordBytes, left empty
    std::vector<FieldKind> kinds;            // per field, for a workbook's rows; empty: all text

    // True for a blank line or a row of empty or blank fields (";;;;", "  ;  ").
    bool blank() const;
    FieldKind kind(std::size_t field) const { return field < kinds.size() ? kinds[field] : FieldKind::Text; }
};

class CsvRecordReader {
public:
    // prefix, then in, read as bytes (prefix holds what was read ahead to
    // find the dialect); a UTF-8 byte-order mark at the start is skipped.
    CsvRecordReader(std::istream& in, char delimiter, std::string prefix = {});

    // The next record; false at the end of the input.
    bool next(CsvRecord& record);

    bool hadByteOrderMark() const { return byteOrderMark_; }
    // The first record's line end ("\r\n", "\n" or "\r"); "\n" until one is seen.
    const std::string& lineEnd() const { return lineEnd_.empty() ? defaultLineEnd : lineEnd_; }
    // True once a NUL byte was read: the input is not text.
    bool sawNul() const { return sawNul_; }
    // True when the stream failed while being read (not at its end).
    bool failed() const { return in_.bad(); }
    std::int64_t rowNumber() const { return row_; }
    // Bytes taken from the stream so far, what was read ahead included.
    std::uint64_t bytesRead() const { return bytesRead_; }

private:
    int get();
    int peek();
    bool fill();

    static inline const std::string defaultLineEnd = "\n";
    std::istream& in_;
    char delimiter_;
    std::string buffer_;
    std::size_t position_ = 0;
    std::uint64_t bytesRead_ = 0;
    std::int64_t row_ = 0;
    bool first_ = true;
    bool byteOrderMark_ = false;
    bool sawNul_ = false;
    std::string lineEnd_;
};

// One field as it goes into a record: quoted, with its quotes doubled, when
// it holds the delimiter, a quote or a line break.
std::string csvField(const std::string& text, char delimiter);

// Reads the start of in to find the dialect: at least minimum bytes, and on
// until the first record (the header) is whole, however long. complete is
// set when the sample holds the whole input.
std::string readSample(std::istream& in, std::size_t minimum, bool& complete);

// The field delimiter that reads the sample as a table: among semicolon, tab
// and comma, those that give the header more than one field; of these the
// one with the most records of the header's width (ties in that order). No
// delimiter when none splits the header.
std::optional<char> detectDelimiter(const std::string& sample, bool complete);

// The sample's records read with delimiter: at most limit of them, the last
// one left out when the sample is cut within it.
std::vector<CsvRecord> sampleRecords(const std::string& sample, bool complete, char delimiter, std::size_t limit);

// True when bytes are valid UTF-8; a sequence cut at the very end counts as
// valid when cut is set (a sample may end inside a character).
bool isUtf8(const std::string& bytes, bool cut);
