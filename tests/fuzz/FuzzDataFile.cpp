// The control-sample data file's reader on any bytes, in the single-case,
// grid and matrix layouts (chosen by the first byte).

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "worksheet/ControlSampleFile.h"

namespace {

bool finiteNumber(const std::string& text) {
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size() && std::isfinite(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t mode = data[0];
    DataFileLayout layout;
    layout.savedInputCount = mode % 9;
    layout.gridMode = (mode & 0x10) != 0;
    layout.matrixMode = (mode & 0x20) != 0;
    WorksheetValues values;
    values.fields[7] = std::to_string((mode >> 6) * 7);  // a matrix order of 0, 7, 14 or 21
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    const LoadOutcome outcome = loadDataBytes(bytes, layout, values);
    if (outcome.loaded != outcome.error.empty()) __builtin_trap();
    if (outcome.loaded) {
        for (int k = 0; k < layout.savedInputCount; ++k) {
            if (!finiteNumber(values.fields[k])) __builtin_trap();
        }
        if (static_cast<std::int64_t>(values.gridColumns) * values.gridRows > 1'000'000) __builtin_trap();
        for (const auto& row : values.matrix) {
            for (double x : row) {
                if (!std::isfinite(x)) __builtin_trap();
            }
        }
    }
    // What was read can be written again.
    (void)dataFileContent(values, layout);
    return 0;
}
