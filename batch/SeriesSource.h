#pragma once
// Where a series' rows come from: a CSV file (UTF-8, Windows-1252 or
// UTF-16, its dialect found or given) or a sheet of a workbook (.xlsx,
// .ods), as records of fields, read again from the start when asked.

#include <cstdint>
#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "batch/CsvRecords.h"

using SeriesRecord = CsvRecord;

class SeriesSource {
public:
    virtual ~SeriesSource() = default;
    virtual bool workbook() const = 0;
    // The input's bytes are Windows-1252 (not UTF-8): its texts are
    // converted when read and its output is written in it too.
    virtual bool windows1252() const = 0;
    // The start of a CSV input, to find its dialect; empty for a workbook.
    virtual const std::string& sample() const = 0;
    virtual bool sampleComplete() const = 0;
    virtual void setDelimiter(char delimiter) = 0;
    // The first records, before any is read.
    virtual std::vector<SeriesRecord> firstRecords(std::size_t limit) = 0;
    // Back to the first record.
    virtual void rewind() = 0;
    virtual bool next(SeriesRecord& record) = 0;
    // Raises BatchInputError when the input turned out not to be text or
    // could not be read on.
    virtual void checkRead() const = 0;
    // The output's line end and byte-order mark.
    virtual std::string lineEnd() const = 0;
    virtual bool byteOrderMark() const = 0;
    virtual std::uint64_t bytesRead() const = 0;
};

// The series in in: a workbook's sheet (the first, or the one named), or
// CSV text. Raises BatchInputError when it is neither.
std::unique_ptr<SeriesSource> openSeries(std::istream& in, const std::optional<std::string>& sheet);

// A workbook's sheet as a series; bytes hold the whole file.
std::unique_ptr<SeriesSource> openWorkbookSeries(const std::string& bytes, const std::optional<std::string>& sheet);
