/*
 * Reads .xlsx workbooks by streaming their XML parts through handlers that keep a little state
 * between the start and end of elements. Constructing XlsxWorkbook finds the main part, takes the
 * sheet list from it, and turns the relationship ids there into part names; names and parts are
 * stored in step, so one index serves both. readSheet loads the shared strings and the styles
 * before the sheet's own part, since a cell becomes its final value as its element closes, by
 * looking things up in those tables. Values and merged ranges then go to a SheetBuilder, which
 * yields the Sheet. isXlsxPackage answers earlier and separately whether a package holds such a
 * workbook at all.
 */
#include "workbook/XlsxReader.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <map>
#include <optional>

#include "workbook/CellValues.h"
#include "workbook/SheetBuilder.h"
#include "workbook/XmlReader.h"
#include "workbook/ZipPackage.h"

namespace {

// The two dialects of the format, transitional (what Excel and LibreOffice
// write) and strict, name their elements and relationships in two sets of
// namespaces.
constexpr std::string_view mainSpaces[] = {"http://schemas.openxmlformats.org/spreadsheetml/2006/main",
                                           "http://purl.oclc.org/ooxml/spreadsheetml/main"};
// Spaces of the id attribute that ties a sheet element to its relationship; the .rels parts
// themselves use one package space in both dialects.
constexpr std::string_view relationshipSpaces[] = {
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships",
    "http://purl.oclc.org/ooxml/officeDocument/relationships"};
constexpr std::string_view packageRelationshipSpace = "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr std::string_view contentTypesSpace = "http://schemas.openxmlformats.org/package/2006/content-types";
// Used when the root relationships name no main part, and also the one location accepted as a
// workbook when the content types say nothing about it.
constexpr std::string_view defaultWorkbookPart = "xl/workbook.xml";
// The largest row and column a sheet has (1048576 rows, column XFD).
constexpr std::uint64_t rowCount = 1'048'576;
// XFD in base 26 with A as 1: 24 * 676 + 6 * 26 + 4 = 16384.
constexpr std::uint64_t columnCount = 16'384;

// Accepts the element in either dialect, so the handlers below need not know which one a file
// uses. An element with the same local name in another namespace, such as an extension's, does not
// match.
bool isMain(const XmlName& name, std::string_view local) {
    return name.local == local &&
           std::find(std::begin(mainSpaces), std::end(mainSpaces), name.space) != std::end(mainSpaces);
}

// Empty when neither dialect's id is there. The view does not own its characters, so
// WorkbookHandler copies them into its entry.
std::string_view relationshipId(const XmlAttributes& attributes) {
    for (std::string_view space : relationshipSpaces) {
        if (const char* id = attributes.find(space, "id")) return id;
    }
    return {};
}

// Relationship types are matched by their last segment, which the two dialects share although
// their prefixes differ.
bool endsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// Plain digits only, with spaces trimmed at the ends: a sign, a point or an exponent gives
// nothing. Leading zeros count towards the length limit.
std::optional<std::uint64_t> unsignedNumber(std::string_view text) {
    text = trimmedXmlSpace(text);
    // Eighteen digits cannot wrap around 64 bits.
    if (text.empty() || text.size() > 18) return std::nullopt;
    std::uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return value;
}

// The two spellings of true in XML Schema; anything else, an absent attribute included, is false.
bool truth(std::string_view value) { return value == "1" || value == "true"; }

// Folds ASCII letters only, which is enough to compare part names.
std::string folded(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = asciiLower(c);
    return lower;
}

// A part's folder ("xl/" for "xl/workbook.xml").
std::string folderOf(const std::string& part) {
    const std::size_t slash = part.rfind('/');
    // The slash stays in the result, so that a relative target can be appended directly; a part at
    // the root has an empty folder.
    return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

// A relationship's target as a part name: relative to the source's folder,
// or from the package's root when it starts with "/"; "." and ".." resolved.
std::string resolvedPart(const std::string& folder, std::string_view target) {
    // From "xl/", the target "../xl/./worksheets/sheet1.xml" becomes
    // "xl/../xl/./worksheets/sheet1.xml" here and "xl/worksheets/sheet1.xml" at the end;
    // "/xl/styles.xml" ignores the folder and only loses its slash.
    std::string path = target.substr(0, 1) == "/" ? std::string(target.substr(1)) : folder + std::string(target);
    std::vector<std::string> segments;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string segment = path.substr(start, end - start);
        if (segment == "..") {
            // A ".." beyond the root is dropped, so the result cannot point above the package.
            if (!segments.empty()) segments.pop_back();
        } else if (!segment.empty() && segment != ".") {
            segments.push_back(segment);
        }
        // After the last segment end is the path's size, so start goes past it and ends the loop.
        start = end + 1;
    }
    std::string resolved;
    for (const std::string& segment : segments) resolved += (resolved.empty() ? "" : "/") + segment;
    return resolved;
}

// The relationships part of a part ("xl/_rels/workbook.xml.rels").
std::string relationshipsPartOf(const std::string& part) {
    const std::string folder = folderOf(part);
    return folder + "_rels/" + part.substr(folder.size()) + ".rels";
}

struct Relationship {
    std::string id, type, target;
};

class RelationshipsHandler : public XmlHandler {
public:
    std::vector<Relationship> relationships;

    void startElement(const XmlName& name, const XmlAttributes& attributes) override {
        if (!name.is(packageRelationshipSpace, "Relationship")) return;
        // An external target is an address outside the package; resolved as a part it would give a
        // meaningless name.
        if (attributes.value({}, "TargetMode") == "External") return;
        relationships.push_back({std::string(attributes.value({}, "Id")), std::string(attributes.value({}, "Type")),
                                 std::string(attributes.value({}, "Target"))});
    }
    void endElement(const XmlName&) override {}
};

std::vector<Relationship> relationshipsOf(ZipPackage& package, const std::string& part) {
    RelationshipsHandler handler;
    readXmlPart(package, relationshipsPartOf(part), handler);
    // A member of a local object is not moved on return by itself; without std::move the whole
    // list would be copied.
    return std::move(handler.relationships);
}

// The package's main part: its root's officeDocument relationship, or
// where every producer puts it.
std::string workbookPartOf(ZipPackage& package) {
    if (package.contains("_rels/.rels")) {
        RelationshipsHandler handler;
        readXmlPart(package, "_rels/.rels", handler);
        for (const Relationship& relationship : handler.relationships) {
            // The first match wins. Root relationships belong to the package itself, so their
            // targets resolve against an empty folder.
            if (endsWith(relationship.type, "/officeDocument")) return resolvedPart({}, relationship.target);
        }
    }
    return std::string(defaultWorkbookPart);
}

// Looks for the one Override entry that declares the type of the given part. Default entries,
// which go by file extension, are not considered, so contentType stays empty for a part declared
// only that way, and isXlsxPackage then decides by the part's location.
class ContentTypesHandler : public XmlHandler {
public:
    // Part names in the content types start with "/", unlike the names used elsewhere here; both
    // sides are folded because part names are equal regardless of ASCII case.
    explicit ContentTypesHandler(const std::string& part) : part_(folded("/" + part)) {}
    std::string contentType;

    void startElement(const XmlName& name, const XmlAttributes& attributes) override {
        if (name.is(contentTypesSpace, "Override") && folded(attributes.value({}, "PartName")) == part_) {
            contentType = attributes.value({}, "ContentType");
            finish();
        }
    }
    void endElement(const XmlName&) override {}

private:
    std::string part_;
};

class WorkbookHandler : public XmlHandler {
public:
    struct Entry {
        std::string name, relationship;
    };
    std::vector<Entry> sheets;
    bool system1904 = false;
    // Tells a workbook without sheets from well-formed XML that is something else; the constructor
    // raises Damaged for the latter.
    bool sawWorkbook = false;

    void startElement(const XmlName& name, const XmlAttributes& attributes) override {
        if (isMain(name, "workbook")) {
            sawWorkbook = true;
        } else if (isMain(name, "workbookPr")) {
            system1904 = truth(attributes.value({}, "date1904"));
        } else if (isMain(name, "sheet")) {
            const std::string_view sheetName = attributes.value({}, "name");
            // Both limits are checked before anything is stored, so an oversized list stops the
            // reading instead of filling memory.
            if (sheetName.size() > maxSheetNameBytes) {
                throw WorkbookError(WorkbookError::Kind::TooLarge, "sheet name longer than the limit");
            }
            if (sheets.size() >= maxSheets) {
                throw WorkbookError(WorkbookError::Kind::TooLarge, "more sheets than the limit");
            }
            sheets.push_back({std::string(sheetName), std::string(relationshipId(attributes))});
        }
    }
    void endElement(const XmlName&) override {}
};

// Text as Office Open XML escapes what XML cannot hold: "_x000D_" for a
// carriage return (and "_x005F_" for the underscore of a literal "_x").
std::string unescaped(std::string text) {
    std::size_t at = text.find("_x");
    if (at == std::string::npos) return text;
    std::string out;
    // End of the input already written to out. What lies between it and the next decoded escape is
    // copied in one go, so a sequence left as written needs no handling of its own.
    std::size_t copied = 0;
    for (; at != std::string::npos; at = text.find("_x", at)) {
        const auto hex = [&](std::size_t k) { return std::isxdigit(static_cast<unsigned char>(text[k])) != 0; };
        // An escape takes seven characters, and the length is tested first so that the indexing
        // after it stays inside the text.
        if (at + 7 > text.size() || !hex(at + 2) || !hex(at + 3) || !hex(at + 4) || !hex(at + 5) ||
            text[at + 6] != '_') {
            // Only the "_x" is skipped, because a real escape may begin within the next few
            // characters.
            at += 2;
            continue;
        }
        const auto code = static_cast<std::uint32_t>(std::stoul(text.substr(at + 2, 4), nullptr, 16));
        // A NUL or half of a surrogate pair stays as written.
        if (code == 0 || (code >= 0xD800 && code <= 0xDFFF)) {
            // Moves past the sequence but leaves copied behind, so its seven characters go out
            // unchanged with the next stretch.
            at += 7;
            continue;
        }
        // For "a_x000D_b", at is 1: "a" is copied, a carriage return added, and both positions
        // move to 8, leaving "b" for the last append.
        out.append(text, copied, at - copied);
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            // Four hex digits reach at most FFFF, so three bytes are enough: 20AC gives E2 82 AC.
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
        // The search resumes after the escape, so decoded text is not decoded again:
        // "_x005F_x000D_" gives an underscore followed by "x000D_", the literal text that was
        // meant.
        at += 7;
        copied = at;
    }
    out.append(text, copied, std::string::npos);
    return out;
}

// The text of a rich text (a shared string, an inline string): its <t>
// elements, alone or in runs <r>, joined; phonetic guides <rPh> left out.
// Without xml:space="preserve", the spaces at the ends of a <t> are layout.
class RichText {
public:
    // True when the element belongs to the text (and was taken).
    bool start(const XmlName& name, const XmlAttributes& attributes) {
        if (isMain(name, "rPh")) {
            // Counted rather than flagged, so that text is taken again only once the outermost
            // guide has closed.
            ++phonetic_;
        } else if (isMain(name, "t") && phonetic_ == 0) {
            inText_ = true;
            preserve_ = attributes.value(xmlSpace, "space") == "preserve";
            // Each <t> is gathered apart from the joined text, since whether its end spaces count
            // is decided for it alone.
            run_.clear();
        } else {
            return false;
        }
        return true;
    }
    void end(const XmlName& name) {
        if (isMain(name, "rPh")) {
            --phonetic_;
        } else if (isMain(name, "t") && inText_) {
            inText_ = false;
            // Runs "Hello " and "world" join as "Hello world" when the first says preserve, and as
            // "Helloworld" when it does not.
            appendCellText(text_, preserve_ ? std::string_view(run_) : trimmedXmlSpace(run_));
        }
    }
    void characters(std::string_view text) {
        // The parser may deliver one stretch of text in several pieces, so they are appended.
        if (inText_) appendCellText(run_, text);
    }
    // The text so far, cleared.
    std::string take() {
        // Escapes are decoded last, after trimming: a line break written as "_x000A_" at the end
        // of a <t> therefore survives, where a bare one would be trimmed. The clear that follows
        // is needed because a moved-from string has unspecified content.
        std::string text = unescaped(std::move(text_));
        text_.clear();
        return text;
    }

private:
    std::string text_;
    std::string run_;
    int phonetic_ = 0;
    bool inText_ = false;
    bool preserve_ = false;
};

// Builds the table that cells of type "s" index by position, starting from 0.
class SharedStringsHandler : public XmlHandler {
public:
    std::vector<std::string> strings;

    void startElement(const XmlName& name, const XmlAttributes& attributes) override {
        if (isMain(name, "si")) {
            if (strings.size() >= maxSharedStrings) {
                throw WorkbookError(WorkbookError::Kind::TooLarge, "more shared strings than the limit");
            }
            inItem_ = true;
        } else if (inItem_) {
            text_.start(name, attributes);
        }
    }
    void endElement(const XmlName& name) override {
        if (isMain(name, "si")) {
            inItem_ = false;
            // An item without text is stored too, as an empty string; skipping it would shift
            // every later index.
            strings.push_back(text_.take());
        } else if (inItem_) {
            text_.end(name);
        }
    }
    void characters(std::string_view text) override {
        if (inItem_) text_.characters(text);
    }

private:
    RichText text_;
    bool inItem_ = false;
};

class StylesHandler : public XmlHandler {
public:
    // What the file's own number formats show, by numFmtId; a repeated id keeps the last code.
    std::map<std::uint64_t, NumberShown> codes;
    // The numFmtId of each cell format, in file order; a cell's s is a position in this list.
    std::vector<std::uint64_t> formatIds;

    void startElement(const XmlName& name, const XmlAttributes& attributes) override {
        if (isMain(name, "numFmt")) {
            if (const auto id = unsignedNumber(attributes.value({}, "numFmtId"))) {
                if (codes.size() >= maxCellFormats) {
                    throw WorkbookError(WorkbookError::Kind::TooLarge, "more number formats than the limit");
                }
                codes[*id] = formatCodeShows(attributes.value({}, "formatCode"));
            }
        } else if (isMain(name, "cellXfs")) {
            // xf elements also occur under cellStyleXfs, which a cell's s does not count, so only
            // those inside cellXfs are taken.
            inCellFormats_ = true;
        } else if (inCellFormats_ && isMain(name, "xf")) {
            if (formatIds.size() >= maxCellFormats) {
                throw WorkbookError(WorkbookError::Kind::TooLarge, "more cell formats than the limit");
            }
            // A missing or unreadable id becomes 0 instead of being skipped, so that the formats
            // after it keep their positions.
            formatIds.push_back(unsignedNumber(attributes.value({}, "numFmtId")).value_or(0));
        }
    }
    void endElement(const XmlName& name) override {
        if (isMain(name, "cellXfs")) inCellFormats_ = false;
    }

private:
    bool inCellFormats_ = false;
};

// What each cell format (a cell's s) shows its numbers as.
std::vector<NumberShown> cellFormatsOf(const StylesHandler& styles) {
    std::vector<NumberShown> shown;
    shown.reserve(styles.formatIds.size());
    for (std::uint64_t id : styles.formatIds) {
        // A code defined in the file wins over the built-in meaning of the same id. Ids that do
        // not fit 32 bits are tested before the cast, which would otherwise turn them into some
        // other format, and count as plain numbers.
        const auto code = styles.codes.find(id);
        shown.push_back(code != styles.codes.end() ? code->second
                        : id <= UINT32_MAX         ? builtInFormatShows(static_cast<std::uint32_t>(id))
                                                   : NumberShown::Number);
    }
    return shown;
}

std::string cellName(std::uint64_t row, std::uint64_t column) {
    std::string letters;
    // Letters have no zero digit, hence the c - 1 at each step. Column 27 starts with c = 28: 27 %
    // 26 = 1 gives "B", then c = 27 / 26 = 1 gives "A" in front of it, so "AB".
    for (std::uint64_t c = column + 1; c > 0; c = (c - 1) / 26)
        letters.insert(letters.begin(), static_cast<char>('A' + (c - 1) % 26));
    return letters + std::to_string(row + 1);
}

// Both counted from 0; cellReference takes the one off and cellName adds it back for messages.
struct CellReference {
    std::uint64_t row, column;
};

// "B7" as row 6, column 1.
std::optional<CellReference> cellReference(std::string_view text) {
    std::size_t at = 0;
    std::uint64_t column = 0;
    // Stops after three letters, so a fourth ends up among the digits and is refused there. Lower
    // case is accepted.
    while (at < text.size() && at < 3 && asciiLower(text[at]) >= 'a' && asciiLower(text[at]) <= 'z') {
        column = column * 26 + static_cast<std::uint64_t>(asciiLower(text[at]) - 'a' + 1);
        ++at;
    }
    const std::string_view digits = text.substr(at);
    // column still counts from 1 here, so XFD (16384) passes and XFE does not. Seven digits are
    // enough for the last row, 1048576, and keep the sum below far from overflow.
    if (at == 0 || column > columnCount || digits.empty() || digits.size() > 7) return std::nullopt;
    std::uint64_t row = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        row = row * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (row < 1 || row > rowCount) return std::nullopt;
    return CellReference{row - 1, column - 1};
}

// Gathers one cell at a time: startCell fixes its position, type and format, the events inside it
// fill value_, formula_ or inlineText_, and endCell converts them and passes the result on. It
// holds references to the builder and both tables, which must outlive it.
class SheetHandler : public XmlHandler {
public:
    SheetHandler(SheetBuilder& builder, const std::vector<std::string>& sharedStrings,
                 const std::vector<NumberShown>& cellFormats, bool system1904)
        : builder_(builder), sharedStrings_(sharedStrings), cellFormats_(cellFormats), system1904_(system1904) {}

    void startElement(const XmlName& name, const XmlAttributes& attributes) override {
        // Inside a cell only its value, formula and inline text matter; testing this first keeps
        // the row and cell branches for elements outside one.
        if (inCell_) {
            if (isMain(name, "v")) {
                // Directs the character events that follow into this string until the element
                // closes.
                collecting_ = &value_;
                hasValue_ = true;
            } else if (isMain(name, "f")) {
                collecting_ = &formula_;
                hasFormula_ = true;
            } else if (isMain(name, "is")) {
                inInline_ = true;
                hasInline_ = true;
            } else if (inInline_) {
                inlineText_.start(name, attributes);
            }
        } else if (isMain(name, "sheetData")) {
            inSheetData_ = true;
        } else if (inSheetData_ && isMain(name, "row")) {
            const std::string_view number = attributes.value({}, "r");
            if (number.empty()) {
                // The r attribute is optional: a row without it follows the previous one. After
                // r="5", row_ is 4 and nextRow_ 5, so an unnumbered row next is the sheet's row 6.
                row_ = nextRow_;
            } else {
                const auto read = unsignedNumber(number);
                if (!read || *read < 1 || *read > rowCount) damaged("row number " + std::string(number));
                row_ = *read - 1;
            }
            nextRow_ = row_ + 1;
            nextColumn_ = 0;
        } else if (inSheetData_ && isMain(name, "c")) {
            // startCell relies on row_, set by the enclosing row, for cells without a reference of
            // their own.
            startCell(attributes);
        } else if (isMain(name, "mergeCell")) {
            // Merged ranges are listed after sheetData has closed, so this branch does not ask for
            // inSheetData_.
            addMerge(attributes.value({}, "ref"));
        }
    }

    void endElement(const XmlName& name) override {
        if (!inCell_) {
            if (isMain(name, "sheetData")) inSheetData_ = false;
            return;
        }
        if (isMain(name, "c")) {
            endCell();
        } else if (isMain(name, "v") || isMain(name, "f")) {
            collecting_ = nullptr;
        } else if (isMain(name, "is")) {
            inInline_ = false;
        } else if (inInline_) {
            inlineText_.end(name);
        }
    }

    void characters(std::string_view text) override {
        // collecting_ is null inside <is>, so inline text reaches inlineText_, which itself
        // ignores what lies outside a <t>.
        if (collecting_) {
            appendCellText(*collecting_, text);
        } else if (inInline_) {
            inlineText_.characters(text);
        }
    }

private:
    [[noreturn]] void damaged(const std::string& what) const {
        throw WorkbookError(WorkbookError::Kind::Damaged, "sheet: " + what);
    }

    void startCell(const XmlAttributes& attributes) {
        inCell_ = true;
        const std::string_view reference = attributes.value({}, "r");
        if (reference.empty()) {
            cell_ = {row_, nextColumn_};
        } else {
            const auto read = cellReference(reference);
            if (!read) damaged("cell reference " + std::string(reference));
            // A cell's own reference sets its row as well as its column, whatever the row element
            // said.
            cell_ = *read;
        }
        // After a cell at C3, one without a reference takes column D.
        nextColumn_ = cell_.column + 1;
        type_ = attributes.value({}, "t");
        // A cell without t holds a number.
        if (type_.empty()) type_ = "n";
        const auto style = unsignedNumber(attributes.value({}, "s"));
        // A style that is missing, unreadable or past the table leaves the cell a plain number;
        // the bound is tested before the index is used.
        shown_ = style && *style < cellFormats_.size() ? cellFormats_[static_cast<std::size_t>(*style)]
                                                       : NumberShown::Number;
        value_.clear();
        formula_.clear();
        hasValue_ = hasFormula_ = hasInline_ = false;
    }

    void endCell() {
        inCell_ = false;
        collecting_ = nullptr;
        inInline_ = false;
        // Converted only now because the formula, the value and the inline text may all be needed,
        // and each is complete only when the cell closes.
        builder_.put(cell_.row, cell_.column, cellValue());
    }

    SheetCell cellValue() {
        // A lambda, so that the cell's name is built only when an error is raised and not for each
        // cell read.
        const auto where = [&] { return "cell " + cellName(cell_.row, cell_.column) + ": "; };
        // Trimmed for the types whose value is a token, such as an index or a number. The string
        // types below use value_ itself, whose end spaces may belong to the text.
        const std::string_view value = trimmedXmlSpace(value_);
        if (type_ == "s") {
            if (!hasValue_ || value.empty()) return withoutValue();
            const auto index = unsignedNumber(value);
            // Raises Damaged rather than giving an empty cell: a bad index means text would be
            // lost silently.
            if (!index || *index >= sharedStrings_.size()) damaged(where() + "no shared string " + std::string(value));
            return textCell(sharedStrings_[static_cast<std::size_t>(*index)]);
        }
        if (type_ == "inlineStr") {
            // The inline element is preferred, with a plain <v> as the fallback.
            if (hasInline_) return textCell(inlineText_.take());
            return hasValue_ ? textCell(unescaped(value_)) : withoutValue();
        }
        if (type_ == "str") return hasValue_ ? textCell(unescaped(value_)) : withoutValue();
        // For the types left, a blank value is no value: the cell is empty or a formula without a
        // result.
        if (!hasValue_ || value.empty()) return withoutValue();
        if (type_ == "b") {
            if (value != "1" && value != "0" && value != "true" && value != "false")
                damaged(where() + "boolean " + std::string(value));
            return booleanCell(truth(value));
        }
        if (type_ == "e") return errorCell(std::string(value));
        if (type_ == "d") {
            const auto days = isoDateDays(value);
            if (!days) damaged(where() + "date " + std::string(value));
            // When the day count cannot be given as a date, the number itself is kept.
            if (auto date = dateCell(*days)) return *date;
            return numberCell(*days);
        }
        if (type_ != "n") damaged(where() + "type " + type_);
        auto number = storedNumberCell(value);
        if (!number) damaged(where() + "number " + std::string(value));
        // Only a plain number with a date or time format is converted. A time format gives a
        // duration, which has no epoch; the others need system1904_ to know the day the count
        // starts from.
        if (number->kind == SheetCell::Kind::Number && shown_ != NumberShown::Number) {
            auto date = shown_ == NumberShown::Time ? durationCell(number->number)
                                                    : serialDateCell(number->number, system1904_);
            if (date) return *date;
        }
        // Also reached when the conversion above gave nothing, so the stored number is not lost.
        return *number;
    }

    SheetCell withoutValue() const {
        // Neither value nor formula: a cell that is there only for its format reads as empty.
        if (!hasFormula_) return {};
        return {SheetCell::Kind::FormulaWithoutValue, "=" + std::string(trimmedXmlSpace(formula_)), 0};
    }

    void addMerge(std::string_view range) {
        const std::size_t colon = range.find(':');
        if (colon == std::string_view::npos) return;  // one cell: nothing covered
        const auto first = cellReference(range.substr(0, colon));
        const auto last = cellReference(range.substr(colon + 1));
        if (!first || !last) damaged("merged range " + std::string(range));
        // Corners may come in either order: "C3:A1" gives rows 0 to 2 and columns 0 to 2, both
        // ends included.
        builder_.merge(std::min(first->row, last->row), std::min(first->column, last->column),
                       std::max(first->row, last->row), std::max(first->column, last->column));
    }

    SheetBuilder& builder_;
    const std::vector<std::string>& sharedStrings_;
    const std::vector<NumberShown>& cellFormats_;
    bool system1904_;

    bool inSheetData_ = false;
    // Rows and columns are counted from 0 throughout the handler; only the file's r attributes
    // count from 1.
    std::uint64_t row_ = 0;
    std::uint64_t nextRow_ = 0;
    std::uint64_t nextColumn_ = 0;

    bool inCell_ = false;
    CellReference cell_{0, 0};
    // Held as a copy because cellValue needs it when the cell closes, after the start event whose
    // attributes it came from.
    std::string type_;
    NumberShown shown_ = NumberShown::Number;
    std::string value_;
    std::string formula_;
    // Points at value_ or formula_ of this same object, or is null; a copied handler would keep
    // writing into the original's strings.
    std::string* collecting_ = nullptr;
    // Presence is recorded apart from content, so that an empty <v> in a string cell is not taken
    // for a missing one.
    bool hasValue_ = false;
    bool hasFormula_ = false;
    bool hasInline_ = false;
    bool inInline_ = false;
    RichText inlineText_;
};

}  // namespace

// Reading the relationships or the content types can raise WorkbookError; workbookFormat catches
// it and falls back on the first entry's name.
bool isXlsxPackage(ZipPackage& package) {
    const std::string workbook = workbookPartOf(package);
    if (!package.contains(workbook)) return false;
    // Without content types, only the usual location is evidence enough.
    if (!package.contains("[Content_Types].xml")) return workbook == defaultWorkbookPart;
    ContentTypesHandler handler(workbook);
    readXmlPart(package, "[Content_Types].xml", handler);
    // The workbook's own types, macros and templates included
    // ("...spreadsheetml.sheet.main+xml", "...ms-excel.sheet.macroEnabled.main+xml");
    // not the binary workbook's, which is no XML.
    if (handler.contentType.empty()) return workbook == defaultWorkbookPart;
    return endsWith(handler.contentType, ".main+xml") &&
           (handler.contentType.find("spreadsheetml") != std::string::npos ||
            handler.contentType.find("ms-excel") != std::string::npos);
}

XlsxWorkbook::XlsxWorkbook(ZipPackage& package) : package_(package) {
    const std::string workbook = workbookPartOf(package);
    WorkbookHandler handler;
    readXmlPart(package, workbook, handler);
    if (!handler.sawWorkbook) throw WorkbookError(WorkbookError::Kind::Damaged, workbook + ": no workbook element");
    system1904_ = handler.system1904;
    const std::vector<Relationship> relationships = relationshipsOf(package, workbook);
    const std::string folder = folderOf(workbook);
    // Both parts are optional and their names stay empty when no relationship gives them;
    // readSheet tests for that. Targets are relative to the workbook part's folder, not to the
    // root.
    for (const Relationship& relationship : relationships) {
        if (endsWith(relationship.type, "/sharedStrings"))
            sharedStringsPart_ = resolvedPart(folder, relationship.target);
        if (endsWith(relationship.type, "/styles")) stylesPart_ = resolvedPart(folder, relationship.target);
    }
    for (const auto& sheet : handler.sheets) {
        const auto found = std::find_if(relationships.begin(), relationships.end(),
                                        [&](const Relationship& relationship) {
                                            return relationship.id == sheet.relationship;
                                        });
        if (found == relationships.end()) {
            // Raised while the workbook is opened, so one sheet without a relationship makes the
            // names and the other sheets unavailable too.
            throw WorkbookError(WorkbookError::Kind::Damaged, "sheet " + sheet.name + " has no part");
        }
        // Pushed together, in the workbook's order: names_ and sheetParts_ must stay the same
        // length, as readSheet uses one index for both.
        names_.push_back(sheet.name);
        sheetParts_.push_back(resolvedPart(folder, found->target));
    }
}

Sheet XlsxWorkbook::readSheet(std::size_t index) {
    SharedStringsHandler sharedStrings;
    // Without this part the table is empty, and a cell that refers to a shared string then raises
    // Damaged.
    if (!sharedStringsPart_.empty()) readXmlPart(package_, sharedStringsPart_, sharedStrings);
    StylesHandler styles;
    // Without styles there are no cell formats, and dates stored as numbers read as numbers.
    if (!stylesPart_.empty()) readXmlPart(package_, stylesPart_, styles);
    const std::vector<NumberShown> cellFormats = cellFormatsOf(styles);

    // at() raises std::out_of_range for a bad index, which is not a WorkbookError; the caller in
    // Workbook.cpp checks for an empty list and looks the index up first.
    SheetBuilder builder(names_.at(index));
    // Refers to the locals above, so they have to be filled before the sheet is streamed and stay
    // alive until it has been read.
    SheetHandler handler(builder, sharedStrings.strings, cellFormats, system1904_);
    readXmlPart(package_, sheetParts_.at(index), handler);
    return builder.finish();
}
