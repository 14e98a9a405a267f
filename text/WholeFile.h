#pragma once
// Every file the program writes is written whole or not at all.

#include <optional>
#include <string>

// Replaces the file at path with bytes: they go to a temporary file in the
// same folder, which is flushed to the disk and then renamed over the old
// file, so that a failure at any point (a full disk, a killed program)
// leaves the old file as it was. A file that existed keeps its permissions;
// a new one gets the usual ones. Returns the reason for a failure, in the
// user's language (SystemErrorText), nothing when the file was written.
std::optional<std::string> WriteWholeFile(const std::string& path, const std::string& bytes);
