#include "results/ResultsFile.h"

#include "analysis/TextFormat.h"

namespace {
constexpr std::size_t kWideLine = 75;
constexpr char kEndOfFile = 26;
}  // namespace

ResultsFileText SplitResultsFile(const std::string& bytes) {
    ResultsFileText text;
    std::string line;
    const auto flush = [&] {
        std::string utf8 = Latin1ToUtf8(line);
        text.wide = text.wide || CharacterCount(utf8) > kWideLine;
        text.lines.push_back(std::move(utf8));
        line.clear();
    };
    for (std::size_t i = 0; i < bytes.size() && bytes[i] != kEndOfFile; ++i) {
        if (bytes[i] == '\r') {
            flush();
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        } else {
            line += bytes[i];
        }
    }
    if (!line.empty()) flush();
    return text;
}
