#pragma once
// The compute command without its window: one press of "Calcola" on the
// worksheet's values under its configuration, from start to end. The fields
// are checked in order (the case's four through the case core, or the
// comparison's eight through its core), the matrix stage is run in matrix
// mode, and then come what the data file stores, the analysis, its
// warnings, the report and the picture's case. The worksheet window, the
// page and the page's desktop comparison all call computeWorksheet once per
// compute and only show what it returns: nothing here says anything to the
// user.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "analysis/CaseCore.h"
#include "matrix/MatrixValues.h"
#include "results/PictureScene.h"
#include "wording/Report.h"
#include "worksheet/Configuration.h"
#include "worksheet/WorksheetValues.h"

// The matrix stage of a matrix-mode worksheet: the entry form run for the
// order typed in the eighth field; the matrix entered, or nothing when the
// user went back to the worksheet.
using MatrixStage = std::function<std::optional<CorrelationMatrixValues>(std::int32_t order)>;

struct ComputeOptions {
    // There are earlier reports in the results: this one starts with their
    // separator line.
    bool follows = false;
    // How the case's four fields are read: the worksheet's scan, or the
    // stricter grammar of a text with either decimal mark (the page).
    InputGrammar grammar = WorksheetGrammar{};
    // Needed in matrix mode only.
    MatrixStage matrixStage;
};

// A field refused: the first, in order; nothing else was done.
struct FieldRefusal {
    int field = 0;        // 0 for field 1
    std::string warning;  // the worksheet's warning box
    // What the case core found (for a short reason beside the field); none
    // for the matrix order.
    std::optional<CaseInputProblem> problem;
};

struct WorksheetOutcome {
    std::optional<FieldRefusal> refusal;
    // The user went back to the worksheet from the matrix stage: nothing
    // else was done.
    bool leftMatrixStage = false;
    // The matrix entered at the matrix stage and its order, which the
    // worksheet holds from now on.
    std::optional<CorrelationMatrixValues> matrix;
    std::int32_t matrixOrder = 0;
    // What the data file stores for the accepted values, written before the
    // analysis's results are shown (a failure told, the analysis going on).
    std::optional<std::string> dataFileContent;
    // What stopped the analysis, in the user's words without a full stop;
    // nothing follows it.
    std::optional<std::string> error;
    // Told as the analysis ends: "Too many steps" for a percentage whose
    // integral ran out of stages.
    std::vector<std::string> warnings;
    // Told as the report is shown: a grid cell the worksheet's scan refuses,
    // which the report prints with the scan's value.
    std::vector<std::string> reportWarnings;
    std::vector<std::string> reportLines;
    std::optional<PictureSubject> picture;
};

// One compute of values under configuration; numbers that the user reads
// take separator for the point.
WorksheetOutcome computeWorksheet(const WorksheetValues& values, const WorksheetConfiguration& configuration,
                                  const std::string& separator, const ComputeOptions& options = {});

// The captions and texts of the single test's fields in use, in order.
std::vector<ReportField> fieldsInUse(const WorksheetValues& worksheet, std::int32_t inputCount);
