/*
 * Writes a patient's sitting as a text of key=value lines and reads it back, scores its tests
 * against a norms set, and turns the outcome into CSV or two of its tests into a pair report. Each
 * score carries the norms it was given against: changedNorms compares them with the set's,
 * withNorms replaces them, while scoreSitting and comparePair look the norms up in the set again.
 * Scores stay text as typed until the worksheet's checks read them during scoring. The functions
 * share no state; each works on its arguments and returns a new value.
 */
#include "battery/Sitting.h"

#include <algorithm>
#include <ctime>
#include <sstream>

#include "batch/CaseScoring.h"
#include "batch/CsvRecords.h"
#include "batch/HeaderColumns.h"
#include "distrib/DecimalText.h"
#include "text/TextFormat.h"
#include "wording/ErrorText.h"
#include "wording/InputProblemText.h"

namespace {

// The first line must equal this exactly for readSittingFile to accept the file.
constexpr const char* sittingHead = "vardolen-seduta 1";
// Written last, so a file cut short lacks it and is refused.
constexpr const char* sittingEnd = "fine";

// Keeps a value on one line and within one tab-separated part. The backslash is doubled too:
// otherwise a typed backslash followed by n would be read back as a line break. Going byte by byte
// suits UTF-8, where these ASCII characters never occur inside a longer sequence.
std::string escaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default: out += c;
        }
    }
    return out;
}

// Reverses escaped from left to right, taking the character after each backslash with it, so a
// doubled backslash followed by n gives a backslash and an n. An unknown escape gives its second
// character, and a lone backslash at the end is kept.
std::string unescaped(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char next = text[++i];
        out += next == 'n' ? '\n' : next == 'r' ? '\r' : next == 't' ? '\t' : next;
    }
    return out;
}

// Keeps empty parts and gives at least one: "a;;b" split at ';' gives "a", "" and "b", and an
// empty text gives one empty part. A test line with an empty score therefore still has its six
// parts.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find(separator, start)) != std::string::npos; start = end + 1) {
        parts.push_back(text.substr(start, end - start));
    }
    parts.push_back(text.substr(start));
    return parts;
}

// Names match once both are folded, so a sitting's spelling may differ from the set's as far as
// the folding allows.
bool sameName(const std::string& a, const std::string& b) { return foldedHeaderName(a) == foldedHeaderName(b); }

// The worksheet's warning on one line, for the row it refuses.
std::string oneLine(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == '\r' || c == '\n') {
            // A CR LF pair becomes one space, and breaks at the very start leave nothing.
            if (!out.empty() && out.back() != ' ') out += ' ';
        } else {
            out += c;
        }
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}


// Strips spaces and tabs at both ends. A text of nothing else becomes empty, which scoreSitting
// and comparePair take as a test not given.
std::string trimmed(const std::string& text) {
    const std::size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos) return {};
    return text.substr(begin, text.find_last_not_of(" \t") - begin + 1);
}

}  // namespace

// Values are escaped and joined as UTF-8, and the whole text is converted once at the end;
// readSittingFile undoes these steps in reverse.
std::string sittingFile(const Sitting& s) {
    std::string text = std::string(sittingHead) + "\r\ninsieme=" + escaped(s.setId) +
                       "\r\nnome_insieme=" + escaped(s.setName) + "\r\ngruppo=" + escaped(s.group) +
                       "\r\ncodice=" + escaped(s.code) + "\r\ndata=" + escaped(s.date) + "\r\nnota=" + escaped(s.note) +
                       "\r\n";
    for (const SittingScore& score : s.scores) {
        // The order of the six parts is the one readSittingFile indexes. Test and score are
        // escaped, so a tab typed in either cannot add a seventh part.
        text += "test=" + escaped(score.test) + "\t" + escaped(score.score) + "\t" + shortestDecimal(score.norm.mean) +
                "\t" + shortestDecimal(score.norm.sd) + "\t" + std::to_string(score.norm.n) + "\t" +
                (score.norm.highIsDeficit ? "alto" : "basso") + "\r\n";
    }
    text += std::string(sittingEnd) + "\r\n";
    return utf8ToWindows1252(text);
}

// Returns a whole sitting or throws. Unknown keys are passed over, a missing key leaves its field
// empty, and a repeated key keeps its last value, except "test", where each line adds a score.
Sitting readSittingFile(const std::string& bytes) {
    const std::string text = windows1252ToUtf8(bytes);
    std::vector<std::string> lines = split(text, '\n');
    for (std::string& line : lines) {
        // Splitting at LF leaves the CR of each CR LF; dropping it if present lets lines ending in
        // a bare LF be read as well.
        if (!line.empty() && line.back() == '\r') line.pop_back();
    }
    if (lines.empty() || lines.front() != sittingHead) {
        throw SittingFileError("il file non è una seduta di batteria salvata dal programma");
    }
    Sitting sitting;
    bool ended = false;
    // Stops at the closing line, so anything after it is ignored. The messages give k + 1, since k
    // counts from 0 and lines are told from 1.
    for (std::size_t k = 1; k < lines.size() && !ended; ++k) {
        const std::string& line = lines[k];
        if (line == sittingEnd) {
            ended = true;
            continue;
        }
        // The first equals sign divides, so a note such as "a=b" comes back whole.
        const auto equals = line.find('=');
        if (equals == std::string::npos) {
            if (line.empty()) continue;
            throw SittingFileError("riga " + std::to_string(k + 1) + " non si legge");
        }
        const std::string key = line.substr(0, equals), value = line.substr(equals + 1);
        if (key == "insieme") sitting.setId = unescaped(value);
        else if (key == "nome_insieme") sitting.setName = unescaped(value);
        else if (key == "gruppo") sitting.group = unescaped(value);
        else if (key == "codice") sitting.code = unescaped(value);
        else if (key == "data") sitting.date = unescaped(value);
        else if (key == "nota") sitting.note = unescaped(value);
        else if (key == "test") {
            // Split before unescaping: a tab inside a name is still a backslash and a t here, and
            // does not divide it.
            const std::vector<std::string> parts = split(value, '\t');
            SittingScore score;
            // The count is settled first, because the parts are indexed below.
            bool ok = parts.size() == 6;
            if (ok) {
                score.test = unescaped(parts[0]);
                score.score = unescaped(parts[1]);
                // The file's numbers take the point, whatever decimal mark the set's dialect has.
                const NumberReading mean = readNumberText(parts[2], DecimalMark::Point);
                const NumberReading sd = readNumberText(parts[3], DecimalMark::Point);
                const NumberReading n = readNumberText(parts[4], DecimalMark::Point);
                ok = mean.problem == NumberProblem::None && sd.problem == NumberProblem::None &&
                     n.problem == NumberProblem::None && isSampleSize(n.value) && sd.value > 0 &&
                     (parts[5] == "alto" || parts[5] == "basso");
                // A size that failed its check may not fit std::int32_t, and converting such a
                // double is undefined behaviour. The 3 avoids the conversion; the throw below then
                // discards the score.
                score.norm = {mean.value, sd.value, static_cast<std::int32_t>(ok ? n.value : 3), parts[5] == "alto"};
            }
            if (!ok) throw SittingFileError("riga " + std::to_string(k + 1) + ": il test non si legge");
            sitting.scores.push_back(score);
        }
    }
    if (!ended) throw SittingFileError("il file è incompleto (manca la sua ultima riga)");
    return sitting;
}

// Goes through the sitting's scores, blank ones included, and gives at most one line per score.
// Tests the set has but the sitting lacks are not mentioned.
std::vector<std::string> changedNorms(const Sitting& sitting, const KeptSet& set, const std::string& separator) {
    const auto number = [&](double value) { return formatRegional(value, 3, separator); };
    std::vector<std::string> changes;
    for (const SittingScore& score : sitting.scores) {
        const NormRow* norm = findNorm(set.norms, score.test, sitting.group);
        if (norm == nullptr) {
            changes.push_back(score.test + ": non più nelle norme" +
                              (sitting.group.empty() ? std::string() : " del gruppo " + sitting.group));
            continue;
        }
        std::vector<std::string> what;
        // Compared exactly, so even a change too small for the three decimals shown is reported.
        if (norm->mean != score.norm.mean)
            what.push_back("media " + number(norm->mean) + " invece di " + number(score.norm.mean));
        if (norm->sd != score.norm.sd) what.push_back("DS " + number(norm->sd) + " invece di " + number(score.norm.sd));
        if (norm->n != score.norm.n) {
            what.push_back("n " + std::to_string(norm->n) + " invece di " + std::to_string(score.norm.n));
        }
        if (norm->highIsDeficit != score.norm.highIsDeficit) {
            what.push_back(std::string("deficit se ") + (norm->highIsDeficit ? "alto" : "basso") + " invece di " +
                           (score.norm.highIsDeficit ? "alto" : "basso"));
        }
        if (!what.empty()) {
            std::string line = score.test + ": ";
            // Several differences share the test's line: a changed mean and size read "media ...
            // invece di ..., n 40 invece di 30".
            for (std::size_t k = 0; k < what.size(); ++k) line += (k ? ", " : "") + what[k];
            changes.push_back(line);
        }
    }
    return changes;
}

// Works on its own copy, so the caller's sitting is unchanged. The group stays as it was and
// selects the norms.
Sitting withNorms(Sitting sitting, const KeptSet& set) {
    sitting.setId = set.id;
    sitting.setName = set.name;
    for (SittingScore& score : sitting.scores) {
        // A found test also takes the set's spelling. One the set lacks for this group keeps its
        // name, score and earlier norms, so nothing typed is lost and changedNorms still names it.
        if (const NormRow* norm = findNorm(set.norms, score.test, sitting.group)) {
            score.test = norm->test;
            score.norm = {norm->mean, norm->sd, norm->n, norm->highIsDeficit};
        }
    }
    return sitting;
}

// First makes a row for each test given, scored or refused with a reason; then, if none was
// refused, works out the figures for the whole battery. A refused test does not stop the others.
BatteryOutcome scoreSitting(const Sitting& sitting, const KeptSet& set, const std::string& separator) {
    BatteryOutcome outcome;
    outcome.code = sitting.code;
    outcome.note = sitting.note;
    outcome.setName = set.name;
    outcome.group = sitting.group;
    outcome.date = sitting.date;
    // Pointers into sitting.scores, which does not change during the call. The second pass
    // recognises an entry already taken by its address, not its name.
    std::vector<const SittingScore*> given;
    // The set's order, then any test the set no longer has.
    for (const NormRow* norm : testsOf(set, sitting.group)) {
        for (const SittingScore& score : sitting.scores) {
            if (sameName(score.test, norm->test) && !trimmed(score.score).empty()) given.push_back(&score);
        }
    }
    for (const SittingScore& score : sitting.scores) {
        if (!trimmed(score.score).empty() && std::find(given.begin(), given.end(), &score) == given.end()) {
            given.push_back(&score);
        }
    }
    // One entry per scored test in each of the three, in the same order, so an index means the
    // same test in all of them and in the matrix asked for by these names.
    std::vector<std::string> tests;
    std::vector<BatteryNorm> norms;
    std::vector<double> z;
    for (const SittingScore* score : given) {
        BatteryTestRow row;
        row.scoreText = score->score;
        const NormRow* norm = findNorm(set.norms, score->test, sitting.group);
        row.test = norm ? norm->test : score->test;
        // Counted before any refusal, so given minus scored is the number of refused rows.
        ++outcome.given;
        if (norm == nullptr) {
            // With no norms in the set, the row shows those saved with the score.
            row.norm = score->norm;
            row.refusal = "il test non è nelle norme" +
                          (sitting.group.empty() ? std::string() : " del gruppo " + sitting.group);
            outcome.rows.push_back(row);
            continue;
        }
        row.norm = {norm->mean, norm->sd, norm->n, norm->highIsDeficit};
        // The score as the worksheet reads and checks its fourth field, the
        // norms as the set holds them.
        const CaseCheck check = checkCaseInputs({shortestDecimal(norm->mean), shortestDecimal(norm->sd),
                                                 std::to_string(norm->n), score->score},
                                                WorksheetGrammar{});
        if (check.problem) {
            row.refusal = oneLine(worksheetProblemText(*check.problem, row.test + " :", separator));
            outcome.rows.push_back(row);
            continue;
        }
        // The check supplies the score alone; the norms are the set's own numbers, not their texts
        // read back.
        const CaseInputs inputs{norm->mean, norm->sd, norm->n, check.inputs->score};
        try {
            // This may throw, so the counters and the three lists are touched after it returns; a
            // refusal leaves them in step.
            row.scored = scoreSingleTest(inputs, norm->highIsDeficit);
            ++outcome.scored;
            outcome.deficits += row.scored->deficit ? 1 : 0;
            tests.push_back(row.test);
            norms.push_back(row.norm);
            // The score's distance from the mean in SDs, for the profile: score 8 with mean 12 and
            // SD 2 gives -2.
            z.push_back((inputs.score - inputs.mean) / inputs.sd);
        } catch (const std::exception& e) {
            row.refusal = oneLine(caseErrorText(e, inputs));
        }
        outcome.rows.push_back(row);
    }
    // With nothing scored there are no figures and no note; the rows, if any, carry their own
    // refusals.
    if (outcome.scored == 0) return outcome;
    // With five tests given and four scored, the deficits of the fifth are unknown, so a
    // percentage for the battery would rest on an incomplete count.
    if (outcome.scored < outcome.given) {
        outcome.figuresNote =
            "Le percentuali di persone sane con almeno altrettanti deficit si calcolano quando ogni "
            "test dato ha un risultato.";
        return outcome;
    }
    const TestCorrelations* table = correlationsFor(set, sitting.group);
    std::optional<CorrelationMatrix> matrix;
    if (table != nullptr) matrix = correlationsOf(*table, tests);
    if (matrix) {
        // If either call throws, the profile is still unset, being assigned last, and the counts
        // are computed again below without the matrix.
        try {
            outcome.counts = deficitCounts(norms, *matrix);
            outcome.profile = profileAbnormality(z, *matrix, set.norms.singleSample);
            return outcome;
        } catch (const CorrelationMatrixError& e) {
            outcome.figuresNote = "Le correlazioni delle norme non servono per questi test: " +
                                  correlationErrorText(e, tests) + ".";
        }
    } else {
        outcome.figuresNote = table == nullptr ? "Le norme non hanno le correlazioni tra i test."
                                               : "Le correlazioni delle norme non comprendono tutti i test dati.";
    }
    // Reached without a usable matrix. The counts then treat the tests as independent, the note
    // set above says why, and the profile stays empty.
    outcome.counts = deficitCounts(norms, std::nullopt);
    return outcome;
}

// Each row must have as many fields as the header line. Every field but the last, the error, is
// followed by a delimiter, so a run of delimiters stands for empty fields.
std::string batteryCsv(const BatteryOutcome& outcome, char delimiter, char decimal) {
    // Keeps the decimal mark distinct from the delimiter: if both are commas the mark becomes a
    // point, and any other clash makes it a comma.
    if (decimal == delimiter) decimal = decimal == ',' ? '.' : ',';
    const std::string d(1, delimiter);
    const auto field = [&](const std::string& text) { return csvField(text, delimiter); };
    std::string text = "id" + d + "group" + d + "test" + d + "score" + d;
    for (const ResultColumn& column : resultColumns) text += std::string(column.name) + d;
    text += "p_deficit" + d + "deficit" + d + "deficit_count" + d + "percent_healthy_at_least" + d + "mahalanobis_d2" +
            d + "profile_p" + d + "profile_percent_more_unusual" + d + errorColumn + "\r\n";
    const std::string head = field(outcome.code) + d + field(outcome.group) + d;
    for (const BatteryTestRow& row : outcome.rows) {
        // Left without a score for a refused test, so its row goes through the same resultFields
        // call as a scored one.
        CaseOutcome scored;
        if (row.scored) scored.score = row.scored->result;
        std::string line = head + field(row.test) + d + field(row.scoreText) + d;
        for (const std::string& value : resultFields(scored, decimal, false)) line += field(value) + d;
        // The five delimiters leave empty the deficit count, its percentage and the three profile
        // columns, which belong to the last row.
        line += (row.scored ? field(significantText(row.scored->pDeficit, decimal)) : std::string()) + d +
                (row.scored ? (row.scored->deficit ? "sì" : "no") : "") + d + std::string(5, delimiter) +
                field(row.refusal) + "\r\n";
        text += line;
    }
    std::string figures(5, delimiter);
    if (outcome.counts) {
        // The deficit count is the index into atLeast: two deficits take atLeast[2]. With none,
        // the percentage is left empty.
        const auto k = static_cast<std::size_t>(outcome.deficits);
        figures = std::to_string(outcome.deficits) + d +
                  (k > 0 && k < outcome.counts->atLeast.size() ? significantText(outcome.counts->atLeast[k], decimal)
                                                               : std::string()) +
                  d;
        if (outcome.profile) {
            figures += significantText(outcome.profile->d2, decimal) + d +
                       significantText(outcome.profile->p, decimal) + d +
                       significantText(outcome.profile->percentMoreUnusual, decimal) + d;
        } else {
            figures += d + d + d;
        }
    } else {
        // Without counts the number of deficits is still given; the first delimiter ends it and
        // the other four leave the figures empty.
        figures = std::to_string(outcome.deficits) + std::string(5, delimiter);
    }
    // "profilo" stands in the test column; score, the result columns, p_deficit and deficit are
    // empty, and the figures' note takes the error column.
    text += head + "profilo" + d + d + std::string(resultColumns.size(), delimiter) + d + d + figures +
            field(outcome.figuresNote) + "\r\n";
    return utf8ToWindows1252(text);
}

// comparePair calls this before anything else, and an empty answer guarantees that singleSample
// holds a size.
std::string pairRefusalOf(const KeptSet& set) {
    if (set.norms.singleSample) return {};
    return "Il confronto tra due test richiede che tutti i test delle norme vengano da un solo campione di "
           "controllo (la colonna campione_unico).";
}

// Each early return leaves report empty and refusal filled; success does the reverse. The order
// matters: later steps use the sample size, the norms and the matrix that earlier ones have
// established.
SittingPair comparePair(const Sitting& sitting, const KeptSet& set, const std::string& testX, const std::string& testY,
                        const std::string& separator) {
    SittingPair pair;
    pair.refusal = pairRefusalOf(set);
    if (!pair.refusal.empty()) return pair;
    if (sameName(testX, testY)) {
        pair.refusal = "Scegliere due test diversi.";
        return pair;
    }
    const NormRow* x = findNorm(set.norms, testX, sitting.group);
    const NormRow* y = findNorm(set.norms, testY, sitting.group);
    // Takes the first entry of that name; a test missing from the sitting and one with a blank
    // score both give an empty text.
    const auto scoreOf = [&](const std::string& test) -> std::string {
        for (const SittingScore& score : sitting.scores) {
            if (sameName(score.test, test)) return trimmed(score.score);
        }
        return {};
    };
    if (x == nullptr || y == nullptr || scoreOf(testX).empty() || scoreOf(testY).empty()) {
        pair.refusal = "Il confronto richiede i punteggi di entrambi i test.";
        return pair;
    }
    const TestCorrelations* table = correlationsFor(set, sitting.group);
    const std::optional<CorrelationMatrix> matrix = table ? correlationsOf(*table, {x->test, y->test})
                                                          : std::optional<CorrelationMatrix>();
    if (!matrix) {
        pair.refusal = "Le correlazioni delle norme non comprendono " + x->test + " e " + y->test + ".";
        return pair;
    }
    std::array<std::string, pairFieldCount> texts;
    // Has a value here, since pairRefusalOf would otherwise have ended the call.
    texts[PairN] = std::to_string(*set.norms.singleSample);
    texts[PairMeanX] = shortestDecimal(x->mean);
    texts[PairSdX] = shortestDecimal(x->sd);
    texts[PairMeanY] = shortestDecimal(y->mean);
    texts[PairSdY] = shortestDecimal(y->sd);
    // The matrix was asked for x then y, so row 1, column 0 is the correlation between them.
    texts[PairR] = shortestDecimal(matrix->at(1, 0));
    texts[PairScoreX] = scoreOf(testX);
    texts[PairScoreY] = scoreOf(testY);
    // Must follow the numbering of the pair fields: a problem's field number picks its caption
    // here, and the loop below joins captions[k] to texts[k].
    const std::array<std::string, pairFieldCount> captions = {
        "Numerosità del campione di controllo :",
        "Media di " + x->test + " (X) nei controlli :",
        "Deviazione standard di " + x->test + " (X) nei controlli :",
        "Media di " + y->test + " (Y) nei controlli :",
        "Deviazione standard di " + y->test + " (Y) nei controlli :",
        "Correlazione tra X e Y nei controlli :",
        "Punteggio del soggetto a " + x->test + " (X) :",
        "Punteggio del soggetto a " + y->test + " (Y) :"};
    const PairCheck check = checkPairInputs(texts, WorksheetGrammar{}, x->highIsDeficit, y->highIsDeficit);
    if (!check.problems.empty()) {
        // Several fields may be refused; the first is the one told.
        const CaseInputProblem& problem = check.problems.front();
        pair.refusal = oneLine(worksheetProblemText(problem, captions[problem.field], separator));
        return pair;
    }
    PairReportContent content;
    if (!sitting.code.empty()) content.commentLines.push_back(sitting.code);
    for (std::size_t k = 0; k < pairFieldCount; ++k) content.fields.push_back({captions[k], texts[k]});
    content.result = scorePair(*check.inputs);
    pair.report = std::move(content);
    return pair;
}

std::string todayText() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // Local time, so the date changes at the user's midnight; localtime_r fills the caller's
    // struct instead of a shared one.
    localtime_r(&now, &local);
    // Ten characters and the terminator need 11.
    char text[16];
    std::strftime(text, sizeof text, "%d/%m/%Y", &local);
    return text;
}

namespace {

// Unlike trimmed, counts line breaks as blank too, as a note may hold several lines.
bool blank(const std::string& text) { return text.find_first_not_of(" \t\r\n") == std::string::npos; }

}  // namespace

// Set, group and date do not count: a sitting with nothing else filled in holds no entries.
bool holdsEntries(const Sitting& sitting) {
    if (!blank(sitting.code) || !blank(sitting.note)) return true;
    for (const SittingScore& score : sitting.scores) {
        if (!blank(score.score)) return true;
    }
    return false;
}

// Blank scores are dropped from both sides first, so a test listed without a score equals one not
// listed. The rest must match exactly and in order: "12" and "12 " differ. The set is compared by
// id, not by name.
bool sameEntries(const Sitting& a, const Sitting& b) {
    const auto given = [](const Sitting& s) {
        std::vector<std::pair<std::string, std::string>> scores;
        for (const SittingScore& score : s.scores) {
            if (!blank(score.score)) scores.emplace_back(score.test, score.score);
        }
        return scores;
    };
    return a.setId == b.setId && a.group == b.group && a.code == b.code && a.date == b.date && a.note == b.note &&
           given(a) == given(b);
}
