#pragma once
// The comparison of two tests without its window: the eight field texts
// checked in order, what the pair's data file keeps and restores, the pair
// scored, and its report. The window reads its controls, calls these, and
// shows what they give.

#include <optional>
#include <string>

#include "analysis/PairCore.h"
#include "text/Messages.h"
#include "wording/Report.h"
#include "worksheet/ControlSampleFile.h"
#include "worksheet/WorksheetValues.h"

// Which of each test's ends is the deficit: "Deficit se alto" ticked for
// times and errors.
struct DeficitDirections {
    bool highIsDeficitX = false;
    bool highIsDeficitY = false;
};

// The fields as the worksheet holds them (fields 1 to 8 in the order of
// PairField), read in order: the accepted values, or the first field refused
// with the words of its warning (a number in them with separator for the
// point).
struct PairFieldCheck {
    std::optional<PairInputs> inputs;
    int refusedField = -1;  // 0 for the first field
    std::string warning;
};
PairFieldCheck readPairFields(const WorksheetValues& worksheet, DeficitDirections directions,
                              const std::string& separator);

// What the pair's data file keeps of an accepted worksheet: the control
// sample's six values (size, each test's mean and SD, the correlation) as
// typed, each followed by a blank, then 1 or 0 for each test whose high or
// low scores are the deficit. The subject's scores are not kept.
std::string pairDataFileContent(const WorksheetValues& worksheet, DeficitDirections directions);

// Reads the file at path (see pairDataFileContent) into the first six fields
// and the directions, as the worksheet does at start; a missing value reads
// as 0 (a low-is-deficit test). A system error is worded by words.
LoadOutcome loadPairDataFile(const std::string& path, WorksheetValues& worksheet, DeficitDirections& directions,
                             SystemErrorWords words = italianSystemErrorText);

// The pair scored; a percentage whose integral ran out of stages is told
// to messages with the warning "Too many steps", as for a single test.
PairResult analysePair(const PairInputs& inputs, MessageSink& messages);

// The fields (caption, text as typed) of the comparison, in order.
std::vector<ReportField> pairFields(const WorksheetValues& worksheet);

// Appends the comparison's report for the worksheet as it stands to sink,
// numbers with separator for the point.
void writePairComputeReport(ReportSink& sink, const WorksheetValues& worksheet, const PairResult& result,
                            const std::string& separator);
