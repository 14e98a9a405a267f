#pragma once
// A saved results file read back: its lines, split as the results window
// splits them, without Qt.

#include <string>
#include <vector>

struct ResultsFileText {
    std::vector<std::string> lines;  // UTF-8
    bool wide = false;               // a line longer than 75 characters
};

// A line ends at a carriage return (a line feed right after it belongs to
// it) or at the end; code 26 ends the file. bytes are Windows-1252.
ResultsFileText splitResultsFile(const std::string& bytes);
