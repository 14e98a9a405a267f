#include "worksheet/PairCommand.h"

#include "wording/ErrorText.h"
#include "wording/InputProblemText.h"
#include "wording/PairReport.h"

namespace {

// The control sample's values: the fields before the subject's scores.
constexpr int sampleFieldCount = PairScoreX;

}  // namespace

PairFieldCheck readPairFields(const WorksheetValues& worksheet, DeficitDirections directions,
                              const std::string& separator) {
    std::array<std::string, pairFieldCount> texts;
    for (std::size_t k = 0; k < pairFieldCount; ++k) texts[k] = worksheet.fields[k];
    const PairCheck check =
        checkPairInputs(texts, WorksheetGrammar{}, directions.highIsDeficitX, directions.highIsDeficitY);
    PairFieldCheck result;
    if (!check.problems.empty()) {
        const CaseInputProblem& problem = check.problems.front();
        result.refusedField = static_cast<int>(problem.field);
        result.warning = worksheetProblemText(problem, worksheet.labels[problem.field], separator);
        return result;
    }
    result.inputs = check.inputs;
    return result;
}

std::string pairDataFileContent(const WorksheetValues& worksheet, DeficitDirections directions) {
    std::string content;
    for (int k = 0; k < sampleFieldCount; ++k) content += storedText(worksheet.fields[k]) + " ";
    content += directions.highIsDeficitX ? "1 " : "0 ";
    content += directions.highIsDeficitY ? "1 " : "0 ";
    return content;
}

LoadOutcome loadPairDataFile(const std::string& path, WorksheetValues& worksheet, DeficitDirections& directions,
                             SystemErrorWords words) {
    return loadDataFileWith(
        path,
        [&](DataFileReader& reader) {
        for (int k = 0; k < sampleFieldCount; ++k) worksheet.fields[k] = fieldText(reader.readValue());
        directions.highIsDeficitX = reader.readValue() != 0;
        directions.highIsDeficitY = reader.readValue() != 0;
        },
        std::move(words));
}

PairResult analysePair(const PairInputs& inputs, MessageSink& messages) {
    const PairResult result = scorePair(inputs);
    for (const CaseResult* analysis : {&result.x.result, &result.y.result, &result.unstandardised}) {
        for (std::int32_t k = 0; k < analysis->analysis.limits.exhaustedIntegrals; ++k) messages.warning(exhaustedIntegralText);
    }
    return result;
}

std::vector<ReportField> pairFields(const WorksheetValues& worksheet) {
    std::vector<ReportField> fields;
    for (std::size_t k = 0; k < pairFieldCount; ++k) fields.push_back({worksheet.labels[k], worksheet.fields[k]});
    return fields;
}

void writePairComputeReport(ReportSink& sink, const WorksheetValues& worksheet, const PairResult& result,
                            const std::string& separator) {
    PairReportContent content;
    content.commentsCaption = worksheet.commentsCaption;
    content.commentLines = worksheet.commentLines;
    content.fields = pairFields(worksheet);
    content.result = result;
    writePairReport(sink, content, separator);
}
