#include "results/ResultsFile.h"

#include "text/TextFormat.h"

namespace {
constexpr std::size_t wideLine = 75;
constexpr char endOfFile = 26;
}  // namespace

ResultsFileText splitResultsFile(const std::string& bytes) {
    // Line ends and the end-of-file mark are the same bytes in both sets, so
    // the file is converted whole and then split.
    const std::string utf8 = windows1252ToUtf8(bytes.substr(0, bytes.find(endOfFile)));
    ResultsFileText text;
    std::string line;
    const auto flush = [&] {
        text.wide = text.wide || characterCount(line) > wideLine;
        text.lines.push_back(std::move(line));
        line.clear();
    };
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        if (utf8[i] == '\r') {
            flush();
            if (i + 1 < utf8.size() && utf8[i + 1] == '\n') ++i;
        } else {
            line += utf8[i];
        }
    }
    if (!line.empty()) flush();
    return text;
}
