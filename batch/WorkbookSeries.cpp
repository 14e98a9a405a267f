// A workbook's sheet as a series: its cells as stored, not as shown (a
// number cell is its number, whatever decimals it shows), each with its kind.

#include <utility>

#include "batch/BatchRun.h"
#include "batch/SeriesSource.h"
#include "wording/BatchText.h"
#include "workbook/Workbook.h"

namespace {

// An empty cell counts as text. The switch has no default, so a compiler can warn when a new kind
// is left out; the return after it serves only a value outside the list.
FieldKind fieldKind(SheetCell::Kind kind) {
    switch (kind) {
    case SheetCell::Kind::Empty:
    case SheetCell::Kind::Text: return FieldKind::Text;
    case SheetCell::Kind::Number: return FieldKind::Number;
    case SheetCell::Kind::Date: return FieldKind::Date;
    case SheetCell::Kind::Boolean: return FieldKind::Boolean;
    case SheetCell::Kind::Error: return FieldKind::Error;
    case SheetCell::Kind::FormulaWithoutValue: return FieldKind::FormulaWithoutValue;
    }
    return FieldKind::Text;
}

// Sheets A and B give "A", "B", with the quotes; no sheets give an empty text.
std::string sheetList(const std::vector<std::string>& sheets) {
    std::string text;
    for (const std::string& sheet : sheets) text += (text.empty() ? "\"" : ", \"") + sheet + "\"";
    return text;
}

// Every path throws, which is what lets openWorkbookSeries end on this call without returning a
// value.
[[noreturn]] void refuse(const WorkbookError& e) {
    switch (e.kind()) {
    case WorkbookError::Kind::NotAWorkbook: throw BatchInputError(notAWorkbookText);
    case WorkbookError::Kind::Damaged: throw BatchInputError(damagedWorkbookText(e.what()));
    case WorkbookError::Kind::NoSuchSheet: throw BatchInputError(noSuchSheetText(e.sheet(), sheetList(e.sheets())));
    case WorkbookError::Kind::TooLarge: throw BatchInputError(workbookTooLargeText(e.what()));
    case WorkbookError::Kind::Encrypted: throw BatchInputError(encryptedWorkbookText);
    }
    throw BatchInputError(e.what());
}

// The whole sheet is in memory and the position is just an index, so going back to the start
// cannot fail and there is nothing left for checkRead to find.
class WorkbookSeries : public SeriesSource {
public:
    WorkbookSeries(Sheet sheet, std::uint64_t fileBytes) : sheet_(std::move(sheet)), fileBytes_(fileBytes) {}
    bool workbook() const override { return true; }
    bool windows1252() const override { return false; }
    const std::string& sample() const override { return empty_; }
    bool sampleComplete() const override { return true; }
    void setDelimiter(char) override {}
    // Builds its records without moving next_, so looking ahead does not use up rows.
    std::vector<SeriesRecord> firstRecords(std::size_t limit) override {
        std::vector<SeriesRecord> records;
        for (std::size_t i = 0; i < sheet_.rows.size() && i < limit; ++i) records.push_back(record(i));
        return records;
    }
    void rewind() override { next_ = 0; }
    bool next(SeriesRecord& out) override {
        if (next_ >= sheet_.rows.size()) return false;
        out = record(next_++);
        return true;
    }
    void checkRead() const override {}
    std::string lineEnd() const override { return "\r\n"; }
    bool byteOrderMark() const override { return true; }
    // The file's share that the rows read so far stand for.
    std::uint64_t bytesRead() const override {
        // For a file of 10000 bytes and 200 rows, 50 rows read give 2500. A sheet without rows
        // counts as wholly read, which also avoids dividing by zero.
        return sheet_.rows.empty()
                   ? fileBytes_
                   : static_cast<std::uint64_t>(static_cast<double>(fileBytes_) * static_cast<double>(next_) /
                                                static_cast<double>(sheet_.rows.size()));
    }

private:
    SeriesRecord record(std::size_t i) const {
        SeriesRecord record;
        // Rows count from 1, so index 0 is row 1.
        record.row = static_cast<std::int64_t>(i) + 1;
        for (const SheetCell& cell : sheet_.rows[i]) {
            record.fields.push_back(cell.text);
            record.kinds.push_back(fieldKind(cell.kind));
            // One more byte for each cell, as a separator would take: "12" and "abc" make 7.
            record.bytes += cell.text.size() + 1;
        }
        // A row without cells becomes one empty text field, so a record always has at least one
        // field, and as many kinds as fields.
        if (record.fields.empty()) {
            record.fields.emplace_back();
            record.kinds.push_back(FieldKind::Text);
        }
        return record;
    }

    Sheet sheet_;
    std::uint64_t fileBytes_;
    std::size_t next_ = 0;
    // sample() returns a reference, so the empty text has to live as long as the series.
    std::string empty_;
};

}  // namespace

std::unique_ptr<SeriesSource> openWorkbookSeries(const std::string& bytes, const std::optional<std::string>& sheet) {
    try {
        return std::make_unique<WorkbookSeries>(readSheet(bytes, sheet), bytes.size());
    } catch (const WorkbookError& e) {
        // Only a WorkbookError is reworded as a BatchInputError; other exceptions pass through
        // unchanged.
        refuse(e);
    }
}
