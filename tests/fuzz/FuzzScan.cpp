// The worksheet's number scanner, behind its fields and parseCell, on any text (pasted text
// does not pass the key filter), with the text helpers it relies on.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "checks/FieldChecks.h"
#include "checks/NumberText.h"
#include "text/TextFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const ScanResult scan = scanNumber(text);
    if (!std::isfinite(scan.value)) __builtin_trap();
    // parseCell returns the scan's value and flags what the scan refused.
    MessageRecorder messages;
    const ScanResult cell = parseCell(text, messages);
    if (cell.value != scan.value || cell.ok != scan.ok || messages.messages.size() != (scan.ok ? 0u : 1u)) __builtin_trap();
    // The six-character cut keeps whole characters and a prefix.
    const std::string cut = firstCharacters(text, 6);
    if (characterCount(cut) > 6 || text.compare(0, cut.size(), cut) != 0) __builtin_trap();
    // Any byte string is Windows-1252 text and survives the round trip.
    if (utf8ToWindows1252(windows1252ToUtf8(text)) != text) __builtin_trap();
    return 0;
}
