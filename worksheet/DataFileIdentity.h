#pragma once
// Whether a path names the control-sample data file: the file itself, a
// link to it, another name of it, or the file its own link points to. No Qt.

#include <string>

// True when writing path would replace the data file kept in dataFolder,
// whether or not that file exists now.
bool isDataFile(const std::string& dataFolder, const std::string& path);
// The same for the data file named fileName.
bool isDataFile(const std::string& dataFolder, const std::string& path, const std::string& fileName);
