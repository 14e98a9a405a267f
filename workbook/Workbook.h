#pragma once
// Spreadsheet workbooks (.xlsx and .ods) read as their cells store them,
// not as they are shown: a mean of 12.48 shown as "12,5" reads 12.48, a
// reaction time of 1100 shown as "1.100" reads 1100. The zip container is
// read from memory by minizip, each XML part streamed through expat as it
// is inflated; no part is held whole in memory. No user text: errors carry
// a kind, and a technical detail in English, for the front ends to word.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// One cell as the workbook stores it, not as it is shown.
struct SheetCell {
    enum class Kind {
        Empty,   // nothing, or the covered part of a merged range
        Text,    // a text cell (shared, inline or formula string): text holds it in UTF-8
        Number,  // a number cell (also percentage/currency): number holds the stored double, never rounded as shown
        Date,  // a number or date value formatted as a date or time: text holds an ISO form for copying (2024-03-01 or 2024-03-01T10:30:00)
        Boolean,              // text holds "VERO" or "FALSO"; number 1 or 0
        Error,                // an error value (#DIV/0!): text holds it
        FormulaWithoutValue,  // a formula with no cached value: text holds the formula
    };
    Kind kind = Kind::Empty;
    std::string
        text;  // for Number: the shortest text that reads back as the same double, with a point ("12.48", "1100", "1e-07")
    double number = 0;
    // For Date: number is the count of days since 1899-12-30 with the time
    // of day as its fraction (what both formats store from March 1900 on),
    // text "2024-03-01" for a whole day, else "2024-03-01T10:30:00" (with
    // ".250" when there are milliseconds). A cell formatted as a time alone
    // holds a duration: number in days, text "10:30:00", "36:00:00".
    // For FormulaWithoutValue: text is "=" and the formula as the file
    // writes it ("=SUM(A1:A2)", "=SUM([.A1:.A2])").

    bool operator==(const SheetCell&) const = default;
};

struct Sheet {
    std::string name;
    // rows[i] is the sheet's row i + 1; each row as long as its last non-empty cell; trailing empty rows dropped
    std::vector<std::vector<SheetCell>> rows;
};

enum class WorkbookFormat { Xlsx, Ods };

// What went wrong, as a kind the front end words in Italian (no user text in the library).
class WorkbookError : public std::runtime_error {
public:
    enum class Kind {
        NotAWorkbook,  // not a zip, or a zip without the workbook's parts
        Damaged,       // a part is missing, unreadable or not well-formed XML (detail: which, technical English)
        NoSuchSheet,   // the sheet asked for does not exist (sheet: the name asked; sheets: those there are)
        TooLarge,      // beyond the reader's limits (a part over its uncompressed-size limit, too many cells)
        Encrypted,     // password-protected
    };
    WorkbookError(Kind kind, const std::string& detail, std::string sheet = {}, std::vector<std::string> sheets = {});
    Kind kind() const;
    const std::string& sheet() const;
    const std::vector<std::string>& sheets() const;
    // what(): technical English

private:
    Kind kind_;
    std::string sheet_;
    std::vector<std::string> sheets_;
};

// The format the bytes' start shows (zip magic, then the parts), or nothing when they are not a workbook.
// A password-protected .xlsx (an OLE file holding an encrypted package)
// shows Xlsx: readSheet then raises Encrypted. An older binary .xls, also
// an OLE file, shows nothing.
std::optional<WorkbookFormat> workbookFormat(const std::string& bytes);

// The names of the workbook's sheets, in order.
std::vector<std::string> sheetNames(const std::string& bytes);

// One sheet of the workbook held in bytes: the first one, or the one named (exact match first, then case-insensitive). Raises WorkbookError.
Sheet readSheet(const std::string& bytes, const std::optional<std::string>& name = std::nullopt);

// The reader's limits: past any of them it raises TooLarge.

// One part inflated: a zip bomb unpacks a few kilobytes into gigabytes; a
// real sheet of a million rows is a few hundred megabytes.
inline constexpr std::uint64_t maxPartBytes = std::uint64_t{1} << 30;
// Cells kept for one sheet, the empty ones before a later cell included,
// and a row counting as one: about 50 bytes each on the desktop, so half a
// gigabyte at most, which the page's WebAssembly memory (2 GiB) also holds.
// A case series of a million rows of ten columns fits.
inline constexpr std::uint64_t maxCells = 10'000'000;
// The text of one sheet's cells together (one long text repeated over a
// million cells would otherwise fill the memory).
inline constexpr std::uint64_t maxSheetTextBytes = std::uint64_t{512} << 20;
// One cell's text or formula: Excel holds 32 767 characters at most (up to
// 3 bytes each in UTF-8); a megabyte leaves room for other programs.
inline constexpr std::size_t maxCellTextBytes = std::size_t{1} << 20;
// A sheet's name: Excel's have 31 characters at most.
inline constexpr std::size_t maxSheetNameBytes = 1024;
// LibreOffice's own limit on the sheets of a workbook.
inline constexpr std::size_t maxSheets = 10'000;
// Entries of an .xlsx's shared-string table, and of its cell formats
// (Excel's limit is 64 000 formats); the table is held while the sheet is read.
inline constexpr std::size_t maxSharedStrings = 10'000'000;
inline constexpr std::size_t maxCellFormats = std::size_t{1} << 20;
// Merged ranges of one sheet: each is applied to the cells kept.
inline constexpr std::size_t maxMergedRanges = std::size_t{1} << 20;
