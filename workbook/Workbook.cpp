#include "workbook/Workbook.h"

#include <algorithm>
#include <memory>
#include <string_view>

#include "workbook/OdsReader.h"
#include "workbook/XlsxReader.h"
#include "workbook/ZipPackage.h"

namespace {

// The start of every OLE compound file: an older .xls, or the envelope in
// which Office keeps a password-protected .xlsx.
constexpr std::string_view oleMagic = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
// The envelope's stream holding the encrypted package, named in UTF-16 in
// the compound file's directory.
constexpr std::string_view encryptedPackageStream{"E\0n\0c\0r\0y\0p\0t\0e\0d\0P\0a\0c\0k\0a\0g\0e\0", 32};
// A zip's first local header, or the end record of an empty zip.
constexpr std::string_view zipMagic = "PK\x03\x04";
constexpr std::string_view emptyZipMagic = "PK\x05\x06";

bool startsWith(const std::string& bytes, std::string_view start) { return bytes.compare(0, start.size(), start) == 0; }

bool isEncryptedPackage(const std::string& bytes) {
    return startsWith(bytes, oleMagic) &&
           std::string_view(bytes).find(encryptedPackageStream) != std::string_view::npos;
}

// What the first entry of a package that cannot be opened shows: where the
// producers put their first part.
std::optional<WorkbookFormat> formatOfFirstEntry(const std::string& bytes) {
    const std::string name = ZipPackage::firstEntryName(bytes);
    if (name == "mimetype") return WorkbookFormat::Ods;
    if (name == "[Content_Types].xml" || name == "_rels/.rels" || name.compare(0, 3, "xl/") == 0)
        return WorkbookFormat::Xlsx;
    return std::nullopt;
}

std::optional<WorkbookFormat> formatOf(ZipPackage& package) {
    if (isOdsPackage(package)) return WorkbookFormat::Ods;
    if (isXlsxPackage(package)) return WorkbookFormat::Xlsx;
    return std::nullopt;
}

struct OpenedWorkbook {
    std::unique_ptr<ZipPackage> package;
    WorkbookFormat format;
};

OpenedWorkbook openWorkbook(const std::string& bytes) {
    if (isEncryptedPackage(bytes)) throw WorkbookError(WorkbookError::Kind::Encrypted, "an encrypted Office package");
    if (!startsWith(bytes, zipMagic) && !startsWith(bytes, emptyZipMagic)) {
        throw WorkbookError(WorkbookError::Kind::NotAWorkbook, "not a zip file");
    }
    OpenedWorkbook workbook{ZipPackage::open(bytes), WorkbookFormat::Xlsx};
    if (!workbook.package) {
        if (formatOfFirstEntry(bytes)) {
            throw WorkbookError(WorkbookError::Kind::Damaged,
                                "the zip directory is missing or unreadable (a file cut short?)");
        }
        throw WorkbookError(WorkbookError::Kind::NotAWorkbook, "not a readable zip file");
    }
    const std::optional<WorkbookFormat> format = formatOf(*workbook.package);
    if (!format) throw WorkbookError(WorkbookError::Kind::NotAWorkbook, "a zip file without a workbook's parts");
    workbook.format = *format;
    return workbook;
}

// Sheet names compared without case: ASCII letters, and the accented
// capitals of Latin-1 (À to Þ, U+00C0 to U+00DE but for ×) in UTF-8.
std::string folded(const std::string& name) {
    std::string lower = name;
    for (std::size_t k = 0; k < lower.size(); ++k) {
        const auto c = static_cast<unsigned char>(lower[k]);
        if (c >= 'A' && c <= 'Z') {
            lower[k] = static_cast<char>(c + ('a' - 'A'));
        } else if (c == 0xC3 && k + 1 < lower.size()) {
            const auto next = static_cast<unsigned char>(lower[k + 1]);
            if (next >= 0x80 && next <= 0x9E && next != 0x97) lower[k + 1] = static_cast<char>(next + 0x20);
            ++k;
        }
    }
    return lower;
}

// The sheet named name among names: the exact match first, then one that
// differs only in case.
std::optional<std::size_t> sheetIndex(const std::vector<std::string>& names, const std::string& name) {
    const auto exact = std::find(names.begin(), names.end(), name);
    if (exact != names.end()) return static_cast<std::size_t>(exact - names.begin());
    const std::string wanted = folded(name);
    const auto loose = std::find_if(names.begin(), names.end(),
                                    [&](const std::string& n) { return folded(n) == wanted; });
    if (loose != names.end()) return static_cast<std::size_t>(loose - names.begin());
    return std::nullopt;
}

[[noreturn]] void noSuchSheet(const std::string& name, std::vector<std::string> names) {
    throw WorkbookError(WorkbookError::Kind::NoSuchSheet, "no sheet named \"" + name + "\"", name, std::move(names));
}

[[noreturn]] void noSheet() { throw WorkbookError(WorkbookError::Kind::Damaged, "the workbook has no sheet"); }

}  // namespace

WorkbookError::WorkbookError(Kind kind, const std::string& detail, std::string sheet, std::vector<std::string> sheets)
    : std::runtime_error(detail), kind_(kind), sheet_(std::move(sheet)), sheets_(std::move(sheets)) {}

WorkbookError::Kind WorkbookError::kind() const { return kind_; }

const std::string& WorkbookError::sheet() const { return sheet_; }

const std::vector<std::string>& WorkbookError::sheets() const { return sheets_; }

std::optional<WorkbookFormat> workbookFormat(const std::string& bytes) {
    if (isEncryptedPackage(bytes)) return WorkbookFormat::Xlsx;
    if (!startsWith(bytes, zipMagic) && !startsWith(bytes, emptyZipMagic)) return std::nullopt;
    const std::unique_ptr<ZipPackage> package = ZipPackage::open(bytes);
    if (!package) return formatOfFirstEntry(bytes);
    try {
        return formatOf(*package);
    } catch (const WorkbookError&) {
        // A part that tells the format is itself damaged: the first entry
        // still shows what the file meant to be.
        return formatOfFirstEntry(bytes);
    }
}

std::vector<std::string> sheetNames(const std::string& bytes) {
    OpenedWorkbook workbook = openWorkbook(bytes);
    if (workbook.format == WorkbookFormat::Xlsx) return XlsxWorkbook(*workbook.package).sheetNames();
    return OdsWorkbook(*workbook.package).sheetNames();
}

Sheet readSheet(const std::string& bytes, const std::optional<std::string>& name) {
    OpenedWorkbook workbook = openWorkbook(bytes);
    if (workbook.format == WorkbookFormat::Xlsx) {
        XlsxWorkbook xlsx(*workbook.package);
        const std::vector<std::string>& names = xlsx.sheetNames();
        if (names.empty()) noSheet();
        if (!name) return xlsx.readSheet(0);
        const auto index = sheetIndex(names, *name);
        if (!index) noSuchSheet(*name, names);
        return xlsx.readSheet(*index);
    }
    OdsWorkbook ods(*workbook.package);
    std::size_t index = 0;
    if (name) {
        // The names are read first, up to an exact match, then the sheet:
        // content.xml is streamed twice rather than held.
        const std::vector<std::string> names = ods.sheetNames(name);
        const auto found = sheetIndex(names, *name);
        if (!found) noSuchSheet(*name, names);
        index = *found;
    }
    return ods.readSheet(index);
}
