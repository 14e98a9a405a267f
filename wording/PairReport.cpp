/*
 * Turns a finished comparison of two tests into Italian text. writePairReport appends the inputs,
 * each test on its own, the two tests of the difference and the verdict, in that order, to the
 * sink. The statistics, the deficits and the verdict arrive ready in PairResult; the one decision
 * made here is whether p is below pairAlpha, for the wording. The negated flags choose both the
 * words "alto" and "basso" and the signs that testedDifference shows, so the two agree.
 * verdictText returns one unbroken string, which the report then wraps.
 */
#include "wording/PairReport.h"

#include "text/TextFormat.h"

namespace {

std::string number(long double value, int decimals, const std::string& separator) {
    return formatRegional(static_cast<double>(value), decimals, separator);
}

// value is already a percentage: 12.5 becomes "12,50%" when separator is a comma. A proportion
// would have to be multiplied by 100 before it comes here.
std::string percent(long double value, const std::string& separator) { return number(value, 2, separator) + "%"; }

// asPercent only decides whether the limits carry a "%": true for shares of the population, false
// for an effect size, whose limits are in z units.
std::string interval(long double lower, long double upper, bool asPercent, const std::string& separator) {
    return "(intervallo di fiducia del 95%: " + (asPercent ? percent(lower, separator) : number(lower, 2, separator)) +
           " ; " + (asPercent ? percent(upper, separator) : number(upper, 2, separator)) + ")";
}

// highIsDeficit only picks the words. test.pDeficit and test.deficit must have been computed for
// the same direction, or the line would name the wrong tail.
void writeAlone(ReportSink& sink, const char* name, const SingleTestResult& test, bool highIsDeficit,
                const std::string& separator) {
    const CaseResult& r = test.result;
    sink.appendLine(std::string(" Test ") + name + " da solo (deficit se il punteggio è " +
                    (highIsDeficit ? "alto" : "basso") + "): t = " + number(r.analysis.result.tValue, 3, separator) +
                    ", gradi di libertà = " + std::to_string(r.analysis.result.degreesOfFreedom));
    // The "0,05" is fixed text, here and in verdictText: it follows neither pairAlpha nor
    // separator, so a new pairAlpha means editing these strings too.
    sink.appendLine("   probabilità di un punteggio così " + std::string(highIsDeficit ? "alto" : "basso") +
                    " tra i controlli = " + number(test.pDeficit, 3, separator) +
                    (test.deficit ? ": deficit (sotto 0,05)" : ": nessun deficit"));
    sink.appendLine("   probabilità ad una coda = " + number(r.analysis.result.oneTailedP, 3, separator) +
                    ", a due code = " + number(r.analysis.result.twoTailedP, 3, separator));
    sink.appendLine("   percentuale della popolazione con un punteggio inferiore = " +
                    percent(r.analysis.result.percentBelow, separator));
    sink.appendLine("   " + interval(r.analysis.limits.lower, r.analysis.limits.upper, true, separator));
}

// text in lines of at most width characters, broken at spaces; the lines
// after the first indented.
void appendWrapped(ReportSink& sink, const std::string& text, std::size_t width, const std::string& indent) {
    // The text's own leading spaces begin its first line.
    std::size_t start = text.find_first_not_of(' ');
    // An empty text, or one of spaces alone, appends no line.
    if (start == std::string::npos) return;
    const std::string lead = text.substr(0, start);
    std::string line = lead;
    while (start < text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        const std::string word = text.substr(start, end - start);
        // The 1 is the space before the word: with a width of 100, a line of 95 characters still
        // takes a word of 4 but not one of 5. An empty line is never sent out, so a text without
        // leading spaces does not begin with a blank line. characterCount is used because size()
        // would count the two UTF-8 bytes of "è".
        if (!line.empty() && characterCount(line) + 1 + characterCount(word) > width) {
            sink.appendLine(line);
            line = indent;
        }
        // A line that still holds only its indentation takes the word directly; otherwise a space
        // goes between.
        line += (line == lead || line == indent ? "" : " ") + word;
        // After the last word start is one past the size, which ends the loop.
        start = end + 1;
    }
    if (line != lead && line != indent) sink.appendLine(line);
}

// The widest line the report's verdict takes, as its other lines.
constexpr std::size_t reportWidth = 100;

}  // namespace

// The difference is X minus Y after the negations, so a negated Y turns the minus into a plus:
// with both negated, -X - (-Y) is written "-X + Y".
std::string testedDifference(const PairResult& result) {
    const std::string x = result.negatedX ? "-X" : "X";
    return x + (result.negatedY ? " + Y" : " - Y");
}

std::string verdictText(const PairResult& result, const std::string& separator) {
    const long double p = result.standardised.pTwoTailed;
    // p is compared as computed, not as printed with three decimals, and a p equal to pairAlpha
    // counts as not significant.
    const std::string significance = "la differenza tra i due test è " +
                                     std::string(p < pairAlpha ? "significativa" : "non significativa") +
                                     " (test della differenza standardizzata rivisto, probabilità a due code = " +
                                     number(p, 3, separator) + (p < pairAlpha ? ", sotto 0,05)" : ", non sotto 0,05)");
    const bool x = result.x.deficit, y = result.y.deficit;
    // The verdict is taken as given, while the significance wording comes from p: the two agree
    // only if the verdict was reached with the same pairAlpha.
    switch (result.verdict) {
    case Dissociation::Strong: return "dissociazione forte: entrambi i test mostrano un deficit e " + significance;
    case Dissociation::Classical:
        // Relies on exactly one deficit: x alone decides which test is named as impaired and which
        // as spared.
        return std::string("dissociazione classica: il test ") + (x ? "X" : "Y") + " mostra un deficit, il test " +
               (x ? "Y" : "X") + " no, e " + significance;
    case Dissociation::None: break;
    }
    std::string reason;
    // Without a deficit the difference cannot make a dissociation, so it is mentioned only when
    // significant, to explain why that was not enough.
    if (!x && !y) {
        reason = "nessuno dei due test mostra un deficit";
        if (p < pairAlpha) reason += " (" + significance + ")";
    } else {
        // The outer parentheses close the whole choice, so significance follows either beginning.
        reason = (x && y ? std::string("entrambi i test mostrano un deficit, ma ")
                         : std::string("il test ") + (x ? "X" : "Y") + " mostra un deficit, ma ") +
                 significance;
    }
    return "nessuna dissociazione: " + reason;
}

void writePairReport(ReportSink& sink, const PairReportContent& content, const std::string& separator) {
    const PairResult& pair = content.result;
    // The rule of hyphens goes between reports: a sink that is still empty gets none.
    if (sink.lineCount() > 0) sink.appendLine(std::string(36, '-'));
    sink.appendLine("");
    sink.appendLine(content.title);
    sink.appendLine("");
    // The check also protects front(), which needs at least one line. Later comment lines are
    // indented by 15 spaces and carry no caption.
    if (!content.commentLines.empty()) {
        sink.appendLine(" " + content.commentsCaption + " " + content.commentLines.front());
        for (std::size_t i = 1; i < content.commentLines.size(); ++i) {
            sink.appendLine(std::string(15, ' ') + content.commentLines[i]);
        }
        sink.appendLine(" ");
    }
    sink.appendLine(" INPUTS:");
    for (const ReportField& field : content.fields) sink.appendLine(labelValueLine(field.caption, field.text));
    // A negated test is one where a high score is the deficit: with only negatedY set this says
    // "basso" for X and "alto" for Y, and the difference below reads "X + Y".
    sink.appendLine(std::string(" Deficit nel test X se il punteggio è ") + (pair.negatedX ? "alto" : "basso") +
                    ", nel test Y se è " + (pair.negatedY ? "alto" : "basso"));
    sink.appendLine("");
    sink.appendLine(" OUTPUTS:");
    writeAlone(sink, "X", pair.x, pair.negatedX, separator);
    writeAlone(sink, "Y", pair.y, pair.negatedY, separator);
    sink.appendLine("");
    const std::string difference = testedDifference(pair);
    const CaseResult& u = pair.unstandardised;
    sink.appendLine(" Test della differenza non standardizzata (ha senso se i due test hanno la stessa scala),");
    sink.appendLine(" differenza " + difference + ": t = " + number(u.analysis.result.tValue, 3, separator) +
                    ", gradi di libertà = " + std::to_string(u.analysis.result.degreesOfFreedom));
    sink.appendLine("   probabilità ad una coda = " + number(u.analysis.result.oneTailedP, 3, separator) +
                    ", a due code = " + number(u.analysis.result.twoTailedP, 3, separator));
    sink.appendLine("   percentuale dei controlli con una differenza " + difference +
                    " minore del soggetto = " + percent(u.analysis.result.percentBelow, separator));
    sink.appendLine("   " + interval(u.analysis.limits.lower, u.analysis.limits.upper, true, separator));
    // The effect size is not a percentage, hence false for interval's asPercent.
    sink.appendLine("   ampiezza dell'effetto = " + number(u.difference.z, 2, separator) + " " +
                    interval(u.difference.lower, u.difference.upper, false, separator));
    sink.appendLine("");
    const StandardisedDifferenceTest& s = pair.standardised;
    sink.appendLine(" Test della differenza standardizzata rivisto, differenza " + difference + " tra i punteggi z:");
    // The degrees of freedom are read from the unstandardised test's result and printed for both
    // tests.
    sink.appendLine("   t = " + number(s.statistic, 3, separator) +
                    ", gradi di libertà = " + std::to_string(u.analysis.result.degreesOfFreedom) +
                    ", probabilità a due code = " + number(s.pTwoTailed, 3, separator));
    sink.appendLine("   percentuale dei controlli con una differenza più estrema nella stessa direzione = " +
                    percent(s.percentMoreExtreme, separator));
    sink.appendLine("   ampiezza dell'effetto (z_DCC) = " + number(s.zDcc, 2, separator));
    sink.appendLine("");
    // The leading space is part of the text, so appendWrapped keeps it on the first line; the
    // following ones get three spaces.
    appendWrapped(sink, " Esito: " + verdictText(pair, separator), reportWidth, "   ");
    sink.appendLine("");
}
