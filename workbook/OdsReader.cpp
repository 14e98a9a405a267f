/*
 * Recognises an .ods package, refuses an encrypted one, and turns the tables of content.xml into a
 * list of names or one Sheet as the XML events arrive. TablesHandler follows the element depth and
 * picks out the spreadsheet's own tables; NamesHandler collects their names, and SheetHandler
 * hands the wanted table's cells and row ends to a SheetBuilder. A cell is gathered in three
 * steps: its start tag gives the attributes, the events inside give the text, and its end tag
 * makes the SheetCell. sheetNames and readSheet each read content.xml again from its start.
 */
#include "workbook/OdsReader.h"

#include <algorithm>
#include <cstdint>

#include "workbook/CellValues.h"
#include "workbook/SheetBuilder.h"
#include "workbook/XmlReader.h"
#include "workbook/ZipPackage.h"

namespace {

// Elements and attributes are matched by namespace and local name, so the prefixes a file binds to
// these namespaces do not matter.
constexpr std::string_view officeSpace = "urn:oasis:names:tc:opendocument:xmlns:office:1.0";
constexpr std::string_view tableSpace = "urn:oasis:names:tc:opendocument:xmlns:table:1.0";
constexpr std::string_view textSpace = "urn:oasis:names:tc:opendocument:xmlns:text:1.0";
constexpr std::string_view manifestSpace = "urn:oasis:names:tc:opendocument:xmlns:manifest:1.0";
// LibreOffice's own attribute for what a formula gave, an error among them.
constexpr std::string_view calcExtensionSpace = "urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0";
constexpr std::string_view spreadsheetType = "application/vnd.oasis.opendocument.spreadsheet";
constexpr std::string_view contentPart = "content.xml";
constexpr std::string_view manifestPart = "META-INF/manifest.xml";

// Does not return, so a caller that has tested an optional may use its value on the next line.
[[noreturn]] void damaged(const std::string& what) {
    throw WorkbookError(WorkbookError::Kind::Damaged, "content.xml: " + what);
}

// Counts of repeats stop growing here, far past every limit, so that no
// sum of them wraps around; what they repeat is counted against the limits
// before it is made.
constexpr std::uint64_t countCeiling = std::uint64_t{1} << 40;

// A repeat count ("table:number-columns-repeated"): 1 when not written.
std::uint64_t repeatCount(const XmlAttributes& attributes, std::string_view name) {
    const char* text = attributes.find(tableSpace, name);
    if (!text) return 1;
    const std::string_view digits = trimmedXmlSpace(text);
    std::uint64_t count = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') damaged(std::string(name) + " \"" + std::string(digits) + "\"");
        // Cut at each digit, count stays within 2^40 and count * 10 + 9 cannot wrap, however many
        // digits follow. "1024" goes through 1, 10, 102 and 1024.
        count = std::min(countCeiling, count * 10 + static_cast<std::uint64_t>(c - '0'));
    }
    // Zero and an attribute without digits both end here. Callers rely on a count of at least 1:
    // SheetBuilder::endRow takes repeat - 1.
    if (count == 0) damaged(std::string(name) + " \"" + std::string(digits) + "\"");
    return count;
}

class ManifestHandler : public XmlHandler {
public:
    bool encrypted = false;

    void startElement(const XmlName& name, const XmlAttributes&) override {
        // One such element is enough, whichever part it belongs to, so the reading ends at the
        // first.
        if (name.is(manifestSpace, "encryption-data")) {
            encrypted = true;
            finish();
        }
    }
    void endElement(const XmlName&) override {}
};

// Walks content.xml's tables: those of the spreadsheet itself, not the
// tables a cell may hold.
class TablesHandler : public XmlHandler {
public:
    void startElement(const XmlName& name, const XmlAttributes& attributes) override {
        // Raised before the hooks run and lowered after them in endElement, so depth() gives the
        // same number at an element's start and at its end. The root has depth 1, which leaves 0
        // free to mean "not inside one" in the depth fields.
        ++depth_;
        // With the spreadsheet element at depth 3, a table at depth 4 is a sheet; a table held by
        // a cell lies deeper and goes to insideTable like the rest of the content.
        if (name.is(officeSpace, "spreadsheet") && spreadsheetDepth_ == 0) {
            spreadsheetDepth_ = depth_;
        } else if (spreadsheetDepth_ != 0 && depth_ == spreadsheetDepth_ + 1 && name.is(tableSpace, "table")) {
            const std::string_view tableName = attributes.value(tableSpace, "name");
            if (tableName.size() > maxSheetNameBytes) {
                throw WorkbookError(WorkbookError::Kind::TooLarge, "sheet name longer than the limit");
            }
            if (tables_ >= maxSheets) throw WorkbookError(WorkbookError::Kind::TooLarge, "more sheets than the limit");
            startTable(tables_++, std::string(tableName));
            tableDepth_ = depth_;
        } else if (tableDepth_ != 0) {
            insideTable(name, attributes);
        }
    }
    void endElement(const XmlName& name) override {
        // Compared by depth, not by name, so the end of a table nested in a cell does not close
        // the sheet.
        if (tableDepth_ == depth_) {
            tableDepth_ = 0;
            endTable();
        } else if (tableDepth_ != 0) {
            insideTableEnd(name);
        }
        --depth_;
    }

protected:
    virtual void startTable(std::size_t index, std::string name) = 0;
    virtual void endTable() {}
    virtual void insideTable(const XmlName&, const XmlAttributes&) {}
    virtual void insideTableEnd(const XmlName&) {}
    int depth() const { return depth_; }

private:
    int depth_ = 0;
    int spreadsheetDepth_ = 0;
    int tableDepth_ = 0;
    std::size_t tables_ = 0;
};

class NamesHandler : public TablesHandler {
public:
    explicit NamesHandler(const std::optional<std::string>& stopAt) : stopAt_(stopAt) {}
    std::vector<std::string> names;

protected:
    void startTable(std::size_t, std::string name) override {
        names.push_back(std::move(name));
        if (stopAt_ && names.back() == *stopAt_) finish();
    }

private:
    // A reference, not a copy: the optional given to the constructor must outlive the handler.
    const std::optional<std::string>& stopAt_;
};

// Builds only the table at index_. Until startTable makes the builder the hooks return at once, so
// the repeats and values of earlier tables are not looked at. cellDepth_, paragraphDepth_ and
// skipDepth_ nest in that order, each holding the depth of the element that opened it, or 0.
class SheetHandler : public TablesHandler {
public:
    explicit SheetHandler(std::size_t index) : index_(index) {}
    std::optional<SheetBuilder> builder;

protected:
    void startTable(std::size_t index, std::string name) override {
        if (index == index_) builder.emplace(std::move(name));
    }
    void endTable() override {
        // Without a builder, the table that ended came before the wanted one and the reading goes
        // on.
        if (builder) finish();
    }

    void insideTable(const XmlName& name, const XmlAttributes& attributes) override {
        if (!builder) return;
        // Rows are taken at any depth within the table, so those wrapped in a group or in header
        // rows are found too.
        if (cellDepth_ == 0) {
            if (name.is(tableSpace, "table-row")) {
                rowRepeat_ = repeatCount(attributes, "number-rows-repeated");
                inRow_ = true;
                columnsBefore_ = 0;
            } else if (inRow_ && (name.is(tableSpace, "table-cell") || name.is(tableSpace, "covered-table-cell"))) {
                startCell(name, attributes);
            }
            return;
        }
        if (skipDepth_ != 0) return;
        if (paragraphDepth_ == 0) {
            // Only paragraphs directly under the cell are its text. Those of a comment placed in
            // the cell are at cellDepth_ + 2 or deeper and are passed over, as are those of a
            // nested table.
            if (depth() == cellDepth_ + 1 && name.is(textSpace, "p")) {
                // The line break goes between paragraphs, empty ones included: "a", "" and "b"
                // give "a\n\nb".
                if (paragraphs_++ > 0) appendCellText(text_, "\n");
                paragraphDepth_ = depth();
            }
            return;
        }
        // Inside a paragraph: its spans and links hold text; a comment or a
        // note anchored in it does not.
        if (name.is(textSpace, "s")) {
            // One space without a count, otherwise as many as its leading digits say: "3" gives
            // three. The loop ends once the number passes maxCellTextBytes, so it cannot wrap, and
            // the limit is tested before the string is made.
            const char* count = attributes.find(textSpace, "c");
            std::uint64_t spaces = 1;
            if (count) {
                spaces = 0;
                for (const char* c = count; *c >= '0' && *c <= '9' && spaces <= maxCellTextBytes; ++c) {
                    spaces = spaces * 10 + static_cast<std::uint64_t>(*c - '0');
                }
            }
            if (spaces > maxCellTextBytes)
                throw WorkbookError(WorkbookError::Kind::TooLarge, "cell text longer than the limit");
            appendCellText(text_, std::string(static_cast<std::size_t>(spaces), ' '));
        } else if (name.is(textSpace, "tab")) {
            appendCellText(text_, "\t");
        } else if (name.is(textSpace, "line-break")) {
            appendCellText(text_, "\n");
        } else if (name.is(officeSpace, "annotation") || name.is(textSpace, "note")) {
            // paragraphDepth_ stays set meanwhile, so the text after the comment or note continues
            // the same paragraph.
            skipDepth_ = depth();
        }
    }

    void insideTableEnd(const XmlName& name) override {
        if (!builder) return;
        // Spans and links match none of these depths and change nothing. The last branch asks for
        // cellDepth_ 0, so a row of a table nested in a cell does not end the sheet's row.
        if (skipDepth_ == depth()) {
            skipDepth_ = 0;
        } else if (paragraphDepth_ == depth()) {
            paragraphDepth_ = 0;
        } else if (cellDepth_ == depth()) {
            cellDepth_ = 0;
            // The value can be made only now that the paragraphs are read, and must be made before
            // columnsBefore_ moves on, since an error's detail names the cell's own column.
            builder->addCells(cellValue(), cellRepeat_);
            columnsBefore_ = std::min(countCeiling, columnsBefore_ + cellRepeat_);
        } else if (cellDepth_ == 0 && inRow_ && name.is(tableSpace, "table-row")) {
            inRow_ = false;
            builder->endRow(rowRepeat_);
            rowsBefore_ = std::min(countCeiling, rowsBefore_ + rowRepeat_);
        }
    }

    void characters(std::string_view text) override {
        // White space between the elements of a row or cell lies outside the paragraphs and is
        // dropped here.
        if (paragraphDepth_ != 0 && skipDepth_ == 0) appendCellText(text_, text);
    }

private:
    void startCell(const XmlName& name, const XmlAttributes& attributes) {
        cellDepth_ = depth();
        cellRepeat_ = repeatCount(attributes, "number-columns-repeated");
        covered_ = name.local == "covered-table-cell";
        // Copies, because cellValue needs the values at the cell's end tag, after the events of
        // its content.
        const auto copy = [&](std::string_view space, std::string_view local) {
            std::string value(attributes.value(space, local));
            if (value.size() > maxCellTextBytes)
                throw WorkbookError(WorkbookError::Kind::TooLarge, "cell text longer than the limit");
            return value;
        };
        valueType_ = copy(officeSpace, "value-type");
        calcValueType_ = copy(calcExtensionSpace, "value-type");
        const std::string_view valueName = valueType_ == "date"      ? "date-value"
                                           : valueType_ == "time"    ? "time-value"
                                           : valueType_ == "boolean" ? "boolean-value"
                                           : valueType_ == "string"  ? "string-value"
                                                                     : "value";
        // Tells an empty string-value from a missing one: only when it is missing does the
        // paragraphs' text take its place.
        hasValue_ = attributes.find(officeSpace, valueName) != nullptr;
        value_ = copy(officeSpace, valueName);
        formula_ = copy(tableSpace, "formula");
        text_.clear();
        paragraphs_ = 0;
    }

    // The order of the tests matters: a covered cell is empty whatever it holds, and an error is
    // recognised before the value type, which may be an ordinary one. Text that cannot be read as
    // its declared type raises Damaged with the cell's position, counted from 1.
    SheetCell cellValue() {
        if (covered_) return {};
        const auto where = [&] {
            return "cell at row " + std::to_string(rowsBefore_ + 1) + ", column " + std::to_string(columnsBefore_ + 1) +
                   ": ";
        };
        if (calcValueType_ == "error") return errorCell(text_);
        const std::string_view value = trimmedXmlSpace(value_);
        if (valueType_ == "float" || valueType_ == "percentage" || valueType_ == "currency") {
            auto number = storedNumberCell(value);
            if (!number) damaged(where() + "number \"" + std::string(value) + "\"");
            return *number;
        }
        if (valueType_ == "date") {
            const auto days = isoDateDays(value);
            if (!days) damaged(where() + "date \"" + std::string(value) + "\"");
            // A date that can be read but not shown as a Date cell is kept as its number of days;
            // a duration below is treated likewise.
            if (auto date = dateCell(*days)) return *date;
            return numberCell(*days);
        }
        if (valueType_ == "time") {
            const auto days = isoDurationDays(value);
            if (!days) damaged(where() + "time \"" + std::string(value) + "\"");
            if (auto time = durationCell(*days)) return *time;
            return numberCell(*days);
        }
        if (valueType_ == "boolean") {
            if (value != "true" && value != "false" && value != "1" && value != "0") {
                damaged(where() + "boolean \"" + std::string(value) + "\"");
            }
            return booleanCell(value == "true" || value == "1");
        }
        if (valueType_ == "string") return textCell(hasValue_ ? value_ : text_);
        if (valueType_.empty()) {
            if (!formula_.empty()) {
                // "of:=SUM([.A1:.A2])": the formula without its namespace.
                const std::size_t colon = formula_.find(':');
                const std::size_t equals = formula_.find('=');
                // A colon ends a prefix only before the first "=": in the example it is at 2 and
                // "=" at 3, leaving "=SUM([.A1:.A2])", while in "=A1:B2" it belongs to the range
                // and stays.
                const bool prefixed = colon != std::string::npos && (equals == std::string::npos || colon < equals);
                std::string formula = prefixed ? formula_.substr(colon + 1) : formula_;
                if (formula.empty() || formula[0] != '=') formula.insert(formula.begin(), '=');
                return {SheetCell::Kind::FormulaWithoutValue, formula, 0};
            }
            if (paragraphs_ == 0) return {};
        }
        // Reached by a cell with paragraphs but no type, or with a type not tested above: what it
        // shows is kept as text.
        return textCell(text_);
    }

    std::size_t index_;
    // Rows and cells read before the one being read, for an error's detail.
    std::uint64_t rowsBefore_ = 0;
    std::uint64_t columnsBefore_ = 0;
    bool inRow_ = false;
    std::uint64_t rowRepeat_ = 1;
    int cellDepth_ = 0;
    int paragraphDepth_ = 0;
    int skipDepth_ = 0;
    std::uint64_t cellRepeat_ = 1;
    bool covered_ = false;
    std::string valueType_;
    std::string calcValueType_;
    std::string value_;
    bool hasValue_ = false;
    std::string formula_;
    std::string text_;
    int paragraphs_ = 0;
};

}  // namespace

bool isOdsPackage(ZipPackage& package) {
    // When this entry exists it decides alone; the parts are looked at only without it.
    if (package.contains("mimetype")) {
        std::string type;
        package.read("mimetype", [&](std::string_view chunk) {
            type += chunk;
            // The comparison needs the type's 46 bytes; the 16 more leave room for "-template".
            // Past 62 bytes the answer is false.
            return type.size() <= spreadsheetType.size() + 16;
        });
        // The template's type ("...spreadsheet-template") is a spreadsheet too.
        return type.compare(0, spreadsheetType.size(), spreadsheetType) == 0;
    }
    return package.contains(std::string(contentPart)) && package.contains(std::string(manifestPart));
}

// The manifest is read before content.xml, as an encrypted part would not parse as XML. A package
// without a manifest is taken as not encrypted. The package is held by reference and must outlive
// this object.
OdsWorkbook::OdsWorkbook(ZipPackage& package) : package_(package) {
    if (!package.contains(std::string(manifestPart))) return;
    ManifestHandler manifest;
    readXmlPart(package, std::string(manifestPart), manifest);
    if (manifest.encrypted) throw WorkbookError(WorkbookError::Kind::Encrypted, "the manifest lists encrypted parts");
}

std::vector<std::string> OdsWorkbook::sheetNames(const std::optional<std::string>& stopAt) {
    NamesHandler handler(stopAt);
    readXmlPart(package_, std::string(contentPart), handler);
    // A member of a local object is not moved by a plain return; the names would be copied.
    return std::move(handler.names);
}

Sheet OdsWorkbook::readSheet(std::size_t index) {
    SheetHandler handler(index);
    readXmlPart(package_, std::string(contentPart), handler);
    // No builder means the tables ended before index. It counts from 0 and the message from 1:
    // index 2 gives "no table 3".
    if (!handler.builder)
        throw WorkbookError(WorkbookError::Kind::Damaged, "content.xml: no table " + std::to_string(index + 1));
    return handler.builder->finish();
}
