#pragma once
// The compute command without its window: the worksheet's field texts
// checked in order into the analysis's values, then the single-case test,
// its confidence limits and the report. The window reads its controls,
// calls these, and shows what they give.

#include <cstdint>
#include <string>

#include "analysis/ConfidenceLimits.h"
#include "analysis/Report.h"
#include "analysis/SingleCaseStatistic.h"
#include "analysis/WorksheetValues.h"

struct ComputeValues {
    double ControlMean = 0;
    double ControlSD = 0;
    std::int32_t ControlN = 0;
    double SubjectScore = 0;
    std::int32_t MatrixOrder = 0;
};

// Reads the fields in use (FieldInUse): each is parsed with ParseField,
// field 2 checked with CheckPositiveSD, fields 3 and 8 with CheckSampleSize
// and truncated to whole numbers. Returns the index (0 for field 1) of the
// first field rejected, after its message, or -1 when all were accepted.
int ReadInputFields(const WorksheetValues& worksheet, std::int32_t inputCount, ComputeValues& values);

struct ComputeOutcome {
    SingleCaseResult result;
    AbnormalityLimits limits;
};

// The test and the limits for accepted values.
ComputeOutcome Analyse(const ComputeValues& values);

// The standardised difference (score - mean) / SD, and its 95% interval: the
// limits' non-centralities over sqrt(N).
struct StandardisedDifference {
    double z = 0;
    double lower = 0;
    double upper = 0;
};
StandardisedDifference DifferenceOf(const ComputeValues& values, const ComputeOutcome& outcome);

// How the worksheet is set up, as the report needs it.
struct ReportSettings {
    std::string title;
    std::int32_t inputCount = 4;
    bool gridMode = false;
    bool matrixMode = false;
};

// Appends the report of outcome for the worksheet as it stands to sink.
void WriteComputeReport(ReportSink& sink, const WorksheetValues& worksheet, const ReportSettings& settings,
                        const ComputeOutcome& outcome);
