#pragma once
// The plain-text report of one computation, appended line by line to the
// results (a memo in the program, a vector in tests). Reports pile up,
// separated by a line of hyphens.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/ConfidenceLimits.h"
#include "analysis/SingleCaseStatistic.h"
#include "matrix/MatrixValues.h"

// The grid's cell texts, [row][column - 1].
using GridCells = std::vector<std::vector<std::string>>;

// The text of grid cell (row from 0, column from 1); empty for a cell the
// table does not hold.
std::string gridCellText(const GridCells& cells, std::int32_t row, std::int32_t column);

class ReportSink {
public:
    virtual ~ReportSink() = default;
    virtual void appendLine(const std::string& line) = 0;
    virtual std::size_t lineCount() const = 0;
};

class LineVector : public ReportSink {
public:
    void appendLine(const std::string& line) override { lines.push_back(line); }
    std::size_t lineCount() const override { return lines.size(); }
    std::vector<std::string> lines;
};

// " " + the caption up to (not including) its last colon + "= " + value.
// A caption without a colon gives " " + caption + " = " + value.
std::string labelValueLine(const std::string& caption, const std::string& value);

struct ReportField {
    std::string caption;  // the label beside the field
    std::string text;     // the field's text as typed
};

struct ReportContent {
    std::string title;
    std::string commentsCaption = "Note:";
    std::vector<std::string> commentLines;  // as the comment memo shows them
    std::vector<ReportField> fields;        // the visible fields, in order

    bool gridMode = false;
    std::string gridTitle;
    std::int32_t gridColumns = 0;
    std::int32_t gridRows = 0;
    GridCells gridCells;

    bool matrixMode = false;
    std::int32_t matrixOrder = 0;  // 0 until the matrix stage has run
    const CorrelationMatrixValues* matrix = nullptr;

    SingleCaseResult result;
    AbnormalityLimits limits;
};

// Appends the report to sink; numbers take separator for the point, field
// texts are copied as typed, a grid cell's number is what the worksheet's
// scan reads of it (a cell it refuses has been warned of before). Writing a
// report says nothing to the user.
void writeReport(ReportSink& sink, const ReportContent& content, const std::string& separator);
