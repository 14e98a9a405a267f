/*
 * Takes a worksheet's typed texts to a WorksheetOutcome, for a single case or for a pair, as the
 * configured analysis says. Both paths check the fields, build the data file's content, score,
 * gather warnings, write the report into a ReportLines and prepare the picture's case. A refused
 * field, a matrix stage left by the user or a failed analysis returns early, with the outcome
 * filled up to that point. The caller's values stay unchanged, since the single case puts its
 * matrix into a copy. A logic_error means that the caller's setup does not fit the configuration;
 * it is thrown, not stored in the outcome.
 */
#include "worksheet/ComputeCommand.h"

#include <array>
#include <exception>
#include <stdexcept>

#include "checks/NumberText.h"
#include "results/PairPicture.h"
#include "results/ResultPicture.h"
#include "wording/ErrorText.h"
#include "wording/InputProblemText.h"
#include "wording/PairReport.h"
#include "wording/WorksheetText.h"
#include "worksheet/ControlSampleFile.h"
#include "worksheet/PairCommand.h"

namespace {

// The report's lines, after earlier ones when follows: the report starts
// with their separator.
class ReportLines : public ReportSink {
public:
    // Earlier reports count as one line, however long they are: lineCount then starts at 1 while
    // lines is still empty.
    explicit ReportLines(bool follows) : earlier_(follows ? 1 : 0) {}
    void appendLine(const std::string& line) override { lines.push_back(line); }
    std::size_t lineCount() const override { return earlier_ + lines.size(); }
    std::vector<std::string> lines;

private:
    std::size_t earlier_;
};

// field counts from 0, so code that numbers fields from 1 passes k - 1.
void refuse(WorksheetOutcome& outcome, int field, std::string warning, std::optional<CaseInputProblem> problem) {
    outcome.refusal = FieldRefusal{field, std::move(warning), std::move(problem)};
}

// A field beyond the case's four, read as the case's fields are.
std::optional<CaseInputProblem> extraFieldProblem(int k, const std::string& text) {
    using Kind = CaseInputProblem::Kind;
    const NumberReading reading = readWorksheetNumber(text);
    if (reading.problem == NumberProblem::Missing) return CaseInputProblem{Kind::Missing, 0, text, 0};
    if (reading.problem != NumberProblem::None) return CaseInputProblem{Kind::NotANumber, 0, text, 0};
    // The eighth field must also be a size, because it becomes the matrix order; fields 5 to 7 may
    // hold any number the scan reads.
    if (k == 8 && !isSampleSize(reading.value)) return CaseInputProblem{Kind::NotASize, 0, text, reading.value};
    return std::nullopt;
}

void exhaustedIntegrals(const CaseResult& result, std::vector<std::string>& warnings) {
    // The same text is added once per exhausted integral: a count of 3 gives three equal warnings.
    for (std::int32_t k = 0; k < result.analysis.limits.exhaustedIntegrals; ++k)
        warnings.emplace_back(exhaustedIntegralText);
}

std::vector<std::string> gridCellWarnings(const WorksheetValues& worksheet) {
    std::vector<std::string> warnings;
    for (std::int32_t r = 0; r < worksheet.gridRows; ++r) {
        // Rows count from 0 and columns from 1, as gridCellText is called here: 2 rows of 3
        // columns run from (0, 1) to (1, 3). A refused cell adds a warning and the scan goes on,
        // so this grid can give up to six.
        for (std::int32_t k = 1; k <= worksheet.gridColumns; ++k) {
            if (!scanNumber(gridCellText(worksheet.gridCells, r, k)).ok) warnings.emplace_back(invalidCellText);
        }
    }
    return warnings;
}

WorksheetOutcome computeSingleCase(const WorksheetValues& values, const WorksheetConfiguration& configuration,
                                   const std::string& separator, const ComputeOptions& options) {
    // The check below reads the first four fields whatever inputCount says, so a smaller count
    // would have the user refused for a field the worksheet does not show.
    if (configuration.inputCount < 4) throw std::logic_error("the worksheet shows fewer fields than a case needs");
    WorksheetOutcome outcome;
    const CaseCheck check = checkCaseInputs({values.fields[0], values.fields[1], values.fields[2], values.fields[3]},
                                            options.grammar);
    if (check.problem) {
        const auto field = static_cast<int>(check.problem->field);
        refuse(outcome, field, worksheetProblemText(*check.problem, values.labels[field], separator), check.problem);
        return outcome;
    }
    // Stays 0 unless the eighth field is in use.
    std::int32_t matrixOrder = 0;
    for (int k = 5; k <= 8; ++k) {
        // A field not in use is skipped unread, so text left in it cannot refuse the compute.
        if (!fieldInUse(k, configuration.inputCount)) continue;
        const std::string& text = values.fields[k - 1];
        if (const auto problem = extraFieldProblem(k, text)) {
            refuse(outcome, k - 1, worksheetProblemText(*problem, values.labels[k - 1], separator), problem);
            return outcome;
        }
        // The text has just passed extraFieldProblem, so this second reading has a number to give.
        if (k == 8) matrixOrder = static_cast<std::int32_t>(readWorksheetNumber(text).value);
    }

    // A copy, so that the matrix entered below reaches the data file and the report without
    // changing the caller's values.
    WorksheetValues worksheet = values;
    if (configuration.matrixMode) {
        // Refused before anything is allocated: the matrix holds orders up
        // to 20.
        if (matrixOrder > maxMatrixOrder) {
            refuse(outcome, 7, matrixOrderText(values.labels[7], values.fields[7]), std::nullopt);
            return outcome;
        }
        // Tested before the call, since calling an empty std::function would throw
        // bad_function_call, which says less.
        if (!options.matrixStage) throw std::logic_error("a matrix-mode worksheet computed without its matrix stage");
        const std::optional<CorrelationMatrixValues> matrix = options.matrixStage(matrixOrder);
        // Leaving the stage is not an error: the outcome carries the flag alone, with no data file
        // content.
        if (!matrix) {
            outcome.leftMatrixStage = true;
            return outcome;
        }
        worksheet.matrix = *matrix;
        worksheet.matrixOrder = matrixOrder;
        // Stored a second time for the caller, who does not see the local copy.
        outcome.matrix = *matrix;
        outcome.matrixOrder = matrixOrder;
    }
    // Built after the matrix is in place, so that the layout can include it, and before scoring,
    // so that a failed analysis still leaves the content in the outcome. The layout follows
    // savedInputCount, while the checks and the report follow inputCount.
    outcome.dataFileContent = dataFileContent(worksheet,
                                              DataFileLayout{configuration.savedInputCount, configuration.gridMode,
                                                             configuration.matrixMode});

    CaseResult result;
    try {
        // inputs is dereferenced only past the return for check.problem; keep that order.
        result = scoreCase(*check.inputs);
    } catch (const std::exception& e) {
        outcome.error = errorText(e, separator);
        return outcome;
    }
    exhaustedIntegrals(result, outcome.warnings);

    ReportContent content;
    content.title = configuration.title;
    content.commentsCaption = worksheet.commentsCaption;
    content.commentLines = worksheet.commentLines;
    content.fields = fieldsInUse(worksheet, configuration.inputCount);
    content.gridMode = configuration.gridMode;
    // Grid cells are scanned in grid mode only, and a bad one does not stop the report, unlike a
    // bad field.
    if (configuration.gridMode) outcome.reportWarnings = gridCellWarnings(worksheet);
    content.gridTitle = worksheet.gridTitle;
    content.gridColumns = worksheet.gridColumns;
    content.gridRows = worksheet.gridRows;
    content.gridCells = worksheet.gridCells;
    content.matrixMode = configuration.matrixMode;
    content.matrixOrder = worksheet.matrixOrder;
    // Points into the local worksheet, so content must not outlive this call. It is set outside
    // matrix mode too; matrixMode tells whether the matrix counts.
    content.matrix = &worksheet.matrix;
    content.result = result.analysis.result;
    content.limits = result.analysis.limits;
    ReportLines lines(options.follows);
    writeReport(lines, content, separator);
    outcome.reportLines = std::move(lines.lines);
    outcome.picture = pictureCaseFor(*check.inputs, result, worksheet.commentLines, content.fields, separator);
    return outcome;
}

// Takes no configuration: the pair has a fixed set of fields and neither grid nor matrix, so
// options.matrixStage goes unused.
WorksheetOutcome computePair(const WorksheetValues& values, const std::string& separator,
                             const ComputeOptions& options) {
    WorksheetOutcome outcome;
    std::array<std::string, pairFieldCount> texts;
    for (std::size_t k = 0; k < pairFieldCount; ++k) texts[k] = values.fields[k];
    const PairCheck check = checkPairInputs(texts, options.grammar, values.directions.highIsDeficitX,
                                            values.directions.highIsDeficitY);
    if (!check.problems.empty()) {
        // Only the first problem is told; a later one comes up at the next compute, once this one
        // is corrected.
        const CaseInputProblem& problem = check.problems.front();
        const auto field = static_cast<int>(problem.field);
        refuse(outcome, field, worksheetProblemText(problem, values.labels[field], separator), problem);
        return outcome;
    }
    // Set before scoring, as in the single case, so it survives an analysis that fails.
    outcome.dataFileContent = pairDataFileContent(values, values.directions);

    PairResult result;
    try {
        result = scorePair(*check.inputs);
    } catch (const std::exception& e) {
        outcome.error = errorText(e, separator);
        return outcome;
    }
    // The pair rests on three analyses, and their warnings add up: one exhausted integral in x and
    // two in unstandardised give three equal lines.
    for (const CaseResult* analysis : {&result.x.result, &result.y.result, &result.unstandardised}) {
        exhaustedIntegrals(*analysis, outcome.warnings);
    }

    PairReportContent content;
    content.commentsCaption = values.commentsCaption;
    content.commentLines = values.commentLines;
    content.fields = pairFields(values);
    content.result = result;
    ReportLines lines(options.follows);
    writePairReport(lines, content, separator);
    outcome.reportLines = std::move(lines.lines);
    outcome.picture = pairPictureCaseFor(result, values.commentLines, content.fields, separator);
    return outcome;
}

}  // namespace

WorksheetOutcome computeWorksheet(const WorksheetValues& values, const WorksheetConfiguration& configuration,
                                  const std::string& separator, const ComputeOptions& options) {
    return configuration.analysis == Analysis::Pair ? computePair(values, separator, options)
                                                    : computeSingleCase(values, configuration, separator, options);
}

std::vector<ReportField> fieldsInUse(const WorksheetValues& worksheet, std::int32_t inputCount) {
    std::vector<ReportField> fields;
    for (int k = 1; k <= 8; ++k) {
        // When fieldInUse passes over a number, the later fields move up, so an index in the
        // result is not a field number.
        if (fieldInUse(k, inputCount)) fields.push_back({worksheet.labels[k - 1], worksheet.fields[k - 1]});
    }
    return fields;
}
