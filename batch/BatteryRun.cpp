/*
 * Turns a table with one row per patient and one column per test into scored lines: one for each
 * test given and, when correlations are supplied, a further line for the patient's profile as a
 * whole. The run settles the layout, then the decimal mark, then writes a header, rewinding the
 * source between passes; only after that are rows read in blocks and scored by several threads.
 * Threads share a read-only layout and a locked cache, and fill separate slots that are joined in
 * input order. A problem with one test or profile becomes text in that line's error column, while
 * a failure of the input or of the output ends the run.
 */
#include "batch/BatteryRun.h"

#include <algorithm>
#include <map>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

#include "analysis/BatteryAbnormality.h"
#include "analysis/PairCore.h"
#include "batch/CaseScoring.h"
#include "batch/DecimalEvidence.h"
#include "batch/HeaderColumns.h"
#include "batch/SeriesSource.h"
#include "text/TextFormat.h"
#include "wording/BatchText.h"
#include "wording/BatteryFileText.h"
#include "wording/ErrorText.h"
#include "wording/InputProblemText.h"

namespace {

// A header must lie within the first records fetched under this limit, or the input is refused as
// having none.
constexpr std::size_t headerSearchRows = 200;
// Patients held in memory at once, and also the most that one write covers. A block never uses
// more threads than it has rows.
constexpr std::size_t blockRows = 512;

// Where things stand in the patients' table, as indexes into a record's fields. The id, the group
// if there is one, the tests and the copied columns between them take every header column exactly
// once.
struct PatientsLayout {
    std::size_t headerIndex = 0;
    std::int64_t headerRow = 0;
    std::size_t idColumn = 0;
    std::optional<std::size_t> groupColumn;
    std::vector<std::size_t> testColumns;     // in the file's order
    std::vector<std::size_t> patientColumns;  // the others, copied
    std::vector<std::string> names;           // the header's, UTF-8
};

// Names are brought to UTF-8 before they are compared, since the norms' test names and the
// messages are matched and built in that encoding.
std::vector<std::string> decoded(const SeriesRecord& record, bool windows1252) {
    std::vector<std::string> names;
    for (const std::string& field : record.fields) names.push_back(windows1252 ? windows1252ToUtf8(field) : field);
    return names;
}

// The header is the first readable row that has both an id column and at least one column named
// after a test in the norms. Titles or notes above it are passed over, and nothing is returned
// when no row qualifies.
std::optional<PatientsLayout> findLayout(const std::vector<SeriesRecord>& records, const NormsSet& norms,
                                         bool windows1252) {
    const std::vector<ColumnRole> idRole = {{{"id", "codice", "paziente", "soggetto"}}};
    const std::vector<ColumnRole> groupRole = {{{"group", "gruppo", "fascia", "fasciadieta", "eta", "classe"}}};
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (!records[i].error.empty() || records[i].blank()) continue;
        const std::vector<std::string> names = decoded(records[i], windows1252);
        const HeaderMatch id = matchHeader(names, idRole, {});
        if (!id.complete()) continue;
        PatientsLayout layout;
        layout.headerIndex = i;
        layout.headerRow = records[i].row;
        layout.idColumn = id.columns[0];
        layout.names = names;
        const HeaderMatch group = matchHeader(names, groupRole, {});
        if (group.complete()) layout.groupColumn = group.columns[0];
        for (std::size_t column = 0; column < names.size(); ++column) {
            // An absent groupColumn compares unequal to every index, so without a group no column
            // is skipped by mistake.
            if (column == layout.idColumn || column == layout.groupColumn) continue;
            if (hasTest(norms, names[column])) {
                layout.testColumns.push_back(column);
            } else {
                layout.patientColumns.push_back(column);
            }
        }
        // A row with an id name but no known test may be a caption, so the search goes on below
        // it.
        if (!layout.testColumns.empty()) return layout;
    }
    return std::nullopt;
}

// The percentages of healthy people with at least k deficits depend on the
// tests given and their norms, not on the scores: computed once for each
// such set, shared by the threads.
class DeficitCountCache {
public:
    // The key must identify both norms and matrix, because a hit returns the stored counts without
    // looking at either. Counts are returned by value, so the caller holds nothing that needs the
    // lock.
    DeficitCounts get(const std::string& key, const std::vector<BatteryNorm>& norms, const CorrelationMatrix& matrix) {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            const auto found = cache_.find(key);
            if (found != cache_.end()) return found->second;
        }
        // Computed with the lock released, so that a slow set does not hold up threads asking for
        // another. Two threads may therefore compute the same set at once.
        const DeficitCounts counts = deficitCounts(norms, matrix);
        const std::lock_guard<std::mutex> lock(mutex_);
        // If another thread stored this key in the meantime, emplace leaves its entry in place and
        // that one is returned.
        return cache_.emplace(key, counts).first->second;
    }

private:
    // Guards cache_, which is read and written by all the scoring threads.
    std::mutex mutex_;
    std::map<std::string, DeficitCounts> cache_;
};

// What every thread needs to write a patient's lines, unchanged during the run. The delimiter and
// decimal are the output's, mark is how scores are read. Neither pointer owns its object, so both
// must outlive the threads; null correlations mean no profile columns and no profile lines.
struct Layout {
    PatientsLayout columns;
    char delimiter;
    char decimal;  // the output's
    DecimalMark mark;
    std::string lineEnd;
    bool reportDigits;
    bool windows1252;
    const CorrelationSet* correlations;
    std::optional<std::int32_t> singleSample;
    DeficitCountCache* cache;
};

// The number of decimals counts only with reportDigits; otherwise significantText chooses the
// digits. The fixed form is written with a point and then changed: 4.5 with two decimals and a
// comma gives 4,50.
std::string numberText(long double value, char decimal, bool reportDigits, int decimals) {
    if (!reportDigits) return significantText(value, decimal);
    std::string t = formatFixed(static_cast<double>(value), decimals);
    std::replace(t.begin(), t.end(), '.', decimal);
    return t;
}

// For text made here in UTF-8. Cells copied from the record are already in the input's encoding
// and must not pass through it.
std::string encoded(const std::string& utf8, bool windows1252) { return windows1252 ? utf8ToWindows1252(utf8) : utf8; }

// A row shorter than its header yields empty cells, so its missing tests count as not given.
std::string text(const SeriesRecord& record, std::size_t column) {
    return column < record.fields.size() ? record.fields[column] : std::string();
}

// Text of blanks and tabs alone gives an empty string. Otherwise a last character surely exists:
// for two blanks, 12 and a blank, begin is 2, the last is 3, and the length is 3 - 2 + 1 = 2.
std::string trimmed(const std::string& text) {
    const std::size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos) return {};
    return text.substr(begin, text.find_last_not_of(" \t") - begin + 1);
}

// The lines of one patient: a line per test given. failed counts the
// lines without a score.
std::string patientLines(const SeriesRecord& record, const NormsSet& norms, const Layout& layout, std::int64_t& lines,
                         std::int64_t& failed) {
    const PatientsLayout& columns = layout.columns;
    const auto utf8 = [&](const std::string& bytes) { return layout.windows1252 ? windows1252ToUtf8(bytes) : bytes; };
    // The cells that open every line of this patient, in the header's order. The group has its
    // cell even when the input has no such column, or all later cells would shift.
    std::string prefix = csvField(text(record, columns.idColumn), layout.delimiter) + layout.delimiter +
                         csvField(columns.groupColumn ? text(record, *columns.groupColumn) : std::string(),
                                  layout.delimiter) +
                         layout.delimiter;
    for (std::size_t column : columns.patientColumns) {
        prefix += csvField(text(record, column), layout.delimiter) + layout.delimiter;
    }
    // The lookup form of the group, trimmed and in UTF-8; the prefix keeps the cell as it was
    // written.
    const std::string group = columns.groupColumn ? trimmed(utf8(text(record, *columns.groupColumn))) : "";
    std::string out;
    // A row wider than its header: its scores may not be in their tests'
    // columns, and none is read.
    bool tooWide = false;
    // Extra cells count only if they hold something. Under the header id,group,A,B the row
    // p1,x,1,5,20 has five cells: a decimal comma has split 1,5, and A would read as 1 and B as 5.
    for (std::size_t k = columns.names.size(); k < record.fields.size(); ++k) {
        tooWide = tooWide || record.fields[k].find_first_not_of(" \t") != std::string::npos;
    }
    // The profile: the tests scored, their norms, z and deficits.
    std::vector<std::string> scoredTests;
    // scoredTests, scoredNorms and z run in parallel: entry i of each belongs to the same test,
    // and the matrix is requested in that order too.
    std::vector<BatteryNorm> scoredNorms;
    std::vector<double> z;
    std::size_t deficits = 0;
    bool profileFailed = false;
    // Five empty cells, one for each profile column of the header, to keep a test's error under
    // its own heading.
    const std::string profileEmpty(5, layout.delimiter);
    for (std::size_t column : columns.testColumns) {
        std::string score = text(record, column);
        // A test left blank gives no line and is no failure; the profile is then worked out on the
        // remaining tests.
        if (trimmed(score).empty()) continue;  // not given
        // A numeric cell carries a point whatever mark the file uses, so 12.5 becomes 12,5 before
        // it is read with a comma. Only this copy changes: the score column repeats the cell
        // itself.
        if (record.kind(column) == FieldKind::Number && layout.mark == DecimalMark::Comma) {
            std::replace(score.begin(), score.end(), '.', ',');
        }
        const std::string& test = columns.names[column];
        // Sized in advance so that a line with an error still has its full number of empty result
        // cells.
        std::vector<std::string> fields(resultColumns.size());
        std::string pDeficit, deficit, error;
        const NormRow* norm = findNorm(norms, test, group);
        // The first reason that applies is the one reported. Width comes first because in a
        // shifted row neither the score nor its test can be relied on, and norms that exist but
        // cannot be used are told apart from norms that are absent.
        if (tooWide) {
            error = rowWiderThanHeaderText;
        } else if (!norm && unusableRow(norms, test, group) > 0) {
            error = unusableNormsText(quotedText(test), unusableRow(norms, test, group));
        } else if (!norm) {
            error = group.empty() ? missingPatientGroupText(quotedText(test))
                                  : groupNotInNormsText(quotedText(group), quotedText(test));
        } else if (record.kind(column) == FieldKind::Date) {
            error = namedProblemText(test, dateNotNumberText);
        } else {
            const NumberReading reading = readNumberText(score, layout.mark);
            if (reading.problem != NumberProblem::None) {
                CaseInputProblem problem{reading.problem == NumberProblem::Missing ? CaseInputProblem::Kind::Missing
                                         : reading.problem == NumberProblem::OutOfRange
                                             ? CaseInputProblem::Kind::OutOfRange
                                             : CaseInputProblem::Kind::NotANumber,
                                         3, utf8(score), 0};
                error = namedProblemText(test, problemText(problem));
            } else {
                // Built outside the try because the handler needs the inputs to word the error.
                const CaseInputs inputs{norm->mean, norm->sd, norm->n, reading.value};
                try {
                    const SingleTestResult scored = scoreSingleTest(inputs, norm->highIsDeficit);
                    CaseOutcome outcome;
                    outcome.score = scored.result;
                    fields = resultFields(outcome, layout.decimal, layout.reportDigits);
                    pDeficit = layout.reportDigits
                                   ? [&] {
                                         std::string t = formatFixed(static_cast<double>(scored.pDeficit), 3);
                                         std::replace(t.begin(), t.end(), '.', layout.decimal);
                                         return t;
                                     }()
                                   : significantText(scored.pDeficit, layout.decimal);
                    deficit = scored.deficit ? deficitYesText : deficitNoText;
                    // Reached only when scoring has succeeded, so the parallel lists grow together
                    // and hold no failed test.
                    scoredTests.push_back(test);
                    scoredNorms.push_back({norm->mean, norm->sd, norm->n, norm->highIsDeficit});
                    // The sign is the plain one, whichever direction is a deficit: mean 50, sd 10
                    // and score 35 give -1.5. The direction travels in scoredNorms instead.
                    z.push_back((reading.value - norm->mean) / norm->sd);
                    deficits += scored.deficit;
                } catch (const std::exception& e) {
                    // Caught for each test, so one that cannot be scored costs its own line and
                    // the profile, not the patient's other tests or the run.
                    error = caseErrorText(e, inputs);
                }
            }
        }
        if (!error.empty()) {
            error = onRowText(record.row, error);
            profileFailed = true;
        }
        // The cells must follow the order of the header written by scoreBatteryWith; a column
        // added here has to be added there and in the profile's line.
        std::string line = prefix + csvField(encoded(test, layout.windows1252), layout.delimiter) + layout.delimiter +
                           csvField(text(record, column), layout.delimiter) + layout.delimiter;
        for (const std::string& field : fields) line += csvField(field, layout.delimiter) + layout.delimiter;
        line += csvField(pDeficit, layout.delimiter) + layout.delimiter +
                csvField(encoded(deficit, layout.windows1252), layout.delimiter) + layout.delimiter +
                (layout.correlations ? profileEmpty : std::string()) +
                csvField(encoded(error, layout.windows1252), layout.delimiter) + layout.lineEnd;
        out += line;
        ++lines;
        if (!error.empty()) ++failed;
    }
    // A patient with no test given has no profile line. One whose tests all failed still gets it,
    // to say why the profile is missing.
    if (!layout.correlations || (scoredTests.empty() && !profileFailed)) return out;
    // The profile's line: its figures, or why it has none.
    std::string figures(5, layout.delimiter), error;
    // A profile on the tests that happened to work would pass for the whole one, so a single
    // failed test withholds it. The later branches run from the general cause to the particular:
    // no matrix for the group, then a test absent from it.
    if (profileFailed) {
        error = profileNeedsEveryTestText;
    } else if (const TestCorrelations* table = correlationsForGroup(*layout.correlations, group); !table) {
        error = group.empty() ? correlationsNeedGroupText : groupWithoutMatrixText(quotedText(group));
    } else if (const auto missing = std::find_if(scoredTests.begin(), scoredTests.end(),
                                                 [&](const std::string& test) {
                                                     // Tests are looked up one at a time so that the
                                                     // message can name the first one missing.
                                                     return !correlationsOf(*table, {test});
                                                 });
               missing != scoredTests.end()) {
        error = testNotInMatrixText(quotedText(*missing),
                                    table->group.empty() ? std::nullopt : std::optional(quotedText(table->group)));
    } else if (const auto matrix = correlationsOf(*table, scoredTests)) {
        try {
            // Group and tests together select the norms and the matrix, so both go into the key:
            // group G with tests A and B gives the three separated by newlines. Tests come in
            // header order, so the same set always makes the same key.
            std::string key = group;
            for (const std::string& test : scoredTests) key += '\n' + test;
            const DeficitCounts counts = layout.cache->get(key, scoredNorms, *matrix);
            // Unlike the counts, this depends on the patient's own z values and cannot be shared
            // through the cache.
            const ProfileAbnormality profile = profileAbnormality(z, *matrix, layout.singleSample);
            const char d = layout.delimiter;
            // Each figure ends with the delimiter, five in all. With two deficits the second
            // figure is atLeast[2]; with none it stays empty, as everybody has at least zero. The
            // assignment is made whole, so an exception leaves the five empty cells.
            figures = std::to_string(deficits) + d +
                      (deficits > 0 ? numberText(counts.atLeast[deficits], layout.decimal, layout.reportDigits, 2)
                                    : std::string()) +
                      d + numberText(profile.d2, layout.decimal, layout.reportDigits, 2) + d +
                      numberText(profile.p, layout.decimal, layout.reportDigits, 3) + d +
                      numberText(profile.percentMoreUnusual, layout.decimal, layout.reportDigits, 2) + d;
        } catch (const CorrelationMatrixError& e) {
            error = correlationErrorText(e, scoredTests);
        } catch (const std::exception& e) {
            error = e.what();
        }
    }
    if (!error.empty()) {
        error = onRowText(record.row, error);
        ++failed;
    }
    // The marker stands in the test column; the score, the result columns, p_deficit and deficit
    // stay empty, so the figures fall under the profile headings.
    out += prefix + profileLineText + layout.delimiter + layout.delimiter +
           std::string(resultColumns.size(), layout.delimiter) + layout.delimiter + layout.delimiter + figures +
           csvField(encoded(error, layout.windows1252), layout.delimiter) + layout.lineEnd;
    // The profile counts as a line of its own: a patient with three tests given adds four to the
    // rows.
    ++lines;
    return out;
}

// Declared ahead because the public overloads below call it before its definition.
BatchSummary scoreBatteryWith(std::istream& patients, const NormsSet& norms,
                              const std::function<bool(const std::string&)>& write, const BatchOptions& options,
                              BatteryRunNotes& notes, const CorrelationSet* correlations);

}  // namespace

// Takes one table, or null for no profiles. The table is wrapped in a local set that lasts until
// the run returns, as the threads reach it through a pointer.
BatchSummary scoreBattery(std::istream& patients, const NormsSet& norms,
                          const std::function<bool(const std::string&)>& write, const BatchOptions& options,
                          BatteryRunNotes& notes, const TestCorrelations* correlations) {
    if (!correlations) return scoreBatteryWith(patients, norms, write, options, notes, nullptr);
    const CorrelationSet set{{*correlations}};
    return scoreBatteryWith(patients, norms, write, options, notes, &set);
}

BatchSummary scoreBattery(std::istream& patients, const NormsSet& norms,
                          const std::function<bool(const std::string&)>& write, const BatchOptions& options,
                          BatteryRunNotes& notes, const CorrelationSet& correlations) {
    return scoreBatteryWith(patients, norms, write, options, notes, &correlations);
}

namespace {

BatchSummary scoreBatteryWith(std::istream& patients, const NormsSet& norms,
                              const std::function<bool(const std::string&)>& write, const BatchOptions& options,
                              BatteryRunNotes& notes, const CorrelationSet* correlations) {
    std::unique_ptr<SeriesSource> source = openSeries(patients, options.sheet);
    BatchSummary summary;
    summary.workbook = source->workbook();
    summary.windows1252 = source->windows1252();
    std::optional<PatientsLayout> columns;
    if (summary.workbook) {
        // Cells of a workbook are already separate, so no separator is searched for; the semicolon
        // is for the output.
        columns = findLayout(source->firstRecords(headerSearchRows), norms, summary.windows1252);
        summary.delimiter = ';';
    } else {
        // The first separator under which a header is found wins. With a wrong one, a header such
        // as id;A read by commas is a single cell and matches nothing. A delimiter given by the
        // caller limits the search to itself.
        for (char candidate : {';', '\t', ','}) {
            if (options.delimiter && candidate != *options.delimiter) continue;
            source->setDelimiter(candidate);
            columns = findLayout(source->firstRecords(headerSearchRows), norms, summary.windows1252);
            if (columns && columns->names.size() > 1) {
                summary.delimiter = candidate;
                break;
            }
            columns.reset();
        }
    }
    if (!columns) {
        throw BatchInputError(noPatientsHeaderText);
    }
    // A column whose name is not in the norms is copied rather than scored, so a misspelt test
    // shows up here and nowhere else.
    for (std::size_t column : columns->patientColumns) notes.unknownColumns.push_back(columns->names[column]);
    if (options.decimal) {
        summary.decimal = *options.decimal;
    } else {
        // Evidence is taken only from the test columns below the header: a point or comma in a
        // copied column, or in notes above the table, must not sway the choice.
        DecimalEvidence evidence;
        source->rewind();
        for (SeriesRecord record; source->next(record);) {
            if (record.row > columns->headerRow)
                evidence.add(record, columns->testColumns, columns->names, summary.windows1252);
        }
        source->checkRead();
        // When the scores decide nothing, a workbook or a file separated by semicolons is taken to
        // use a comma, and one separated by tabs or commas a point.
        summary.decimal = evidence.decide().value_or(summary.workbook || summary.delimiter == ';' ? ',' : '.');
    }
    summary.outputDecimal = options.outputDecimal.value_or(summary.workbook ? ',' : summary.decimal);
    summary.outputDelimiter = summary.delimiter;
    if (options.outputDecimal && summary.outputDecimal == ',' && summary.delimiter == ',')
        summary.outputDelimiter = ';';
    source->rewind();
    SeriesRecord record;
    // Stops with the header in record, whose cells are copied into the output's header below, and
    // leaves the source at the first row of data.
    while (source->next(record) && record.row < columns->headerRow) {
    }
    DeficitCountCache cache;
    const Layout layout{*columns,
                        summary.outputDelimiter,
                        summary.outputDecimal,
                        summary.decimal == ',' ? DecimalMark::Comma : DecimalMark::Point,
                        source->lineEnd(),
                        options.reportDigits,
                        summary.windows1252,
                        correlations,
                        norms.singleSample,
                        &cache};
    const std::string d(1, layout.delimiter);
    // The byte order mark is repeated if the input had one. The id and group columns get these
    // fixed names whatever the input calls them.
    std::string header = (source->byteOrderMark() ? "\xEF\xBB\xBF" : "") + std::string("id") + d + "group" + d;
    for (std::size_t column : columns->patientColumns) {
        header += csvField(text(record, column), layout.delimiter) + d;
    }
    header += "test" + d + "score" + d;
    for (const ResultColumn& column : resultColumns) header += std::string(column.name) + d;
    header += "p_deficit" + d + "deficit" + d;
    // These five headings match the empty cells and the figures that patientLines writes; their
    // number has to change in all these places together.
    if (correlations) {
        header += "deficit_count" + d + "percent_healthy_at_least" + d + "mahalanobis_d2" + d + "profile_p" + d +
                  "profile_percent_more_unusual" + d;
    }
    header += errorColumn + layout.lineEnd;
    // The first write of the run: a missing header or an undecided layout has been raised before
    // it, with nothing yet sent out.
    if (!write(header)) throw BatchInputError(resultsNotWrittenText);

    // hardware_concurrency may return 0 when the number of cores is unknown, hence the minimum of
    // one.
    const unsigned threads = options.threads ? options.threads : std::max(1u, std::thread::hardware_concurrency());
    std::vector<SeriesRecord> block;
    for (bool more = true; more;) {
        block.clear();
        // The size is tested before reading, since a record taken from the source when the block
        // is already full would be lost.
        while (block.size() < blockRows && (more = source->next(record))) {
            if (!record.blank()) block.push_back(std::move(record));
        }
        source->checkRead();
        // An empty block occurs only at the end of the input, where more is false and the loop
        // ends.
        if (block.empty()) continue;
        // One slot per row: threads write to different elements without a lock, and the order of
        // the output does not depend on who finishes first. The counts start at zero, as
        // patientLines only adds to them.
        std::vector<std::string> out(block.size());
        std::vector<std::int64_t> lines(block.size()), failed(block.size());
        std::atomic<std::size_t> next{0};
        std::mutex failureMutex;
        std::exception_ptr failure;
        const auto work = [&] {
            try {
                // fetch_add gives each index to a single thread, so a thread with quick rows
                // simply takes more of them.
                for (std::size_t i; (i = next.fetch_add(1)) < block.size();) {
                    out[i] = patientLines(block[i], norms, layout, lines[i], failed[i]);
                }
            } catch (...) {
                // An exception leaving a thread's function would end the program, so the first is
                // kept for the caller. Moving next to the end stops the other threads once they
                // finish their current row.
                const std::lock_guard<std::mutex> lock(failureMutex);
                if (!failure) failure = std::current_exception();
                next = block.size();
            }
        };
        std::vector<std::thread> pool;
        // One thread fewer than wanted, because the calling thread works too: four threads and
        // three rows start two.
        for (std::size_t k = 0; k + 1 < std::min<std::size_t>(threads, block.size()); ++k) {
            try {
                pool.emplace_back(work);
            } catch (const std::system_error&) {
                // When the system refuses another thread the run goes on with those it has; the
                // call to work below finishes the block even if none started.
                break;
            }
        }
        work();
        for (std::thread& thread : pool) thread.join();
        // Only after every join: leaving while a thread is still joinable would terminate the
        // program, and failure is read without its lock.
        if (failure) std::rethrow_exception(failure);
        std::string joined;
        for (std::size_t i = 0; i < block.size(); ++i) {
            joined += out[i];
            summary.rows += lines[i];
            summary.failed += failed[i];
        }
        if (!write(joined)) {
            // Names the first row of the refused block; the blocks before it had been accepted.
            throw BatchInputError(resultsStoppedText(block.front().row));
        }
    }
    return summary;
}

}  // namespace
