// The worksheet's number scanner, behind its fields and its matrix and grid cells, on any text (pasted text
// does not pass the key filter), with the text helpers it relies on.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "checks/NumberText.h"
#include "matrix/MatrixValues.h"
#include "text/TextFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const ScanResult scan = scanNumber(text);
    if (!std::isfinite(scan.value)) __builtin_trap();
    // A matrix cell's reading takes the scan's value and refuses what the
    // scan refused.
    const MatrixCellReading cell = readMatrixCell(text, 2, 1, false);
    if (cell.value != scan.value || (cell.verdict == MatrixCellReading::Verdict::NotANumber) == scan.ok)
        __builtin_trap();
    // The six-character cut keeps whole characters and a prefix.
    const std::string cut = firstCharacters(text, 6);
    if (characterCount(cut) > 6 || text.compare(0, cut.size(), cut) != 0) __builtin_trap();
    // Any byte string is Windows-1252 text and survives the round trip.
    if (utf8ToWindows1252(windows1252ToUtf8(text)) != text) __builtin_trap();
    return 0;
}
