#pragma once
// The comparison of two tests' own part of the worksheet: what its data file
// keeps and restores, and its fields as the report names them. Its compute
// is computeWorksheet's (worksheet/ComputeCommand.h).

#include <string>
#include <vector>

#include "analysis/PairCore.h"
#include "text/Messages.h"
#include "wording/Report.h"
#include "worksheet/ControlSampleFile.h"
#include "worksheet/WorksheetValues.h"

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

// The fields (caption, text as typed) of the comparison, in order.
std::vector<ReportField> pairFields(const WorksheetValues& worksheet);
