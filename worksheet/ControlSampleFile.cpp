#include "worksheet/ControlSampleFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>

#include "checks/FieldChecks.h"
#include "checks/NumberText.h"
#include "distrib/DecimalText.h"
#include "text/Messages.h"
#include "text/TextFormat.h"
#include "text/WholeFile.h"
#include "wording/DataFileText.h"

namespace {

// A token is a run of characters above code 32, at most this long.
constexpr std::size_t maxTokenLength = 64;

bool isSeparator(char c) { return static_cast<unsigned char>(c) <= 32; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Optional sign, digits, optional point and digits, optional exponent. A
// point needs no digits around it; a lone sign is not a number.
bool isNumberToken(const std::string& token) {
    std::size_t i = 0;
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < token.size() && isDigit(token[i])) ++i, ++digits;
    bool point = false;
    if (i < token.size() && token[i] == '.') {
        point = true;
        ++i;
        while (i < token.size() && isDigit(token[i])) ++i, ++digits;
    }
    if (digits == 0 && !point) return false;
    if (i < token.size() && (token[i] == 'e' || token[i] == 'E')) {
        ++i;
        if (i < token.size() && (token[i] == '+' || token[i] == '-')) ++i;
        std::size_t exponentDigits = 0;
        while (i < token.size() && isDigit(token[i])) ++i, ++exponentDigits;
        if (exponentDigits == 0) return false;
    }
    return i == token.size();
}

// The power of ten of the first significant digit of a number token (say 2
// for 123, -3 for .00123, 397 for 1.5e397); the least value when every digit
// is 0. A value out of the range of doubles underflowed when this is below 0.
std::int64_t decimalMagnitude(const std::string& token) {
    std::size_t i = token[0] == '-' || token[0] == '+' ? 1 : 0;
    const std::size_t end = std::min(token.find_first_of("eE"), token.size());
    const std::size_t point = std::min(token.find('.', i), end);
    std::int64_t magnitude = std::numeric_limits<std::int64_t>::min();
    for (std::size_t k = i; k < end; ++k) {
        if (token[k] == '.' || token[k] == '0') continue;
        magnitude = k < point ? static_cast<std::int64_t>(point - k) - 1 : -static_cast<std::int64_t>(k - point);
        break;
    }
    if (magnitude == std::numeric_limits<std::int64_t>::min() || end == token.size()) return magnitude;
    std::size_t e = end + 1;
    const bool negative = token[e] == '-';
    if (token[e] == '+' || token[e] == '-') ++e;
    std::int64_t exponent = 0;
    for (; e < token.size(); ++e) exponent = std::min<std::int64_t>(exponent * 10 + (token[e] - '0'), 1'000'000'000);
    return magnitude + (negative ? -exponent : exponent);
}

double tokenValue(const std::string& token) {
    if (!isNumberToken(token)) throw InOutError(invalidNumericInputText);
    const std::string text = token[0] == '+' ? token.substr(1) : token;
    // readDecimal wants a digit before the exponent: ".", "-." and ".e5" are 0.
    const std::size_t exponent = std::min(text.find_first_of("eE"), text.size());
    if (std::none_of(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(exponent), isDigit)) {
        return text[0] == '-' ? -0.0 : 0.0;
    }
    double value = 0;
    const DecimalReading reading = readDecimal(text, value);
    if (reading == DecimalReading::OutOfRange && decimalMagnitude(text) < 0) {
        return text[0] == '-' ? -0.0 : 0.0;  // underflow gives zero
    }
    if (reading != DecimalReading::Read) throw InOutError(invalidNumericInputText);
    return value;
}

// A field's text as a whole number, as the grid and the matrix take their
// sizes from it.
std::int32_t wholeNumber(const std::string& text) {
    std::int32_t value = 0;
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    if (begin != end && *begin == '+') ++begin;
    const auto result = std::from_chars(begin, end, value);
    if (text.empty() || result.ec != std::errc() || result.ptr != end) {
        throw InOutError(invalidIntegerText(text));
    }
    return value;
}

}  // namespace

std::string storedText(const std::string& text) {
    if (text.empty() || (text.size() <= maxTokenLength && isNumberToken(text))) return text;
    const double value = scanNumber(text).value;
    std::string stored = shortestDecimal(value);
    if (stored.size() > maxTokenLength) stored = shortestScientific(value);
    return stored;
}

std::string fieldText(double value) {
    // The shortest text of the very number, in the fields' grammar; at most
    // six characters for any value typed into a field, the leading zero of a
    // fraction dropped when that is what it takes (.12345, .00005).
    std::string text = shortestDecimal(value);
    if (text.size() > fieldCharacters) {
        if (text.rfind("0.", 0) == 0) {
            text.erase(0, 1);
        } else if (text.rfind("-0.", 0) == 0) {
            text.erase(1, 1);
        }
    }
    return text;
}

std::string dataFilePath(const std::string& folder, const std::string& fileName) { return folder + "/" + fileName; }

std::string dataFileContent(const WorksheetValues& values, const DataFileLayout& layout) {
    std::string content;
    for (const std::string& text : values.fields) content += storedText(text) + " ";
    if (layout.gridMode) {
        for (std::int32_t r = 0; r < values.gridRows; ++r) {
            for (std::int32_t m = 1; m <= values.gridColumns; ++m) {
                content += storedText(gridCellText(values.gridCells, r, m)) + " ";
            }
        }
    }
    if (layout.matrixMode) {
        for (std::int32_t i = 1; i <= values.matrixOrder && i <= maxMatrixOrder; ++i) {
            for (std::int32_t j = 1; j <= i; ++j) content += " " + formatFixed(values.matrix[i][j], 3);
        }
    }
    return content;
}

namespace {

// Far above what the largest grid writes: a file past it is not ours.
constexpr std::size_t maxDataFileBytes = std::size_t{16} << 20;

// The file a path names, links followed to their end: a data file kept as a
// link to a shared file is written where the link points, and stays a link.
// A link whose target is missing names that target, to be created.
// A loop of links names no file: nothing then.
std::optional<std::string> linkTarget(const std::string& path) {
    namespace fs = std::filesystem;
    fs::path current = path;
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code error;
        if (!fs::is_symlink(current, error)) return current.string();
        const fs::path next = fs::read_symlink(current, error);
        if (error) return current.string();
        current = next.is_absolute() ? next : current.parent_path() / next;
    }
    return std::nullopt;
}

}  // namespace

void writeDataFile(const std::string& path, const std::string& content, const SystemErrorWords& words) {
    const auto fail = [&](const std::string& reason) { throw InOutError(dataFileNotSavedText(path, reason)); };
    // The user's data folder is made when the sample is first stored; one
    // that cannot be made (no home, a home the user may not write) is named
    // as such, rather than as a file that does not exist.
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::error_code missing;
    if (!folder.empty() && !std::filesystem::exists(folder, missing) && !missing) {
        std::error_code made;
        std::filesystem::create_directories(folder, made);
        if (made) {
            throw InOutError("Impossibile creare la cartella dei dati del campione di controllo " + folder.string() +
                             ": " + words(made.value()));
        }
    }
    const auto linked = linkTarget(path);
    if (!linked) fail(words(ELOOP));
    const std::string& target = *linked;
    // Only a regular file is replaced: never a folder, a pipe or a device
    // (a link to /dev/zero must not become a file in /dev).
    struct stat status {};
    if (::stat(target.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
        fail(S_ISDIR(status.st_mode) ? words(EISDIR) : notARegularFileText);
    }
    if (const auto failure = writeWholeFile(target, utf8ToWindows1252(content), words)) fail(*failure);
}

DataFileReader::DataFileReader(const std::string& path, const SystemErrorWords& words) {
    const auto fail = [&](const std::string& reason) { throw InOutError(dataFileNotReadText(path, reason)); };
    // Not blocking: a pipe named like the file must not hang the start; it
    // is refused below like a folder or a device.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) fail(words(errno));
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat status {};
    if (::fstat(fd, &status) != 0) fail(words(errno));
    if (S_ISDIR(status.st_mode)) fail(words(EISDIR));
    if (!S_ISREG(status.st_mode)) fail(notARegularFileText);
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) fail(words(errno));
        if (n == 0) break;
        bytes_.append(buffer, static_cast<std::size_t>(n));
        if (bytes_.size() > maxDataFileBytes) fail(dataFileTooLargeText);
    }
}

DataFileReader DataFileReader::fromBytes(std::string bytes) {
    DataFileReader reader;
    reader.bytes_ = std::move(bytes);
    return reader;
}

double DataFileReader::readValue() {
    while (position_ < bytes_.size() && isSeparator(bytes_[position_])) ++position_;
    if (position_ >= bytes_.size()) return 0;
    const std::size_t begin = position_;
    while (position_ < bytes_.size() && !isSeparator(bytes_[position_]) && position_ - begin < maxTokenLength) {
        ++position_;
    }
    return tokenValue(bytes_.substr(begin, position_ - begin));
}

namespace {

// The grid the file may ask for: the worksheet shows it in a table, and a
// hand-edited file must not make it allocate without bound.
constexpr std::int64_t maxGridCells = 1'000'000;

void readInto(DataFileReader& reader, const DataFileLayout& layout, WorksheetValues& values) {
    const std::int32_t saved = std::min<std::int32_t>(layout.savedInputCount, 8);
    for (std::int32_t k = 0; k < saved; ++k) values.fields[k] = fieldText(reader.readValue());
    if (layout.gridMode) {
        const std::int32_t columns = wholeNumber(values.fields[0]);
        const std::int32_t rows = wholeNumber(values.fields[1]);
        // Each size on its own too: an empty grid of 12 million columns still
        // builds its one row.
        if (columns < 0 || rows < 0 || columns > maxGridCells || rows > maxGridCells ||
            static_cast<std::int64_t>(columns) * rows > maxGridCells) {
            throw InOutError(invalidGridSizeText(values.fields[0], values.fields[1]));
        }
        values.gridColumns = columns;
        values.gridRows = rows;
        values.gridCells.assign(static_cast<std::size_t>(rows),
                                std::vector<std::string>(static_cast<std::size_t>(columns)));
        for (std::int32_t r = 0; r < rows; ++r) {
            for (std::int32_t m = 0; m < columns; ++m) values.gridCells[r][m] = fieldText(reader.readValue());
        }
    }
    if (layout.matrixMode) {
        const std::int32_t n = wholeNumber(values.fields[7]);
        // The matrix holds orders up to 20; a larger one would be read
        // past its end.
        if (n < 0 || n > maxMatrixOrder) throw InOutError(invalidMatrixOrderText(values.fields[7]));
        for (std::int32_t i = 1; i <= n; ++i) {
            for (std::int32_t j = 1; j <= i; ++j) values.matrix[j][i] = reader.readValue();
            values.matrix[i][i] = 1.0;
        }
    }
}

LoadOutcome load(const std::function<DataFileReader()>& open, const std::function<void(DataFileReader&)>& read) {
    LoadOutcome outcome;
    outcome.fileFound = true;
    try {
        DataFileReader reader = open();
        read(reader);
        outcome.loaded = true;
    } catch (const InOutError& e) {
        outcome.error = e.what();
    } catch (const std::exception&) {
        // Never a library's own text in the box.
        outcome.error = dataFileUnreadableText;
    }
    return outcome;
}

}  // namespace

LoadOutcome loadDataFile(const std::string& path, const DataFileLayout& layout, WorksheetValues& values,
                         SystemErrorWords words) {
    // Missing, or a link to nothing, is no file; a file that cannot even be
    // looked at (a loop of links) is reported by the reading.
    std::error_code error;
    if (!std::filesystem::exists(path, error) && !error) {
        if (layout.gridMode) {
            values.gridCells.assign(static_cast<std::size_t>(std::max(values.gridRows, 0)),
                                    std::vector<std::string>(static_cast<std::size_t>(std::max(values.gridColumns,
                                                                                               0))));
        }
        return {};
    }
    return load([&] { return DataFileReader(path, words); },
                [&](DataFileReader& reader) { readInto(reader, layout, values); });
}

LoadOutcome loadDataBytes(const std::string& bytes, const DataFileLayout& layout, WorksheetValues& values) {
    return load([&] { return DataFileReader::fromBytes(bytes); },
                [&](DataFileReader& reader) { readInto(reader, layout, values); });
}

LoadOutcome loadDataFileWith(const std::string& path, const std::function<void(DataFileReader&)>& read,
                             SystemErrorWords words) {
    std::error_code error;
    if (!std::filesystem::exists(path, error) && !error) return {};
    return load([&] { return DataFileReader(path, words); }, read);
}

void saveCurrentData(const std::string& folder, const WorksheetValues& values, const DataFileLayout& layout,
                     const SystemErrorWords& words) {
    writeDataFile(dataFilePath(folder, dataFileName), dataFileContent(values, layout), words);
}

LoadOutcome loadPreviousData(const std::string& folder, const DataFileLayout& layout, WorksheetValues& values,
                             SystemErrorWords words) {
    return loadDataFile(dataFilePath(folder, dataFileName), layout, values, std::move(words));
}
