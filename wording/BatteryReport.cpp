/*
 * Lays out one sitting's BatteryOutcome as lines appended to a ReportSink: heading, table, legend,
 * count of deficits, healthy people's percentages and whole profile. Nothing is scored here: the
 * figures come ready in the outcome, and its optional members decide which of the last sections
 * appear. The table is gathered by column first, because a column's width depends on its cells,
 * and is then printed by row. Running text goes through wrapped and table cells through padded;
 * both measure width in characters rather than bytes, the texts being UTF-8.
 */
#include "wording/BatteryReport.h"

#include <algorithm>

#include "text/TextFormat.h"

namespace {

// Counted in characters, indent included. It bounds wrapped text only; a table line is as long as
// its cells make it.
constexpr std::size_t lineWidth = 100;

// Numbers as the report shows them: the single test's decimals, separator for the point.
struct Numbers {
    // Held by reference, so the string given must outlive the Numbers made from it.
    const std::string& separator;
    std::string operator()(double value, int decimals) const {
        // Adding 0.0 turns a negative zero into a plain one, so an exact zero brings no minus sign
        // into the report.
        return formatRegional(value + 0.0, decimals, separator);
    }
    std::string percent(double value) const { return (*this)(value, 2) + "%"; }
};

// text padded with blanks to width characters, on the left or the right.
std::string padded(const std::string& text, std::size_t width, bool right) {
    // Characters, not bytes: "sì" takes three bytes but fills two places.
    const std::size_t length = characterCount(text);
    // The lengths are unsigned, so width - length would wrap round to a huge count for a text
    // wider than the column; such a text comes back as it is.
    const std::string blanks(length < width ? width - length : 0, ' ');
    return right ? blanks + text : text + blanks;
}

// Words in lines of at most lineWidth characters, each beginning with indent.
std::vector<std::string> wrapped(const std::string& text, const std::string& indent) {
    // Only blanks separate words, and a run of them counts as one. A text without words gives no
    // lines at all, not an empty one.
    std::vector<std::string> lines;
    std::string line = indent;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        const std::string word = text.substr(start, end - start);
        start = end + 1;
        if (word.empty()) continue;
        // A line longer than the indent already holds a word. The 1 is the blank between words:
        // after 95 characters a word of 4 still fits (100), one of 5 starts a new line (101). A
        // word too long for any line is not cut but stands alone, past the limit.
        if (line.size() > indent.size() && characterCount(line) + 1 + characterCount(word) > lineWidth) {
            lines.push_back(line);
            line = indent;
        }
        line += (line.size() > indent.size() ? " " : "") + word;
    }
    if (line.size() > indent.size()) lines.push_back(line);
    return lines;
}

void appendWrapped(ReportSink& sink, const std::string& text, const std::string& indent = " ") {
    for (const std::string& line : wrapped(text, indent)) sink.appendLine(line);
}

// 3000000 as "3 000 000".
std::string grouped(std::int64_t value) {
    std::string digits = std::to_string(value), out;
    for (std::size_t k = 0; k < digits.size(); ++k) {
        // A blank goes in where the digits still to come are a multiple of three: in 3000000 at k
        // = 1 (six left) and k = 4 (three left). Without k > 0, 300 would begin with a blank.
        if (k > 0 && (digits.size() - k) % 3 == 0) out += ' ';
        out += digits[k];
    }
    return out;
}

std::string testName(const BatteryTestRow& row) { return row.test + (row.norm.highIsDeficit ? " (alto)" : ""); }

// One column of the table. cells[i] belongs to outcome.rows[i] in every column, and printing by
// row depends on that match.
struct Column {
    std::string heading;
    // True puts the padding on the left, so that numbers line up at their right end.
    bool right;
    std::vector<std::string> cells;  // one a row; empty for a refused row's numbers
};

std::string methodText(const DeficitCounts& counts, const Numbers& number) {
    switch (counts.method) {
    case DeficitCounts::Method::Exact: return "calcolo esatto";
    case DeficitCounts::Method::Quadrature: return "integrazione numerica";
    case DeficitCounts::Method::Simulation:
        // With two decimals a very small error would read as zero, so the figure shown is at least
        // 0.01: 0.003 appears as 0.01.
        return "simulazione di " + grouped(counts.draws) + " profili sani, errore standard al più " +
               number(std::max(counts.standardError, 0.01), 2) + " punti percentuali";
    case DeficitCounts::Method::Independent: return "test presi come indipendenti";
    }
    return {};
}

}  // namespace

// The total is the tests scored, not those given: with 10 given, 9 scored and 2 deficits the text
// is "Deficit: 2 su 9 test calcolati (1 punteggio rifiutato)".
std::string deficitCountText(const BatteryOutcome& outcome) {
    std::string text = "Deficit: " + std::to_string(outcome.deficits) + " su " + std::to_string(outcome.scored) +
                       (outcome.scored == 1 ? " test calcolato" : " test calcolati");
    if (outcome.scored < outcome.given) {
        const std::int32_t refused = outcome.given - outcome.scored;
        text += " (" + std::to_string(refused) + (refused == 1 ? " punteggio rifiutato)" : " punteggi rifiutati)");
    }
    return text;
}

std::string healthyShareText(const BatteryOutcome& outcome, const std::string& separator) {
    const Numbers number{separator};
    // Without deficits there is nothing to tell, since everybody has at least none. The test also
    // keeps a negative count away from the unsigned cast below.
    if (!outcome.counts || outcome.deficits <= 0) return {};
    const auto k = static_cast<std::size_t>(outcome.deficits);
    // atLeast is indexed by the number of deficits itself, from 0, so its size must exceed k for
    // the figure to exist.
    if (k >= outcome.counts->atLeast.size()) return {};
    const bool independent = outcome.counts->method == DeficitCounts::Method::Independent;
    return "Persone sane con almeno " + std::to_string(k) + " deficit sugli stessi " + std::to_string(outcome.scored) +
           " test: " + number.percent(outcome.counts->atLeast[k]) +
           (independent ? " (test presi come indipendenti)" : " (date le correlazioni tra i test)");
}

void writeBatteryReport(ReportSink& sink, const BatteryOutcome& outcome, const std::string& separator) {
    const Numbers number{separator};
    const auto percent = [&](double value) { return number.percent(value); };
    if (sink.lineCount() > 0) sink.appendLine(std::string(36, '-'));
    sink.appendLine("");
    sink.appendLine(batteryReportTitle);
    sink.appendLine("");
    sink.appendLine(" Paziente: " + (outcome.code.empty() ? std::string("(nessun codice)") : outcome.code));
    if (!outcome.date.empty()) sink.appendLine(" Data: " + outcome.date);
    sink.appendLine(" Norme: " + outcome.setName + (outcome.group.empty() ? "" : ", gruppo " + outcome.group));
    if (!outcome.note.empty()) {
        std::size_t start = 0;
        bool first = true;
        // The bound includes the size itself, so a note ending in a line break yields one last
        // empty line. wrapped returns nothing for it, nor for blank lines further up, so neither
        // shows in the report.
        while (start <= outcome.note.size()) {
            std::size_t end = outcome.note.find('\n', start);
            if (end == std::string::npos) end = outcome.note.size();
            const std::string line = outcome.note.substr(start, end - start);
            for (const std::string& piece : wrapped(line, "")) {
                // The label, or seven blanks under it, is added after wrapping, so a full line of
                // the note reaches 107 characters. first is cleared by a printed piece, not by a
                // line read: an empty first line does not use up the label.
                sink.appendLine((first ? " Note: " : std::string(7, ' ')) + piece);
                first = false;
            }
            start = end + 1;
        }
    }
    sink.appendLine("");

    // The table: a column for each number of the single test's report.
    std::vector<Column> columns = {{"Test", false, {}},   {"Punt.", true, {}},  {"t", true, {}},       {"gl", true, {}},
                                   {"p def.", true, {}},  {"% inf.", true, {}}, {"IF 95%", false, {}}, {"z", true, {}},
                                   {"IF 95%", false, {}}, {"Def.", false, {}}};
    for (const BatteryTestRow& row : outcome.rows) {
        columns[0].cells.push_back(testName(row));
        columns[1].cells.push_back(row.scoreText);
        if (!row.scored) {
            // Empty cells keep the rows that follow at the same index in every column; without
            // them cells[i] would give another row's number or run past the end.
            for (std::size_t c = 2; c < columns.size(); ++c) columns[c].cells.emplace_back();
            continue;
        }
        const CaseResult& r = row.scored->result;
        columns[2].cells.push_back(number(r.analysis.result.tValue, 3));
        columns[3].cells.push_back(std::to_string(r.analysis.result.degreesOfFreedom));
        columns[4].cells.push_back(number(static_cast<double>(row.scored->pDeficit), 3));
        columns[5].cells.push_back(percent(r.analysis.result.percentBelow));
        // Two columns are headed IF 95%: this interval belongs to the percentage on its left, the
        // later one to z.
        columns[6].cells.push_back("[" + number(r.analysis.limits.lower, 2) + "; " +
                                   number(r.analysis.limits.upper, 2) + "]");
        columns[7].cells.push_back(number(r.difference.z, 2));
        columns[8].cells.push_back("[" + number(r.difference.lower, 2) + "; " + number(r.difference.upper, 2) + "]");
        columns[9].cells.push_back(row.scored->deficit ? "sì" : "no");
    }
    std::vector<std::size_t> widths;
    for (const Column& column : columns) {
        // Starting from the heading keeps a column wide enough for it even when every score was
        // refused.
        std::size_t width = characterCount(column.heading);
        for (const std::string& cell : column.cells) width = std::max(width, characterCount(cell));
        widths.push_back(width);
    }
    // Cells are matched to columns from the first one on, and there may be fewer of them than
    // columns, as for a refused row. Blanks left at the end by the padding are cut.
    const auto tableLine = [&](const std::vector<std::string>& cells) {
        std::string line = " ";
        for (std::size_t c = 0; c < cells.size(); ++c) {
            // Two blanks after the name, one between the numbers, whose
            // columns are as wide as their headings or widest value.
            line += (c == 0 ? "" : c == 1 ? "  " : " ") + padded(cells[c], widths[c], columns[c].right);
        }
        while (!line.empty() && line.back() == ' ') line.pop_back();
        return line;
    };
    std::vector<std::string> headings;
    headings.reserve(columns.size());
    for (const Column& column : columns) headings.push_back(column.heading);
    sink.appendLine(tableLine(headings));
    for (std::size_t i = 0; i < outcome.rows.size(); ++i) {
        const BatteryTestRow& row = outcome.rows[i];
        // Only the name and the score keep to their columns; the reason runs on freely and had no
        // part in the widths. When scoreText is empty the trimmed line ends at the name, and the
        // reason comes two blanks after it.
        if (!row.scored) {
            // The reason where the numbers would be.
            sink.appendLine(tableLine({columns[0].cells[i], columns[1].cells[i]}) + "  " + row.refusal);
            continue;
        }
        std::vector<std::string> cells;
        cells.reserve(columns.size());
        for (const Column& column : columns) cells.push_back(column.cells[i]);
        sink.appendLine(tableLine(cells));
    }
    sink.appendLine("");
    // The threshold in the last sentence is written from pairAlpha, so the legend follows that
    // constant if it changes.
    appendWrapped(sink,
                  "Punt.: il punteggio del paziente; (alto): un test in cui il deficit è un punteggio alto (tempi, "
                  "errori); t: test di significatività (Brenmoor, & Hovrek [1998]) della differenza tra il punteggio "
                  "e il campione normativo, con gl gradi di libertà; p def.: probabilità del deficit, P(T<t), o "
                  "P(T>t) se il deficit è un punteggio alto; % inf.: stima della percentuale della popolazione del "
                  "campione normativo con punteggio minore del paziente; IF 95%: intervallo di fiducia del 95%; z: "
                  "differenza standardizzata (punteggio - media) / DS; Def.: sì quando p def. è minore di " +
                      number(pairAlpha, 2) + ".");
    sink.appendLine("");
    sink.appendLine(" " + deficitCountText(outcome));
    if (outcome.counts) {
        const DeficitCounts& counts = *outcome.counts;
        const bool independent = counts.method == DeficitCounts::Method::Independent;
        sink.appendLine("");
        appendWrapped(sink, "Percentuale di persone sane con almeno k deficit sugli stessi " +
                                std::to_string(outcome.scored) + " test, " +
                                (independent ? std::string("con i test presi come indipendenti")
                                             : std::string("date le correlazioni tra i test")) +
                                " (" + methodText(counts, number) + "):");
        // Begins at 1 because at least 0 deficits is true of everybody; a patient without deficits
        // therefore gets no arrow.
        for (std::size_t k = 1; k < counts.atLeast.size(); ++k) {
            // Eight places hold the widest percentage, 100,00%, with one to spare.
            std::string line = padded(std::to_string(k), 6, true) + "  " + padded(percent(counts.atLeast[k]), 8, true);
            if (static_cast<std::int32_t>(k) == outcome.deficits) line += "   <- il paziente";
            sink.appendLine(line);
        }
        // With figures from the correlations neither text is printed, even if figuresNote is
        // filled.
        if (independent) {
            if (!outcome.figuresNote.empty()) appendWrapped(sink, outcome.figuresNote);
            appendWrapped(sink, independenceCaveat);
        }
    } else if (!outcome.figuresNote.empty()) {
        sink.appendLine("");
        appendWrapped(sink, outcome.figuresNote);
    }
    if (outcome.profile) {
        const ProfileAbnormality& p = *outcome.profile;
        sink.appendLine("");
        // The second degrees of freedom, df2, are named only for F; the chi-square wording uses
        // df1 alone.
        appendWrapped(sink, "Il profilo nel suo insieme: distanza di Mahalanobis D² = " + number(p.d2, 2) + ", " +
                                (p.fDistribution ? "F con " + std::to_string(p.df1) + " e " + std::to_string(p.df2) +
                                                       " gradi di libertà (un solo campione di controllo)"
                                                 : "chi quadrato con " + std::to_string(p.df1) + " gradi di libertà") +
                                ", p = " + number(static_cast<double>(p.p), 3) + ": il " +
                                percent(static_cast<double>(p.percentMoreUnusual)) +
                                " delle persone sane ha un profilo più insolito.");
    }
    sink.appendLine("");
}
