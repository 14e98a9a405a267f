#include "wording/Report.h"

#include <string>

#include "checks/FieldChecks.h"
#include "text/TextFormat.h"

namespace {

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

std::string Trimmed(const std::string& text) {
    std::size_t begin = 0, end = text.size();
    while (begin < end && IsBlank(text[begin])) ++begin;
    while (end > begin && IsBlank(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

void WriteGrid(ReportSink& sink, const ReportContent& content) {
    const std::int32_t columns = content.gridColumns;
    sink.AppendLine(std::string(static_cast<std::size_t>(columns) * 9 / 2, ' ') + content.gridTitle);
    std::string heading = " Item ";
    for (std::int32_t k = 1; k <= columns; ++k) heading += "   " + std::to_string(k) + "    ";
    sink.AppendLine(heading);
    std::string rule = "         _";
    for (std::int32_t k = 1; k <= columns; ++k) rule += "_______";
    sink.AppendLine(rule);
    for (std::int32_t r = 0; r < content.gridRows; ++r) {
        std::string line = "  " + std::to_string(r) + ":";
        for (std::int32_t k = 1; k <= columns; ++k) {
            line += "  " + FormatRegional(ParseCell(GridCellText(content.gridCells, r, k)), 3, 6);
        }
        sink.AppendLine(line);
    }
    sink.AppendLine("");
}

}  // namespace

std::string GridCellText(const GridCells& cells, std::int32_t row, std::int32_t column) {
    if (row < 0 || column < 1) return {};
    const auto r = static_cast<std::size_t>(row), c = static_cast<std::size_t>(column - 1);
    if (r >= cells.size() || c >= cells[r].size()) return {};
    return cells[r][c];
}

std::string LabelValueLine(const std::string& caption, const std::string& value) {
    const std::string name = Trimmed(caption);
    const auto colon = name.rfind(':');
    if (colon == std::string::npos) return " " + name + " = " + value;
    return " " + name.substr(0, colon) + "= " + value;
}

void WriteReport(ReportSink& sink, const ReportContent& content) {
    if (sink.LineCount() > 0) sink.AppendLine(std::string(36, '-'));
    sink.AppendLine("");
    sink.AppendLine(content.title);
    sink.AppendLine("");
    if (!content.commentLines.empty()) {
        sink.AppendLine(" " + content.commentsCaption + " " + content.commentLines.front());
        for (std::size_t i = 1; i < content.commentLines.size(); ++i) {
            sink.AppendLine(std::string(15, ' ') + content.commentLines[i]);
        }
        sink.AppendLine(" ");
    }
    sink.AppendLine(" INPUTS:");
    for (const ReportField& field : content.fields) sink.AppendLine(LabelValueLine(field.caption, field.text));
    sink.AppendLine("");
    if (content.gridMode) WriteGrid(sink, content);
    if (content.matrixMode) sink.AppendLine(" Correlation matrix:");
    if (content.matrix != nullptr) {
        for (std::int32_t i = 1; i <= content.matrixOrder && i <= kMaxMatrixOrder; ++i) {
            std::string line = " " + std::to_string(i) + ": ";
            for (std::int32_t j = 1; j <= i; ++j) line += FormatRegional((*content.matrix)[i][j], 3, 6) + " ";
            sink.AppendLine(line);
        }
    }
    sink.AppendLine("");
    sink.AppendLine(" OUTPUTS:");
    sink.AppendLine(" Test di significatività (Brenmoor, & Hovrek [1998]) della differenza tra il punteggio del soggetto e");
    sink.AppendLine(" quello del campione di controllo, t = " + FormatRegional(content.result.tValue, 3, 0));
    sink.AppendLine(" Probabilità ad una coda = " + FormatRegional(content.result.oneTailedP, 3, 0));
    sink.AppendLine(" Probabilità a due code = " + FormatRegional(content.result.twoTailedP, 3, 0));
    sink.AppendLine("");
    sink.AppendLine(" Stima della percentuale della popolazione del campione normativo con differenza ");
    sink.AppendLine(" minore del soggetto =  " + FormatRegional(content.result.percentBelow, 2, 0) + "%");
    sink.AppendLine(" Limite inferiore dell'Intervallo di Fiducia del 95% = " +
                    FormatRegional(content.limits.Lower, 2, 0) + "%");
    sink.AppendLine(" Limite superiore dell'Intervallo di Fiducia del 95% = " +
                    FormatRegional(content.limits.Upper, 2, 0) + "%");
    sink.AppendLine("");
}
