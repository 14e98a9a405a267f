/*
 * Keeps sets of test norms with their correlation tables, each set in a folder of its own or as
 * one length-counted text. Imported CSV bytes become a KeptSet in memory, which save writes out
 * and read builds again. The free functions work on that KeptSet alone: they add or drop matrices,
 * look up groups and tests, and swap in edited rows, so a change reaches the disk only once save
 * is called. Strings are UTF-8 in memory and Windows-1252 in the folder. Test and group names are
 * mostly matched in their folded form.
 */
#include "battery/NormsStore.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

#include "batch/BatchRun.h"
#include "batch/CsvRecords.h"
#include "batch/DecimalEvidence.h"
#include "batch/HeaderColumns.h"
#include "battery/ExampleSet.h"
#include "text/Messages.h"
#include "text/TextFormat.h"
#include "text/WholeFile.h"
#include "wording/InputProblemText.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* setFileName = "insieme.txt";
constexpr const char* normsFileName = "norme.csv";
// save writes this as the first line and read demands it at the very start of the file, so
// changing it makes the sets already kept unreadable.
constexpr const char* setFileHead = "vardolen-norme 1";

// Binary mode hands over the bytes as stored, line ends included; decoding is left to the caller.
std::string readBytes(const fs::path& path, const SystemErrorWords& words) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw NormsStoreError("Impossibile aprire il file " + path.string() + ": " + words(errno));
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad()) throw NormsStoreError("Impossibile leggere il file " + path.string());
    return bytes;
}

// Turns the failure text writeWholeFile returns into an exception, so save stops at the first file
// that cannot be written.
void writeFile(const fs::path& path, const std::string& bytes, const SystemErrorWords& words) {
    if (const auto failure = writeWholeFile(path.string(), bytes, words)) {
        throw NormsStoreError("Impossibile scrivere il file " + path.string() + ": " + *failure);
    }
}

// A folder name from the set's name: its letters and digits, lower case,
// joined by hyphens, and a number when that name is taken.
std::string newId(const fs::path& folder, const std::string& name) {
    std::string base;
    for (const char c : foldedHeaderName(name)) {
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) base += c;
        // The limit of 40 is for the base alone; the number added below may make the id longer.
        if (base.size() >= 40) break;
    }
    // A name without a single usable letter or digit would give an empty id, which save refuses.
    if (base.empty()) base = "norme";
    std::string id = base;
    std::error_code error;
    // Counting starts at 2: with "norme" and "norme-2" already there, the new id is "norme-3".
    for (int k = 2; fs::exists(folder / id, error); ++k) id = base + "-" + std::to_string(k);
    return id;
}

// Counts from one in the file name: k = 0 gives "correlazioni-1.csv". The clean-up at the end of
// save looks for the same prefix, so the two must change together.
std::string correlationsFileName(std::size_t k) { return "correlazioni-" + std::to_string(k + 1) + ".csv"; }

// The square table the batch reads: the tests as header row and first
// column, the lower triangle with the diagonal, numbers with a point.
std::string correlationsCsv(const TestCorrelations& table) {
    // For tests A and B correlated 0.5 the lines are ";A;B", "A;1;" and "B;0.5;1".
    std::string text;
    for (const std::string& test : table.tests) text += ";" + csvField(test, ';');
    text += "\r\n";
    for (std::size_t i = 0; i < table.tests.size(); ++i) {
        text += csvField(table.tests[i], ';');
        for (std::size_t j = 0; j < table.tests.size(); ++j) {
            text += ";";
            // Cells above the diagonal stay empty but keep their semicolon, so each row has as
            // many fields as the header.
            if (j <= i) text += shortestDecimal(table.matrix.at(i, j));
        }
        text += "\r\n";
    }
    return text;
}

// Splits each line at its first equals sign, so the value may hold more of them. A line without
// one is skipped, and that is how the heading line drops out. Keys may repeat and keep their
// order.
std::vector<std::pair<std::string, std::string>> setFileLines(const std::string& utf8) {
    std::vector<std::pair<std::string, std::string>> lines;
    std::istringstream in(utf8);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const auto equals = line.find('=');
        if (equals == std::string::npos) continue;
        lines.emplace_back(line.substr(0, equals), line.substr(equals + 1));
    }
    return lines;
}

// Strips spaces and tabs only; a text made of nothing else comes back empty, which callers use as
// their test for a blank field.
std::string trimmed(const std::string& text) {
    const std::size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos) return {};
    return text.substr(begin, text.find_last_not_of(" \t") - begin + 1);
}

// The one rule for when two test or group names count as equal here: replacing a matrix, finding
// duplicates and listing groups rely on it.
bool sameName(const std::string& a, const std::string& b) { return foldedHeaderName(a) == foldedHeaderName(b); }

}  // namespace

NormsStore::NormsStore(std::string folder, SystemErrorWords words)
    : folder_(std::move(folder)), words_(std::move(words)) {}

std::vector<KeptSetEntry> NormsStore::list() const {
    std::vector<KeptSetEntry> sets;
    std::error_code error;
    // Before the first import the folder may not exist yet; that is an empty list, not an error.
    if (!fs::is_directory(folder_, error)) return sets;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder_, error)) {
        const fs::path file = entry.path() / setFileName;
        // save writes this file last, so a new set whose saving broke off earlier is not listed.
        if (!fs::is_regular_file(file, error)) continue;
        std::string name = entry.path().filename().string();
        try {
            for (const auto& [key, value] : setFileLines(windows1252ToUtf8(readBytes(file, words_)))) {
                if (key == "nome") name = value;
            }
        } catch (const NormsStoreError&) {
            // Listed by its folder's name; reading it will say what is wrong.
        }
        sets.push_back({entry.path().filename().string(), name});
    }
    // Equal names are ordered by id, so that two sets called the same keep a steady order in the
    // list.
    std::sort(sets.begin(), sets.end(), [](const KeptSetEntry& a, const KeptSetEntry& b) {
        return foldedHeaderName(a.name) < foldedHeaderName(b.name) ||
               (foldedHeaderName(a.name) == foldedHeaderName(b.name) && a.id < b.id);
    });
    return sets;
}

// Reads the set file first, gathering the matrices it names, and then the norms and those
// matrices. A file that is missing or does not parse ends in a NormsStoreError, never in a set
// with a part left out.
KeptSet NormsStore::read(const std::string& id) const {
    const fs::path folder = fs::path(folder_) / id;
    KeptSet set;
    set.id = id;
    // Stands until a "nome" line replaces it, so messages have a name to show in either case.
    set.name = id;
    const std::string head = windows1252ToUtf8(readBytes(folder / setFileName, words_));
    if (head.rfind(setFileHead, 0) != 0) {
        throw NormsStoreError("Il file " + (folder / setFileName).string() +
                              " non è un insieme di norme del programma");
    }
    std::vector<std::pair<std::string, std::string>> matrices;  // file, group
    for (const auto& [key, value] : setFileLines(head)) {
        if (key == "nome") set.name = value;
        // A lone "t" means a tab, as save writes it; another single character is taken as it is. A
        // value of any other length leaves the default.
        if (key == "separatore" && value.size() == 1) set.delimiter = value == "t" ? '\t' : value[0];
        if (key == "decimale" && (value == "," || value == ".")) set.decimal = value[0];
        if (key == "correlazioni") {
            const auto equals = value.find('=');
            // The file name comes first because the names save makes hold no equals sign, while a
            // group's name may: "correlazioni-1.csv=a=b" gives the group "a=b".
            if (equals != std::string::npos) matrices.emplace_back(value.substr(0, equals), value.substr(equals + 1));
        }
    }
    try {
        std::istringstream norms(readBytes(folder / normsFileName, words_));
        // The kept files use a decimal point whatever set.decimal says; that field and
        // set.delimiter record the form wanted by exportedCsv.
        set.norms = readNormsSet(norms, NormsOptions{'.', std::nullopt});
        for (const auto& [file, group] : matrices) {
            std::istringstream table(readBytes(folder / file, words_));
            set.correlations.emplace_back(group, readCorrelations(table, '.', std::nullopt));
        }
    } catch (const BatchInputError& e) {
        // Parsing errors are turned into the store's own kind, with the set's name, which is known
        // by now.
        throw NormsStoreError("L'insieme di norme \"" + set.name + "\" non si legge: " + e.what());
    }
    return set;
}

// Writes the set under its id, over what that folder holds; the id must be chosen beforehand, as
// importSet does.
void NormsStore::save(const KeptSet& set) {
    // The id is joined to the store's folder: empty or "." would mean that folder itself, ".." its
    // parent, and a slash a path of several steps.
    if (set.id.empty() || set.id.find('/') != std::string::npos || set.id == "." || set.id == "..") {
        throw NormsStoreError("Nome di cartella non valido per l'insieme di norme \"" + set.name + "\"");
    }
    const fs::path folder = fs::path(folder_) / set.id;
    std::error_code error;
    // A folder that already exists is no error, so the same call serves new sets and changed ones.
    fs::create_directories(folder, error);
    if (error) throw NormsStoreError("Impossibile creare la cartella " + folder.string() + ": " + error.message());
    // The norms and matrices first, the file that names them last: a set
    // is never named with files it does not have yet.
    writeFile(folder / normsFileName, utf8ToWindows1252(normsCsv(set.norms, ';', '.')), words_);
    // The tab is written as the letter t, which read turns back into a tab.
    std::string head = std::string(setFileHead) + "\r\nnome=" + set.name +
                       "\r\nseparatore=" + (set.delimiter == '\t' ? std::string("t") : std::string(1, set.delimiter)) +
                       "\r\ndecimale=" + std::string(1, set.decimal) + "\r\n";
    std::vector<std::string> files;
    for (std::size_t k = 0; k < set.correlations.size(); ++k) {
        writeFile(folder / correlationsFileName(k), utf8ToWindows1252(correlationsCsv(set.correlations[k].second)),
                  words_);
        // The first matrix, for a group "Adulti", gives "correlazioni=correlazioni-1.csv=Adulti";
        // this line is the only place that ties the file to its group.
        head += "correlazioni=" + correlationsFileName(k) + "=" + set.correlations[k].first + "\r\n";
        files.push_back(correlationsFileName(k));
    }
    writeFile(folder / setFileName, utf8ToWindows1252(head), words_);
    // Matrices no longer named.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        const std::string file = entry.path().filename().string();
        // A set going from three matrices to one leaves "correlazioni-2.csv" and
        // "correlazioni-3.csv" behind. They go only after the new set file is written, so the old
        // one never names files already deleted.
        if (file.rfind("correlazioni-", 0) == 0 && std::find(files.begin(), files.end(), file) == files.end()) {
            fs::remove(entry.path(), error);
        }
    }
}

// Parses without touching the disk and leaves the id empty; importSet adds the id and saves.
KeptSet importedSet(const std::string& bytes, const std::string& name, std::optional<char> decimal) {
    std::istringstream in(bytes);
    KeptSet set;
    set.norms = readNormsSet(in, NormsOptions{decimal, std::nullopt});
    set.name = trimmed(name).empty() ? "Norme" : trimmed(name);
    // The separator and decimal sign found in the imported file are remembered, so that an export
    // can go back to the same form.
    set.delimiter = set.norms.delimiter;
    set.decimal = set.norms.decimal;
    // A file with no usable row is refused rather than kept as an empty set; the first problem met
    // while reading is shown as the reason.
    if (set.norms.norms.empty()) {
        throw NormsStoreError("Il file non ha alcuna riga di norme utilizzabile" +
                              (set.norms.problems.empty() ? std::string(".") : ":\r" + set.norms.problems.front()));
    }
    return set;
}

KeptSet NormsStore::importSet(const std::string& bytes, const std::string& name, std::optional<char> decimal) {
    KeptSet set = importedSet(bytes, name, decimal);
    std::error_code error;
    fs::create_directories(folder_, error);
    // The id comes from the cleaned name in the set, not from the argument, and has to be there
    // before save.
    set.id = newId(folder_, set.name);
    save(set);
    return set;
}

void NormsStore::remove(const std::string& id) {
    // The forms save refuses are passed over silently here. With an empty id the recursive delete
    // below would take the whole store.
    if (id.empty() || id.find('/') != std::string::npos || id == "." || id == "..") return;
    std::error_code error;
    // Removing a folder that is not there is no error, so a second removal of the same set passes.
    fs::remove_all(fs::path(folder_) / id, error);
    if (error) throw NormsStoreError("Impossibile eliminare l'insieme di norme: " + error.message());
}

namespace {

constexpr const char* textHead = "vardolen-norme-testo 1";

// A piece of the text form: its key, its length in bytes, a line break and
// the bytes themselves, so that a note or a name may hold anything.
void appendPiece(std::string& text, const std::string& key, const std::string& bytes) {
    // The length counts bytes, not characters: "Età" takes four in UTF-8, so the piece is
    // "nome=4", a line feed, the four bytes and a line feed.
    text += key + "=" + std::to_string(bytes.size()) + "\n" + bytes + "\n";
}

// As a kept folder's Windows-1252 files hold it: a character outside that
// set becomes what the desktop reads back.
std::string asKept(const std::string& utf8) { return windows1252ToUtf8(utf8ToWindows1252(utf8)); }

}  // namespace

std::string keptSetText(const KeptSet& set) {
    std::string text = std::string(textHead) + "\n";
    appendPiece(text, "id", set.id);
    appendPiece(text, "nome", asKept(set.name));
    // Stored as the character itself, a tab included: the counted length makes the letter t of the
    // set file unnecessary.
    appendPiece(text, "separatore", std::string(1, set.delimiter));
    appendPiece(text, "decimale", std::string(1, set.decimal));
    appendPiece(text, "norme", asKept(normsCsv(set.norms, ';', '.')));
    for (const auto& [group, table] : set.correlations) {
        // The group must come before its matrix, because the reader gives each matrix the last
        // group it has met.
        appendPiece(text, "gruppo", asKept(group));
        appendPiece(text, "correlazioni", asKept(correlationsCsv(table)));
    }
    // A text cut short is never taken for a smaller set.
    appendPiece(text, "fine", "");
    return text;
}

// Walks the pieces one after another by their lengths and fills the set as it goes. Pieces with an
// unknown key are stepped over, and reading stops at "fine".
KeptSet keptSetFromText(const std::string& text) {
    const std::string broken = "L'insieme di norme conservato dal browser non si legge";
    if (text.rfind(std::string(textHead) + "\n", 0) != 0) throw NormsStoreError(broken);
    KeptSet set;
    std::string group;
    std::size_t at = std::string(textHead).size() + 1;
    bool ended = false;
    try {
        while (at < text.size() && !ended) {
            // An equals sign beyond the line's end belongs to later bytes, so this piece has no
            // key of its own and the text is refused.
            const std::size_t equals = text.find('=', at), end = text.find('\n', at);
            if (equals == std::string::npos || end == std::string::npos || equals > end) throw NormsStoreError(broken);
            const std::string key = text.substr(at, equals - at);
            // A length that is not a number, or too large for the type, makes stoul throw a
            // std::logic_error, caught below and reported as a broken text.
            const std::size_t length = std::stoul(text.substr(equals + 1, end - equals - 1));
            if (end + 1 + length + 1 > text.size() || text[end + 1 + length] != '\n') throw NormsStoreError(broken);
            const std::string bytes = text.substr(end + 1, length);
            // With a piece "nome=4" at 0, the line feed is at 6, the bytes at 7 to 10, the closing
            // line feed at 11, and the next piece starts at 12.
            at = end + 1 + length + 1;
            if (key == "fine") ended = true;
            else if (key == "id") set.id = bytes;
            else if (key == "nome") set.name = bytes;
            else if (key == "separatore" && bytes.size() == 1) set.delimiter = bytes[0];
            else if (key == "decimale" && (bytes == "," || bytes == ".")) set.decimal = bytes[0];
            else if (key == "gruppo") group = bytes;
            else if (key == "norme") {
                std::istringstream norms(bytes);
                set.norms = readNormsSet(norms, NormsOptions{'.', std::nullopt});
            } else if (key == "correlazioni") {
                std::istringstream table(bytes);
                set.correlations.emplace_back(group, readCorrelations(table, '.', std::nullopt));
            }
        }
    } catch (const BatchInputError& e) {
        throw NormsStoreError("L'insieme di norme \"" + set.name + "\" non si legge: " + e.what());
    } catch (const std::logic_error&) {
        throw NormsStoreError(broken);
    }
    // A text cut exactly between two pieces parses without complaint up to here; only the missing
    // "fine" gives it away.
    if (!ended) throw NormsStoreError(broken);
    return set;
}

// Returns the matrices' tests that the set has no norms for, each spelling once. They are a notice
// only: the matrices are added all the same, in memory, and the caller has to save.
std::vector<std::string> importCorrelations(KeptSet& set, const std::string& group, const std::string& bytes,
                                            std::optional<char> decimal) {
    std::istringstream in(bytes);
    CorrelationSet read = readCorrelationSet(in, decimal, std::nullopt);
    std::vector<std::string> unknown;
    for (const TestCorrelations& table : read.matrices) {
        for (const std::string& test : table.tests) {
            if (!hasTest(set.norms, test) && std::find(unknown.begin(), unknown.end(), test) == unknown.end()) {
                unknown.push_back(test);
            }
        }
    }
    // One matrix is the group's asked for; a file of a matrix per group
    // gives each group its own, as the batch reads it.
    if (read.matrices.size() == 1 && read.matrices.front().group.empty()) {
        // The old matrix must go first: correlationsFor returns the first match, so a new one
        // added behind it would never be found.
        removeCorrelations(set, group);
        set.correlations.emplace_back(group, std::move(read.matrices.front()));
        return unknown;
    }
    for (TestCorrelations& table : read.matrices) {
        // When the file holds two matrices for the same group, the later one replaces the earlier.
        removeCorrelations(set, table.group);
        // Copied before the table, and its group with it, is moved from.
        const std::string own = table.group;
        set.correlations.emplace_back(own, std::move(table));
    }
    return unknown;
}

void removeCorrelations(KeptSet& set, const std::string& group) {
    std::erase_if(set.correlations, [&](const auto& entry) { return sameName(entry.first, group); });
}

// The pointer leads into the set, so it holds only while the set lives and its correlations are
// not changed.
const TestCorrelations* correlationsFor(const KeptSet& set, const std::string& group) {
    for (const auto& [named, table] : set.correlations) {
        if (sameName(named, group)) return &table;
    }
    // Only after no matrix bears the group's own name does one without a group serve in its place;
    // otherwise an unnamed matrix standing earlier would win.
    for (const auto& [named, table] : set.correlations) {
        if (named.empty()) return &table;
    }
    return nullptr;
}

std::vector<std::string> groupsOf(const KeptSet& set) {
    std::vector<std::string> groups;
    for (const NormRow& norm : set.norms.norms) {
        // Groups keep the order and the spelling of their first row.
        if (std::none_of(groups.begin(), groups.end(), [&](const std::string& g) { return sameName(g, norm.group); })) {
            groups.push_back(norm.group);
        }
    }
    // A test without a group serves every group: where there are groups, a
    // sitting of "no group" would offer only those tests.
    if (groups.size() > 1) std::erase(groups, std::string());
    // Rows with no group and with "Adulti" give just "Adulti"; when no row has a group, the single
    // empty name stays, so the list is not empty.
    return groups;
}

// Gives each test once, in the order of the set's rows. The pointers lead into set.norms and are
// lost when its rows are replaced.
std::vector<const NormRow*> testsOf(const KeptSet& set, const std::string& group) {
    std::vector<const NormRow*> tests;
    for (const NormRow& norm : set.norms.norms) {
        if (std::any_of(tests.begin(), tests.end(), [&](const NormRow* t) { return sameName(t->test, norm.test); })) {
            continue;
        }
        // findNorm chooses the row for this group, which need not be the one the loop stands on; a
        // test it finds nothing for is left out.
        if (const NormRow* found = findNorm(set.norms, norm.test, group)) tests.push_back(found);
    }
    return tests;
}

// One entry for each norm, in the same order, in the form replaceRows takes back after editing.
std::vector<NormRowTexts> rowTexts(const KeptSet& set) {
    std::vector<NormRowTexts> rows;
    for (const NormRow& norm : set.norms.norms) {
        rows.push_back({norm.test, norm.group, shortestDecimal(norm.mean), shortestDecimal(norm.sd),
                        std::to_string(norm.n), norm.highIsDeficit, norm.note});
    }
    return rows;
}

// Checks the rows in order and returns the first problem, with its row counted from zero. The new
// norms are built apart, so a set with a problem in its rows stays as it was; an empty result
// means they were replaced.
std::optional<NormRowProblem> replaceRows(KeptSet& set, const std::vector<NormRowTexts>& rows,
                                          const std::string& separator) {
    std::vector<NormRow> norms;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const NormRowTexts& row = rows[r];
        const std::string test = trimmed(row.test), group = trimmed(row.group);
        if (test.empty()) {
            return NormRowProblem{r, NormTest,
                                  "Errore di input\r\r(  " + std::string(normColumnCaptions[NormTest]) +
                                      "  )\r\rI dati non sono stati inseriti in questo campo."};
        }
        // The check takes four values and a row has three numbers, so the fourth is a fixed "0".
        const CaseCheck check = checkCaseInputs({row.mean, row.sd, row.n, "0"}, WorksheetGrammar{});
        if (check.problem) {
            // Field 0 falls on NormMean and the next ones on the columns after it, so mean, sd and
            // n must stay side by side in NormColumn in the order passed above.
            const auto column = static_cast<NormColumn>(NormMean + check.problem->field);
            return NormRowProblem{r, column,
                                  worksheetProblemText(*check.problem, normColumnCaptions[column], separator)};
        }
        for (const NormRow& earlier : norms) {
            // Test and group count together: the same test may come again for another group.
            if (sameName(earlier.test, test) && sameName(earlier.group, group)) {
                return NormRowProblem{r, NormTest,
                                      "Il test \"" + test + "\"" +
                                          (group.empty() ? "" : " del gruppo \"" + group + "\"") +
                                          " ha già le sue norme alla riga " + std::to_string(earlier.row) + "."};
            }
        }
        NormRow norm;
        // Rows are numbered anew from one, the number the duplicate message above shows.
        norm.row = static_cast<std::int64_t>(r + 1);
        norm.test = test;
        norm.group = group;
        norm.note = row.note;
        norm.mean = check.inputs->mean;
        norm.sd = check.inputs->sd;
        norm.n = check.inputs->n;
        norm.highIsDeficit = row.highIsDeficit;
        norms.push_back(norm);
    }
    set.norms.norms = std::move(norms);
    // These notes were about the rows just replaced and would no longer match.
    set.norms.problems.clear();
    set.norms.unusable.clear();
    // A matrix naming a test the set no longer has cannot serve a sitting.
    std::erase_if(set.correlations, [&](const auto& entry) {
        // One missing test drops the whole matrix: with A, B and C in it, deleting the last row of
        // C removes it. The check needs the new norms already in place.
        return std::any_of(entry.second.tests.begin(), entry.second.tests.end(),
                           [&](const std::string& t) { return !hasTest(set.norms, t); });
    });
    return std::nullopt;
}

std::string exportedCsv(const KeptSet& set) {
    // With a comma for both, 2,5 would split into two fields, so the decimal sign gives way to a
    // point.
    return utf8ToWindows1252(normsCsv(set.norms, set.delimiter, set.decimal == set.delimiter ? '.' : set.decimal));
}

// Saves twice: importSet gives the set its id and writes the norms, then the second save adds the
// matrices, which importCorrelations put only in memory.
KeptSet importExampleSet(NormsStore& store) {
    KeptSet set = store.importSet(exampleNormsCsv, exampleSetName, ',');
    importCorrelations(set, "", exampleCorrelationsCsv, ',');
    store.save(set);
    return set;
}
