// The workbook reader: the cells of workbooks saved by LibreOffice as .xlsx
// and .ods (tests/workbooks/), the same from both formats and as stored,
// not as shown; workbooks written here for what LibreOffice does not write
// (formulas without a value, Excel's 1900 and 1904 dates, inline and
// escaped strings); and hostile files, each refused with its kind, quickly.

#include <gtest/gtest.h>
#include <unistd.h>
#include <unzip.h>
#include <zip.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "workbook/Workbook.h"

using Kind = SheetCell::Kind;
using Row = std::vector<SheetCell>;
using ErrorKind = WorkbookError::Kind;

// Readable failures: a cell as its kind, text and number.
void PrintTo(const SheetCell& cell, std::ostream* out) {
    static const char* const kinds[] = {"Empty", "Text", "Number", "Date", "Boolean", "Error", "FormulaWithoutValue"};
    *out << kinds[static_cast<int>(cell.kind)] << "(\"" << cell.text << "\", " << cell.number << ")";
}

namespace {

SheetCell empty() { return {}; }
SheetCell text(std::string value) { return {Kind::Text, std::move(value), 0}; }
SheetCell number(double value, std::string shortest) { return {Kind::Number, std::move(shortest), value}; }
SheetCell date(std::string iso, double days) { return {Kind::Date, std::move(iso), days}; }
SheetCell boolean(bool value) { return {Kind::Boolean, value ? "VERO" : "FALSO", value ? 1.0 : 0.0}; }
SheetCell error(std::string value) { return {Kind::Error, std::move(value), 0}; }
SheetCell formula(std::string value) { return {Kind::FormulaWithoutValue, std::move(value), 0}; }

std::string fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string fixture(const std::string& name) {
    const std::string bytes = fileBytes(std::filesystem::path(WORKBOOK_FIXTURES) / name);
    EXPECT_FALSE(bytes.empty()) << name;
    return bytes;
}

// A scratch file for minizip, which writes and reads zips by path.
class ScratchFile {
public:
    ScratchFile() {
        static int count = 0;
        path_ = std::filesystem::temp_directory_path() /
                ("vardolen-workbook-" + std::to_string(getpid()) + "-" + std::to_string(++count) + ".zip");
    }
    ~ScratchFile() {
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

using Parts = std::vector<std::pair<std::string, std::string>>;

// A zip of parts in order, each deflated (stored when store is set, as an
// .ods's mimetype is).
std::string zipOf(const Parts& parts, const std::string& stored = "mimetype") {
    ScratchFile file;
    zipFile zip = zipOpen64(file.path().c_str(), APPEND_STATUS_CREATE);
    EXPECT_NE(zip, nullptr);
    for (const auto& [name, content] : parts) {
        zip_fileinfo info{};
        const int method = name == stored ? 0 : Z_DEFLATED;
        EXPECT_EQ(zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, method,
                                        Z_DEFAULT_COMPRESSION, content.size() >= 0xFFFFFFFF),
                  ZIP_OK);
        EXPECT_EQ(zipWriteInFileInZip(zip, content.data(), static_cast<unsigned>(content.size())), ZIP_OK);
        EXPECT_EQ(zipCloseFileInZip(zip), ZIP_OK);
    }
    EXPECT_EQ(zipClose(zip, nullptr), ZIP_OK);
    return fileBytes(file.path());
}

// A zip's parts in order, inflated; and where each part's compressed data
// starts in the file.
struct ZipContents {
    Parts parts;
    std::vector<std::uint64_t> dataOffsets;
};

ZipContents contentsOf(const std::string& bytes) {
    ScratchFile file;
    std::ofstream(file.path(), std::ios::binary) << bytes;
    ZipContents contents;
    unzFile zip = unzOpen64(file.path().c_str());
    EXPECT_NE(zip, nullptr);
    for (int status = unzGoToFirstFile(zip); status == UNZ_OK; status = unzGoToNextFile(zip)) {
        char name[512];
        unz_file_info64 info{};
        EXPECT_EQ(unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0), UNZ_OK);
        EXPECT_EQ(unzOpenCurrentFile(zip), UNZ_OK);
        contents.dataOffsets.push_back(unzGetCurrentFileZStreamPos64(zip));
        std::string content;
        char buffer[4096];
        for (int count; (count = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0;)
            content.append(buffer, static_cast<std::size_t>(count));
        EXPECT_EQ(unzCloseCurrentFile(zip), UNZ_OK);
        contents.parts.emplace_back(name, content);
    }
    unzClose(zip);
    return contents;
}

// The workbook with one part replaced (or taken away when content is nothing).
std::string withPart(const std::string& workbook, const std::string& name, const std::optional<std::string>& content) {
    Parts parts;
    for (auto& [partName, partContent] : contentsOf(workbook).parts) {
        if (partName != name) {
            parts.emplace_back(partName, partContent);
        } else if (content) {
            parts.emplace_back(partName, *content);
        }
    }
    return zipOf(parts);
}

ErrorKind errorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const WorkbookError& error) {
        return error.kind();
    }
    ADD_FAILURE() << "no WorkbookError";
    return ErrorKind::NotAWorkbook;
}

// --- An .ods written here: content.xml's tables around its rows. ---

const char* const odsNamespaces = R"(xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" )"
                                  R"(xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" )"
                                  R"(xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0")";

std::string odsContent(const std::string& tables) {
    return std::string(R"(<?xml version="1.0" encoding="UTF-8"?><office:document-content )") + odsNamespaces +
           "><office:body><office:spreadsheet>" + tables +
           "</office:spreadsheet></office:body></office:document-content>";
}

std::string odsTable(const std::string& name, const std::string& rows) {
    return "<table:table table:name=\"" + name + "\">" + rows + "</table:table>";
}

const char* const odsManifest =
    R"(<?xml version="1.0" encoding="UTF-8"?>)"
    R"(<manifest:manifest xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0" manifest:version="1.2">)"
    R"(<manifest:file-entry manifest:full-path="/" manifest:media-type="application/vnd.oasis.opendocument.spreadsheet"/>)"
    R"(<manifest:file-entry manifest:full-path="content.xml" manifest:media-type="text/xml"/>)"
    R"(</manifest:manifest>)";

std::string odsWith(const std::string& content, const std::string& manifest = odsManifest) {
    return zipOf({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                  {"content.xml", content},
                  {"META-INF/manifest.xml", manifest}});
}

// --- An .xlsx written here, for what LibreOffice never writes. ---

const char* const mainSpace = R"(xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main")";

std::string xlsxWith(const std::string& sheetData, bool system1904 = false, const std::string& after = {}) {
    const std::string head = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)";
    const std::string relationships =
        R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)";
    const std::string type = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    return zipOf({
        {"[Content_Types].xml",
         head +
             R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
             R"(<Default Extension="xml" ContentType="application/xml"/>)"
             R"(<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>)"
             R"(</Types>)"},
        {"_rels/.rels", head + relationships + R"(<Relationship Id="rId1" Type=")" + type +
                            R"(officeDocument" Target="xl/workbook.xml"/></Relationships>)"},
        {"xl/workbook.xml",
         head + "<workbook " + mainSpace +
             R"( xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><workbookPr date1904=")" +
             (system1904 ? "1" : "0") +
             R"("/><sheets><sheet name="Formule" sheetId="1" r:id="rId1"/></sheets></workbook>)"},
        {"xl/_rels/workbook.xml.rels",
         head + relationships + R"(<Relationship Id="rId1" Type=")" + type +
             R"(worksheet" Target="worksheets/sheet1.xml"/>)" + R"(<Relationship Id="rId2" Type=")" + type +
             R"(styles" Target="/xl/styles.xml"/>)" + R"(<Relationship Id="rId3" Type=")" + type +
             R"(sharedStrings" Target="./sharedStrings.xml"/>)" + "</Relationships>"},
        // 164 a date, 165 a date behind a locale and an escape, 166 a "d"
        // that is quoted, 167 minutes and seconds; cell formats 1 to 5 use
        // them, 2 uses the built-in date 14.
        {"xl/styles.xml",
         head + "<styleSheet " + mainSpace + "><numFmts>" +
             R"(<numFmt numFmtId="164" formatCode="dd/mm/yyyy"/>)"
             R"(<numFmt numFmtId="165" formatCode="[$-410]d\ mmmm\ yyyy;@"/>)"
             R"(<numFmt numFmtId="166" formatCode="&quot;d&quot;\ 0.0"/>)"
             R"(<numFmt numFmtId="167" formatCode="[Red]mm:ss"/>)"
             R"(</numFmts><cellStyleXfs><xf numFmtId="164"/></cellStyleXfs><cellXfs>)"
             R"(<xf numFmtId="0"/><xf numFmtId="164"/><xf numFmtId="14"/><xf numFmtId="166"/><xf numFmtId="167"/><xf numFmtId="165"/>)"
             R"(</cellXfs></styleSheet>)"},
        {"xl/sharedStrings.xml",
         head + "<sst " + mainSpace + ">" +
             R"(<si><r><rPr><b/></rPr><t>Ros</t></r><r><t xml:space="preserve">si </t></r><rPh sb="0" eb="1"><t>ろ</t></rPh></si>)"
             R"(<si><t>  a capo
</t></si>)"
             R"(<si><t>a_x000D_b_x005F_x0041_</t></si>)"
             "</sst>"},
        {"xl/worksheets/sheet1.xml",
         head + "<worksheet " + mainSpace + "><sheetData>" + sheetData + "</sheetData>" + after + "</worksheet>"},
    });
}

// --- The fixtures LibreOffice wrote: what every one of their cells holds. ---

struct FixtureSheet {
    const char* file;  // without its extension: .xlsx and .ods
    const char* sheet;
    std::vector<Row> rows;
};

std::vector<FixtureSheet> fixtureSheets() {
    return {
        // Thousands shown with a point ("1.100"), 1085.5 shown as "1.086".
        {"reaction_times",
         "Tempi",
         {
             {text("id"), text("mean"), text("sd"), text("n"), text("score")},
             {text("A01"), number(1100, "1100"), number(150, "150"), number(20, "20"), number(990, "990")},
             {text("A02"), number(1210, "1210"), number(150, "150"), number(20, "20"), number(1400, "1400")},
             {text("A03"), number(1085.5, "1085.5"), number(132.25, "132.25"), number(18, "18"), number(2310, "2310")},
         }},
        // 12.48 shown as "12,5", 0.000025 and 1e-7 shown as "0,00".
        {"shown_rounded",
         "Medie",
         {
             {text("id"), text("mean"), text("sd"), text("n"), text("score")},
             {text("B01"), number(12.48, "12.48"), number(1.5, "1.5"), number(20, "20"), number(9.1, "9.1")},
             {text("B02"), number(0.1234567890123, "0.1234567890123"), number(0.000025, "2.5e-05"), number(30, "30"),
              number(1e-7, "1e-07")},
             {text("B03"), number(123456789.125, "123456789.125"), number(-3.75, "-3.75"), number(40, "40"),
              number(1e21, "1e+21")},
         }},
        {"cells",
         "Celle",
         {
             {text("data"), date("2024-03-01", 45352)},
             {text("ora"), date("10:30:00", 0.4375)},
             {text("data e ora"), date("2024-03-01T10:30:00", 45352.4375)},
             {text("durata"), date("36:00:00", 1.5)},
             {text("percentuale"), number(0.125, "0.125")},
             {text("valuta"), number(1234.5, "1234.5")},
             {text("booleani"), boolean(false), boolean(true)},
             {text("errore"), error("#DIV/0!")},
             {text("formula"), number(0.25, "0.25")},
             // B10:C11 merged; C10 holds a hidden text that is not read.
             {text("unite"), text("in alto a sinistra")},
             {text("sotto")},
             {text("testo come numero"), text("1.100")},
             {text("più righe"), text("prima riga\nseconda riga")},
             {text("testo da formula"), text("ab")},
             {text("formattato"), text("grassetto e normale")},
             {text("spazi"), text("a  b")},
             // The cell's comment is not its text.
             {text("commentata"), text("visibile")},
             {text("colonne saltate"), empty(), empty(), empty(), number(42, "42")},
             {},
             {},
             {text("dopo righe vuote"), number(7, "7")},
         }},
        {"cells",
         "Pazienti",
         {
             {text("nome"), text("età")},
             {text("Rossi"), number(71, "71")},
             {text("Bianchi"), number(64, "64")},
         }},
    };
}

class FixtureCells : public testing::TestWithParam<std::string> {};

// Each format gives every cell as expected: the .xlsx and the .ods of a
// sheet give the same cells, kinds and numbers.
TEST_P(FixtureCells, EveryCellAsStored) {
    for (const FixtureSheet& expected : fixtureSheets()) {
        const std::string file = std::string(expected.file) + "." + GetParam();
        SCOPED_TRACE(file + " " + expected.sheet);
        const Sheet sheet = readSheet(fixture(file), std::string(expected.sheet));
        EXPECT_EQ(sheet.name, expected.sheet);
        ASSERT_EQ(sheet.rows.size(), expected.rows.size());
        for (std::size_t r = 0; r < expected.rows.size(); ++r) {
            SCOPED_TRACE("row " + std::to_string(r + 1));
            EXPECT_EQ(sheet.rows[r], expected.rows[r]);
        }
    }
}

TEST_P(FixtureCells, SheetsByNameAndTheFirstByDefault) {
    const std::string bytes = fixture("cells." + GetParam());
    EXPECT_EQ(sheetNames(bytes), (std::vector<std::string>{"Celle", "Pazienti"}));
    EXPECT_EQ(readSheet(bytes).name, "Celle");
    // Names that differ only in case.
    for (const auto& [asked, found] :
         {std::pair{"pazienti", "Pazienti"}, {"PAZIENTI", "Pazienti"}, {"celle", "Celle"}}) {
        EXPECT_EQ(readSheet(bytes, std::string(asked)).name, found) << asked;
    }
    try {
        readSheet(bytes, std::string("Controlli"));
        ADD_FAILURE() << "no error";
    } catch (const WorkbookError& error) {
        EXPECT_EQ(error.kind(), ErrorKind::NoSuchSheet);
        EXPECT_EQ(error.sheet(), "Controlli");
        EXPECT_EQ(error.sheets(), (std::vector<std::string>{"Celle", "Pazienti"}));
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, FixtureCells, testing::Values("xlsx", "ods"));

TEST(WorkbookFormat, ShownByTheBytes) {
    EXPECT_EQ(workbookFormat(fixture("cells.xlsx")), WorkbookFormat::Xlsx);
    EXPECT_EQ(workbookFormat(fixture("cells.ods")), WorkbookFormat::Ods);
    // A file cut short still shows what it is, and reads as damaged.
    const std::string xlsx = fixture("cells.xlsx");
    EXPECT_EQ(workbookFormat(xlsx.substr(0, xlsx.size() / 2)), WorkbookFormat::Xlsx);
    EXPECT_EQ(workbookFormat("id;mean;sd;n;score\nA01;1.100;150;20;990\n"), std::nullopt);
    EXPECT_EQ(workbookFormat(""), std::nullopt);
    EXPECT_EQ(workbookFormat(zipOf({{"note.txt", "testo"}})), std::nullopt);
    EXPECT_EQ(workbookFormat(zipOf({{"mimetype", "application/vnd.oasis.opendocument.text"}, {"content.xml", "<a/>"}})),
              std::nullopt);
}

TEST(WorkbookCells, ExcelFilesLibreOfficeDoesNotWrite) {
    const std::string sheetData =
        // Formulas without a cached value.
        R"(<row r="1"><c r="A1"><f>SUM(B1:C1)</f></c><c r="B1" t="str"><f>A1&amp;"x"</f></c></row>)"
        // Cells and a row without their references; an inline rich string.
        R"(<row><c t="inlineStr"><is><r><t>in</t></r><r><t xml:space="preserve"> linea</t></r></is></c><c><v>2</v></c></row>)"
        // The 1900 system: serial 60 is the 1900-02-29 Excel counts.
        R"(<row r="3"><c r="A3" s="2"><v>59</v></c><c r="B3" s="1"><v>60</v></c><c r="C3" s="1"><v>61</v></c><c r="D3" s="2"><v>1.5</v></c></row>)"
        // Quoted "d": a number; minutes and seconds: a time; a date in a
        // locale's long form; an ISO date cell.
        R"(<row r="4"><c r="A4" s="3"><v>5</v></c><c r="B4" s="4"><v>0.0125</v></c><c r="C4" s="5"><v>45352</v></c>)"
        R"(<c r="D4" t="d"><v>2024-03-01T10:30:00</v></c></row>)"
        // Shared strings: runs without their phonetic guide, layout spaces
        // dropped, escapes decoded.
        R"(<row r="5"><c r="A5" t="s"><v>0</v></c><c r="B5" t="s"><v>1</v></c><c r="C5" t="s"><v>2</v></c></row>)"
        // An error, a boolean, a value beyond a double, a negative zero.
        R"(<row r="7"><c r="A7" t="e"><v>#N/A</v></c><c r="B7" t="b"><v>0</v></c><c r="C7"><v>1E+400</v></c><c r="E7"><v>-0</v></c></row>)";
    const Sheet sheet = readSheet(xlsxWith(sheetData));
    const std::vector<Row> expected = {
        {formula("=SUM(B1:C1)"), formula("=A1&\"x\"")},
        {text("in linea"), number(2, "2")},
        {date("1900-02-28", 60), date("1900-02-29", 60), date("1900-03-01", 61), date("1900-01-01T12:00:00", 2.5)},
        {number(5, "5"), date("00:18:00", 0.0125), date("2024-03-01", 45352), date("2024-03-01T10:30:00", 45352.4375)},
        {text("Rossi "), text("a capo"), text("a\rb_x0041_")},
        {},
        {error("#N/A"), boolean(false), error("#NUM!"), empty(), number(0, "0")},
    };
    ASSERT_EQ(sheet.rows.size(), expected.size());
    for (std::size_t r = 0; r < expected.size(); ++r) EXPECT_EQ(sheet.rows[r], expected[r]) << "row " << r + 1;
    EXPECT_FALSE(std::signbit(sheet.rows[6][4].number));

    // The 1904 system counts from 1904-01-01.
    EXPECT_EQ(readSheet(xlsxWith(R"(<row r="1"><c r="A1" s="1"><v>0</v></c></row>)", true)).rows[0][0],
              date("1904-01-01", 1462));
    // A merged range keeps its first cell's value only, whatever the others hold.
    const Sheet merged =
        readSheet(xlsxWith(R"(<row r="1"><c r="A1"><v>1</v></c><c r="B1"><v>2</v></c><c r="C1"><v>3</v></c></row>)"
                           R"(<row r="2"><c r="B2"><v>4</v></c></row>)",
                           false, R"(<mergeCells count="1"><mergeCell ref="B1:C2"/></mergeCells>)"));
    ASSERT_EQ(merged.rows.size(), 1u);
    EXPECT_EQ(merged.rows[0], (Row{number(1, "1"), number(2, "2")}));
}

TEST(WorkbookCells, OpenDocumentTextAndRepeats) {
    const std::string rows =
        // Spaces, a tab and a line break as elements; spans and links
        // nested; a comment left out.
        R"(<table:table-row><table:table-cell office:value-type="string"><text:p>a<text:s text:c="3"/>b<text:tab/>c</text:p>)"
        R"(<text:p><text:span>d<text:a>e</text:a></text:span><text:line-break/>f</text:p></table:table-cell>)"
        R"(<table:table-cell office:value-type="string"><office:annotation><text:p>nota</text:p></office:annotation>)"
        R"(<text:p>g<office:annotation><text:p>altra nota</text:p></office:annotation>h</text:p></table:table-cell></table:table-row>)"
        // Inside a group of rows: a formula without a value, a time with
        // its fraction of a second, a repeated number, cells covered by a merge.
        R"(<table:table-row-group><table:table-row table:number-rows-repeated="2">)"
        R"(<table:table-cell table:formula="of:=[.A1]*2"/><table:table-cell office:value-type="time" office:time-value="PT1H2M3.5S"/>)"
        R"(<table:table-cell table:number-columns-repeated="2" office:value-type="float" office:value="5"/>)"
        R"(<table:covered-table-cell table:number-columns-repeated="3" office:value-type="float" office:value="9"/>)"
        R"(</table:table-row></table:table-row-group>)";
    const std::string bytes = odsWith(odsContent(odsTable("Dati", rows) + odsTable("dati", "") + odsTable("Età", "")));
    const Sheet sheet = readSheet(bytes);
    const Row repeated = {formula("=[.A1]*2"), date("01:02:03.500", 3723.5 / 86400), number(5, "5"), number(5, "5")};
    ASSERT_EQ(sheet.rows.size(), 3u);
    EXPECT_EQ(sheet.rows[0], (Row{text("a   b\tc\nde\nf"), text("gh")}));
    EXPECT_EQ(sheet.rows[1], repeated);
    EXPECT_EQ(sheet.rows[2], repeated);
    // The exact name before one that differs in case; an accented capital
    // matches its small letter.
    EXPECT_EQ(readSheet(bytes, std::string("dati")).name, "dati");
    EXPECT_EQ(readSheet(bytes, std::string("DATI")).name, "Dati");
    EXPECT_EQ(readSheet(bytes, std::string("ETÀ")).name, "Età");
}

TEST(HostileWorkbooks, EmptiesRepeatedToTheSheetsEndCostNothing) {
    // As LibreOffice ends a sheet formatted to its last row and column.
    const std::string tail =
        R"(<table:table-row table:number-rows-repeated="1048575"><table:table-cell table:number-columns-repeated="16384"/></table:table-row>)"
        R"(<table:table-row><table:table-cell table:number-columns-repeated="16384"/></table:table-row>)";
    const std::string row = R"(<table:table-row><table:table-cell office:value-type="float" office:value="1"/>)"
                            R"(<table:table-cell table:number-columns-repeated="16383"/></table:table-row>)";
    const Sheet sheet = readSheet(odsWith(odsContent(odsTable("Dati", row + tail))));
    ASSERT_EQ(sheet.rows.size(), 1u);
    EXPECT_EQ(sheet.rows[0], (Row{number(1, "1")}));
    // Empty rows before a later value are kept, as rows of no cells.
    const Sheet later = readSheet(odsWith(odsContent(odsTable("Dati", row + tail + row))));
    ASSERT_EQ(later.rows.size(), 1048578u);
    EXPECT_TRUE(later.rows[1].empty());
    EXPECT_EQ(later.rows.back(), (Row{number(1, "1")}));
}

// Each hostile file gives its kind of error, never a crash or a hang.
struct HostileCase {
    const char* what;
    std::string bytes;
    ErrorKind kind;
    bool namesToo = false;  // the fault is in what the sheets' names are read from
};

std::vector<HostileCase> hostileCases() {
    const std::string xlsx = fixture("cells.xlsx");
    const std::string ods = fixture("cells.ods");
    std::string flippedXlsx = xlsx;
    // Bytes of the sheet's compressed data changed: it no longer inflates,
    // or inflates to what its CRC refuses.
    const ZipContents contents = contentsOf(xlsx);
    for (std::size_t k = 0; k < contents.parts.size(); ++k) {
        if (contents.parts[k].first == "xl/worksheets/sheet1.xml") {
            for (std::size_t b = 10; b < 40; ++b) flippedXlsx[contents.dataOffsets[k] + b] ^= 0x5A;
        }
    }
    // A sheet part that says it inflates to 4 GB (its central directory
    // entry's uncompressed size).
    std::string bomb = xlsx;
    const std::string sheetEntry = std::string("PK\x01\x02", 4);
    for (std::size_t at = bomb.find(sheetEntry); at != std::string::npos; at = bomb.find(sheetEntry, at + 1)) {
        if (bomb.compare(at + 46, 24, "xl/worksheets/sheet1.xml") == 0) bomb.replace(at + 24, 4, "\xF0\xFF\xFF\xFF", 4);
    }
    const std::string ole = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" + std::string(504, '\0');
    const std::string encryptedStream("E\0n\0c\0r\0y\0p\0t\0e\0d\0P\0a\0c\0k\0a\0g\0e\0", 32);
    const std::string manifestEncrypted =
        R"(<?xml version="1.0" encoding="UTF-8"?><manifest:manifest xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0">)"
        R"(<manifest:file-entry manifest:full-path="content.xml" manifest:media-type="text/xml"><manifest:encryption-data/></manifest:file-entry>)"
        R"(</manifest:manifest>)";
    const std::string laughs =
        R"(<?xml version="1.0"?><!DOCTYPE a [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;">)"
        R"(<!ENTITY c "&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;"><!ENTITY d "&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;">]>)"
        R"(<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0">&d;</office:document-content>)";
    const std::string manyCells =
        R"(<table:table-row table:number-rows-repeated="1048576"><table:table-cell table:number-columns-repeated="16384" office:value-type="string"><text:p>x</text:p></table:table-cell></table:table-row>)";
    return {
        {"text, not a zip", "id;mean;sd;n;score\nA01;1100;150;20;990\n", ErrorKind::NotAWorkbook, true},
        {"no bytes", "", ErrorKind::NotAWorkbook, true},
        {"a zip of something else", zipOf({{"note.txt", "testo"}}), ErrorKind::NotAWorkbook, true},
        {"a text document", zipOf({{"mimetype", "application/vnd.oasis.opendocument.text"}, {"content.xml", "<a/>"}}),
         ErrorKind::NotAWorkbook, true},
        {"an older binary .xls", ole, ErrorKind::NotAWorkbook, true},
        {"an .xlsx cut in half", xlsx.substr(0, xlsx.size() / 2), ErrorKind::Damaged, true},
        {"an .ods cut short of its directory", ods.substr(0, ods.size() - 100), ErrorKind::Damaged, true},
        {"an .xlsx whose sheet is not well-formed",
         withPart(xlsx, "xl/worksheets/sheet1.xml", "<worksheet><sheetData><row>"), ErrorKind::Damaged},
        {"an .ods whose content is not well-formed", withPart(ods, "content.xml", odsContent("<table:table>")),
         ErrorKind::Damaged, true},
        {"an .xlsx without its sheet", withPart(xlsx, "xl/worksheets/sheet1.xml", std::nullopt), ErrorKind::Damaged},
        {"an .xlsx whose sheet does not inflate", flippedXlsx, ErrorKind::Damaged},
        {"a number that is none", xlsxWith(R"(<row r="1"><c r="A1"><v>1,5</v></c></row>)"), ErrorKind::Damaged},
        {"a document type with nested entities", withPart(ods, "content.xml", laughs), ErrorKind::Damaged, true},
        {"a part over the size limit", bomb, ErrorKind::TooLarge},
        {"a text repeated over every cell", odsWith(odsContent(odsTable("Dati", manyCells))), ErrorKind::TooLarge},
        {"a password-protected .xlsx", ole + encryptedStream, ErrorKind::Encrypted, true},
        {"a password-protected .ods", odsWith(odsContent(""), manifestEncrypted), ErrorKind::Encrypted, true},
    };
}

TEST(HostileWorkbooks, EachRefusedWithItsKind) {
    for (const HostileCase& hostile : hostileCases()) {
        SCOPED_TRACE(hostile.what);
        EXPECT_EQ(errorOf([&] { readSheet(hostile.bytes); }), hostile.kind);
        if (hostile.namesToo) {
            EXPECT_EQ(errorOf([&] { sheetNames(hostile.bytes); }), hostile.kind);
        }
    }
}

TEST(HostileWorkbooks, EveryCutGivesAnError) {
    // A file cut anywhere is refused, whatever its cut breaks.
    for (const char* name : {"cells.xlsx", "cells.ods"}) {
        const std::string bytes = fixture(name);
        for (std::size_t length = 0; length < bytes.size(); length += 97) {
            SCOPED_TRACE(std::string(name) + " cut at " + std::to_string(length));
            const ErrorKind kind = errorOf([&] { readSheet(bytes.substr(0, length)); });
            EXPECT_TRUE(kind == ErrorKind::Damaged || kind == ErrorKind::NotAWorkbook);
        }
    }
    // So is a sheet's XML cut anywhere, in a whole zip.
    for (const auto& [name, part] :
         {std::pair{"cells.xlsx", "xl/worksheets/sheet1.xml"}, {"cells.ods", "content.xml"}}) {
        const std::string bytes = fixture(name);
        std::string xml;
        for (const auto& [partName, content] : contentsOf(bytes).parts) {
            if (partName == part) xml = content;
        }
        ASSERT_FALSE(xml.empty()) << part;
        for (std::size_t length = 0; length < xml.size(); length += xml.size() / 23) {
            SCOPED_TRACE(std::string(part) + " cut at " + std::to_string(length));
            const std::string cut = withPart(bytes, part, xml.substr(0, length));
            // The names read all of an .ods's content, the sheet all of an .xlsx's sheet part.
            EXPECT_EQ(errorOf([&] {
                          sheetNames(cut);
                          readSheet(cut);
                      }),
                      ErrorKind::Damaged);
        }
    }
}

}  // namespace
