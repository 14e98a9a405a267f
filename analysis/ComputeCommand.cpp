/*
 * Turns a worksheet's texts into numbers, the numbers into test results and the results into a
 * report. ReadInputFields runs first and fills ComputeValues; Analyse hands the same four values
 * to the test and the limits; DifferenceOf rescales their outcome, and WriteComputeReport sets it
 * beside the texts as entered. Nothing after the reading checks the values again, so a rejected
 * worksheet must go no further.
 */
#include "analysis/ComputeCommand.h"

#include <cmath>

#include "checks/FieldChecks.h"

// Values are stored as they pass, so a rejection at field 3 leaves the mean and SD from fields 1
// and 2 already overwritten.
int ReadInputFields(const WorksheetValues& worksheet, std::int32_t inputCount, ComputeValues& values) {
    for (int k = 1; k <= 8; ++k) {
        if (!FieldInUse(k, inputCount)) continue;
        const std::string& label = worksheet.labels[k - 1];
        const double value = ParseField(worksheet.fields[k - 1], label);
        if (InputError) return k - 1;
        switch (k) {
        case 1:
            values.ControlMean = value;
            break;
        case 2:
            if (!CheckPositiveSD(label, value)) return k - 1;
            values.ControlSD = value;
            break;
        case 3:
            if (!CheckSampleSize(label, value)) return k - 1;
            // The cast drops any fraction, and a double beyond int32_t has no defined conversion,
            // so the check has to come first.
            values.ControlN = static_cast<std::int32_t>(value);
            break;
        case 4:
            values.SubjectScore = value;
            break;
        case 8:
            if (!CheckSampleSize(label, value)) return k - 1;
            values.MatrixOrder = static_cast<std::int32_t>(value);
            break;
        default:
            break;  // fields 5 to 7 are read but not used
        }
    }
    return -1;
}

ComputeOutcome Analyse(const ComputeValues& values) {
    return {SingleCaseTest(values.ControlMean, values.ControlSD, values.ControlN, values.SubjectScore),
            ConfidenceLimits(values.ControlMean, values.ControlSD, values.ControlN, values.SubjectScore)};
}

StandardisedDifference DifferenceOf(const ComputeValues& values, const ComputeOutcome& outcome) {
    // With N = 16 root is 4, so a non-centrality of -2 becomes a limit of -0.5 on the scale of z.
    const double root = std::sqrt(static_cast<double>(values.ControlN));
    return {(values.SubjectScore - values.ControlMean) / values.ControlSD,
            outcome.limits.LowerNoncentrality / root, outcome.limits.UpperNoncentrality / root};
}

void WriteComputeReport(ReportSink& sink, const WorksheetValues& worksheet, const ReportSettings& settings,
                        const ComputeOutcome& outcome) {
    ReportContent content;
    content.title = settings.title;
    content.commentsCaption = worksheet.commentsCaption;
    content.commentLines = worksheet.commentLines;
    for (int k = 1; k <= 8; ++k) {
        if (FieldInUse(k, settings.inputCount)) content.fields.push_back({worksheet.labels[k - 1], worksheet.fields[k - 1]});
    }
    content.gridMode = settings.gridMode;
    content.gridTitle = worksheet.gridTitle;
    content.gridColumns = worksheet.gridColumns;
    content.gridRows = worksheet.gridRows;
    content.gridCells = worksheet.gridCells;
    content.matrixMode = settings.matrixMode;
    content.matrixOrder = worksheet.matrixOrder;
    // Only the address is kept: worksheet must outlive content.
    content.matrix = &worksheet.matrix;
    content.result = outcome.result;
    content.limits = outcome.limits;
    WriteReport(sink, content);
}
