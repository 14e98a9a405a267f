// What the page's third form asks of the core, as JavaScript sees it: a
// patient's battery scored against a norms set by the same code as the
// desktop's window "Batteria". A set travels as one text (keptSetText),
// which the page keeps in the browser's storage as the desktop keeps a
// folder; a sitting as the texts of the form. The page's script only moves
// these texts between the controls, the storage and these functions.
// scoreBattery runs in a worker: the healthy people's figures may take a
// few seconds.

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "batch/BatchRun.h"
#include "batch/HeaderColumns.h"
#include "battery/ExampleSet.h"
#include "battery/NormsStore.h"
#include "battery/Sitting.h"
#include "results/BatteryPicture.h"
#include "results/PairPicture.h"
#include "results/PictureScene.h"
#include "text/TextFormat.h"
#include "wording/BatteryReport.h"
#include "wording/ErrorText.h"
#include "wording/PairReport.h"
#include "wording/Report.h"
#include "web/JsValues.h"

using emscripten::val;

namespace {

using js::array;
using js::bytesIn;
using js::bytesOut;
using js::strings;

std::optional<char> decimalOf(const std::string& decimal) {
    if (decimal == "," || decimal == ".") return decimal[0];
    return std::nullopt;
}

// How the page asks for the decimal mark a file does not give.
constexpr const char* decimalChoice = "la scelta \"Separatore decimale\" qui sopra";

// The report appended after earlier ones (of any analysis) starts with
// their separator.
class BatteryReportLines : public ReportSink {
public:
    explicit BatteryReportLines(bool follows) : earlier_(follows ? 1 : 0) {}
    void appendLine(const std::string& line) override { lines.push_back(line); }
    std::size_t lineCount() const override { return earlier_ + lines.size(); }
    std::vector<std::string> lines;

private:
    std::size_t earlier_;
};

// A set's id as the desktop names its folder (the name's letters and
// digits, folded, at most 40), with a number when taken.
std::string newId(const std::string& name, const std::vector<std::string>& taken) {
    std::string base;
    for (const char c : foldedHeaderName(name)) {
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) base += c;
        if (base.size() >= 40) break;
    }
    if (base.empty()) base = "norme";
    std::string id = base;
    for (int k = 2; std::find(taken.begin(), taken.end(), id) != taken.end(); ++k) id = base + "-" + std::to_string(k);
    return id;
}

val setOutcome(const KeptSet& set) {
    val out = val::object();
    out.set("set", keptSetText(set));
    out.set("id", set.id);
    out.set("name", set.name);
    return out;
}

// The example set, as the desktop offers it on first use: invented numbers,
// never real norms.
val batteryExampleSet() {
    KeptSet set = importedSet(exampleNormsCsv, exampleSetName, ',');
    importCorrelations(set, "", exampleCorrelationsCsv, ',');
    set.id = newId(set.name, {});
    return setOutcome(set);
}

// A set imported from the bytes of a CSV file or workbook, named name (the
// file's name when empty), with an id none of taken has; its rows not used
// in problems. decimal: "," or ".", or empty to find it in the file.
val importNormsSet(const val& bytes, const std::string& name, const std::string& decimal, const val& taken) {
    val out = val::object();
    try {
        KeptSet set = importedSet(bytesIn(bytes), name, decimalOf(decimal));
        set.id = newId(set.name, strings(taken));
        out = setOutcome(set);
        out.set("problems", array(set.norms.problems));
    } catch (const DecimalMarkQuestion& e) {
        out.set("error", decimalQuestionText(e, decimalChoice));
        out.set("askDecimal", true);
    } catch (const std::exception& e) {
        out.set("error", std::string(e.what()));
    }
    return out;
}

// The correlations of the bytes of a square table imported into the set,
// for group when the table has one matrix: the set's new text, and the
// tests the table names that the set does not.
val importSetCorrelations(const std::string& text, const std::string& group, const val& bytes,
                          const std::string& decimal) {
    val out = val::object();
    try {
        KeptSet set = keptSetFromText(text);
        const std::vector<std::string> unknown = importCorrelations(set, group, bytesIn(bytes), decimalOf(decimal));
        out = setOutcome(set);
        std::string note;
        if (!unknown.empty()) {
            note = "Test delle correlazioni che le norme non hanno:";
            for (std::size_t k = 0; k < unknown.size(); ++k) note += (k ? ", " : " ") + unknown[k];
            note += ".";
        }
        out.set("note", note);
    } catch (const DecimalMarkQuestion& e) {
        out.set("error", decimalQuestionText(e, decimalChoice));
        out.set("askDecimal", true);
    } catch (const std::exception& e) {
        out.set("error", std::string(e.what()));
    }
    return out;
}

// A kept set as the form shows it: its name and groups, and whether it
// holds correlations; or why its text does not read.
val normsSetInfo(const std::string& text) {
    val out = val::object();
    try {
        const KeptSet set = keptSetFromText(text);
        out.set("id", set.id);
        out.set("name", set.name);
        out.set("groups", array(groupsOf(set)));
        std::vector<std::string> matrices;
        for (const auto& [group, table] : set.correlations) matrices.push_back(group);
        out.set("correlations", array(matrices));
        out.set("singleSample", set.norms.singleSample.has_value());
    } catch (const std::exception& e) {
        out.set("error", std::string(e.what()));
    }
    return out;
}

// The tests a sitting of group offers, with their norms as the table shows
// them (numbers with separator for the point).
val batteryTests(const std::string& text, const std::string& group, const std::string& separator) {
    val out = val::array();
    try {
        const KeptSet set = keptSetFromText(text);
        for (const NormRow* norm : testsOf(set, group)) {
            val row = val::object();
            row.set("test", norm->test);
            row.set("mean", withDecimalSeparator(shortestDecimal(norm->mean), separator));
            row.set("sd", withDecimalSeparator(shortestDecimal(norm->sd), separator));
            row.set("n", std::to_string(norm->n));
            row.set("deficit", std::string(norm->highIsDeficit ? "alto" : "basso"));
            row.set("note", norm->note);
            out.call<void>("push", row);
        }
    } catch (const std::exception&) {
        // An unreadable set offers no test; normsSetInfo says why.
    }
    return out;
}

std::string trimmed(const std::string& text) {
    const std::size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos) return {};
    return text.substr(begin, text.find_last_not_of(" \t") - begin + 1);
}

// The form's sitting, as the desktop's window reads its own: the code and
// the date trimmed, a score per test of the table (empty: not given).
Sitting sittingOf(const val& form) {
    Sitting s;
    s.group = form["group"].as<std::string>();
    s.code = trimmed(form["code"].as<std::string>());
    s.date = trimmed(form["date"].as<std::string>());
    s.note = form["note"].as<std::string>();
    const std::vector<std::string> tests = strings(form["tests"]), scores = strings(form["scores"]);
    for (std::size_t k = 0; k < tests.size() && k < scores.size(); ++k) s.scores.push_back({tests[k], scores[k], {}});
    return s;
}

// The sitting of the form scored against the set: the report (after
// earlier ones when follows), each test's mark for its row, the profile
// picture as SVG and the report's CSV in the set's dialect; or, in words,
// why there is none. Numbers use separator.
val scoreBattery(const std::string& text, const val& form, const std::string& separator, bool follows) {
    val out = val::object();
    try {
        const KeptSet set = keptSetFromText(text);
        // Scored afresh each time, as the desktop's "Salva CSV..." scores
        // again: the module keeps nothing between calls.
        const BatteryOutcome outcome = scoreSitting(withNorms(sittingOf(form), set), set, separator);
        val marks = val::array();
        for (const BatteryTestRow& row : outcome.rows) {
            val mark = val::object();
            mark.set("test", row.test);
            mark.set("text",
                     row.scored ? std::string(row.scored->deficit ? "deficit" : "nessun deficit") : row.refusal);
            mark.set("deficit", row.scored && row.scored->deficit);
            mark.set("refused", !row.scored);
            marks.call<void>("push", mark);
        }
        out.set("marks", marks);
        out.set("given", outcome.given);
        if (outcome.given == 0) {
            out.set("error", std::string("Non è stato inserito alcun punteggio."));
            return out;
        }
        BatteryReportLines lines(follows);
        writeBatteryReport(lines, outcome, separator);
        out.set("lines", array(lines.lines));
        out.set("picture", pictureSvg(batteryPictureScene(batteryPictureCaseFor(outcome, separator))));
        out.set("csv", bytesOut(batteryCsv(outcome, set.delimiter, set.decimal)));
    } catch (const std::exception& e) {
        out.set("error", errorText(e, separator));
    }
    return out;
}

// The sitting as the desktop saves it (the tests given only), and the file
// name it proposes.
val sittingFileOf(const std::string& text, const val& form) {
    val out = val::object();
    try {
        const KeptSet set = keptSetFromText(text);
        Sitting s = withNorms(sittingOf(form), set);
        std::erase_if(s.scores, [](const SittingScore& score) {
            return score.score.find_first_not_of(" \t") == std::string::npos;
        });
        // The code names the file; a separator in it would name a folder.
        std::string code = s.code;
        std::replace_if(
            code.begin(), code.end(), [](char c) { return c == '/' || c == '\\'; }, '-');
        out.set("bytes", bytesOut(sittingFile(s)));
        out.set("fileName", (code.empty() ? std::string("seduta") : code) + ".seduta");
    } catch (const std::exception& e) {
        out.set("error", std::string(e.what()));
    }
    return out;
}

// A sitting file reopened among the kept sets (their texts): the form's
// texts, which set is its own (-1: none of them), and what the user is told
// (the set gone, or its norms changed since, as the desktop says it).
val reopenSitting(const val& bytes, const val& texts, const std::string& separator) {
    val out = val::object();
    Sitting s;
    try {
        s = readSittingFile(bytesIn(bytes));
    } catch (const SittingFileError& e) {
        out.set("error", std::string("Il file non si apre come seduta: ") + e.what() + ".");
        return out;
    }
    out.set("group", s.group);
    out.set("code", s.code);
    out.set("date", s.date);
    out.set("note", s.note);
    std::vector<std::string> tests, scores;
    for (const SittingScore& score : s.scores) {
        tests.push_back(score.test);
        scores.push_back(score.score);
    }
    out.set("tests", array(tests));
    out.set("scores", array(scores));
    const std::vector<std::string> sets = strings(texts);
    int found = -1;
    std::string message;
    for (std::size_t k = 0; k < sets.size() && found < 0; ++k) {
        try {
            const KeptSet set = keptSetFromText(sets[k]);
            if (set.id != s.setId) continue;
            found = static_cast<int>(k);
            const std::vector<std::string> changes = changedNorms(s, set, separator);
            if (!changes.empty()) {
                message = "Le norme sono cambiate dopo il salvataggio della seduta:";
                for (const std::string& change : changes) message += "\r" + change;
                message += "\rI punteggi saranno calcolati con le norme attuali.";
            }
        } catch (const std::exception&) {
            // An unreadable set is none of the sitting's.
        }
    }
    if (found < 0) {
        message = "L'insieme di norme \"" + s.setName +
                  "\" della seduta non c'è più: i punteggi sono mostrati con l'insieme scelto.";
    }
    out.set("setIndex", found);
    out.set("message", message);
    return out;
}

// The set as a CSV file in its own dialect, as the desktop exports it, and
// the file name proposed.
val exportedSetFile(const std::string& text) {
    val out = val::object();
    try {
        const KeptSet set = keptSetFromText(text);
        out.set("bytes", bytesOut(exportedCsv(set)));
        std::string name = set.name;
        std::replace_if(
            name.begin(), name.end(), [](char c) { return c == '/' || c == '\\' || c == ':'; }, '-');
        out.set("fileName", name + ".csv");
    } catch (const std::exception& e) {
        out.set("error", std::string(e.what()));
    }
    return out;
}

// Two tests of the sitting compared with the two-test analysis, as the
// desktop's "Confronta due test...": its report (after earlier ones when
// follows) and picture, or why the two cannot be compared.
val compareBatteryPair(const std::string& text, const val& form, const std::string& testX, const std::string& testY,
                       const std::string& separator, bool follows) {
    val out = val::object();
    try {
        const KeptSet set = keptSetFromText(text);
        const SittingPair pair = comparePair(withNorms(sittingOf(form), set), set, testX, testY, separator);
        if (!pair.report) {
            out.set("error", pair.refusal);
            return out;
        }
        BatteryReportLines lines(follows);
        writePairReport(lines, *pair.report, separator);
        out.set("lines", array(lines.lines));
        out.set("picture",
                pictureSvg(pairPictureScene(pairPictureCaseFor(pair.report->result, pair.report->commentLines,
                                                               pair.report->fields, separator))));
    } catch (const std::exception& e) {
        out.set("error", errorText(e, separator));
    }
    return out;
}

std::string batteryToday() { return todayText(); }

}  // namespace

EMSCRIPTEN_BINDINGS(vardolen_battery) {
    emscripten::function("batteryExampleSet", &batteryExampleSet);
    emscripten::function("importNormsSet", &importNormsSet);
    emscripten::function("importSetCorrelations", &importSetCorrelations);
    emscripten::function("normsSetInfo", &normsSetInfo);
    emscripten::function("batteryTests", &batteryTests);
    emscripten::function("scoreBattery", &scoreBattery);
    emscripten::function("sittingFileOf", &sittingFileOf);
    emscripten::function("reopenSitting", &reopenSitting);
    emscripten::function("exportedSetFile", &exportedSetFile);
    emscripten::function("compareBatteryPair", &compareBatteryPair);
    emscripten::function("batteryToday", &batteryToday);
}
