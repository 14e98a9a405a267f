#pragma once
// An OpenDocument spreadsheet (.ods): its tables in content.xml, streamed;
// rows and cells with their repeats, values by their value type, text from
// the cell's paragraphs; covered (merged) cells empty.

#include <optional>
#include <string>
#include <vector>

#include "workbook/Workbook.h"

class ZipPackage;

// True when the package's mimetype, or failing that its parts, show a
// spreadsheet.
bool isOdsPackage(ZipPackage& package);

class OdsWorkbook {
public:
    // Raises WorkbookError Encrypted when the manifest says the parts are.
    explicit OdsWorkbook(ZipPackage& package);

    // The tables' names in order; the reading stops at the first named
    // stopAt when it is given.
    std::vector<std::string> sheetNames(const std::optional<std::string>& stopAt = std::nullopt);
    // The table at index; the reading stops at its end.
    Sheet readSheet(std::size_t index);

private:
    ZipPackage& package_;
};
