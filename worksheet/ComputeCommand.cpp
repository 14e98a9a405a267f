#include "worksheet/ComputeCommand.h"

#include <stdexcept>

#include "checks/FieldChecks.h"
#include "checks/NumberText.h"
#include "wording/ErrorText.h"
#include "wording/InputProblemText.h"

namespace {

// A field beyond the case's four, read as the case's fields are.
std::optional<CaseInputProblem> extraFieldProblem(int k, const std::string& text) {
    using Kind = CaseInputProblem::Kind;
    const NumberReading reading = readWorksheetNumber(text);
    if (reading.problem == NumberProblem::Missing) return CaseInputProblem{Kind::Missing, 0, text, 0};
    if (reading.problem != NumberProblem::None) return CaseInputProblem{Kind::NotANumber, 0, text, 0};
    if (k == 8 && !isSampleSize(reading.value)) return CaseInputProblem{Kind::NotASize, 0, text, reading.value};
    return std::nullopt;
}

}  // namespace

int readInputFields(const WorksheetValues& worksheet, std::int32_t inputCount, WorksheetCase& values,
                    MessageSink& messages, const std::string& separator) {
    if (inputCount < 4) throw std::logic_error("the worksheet shows fewer fields than a case needs");
    const CaseCheck check =
        checkCaseInputs({worksheet.fields[0], worksheet.fields[1], worksheet.fields[2], worksheet.fields[3]},
                        WorksheetGrammar{});
    if (check.problem) {
        messages.warning(worksheetProblemText(*check.problem, worksheet.labels[check.problem->field], separator));
        return static_cast<int>(check.problem->field);
    }
    values.inputs = *check.inputs;
    for (int k = 5; k <= 8; ++k) {
        if (!fieldInUse(k, inputCount)) continue;
        const std::string& text = worksheet.fields[k - 1];
        if (const auto problem = extraFieldProblem(k, text)) {
            messages.warning(worksheetProblemText(*problem, worksheet.labels[k - 1], separator));
            return k - 1;
        }
        if (k == 8) values.matrixOrder = static_cast<std::int32_t>(readWorksheetNumber(text).value);
    }
    return -1;
}

CaseResult analyse(const WorksheetCase& values, MessageSink& messages) {
    const CaseResult result = scoreCase(values.inputs);
    for (std::int32_t k = 0; k < result.analysis.limits.exhaustedIntegrals; ++k) messages.warning(exhaustedIntegralText);
    return result;
}

std::vector<ReportField> fieldsInUse(const WorksheetValues& worksheet, std::int32_t inputCount) {
    std::vector<ReportField> fields;
    for (int k = 1; k <= 8; ++k) {
        if (fieldInUse(k, inputCount)) fields.push_back({worksheet.labels[k - 1], worksheet.fields[k - 1]});
    }
    return fields;
}

std::vector<std::string> gridCellWarnings(const WorksheetValues& worksheet, const ReportSettings& settings) {
    std::vector<std::string> warnings;
    if (!settings.gridMode) return warnings;
    for (std::int32_t r = 0; r < worksheet.gridRows; ++r) {
        for (std::int32_t k = 1; k <= worksheet.gridColumns; ++k) {
            if (!scanNumber(gridCellText(worksheet.gridCells, r, k)).ok) warnings.emplace_back(invalidCellText);
        }
    }
    return warnings;
}

void writeComputeReport(ReportSink& sink, const WorksheetValues& worksheet, const ReportSettings& settings,
                        const CaseResult& result, const std::string& separator) {
    ReportContent content;
    content.title = settings.title;
    content.commentsCaption = worksheet.commentsCaption;
    content.commentLines = worksheet.commentLines;
    content.fields = fieldsInUse(worksheet, settings.inputCount);
    content.gridMode = settings.gridMode;
    content.gridTitle = worksheet.gridTitle;
    content.gridColumns = worksheet.gridColumns;
    content.gridRows = worksheet.gridRows;
    content.gridCells = worksheet.gridCells;
    content.matrixMode = settings.matrixMode;
    content.matrixOrder = worksheet.matrixOrder;
    content.matrix = &worksheet.matrix;
    content.result = result.analysis.result;
    content.limits = result.analysis.limits;
    writeReport(sink, content, separator);
}
