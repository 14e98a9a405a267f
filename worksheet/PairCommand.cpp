/*
 * Stores and restores the pair's values purely by position, six sample numbers and then the X and
 * Y flags, so the writer and the reader must change together; it also pairs captions with texts
 * for the report.
 */
#include "worksheet/PairCommand.h"

#include <utility>

namespace {

// The control sample's values: the fields before the subject's scores.
constexpr int sampleFieldCount = PairScoreX;

}  // namespace

std::string pairDataFileContent(const WorksheetValues& worksheet, DeficitDirections directions) {
    std::string content;
    for (int k = 0; k < sampleFieldCount; ++k) content += storedText(worksheet.fields[k]) + " ";
    content += directions.highIsDeficitX ? "1 " : "0 ";
    content += directions.highIsDeficitY ? "1 " : "0 ";
    return content;
}

LoadOutcome loadPairDataFile(const std::string& path, WorksheetValues& worksheet, DeficitDirections& directions,
                             SystemErrorWords words) {
    return loadDataFileWith(
        path,
        [&](DataFileReader& reader) {
            // A token that is not a number throws here, which ends the load with the earlier
            // fields already replaced and both directions untouched.
            for (int k = 0; k < sampleFieldCount; ++k) worksheet.fields[k] = fieldText(reader.readValue());
            // Any non-zero number counts as true, not just the 1 that is written.
            directions.highIsDeficitX = reader.readValue() != 0;
            directions.highIsDeficitY = reader.readValue() != 0;
        },
        std::move(words));
}

std::vector<ReportField> pairFields(const WorksheetValues& worksheet) {
    std::vector<ReportField> fields;
    // Captions come from labels as they stand, so labels must be filled before this call.
    for (std::size_t k = 0; k < pairFieldCount; ++k) fields.push_back({worksheet.labels[k], worksheet.fields[k]});
    return fields;
}
