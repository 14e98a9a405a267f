// The results file's reader on any bytes.

#include <cstddef>
#include <cstdint>
#include <string>

#include "results/ResultsFile.h"
#include "text/TextFormat.h"

// Recomputes from the split lines what the splitter reported: its wide flag must be set exactly
// when some line is longer than 75 characters, and the lines turned into Windows-1252 may not add
// up to more bytes than came in.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const ResultsFileText text = splitResultsFile(bytes);
    bool wide = false;
    std::size_t total = 0;
    for (const std::string& line : text.lines) {
        if (line.find('\r') != std::string::npos) __builtin_trap();  // a carriage return ends a line
        wide = wide || characterCount(line) > 75;
        total += utf8ToWindows1252(line).size();
    }
    if (wide != text.wide || total > bytes.size()) __builtin_trap();
    return 0;
}
