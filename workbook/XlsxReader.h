#pragma once
// An Office Open XML workbook (.xlsx): the workbook part found through the
// package's relationships, its sheets' names and parts, and one sheet's
// cells with the shared strings, the number formats that make a number a
// date, and the merged ranges.

#include <string>
#include <vector>

#include "workbook/Workbook.h"

class ZipPackage;

// True when the package's main part is a spreadsheet's (not a text
// document's or a presentation's).
bool isXlsxPackage(ZipPackage& package);

class XlsxWorkbook {
public:
    // Reads the workbook part and its relationships. Raises WorkbookError.
    explicit XlsxWorkbook(ZipPackage& package);

    const std::vector<std::string>& sheetNames() const { return names_; }
    Sheet readSheet(std::size_t index);

private:
    ZipPackage& package_;
    std::vector<std::string> names_;
    std::vector<std::string> sheetParts_;
    std::string sharedStringsPart_;
    std::string stylesPart_;
    bool system1904_ = false;
};
