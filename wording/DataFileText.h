#pragma once
// What the control-sample data file's reading and writing tell the user, in
// the error box: texts are UTF-8.

#include <string>

// A value of the file that is not a number, and a size that is not a whole
// one.
inline constexpr const char* invalidNumericInputText = "Invalid numeric input";
std::string invalidIntegerText(const std::string& text);

// The file could not be written or read at path, for reason.
std::string dataFileNotSavedText(const std::string& path, const std::string& reason);
std::string dataFileNotReadText(const std::string& path, const std::string& reason);
// Why, when the system has no words for it.
inline constexpr const char* notARegularFileText = "Non è un file ordinario";
inline constexpr const char* dataFileTooLargeText = "il file supera 16 MB";
// Whatever else stopped the reading.
inline constexpr const char* dataFileUnreadableText = "Impossibile leggere il file dei dati";

// A grid of columns x rows, or a matrix order, that the worksheet cannot
// hold, as the file gives them.
std::string invalidGridSizeText(const std::string& columns, const std::string& rows);
std::string invalidMatrixOrderText(const std::string& order);
