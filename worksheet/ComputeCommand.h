#pragma once
// The compute command without its window: the worksheet's field texts
// checked in order through the case core, the case scored, and the report.
// The window reads its controls, calls these, and shows what they give.

#include <cstdint>
#include <string>

#include "analysis/CaseCore.h"
#include "text/Messages.h"
#include "wording/Report.h"
#include "worksheet/WorksheetValues.h"

// An accepted worksheet: the case and, with all eight fields in use, the
// matrix order typed in the eighth.
struct WorksheetCase {
    CaseInputs inputs;
    std::int32_t matrixOrder = 0;
};

// Reads the fields in use (fieldInUse) in order: the four of the case under
// the worksheet's grammar, then fields 5 to 7 (read, not used) and the
// eighth (a whole number above 2). Returns the index (0 for field 1) of the
// first field refused, after its warning to messages (a number in it with
// separator for the point), or -1 when all were accepted. The worksheet
// always shows the case's four fields.
int readInputFields(const WorksheetValues& worksheet, std::int32_t inputCount, WorksheetCase& values,
                    MessageSink& messages, const std::string& separator);

// The case scored; a percentage whose integral ran out of stages is told
// to messages with the warning "Too many steps".
CaseResult analyse(const WorksheetCase& values, MessageSink& messages);

// How the worksheet is set up, as the report needs it.
struct ReportSettings {
    std::string title;
    std::int32_t inputCount = 4;
    bool gridMode = false;
    bool matrixMode = false;
};

// The captions and texts of the fields in use, in order.
std::vector<ReportField> fieldsInUse(const WorksheetValues& worksheet, std::int32_t inputCount);

// The warnings for the grid's cells the worksheet's scan refuses, one for
// each in the report's order (rows, then columns); none outside grid mode.
// The report prints such a cell with the scan's value.
std::vector<std::string> gridCellWarnings(const WorksheetValues& worksheet, const ReportSettings& settings);

// Appends the report of result for the worksheet as it stands to sink,
// numbers with separator for the point.
void writeComputeReport(ReportSink& sink, const WorksheetValues& worksheet, const ReportSettings& settings,
                        const CaseResult& result, const std::string& separator);
