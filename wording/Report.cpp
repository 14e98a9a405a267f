/*
 * Lays out the report of one computation as lines for a ReportSink: title, comments, inputs, the
 * optional grid and matrix, then the results. writeReport formats figures already computed and
 * only reads its content. gridCellText and labelValueLine are shared helpers: the first makes a
 * missing cell an empty text, the second gives the inputs one form, also in the report on two
 * tests.
 */
#include "wording/Report.h"

#include <string>

#include "checks/NumberText.h"
#include "text/TextFormat.h"

namespace {

// Without the cast, where char is signed, the bytes of an accented letter would be negative and
// count as blank, and trimmed would cut a final "è".
bool isBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

std::string trimmed(const std::string& text) {
    std::size_t begin = 0, end = text.size();
    while (begin < end && isBlank(text[begin])) ++begin;
    while (end > begin && isBlank(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

void writeGrid(ReportSink& sink, const ReportContent& content, const std::string& separator) {
    const std::int32_t columns = content.gridColumns;
    // Indents the title by four and a half characters per column, roughly centring it: 3 columns
    // give 27 / 2 = 13 spaces. gridColumns must not be negative, as the cast would make it a huge
    // length.
    sink.appendLine(std::string(static_cast<std::size_t>(columns) * 9 / 2, ' ') + content.gridTitle);
    std::string heading = " Item ";
    for (std::int32_t k = 1; k <= columns; ++k) heading += "   " + std::to_string(k) + "    ";
    sink.appendLine(heading);
    std::string rule = "         _";
    for (std::int32_t k = 1; k <= columns; ++k) rule += "_______";
    sink.appendLine(rule);
    for (std::int32_t r = 0; r < content.gridRows; ++r) {
        std::string line = "  " + std::to_string(r) + ":";
        for (std::int32_t k = 1; k <= columns; ++k) {
            // Only the scan's value is used, so an empty or refused cell still fills its place and
            // the columns stay aligned.
            line += "  " + formatRegional(scanNumber(gridCellText(content.gridCells, r, k)).value, 3, separator, 6);
        }
        sink.appendLine(line);
    }
    sink.appendLine("");
}

}  // namespace

std::string gridCellText(const GridCells& cells, std::int32_t row, std::int32_t column) {
    // Checked before the subtraction and the casts, which are meant for valid positions only.
    if (row < 0 || column < 1) return {};
    const auto r = static_cast<std::size_t>(row), c = static_cast<std::size_t>(column - 1);
    // Rows may differ in length, so the column is checked against its own row.
    if (r >= cells.size() || c >= cells[r].size()) return {};
    return cells[r][c];
}

std::string labelValueLine(const std::string& caption, const std::string& value) {
    const std::string name = trimmed(caption);
    // The last colon is the one that counts: "Media:" with "12" gives " Media= 12", and "Media :"
    // gives " Media = 12", since the caption's own space stays.
    const auto colon = name.rfind(':');
    if (colon == std::string::npos) return " " + name + " = " + value;
    return " " + name.substr(0, colon) + "= " + value;
}

void writeReport(ReportSink& sink, const ReportContent& content, const std::string& separator) {
    if (sink.lineCount() > 0) sink.appendLine(std::string(36, '-'));
    sink.appendLine("");
    sink.appendLine(content.title);
    sink.appendLine("");
    if (!content.commentLines.empty()) {
        sink.appendLine(" " + content.commentsCaption + " " + content.commentLines.front());
        for (std::size_t i = 1; i < content.commentLines.size(); ++i) {
            sink.appendLine(std::string(15, ' ') + content.commentLines[i]);
        }
        sink.appendLine(" ");
    }
    sink.appendLine(" INPUTS:");
    for (const ReportField& field : content.fields) sink.appendLine(labelValueLine(field.caption, field.text));
    sink.appendLine("");
    if (content.gridMode) writeGrid(sink, content, separator);
    // The heading depends on matrixMode alone, so it can stand without rows when matrix is null or
    // the order is still 0.
    if (content.matrixMode) sink.appendLine(" Correlation matrix:");
    if (content.matrix != nullptr) {
        // Rows and columns count from 1, and the cap at maxMatrixOrder bounds the indexes whatever
        // the order says. Row i stops at column i: the matrix is symmetric, so the lower triangle
        // and the diagonal suffice.
        for (std::int32_t i = 1; i <= content.matrixOrder && i <= maxMatrixOrder; ++i) {
            std::string line = " " + std::to_string(i) + ": ";
            for (std::int32_t j = 1; j <= i; ++j)
                line += formatRegional((*content.matrix)[i][j], 3, separator, 6) + " ";
            sink.appendLine(line);
        }
    }
    sink.appendLine("");
    sink.appendLine(" OUTPUTS:");
    sink.appendLine(
        " Test di significatività (Brenmoor, & Hovrek [1998]) della differenza tra il punteggio del soggetto e");
    sink.appendLine(" quello del campione di controllo, t = " + formatRegional(content.result.tValue, 3, separator));
    sink.appendLine(" Probabilità ad una coda = " + formatRegional(content.result.oneTailedP, 3, separator));
    sink.appendLine(" Probabilità a due code = " + formatRegional(content.result.twoTailedP, 3, separator));
    sink.appendLine("");
    sink.appendLine(" Stima della percentuale della popolazione del campione normativo con differenza ");
    // percentBelow and the limits are percentages already, while the probabilities above are
    // printed as proportions.
    sink.appendLine(" minore del soggetto =  " + formatRegional(content.result.percentBelow, 2, separator) + "%");
    sink.appendLine(" Limite inferiore dell'Intervallo di Fiducia del 95% = " +
                    formatRegional(content.limits.lower, 2, separator) + "%");
    sink.appendLine(" Limite superiore dell'Intervallo di Fiducia del 95% = " +
                    formatRegional(content.limits.upper, 2, separator) + "%");
    sink.appendLine("");
}
