#pragma once
// The control-sample data file: one run of values separated by blanks, in
// 8-bit Windows-1252, beside the executable. Written after every accepted
// computation (the eight field texts as typed, then the grid's cells and the
// matrix's lower triangle when those are in use) and read back at start.
// No Qt here; the file reads and writes the fields, grid and matrix of a
// WorksheetValues.

#include <array>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "text/Messages.h"
#include "worksheet/WorksheetValues.h"

// A file input/output error; its text is shown to the user.
class InOutError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Name of the data file in the user's data folder.
inline constexpr const char* dataFileName = "vardolen.txt";
// The comparison of two tests keeps its own control sample beside it.
inline constexpr const char* pairDataFileName = "vardolen-coppia.txt";

// folder, the platform's separator, fileName.
std::string dataFilePath(const std::string& folder, const std::string& fileName);

struct DataFileLayout {
    std::int32_t savedInputCount = 3;
    bool gridMode = false;
    bool matrixMode = false;
};

// The text a field or a grid cell shows for a value read from the file: the
// shortest text of exactly that number without an exponent, which for any
// value typed into a field has at most six characters.
std::string fieldText(double value);

// A field's or a cell's text as the file keeps it: as typed when the reader
// takes it back whole as a number; otherwise (a blank inside, a lone minus
// sign, a token past the reader's 64 characters) as the number the worksheet
// takes from it, so that no later value shifts.
std::string storedText(const std::string& text);

// The file's content: each field's text and a blank, then each grid cell and
// a blank (grid mode), then " %1.3f" for each entry of the lower triangle
// (matrix mode).
std::string dataFileContent(const WorksheetValues& values, const DataFileLayout& layout);

// Replaces the file with content (UTF-8, written as Windows-1252). The new content
// goes to a temporary file in the same folder that is then renamed over the
// old one, so a failure leaves the old file whole. A path that is a link is
// written where the link points (the link stays); one that is a folder, a
// pipe or a device is left alone. A missing folder of path is made first
// (the user's data folder, at the first save). Raises InOutError, its
// reason worded by words.
void writeDataFile(const std::string& path, const std::string& content,
                   const SystemErrorWords& words = italianSystemErrorText);

// The values of a data file one by one.
class DataFileReader {
public:
    // Raises InOutError when the file exists but cannot be read: not a
    // regular file (never waiting on a pipe), past 16 MB, or a read failing;
    // a system error worded by words.
    explicit DataFileReader(const std::string& path, const SystemErrorWords& words = italianSystemErrorText);
    // The values of bytes already read.
    static DataFileReader fromBytes(std::string bytes);
    // The next value; 0 when the file has no more. A token that is not a
    // number raises InOutError("Invalid numeric input").
    double readValue();

private:
    DataFileReader() = default;
    std::string bytes_;
    std::size_t position_ = 0;
};

struct LoadOutcome {
    bool fileFound = false;
    bool loaded = false;  // read to the end of what was needed
    std::string error;    // the text for the error box, empty when none
};

// Reads the file into values as the worksheet does at start: the first
// savedInputCount fields as fieldText gives them; in grid mode the grid's size from fields
// 1 and 2 and then its cells; in matrix mode the lower triangle, of the order
// in field 8, with a unit diagonal. Stops at the first error, keeping what was
// read before it. A system error is worded by words.
LoadOutcome loadDataFile(const std::string& path, const DataFileLayout& layout, WorksheetValues& values,
                         SystemErrorWords words = italianSystemErrorText);
// The same from the file's bytes (for a file that exists).
LoadOutcome loadDataBytes(const std::string& bytes, const DataFileLayout& layout, WorksheetValues& values);
// The file at path read by read, with the same rules: a missing file (or a
// link to nothing) is no file; an error read raises is told in the outcome,
// what was read before it kept.
LoadOutcome loadDataFileWith(const std::string& path, const std::function<void(DataFileReader&)>& read,
                             SystemErrorWords words = italianSystemErrorText);

// The file dataFileName in folder, written from values / read into values.
void saveCurrentData(const std::string& folder, const WorksheetValues& values, const DataFileLayout& layout,
                     const SystemErrorWords& words = italianSystemErrorText);
LoadOutcome loadPreviousData(const std::string& folder, const DataFileLayout& layout, WorksheetValues& values,
                             SystemErrorWords words = italianSystemErrorText);
