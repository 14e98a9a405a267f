#include "batch/BatchRun.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <exception>
#include <iterator>
#include <memory>
#include <mutex>
#include <sstream>
#include <system_error>
#include <thread>
#include <vector>

#include "batch/CaseScoring.h"
#include "batch/CsvRecords.h"
#include "batch/DecimalEvidence.h"
#include "batch/PairScoring.h"
#include "batch/SeriesSource.h"
#include "text/TextFormat.h"
#include "wording/BatchText.h"

namespace {

// The block scored at once; the rows searched for the header.
constexpr std::size_t blockRows = 2048;
constexpr std::size_t blockBytes = 8 << 20;
constexpr std::size_t headerSearchRows = 200;
// A value quoted in an error text is cut to this many characters: the
// error names the field, it never repeats a long one.
constexpr std::size_t quotedCharacters = 40;

std::string joined(const std::vector<std::string>& items, const std::string& separator) {
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) text += (i ? separator : "") + items[i];
    return text;
}

struct Layout {
    char delimiter;  // the output's
    char decimal;    // the output's
    DecimalMark mark;
    std::size_t columns;                                       // in the header
    std::vector<std::size_t> valueColumns;                     // the case's four, or a pair's eight
    bool pairs;                                                // a series of two tests per patient
    std::array<std::optional<std::size_t>, 2> deficitColumns;  // a pair's "deficit_se_x", "deficit_se_y"
    std::vector<std::string> names;                            // the header's names, in UTF-8
    std::string lineEnd;
    bool reportDigits;
    bool lineNumbers;
    bool windows1252;
};

// UTF-8 text as the output's bytes: in the input's encoding.
std::string encoded(const std::string& utf8, bool windows1252) { return windows1252 ? utf8ToWindows1252(utf8) : utf8; }

std::string quoted(const std::string& text, std::size_t characters = quotedCharacters) {
    return quotedText(text, characters);
}

std::string columnName(const Layout& layout, std::size_t column) {
    if (column < layout.names.size() && !layout.names[column].empty()) return layout.names[column];
    return unnamedColumnText(lettersOfColumn(column));
}

// A field's text as a case reads it: a workbook's number with the decimal
// mark the texts are read with.
std::string caseText(const SeriesRecord& record, std::size_t column, DecimalMark mark) {
    if (column >= record.fields.size()) return {};
    // Far longer than any number: its start is enough to refuse and quote it.
    constexpr std::size_t keptCharacters = 2048;
    std::string text = record.fields[column].substr(0, keptCharacters);
    if (record.kind(column) == FieldKind::Number && mark == DecimalMark::Comma) {
        std::replace(text.begin(), text.end(), '.', ',');
    }
    return text;
}

// Why a workbook's cell is no number, where its kind tells.
std::optional<std::string> cellProblem(const SeriesRecord& record, std::size_t column) {
    const FieldKind kind = record.kind(column);
    if (kind == FieldKind::Text || kind == FieldKind::Number) return std::nullopt;
    const std::string text = column < record.fields.size() ? record.fields[column] : std::string();
    switch (kind) {
    case FieldKind::Text:
    case FieldKind::Number: return std::nullopt;
    case FieldKind::Date: return dateCellText(quoted(text));
    case FieldKind::Boolean: return booleanCellText(quoted(text));
    case FieldKind::Error: return formulaErrorText(quoted(text));
    case FieldKind::FormulaWithoutValue: return formulaWithoutValueText(quoted(text));
    }
    return std::nullopt;
}

// What became of a row (another worker's: left to that worker).
enum RowFate : char { ScoredRow, FailedRow, BlankRow, OthersRow };

// A row's results, or the reasons it has none.
struct RowOutcome {
    std::vector<std::string> problems;  // empty when scored
    std::vector<std::string> results;   // the result columns' texts
};

std::size_t resultCount(const Layout& layout) {
    return layout.pairs ? pairResultColumnNames().size() : resultColumns.size();
}

RowOutcome scoredRow(const SeriesRecord& record, const Layout& layout) {
    RowOutcome row;
    std::vector<std::string>& problems = row.problems;
    row.results.assign(resultCount(layout), std::string());
    // A value quoted in the words, as UTF-8, cut when long.
    const auto worded = [&](CaseInputProblem problem) {
        const std::string shown = quoted(layout.windows1252 ? windows1252ToUtf8(problem.text) : problem.text);
        problem.text = shown.substr(1, shown.size() - 2);
        return columnName(layout, layout.valueColumns[problem.field]) + ": " + problemText(problem);
    };
    if (record.unclosedQuote) {
        // Its fields are not where the header says: nothing more to tell.
        problems.push_back(unclosedQuoteText(static_cast<std::int64_t>(record.swallowedLines),
                                             record.swallowedAtLeast));
        return row;
    }
    for (std::size_t column : record.droppedFields) {
        problems.push_back(columnName(layout, column) + ": " + fieldTooLongText);
    }
    // Fields beyond the header's, not all empty: the row does not have the
    // header's shape, and its values cannot be trusted to their columns.
    std::size_t last = record.fields.size();
    while (last > layout.columns && record.fields[last - 1].find_first_not_of(" \t") == std::string::npos) --last;
    if (last > layout.columns) problems.push_back(rowTooWideText(last, layout.columns, layout.delimiter == ','));
    const std::size_t count = layout.valueColumns.size();
    std::vector<std::string> texts(count);
    std::vector<bool> refusedCell(count, false);
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t column = layout.valueColumns[k];
        if (const auto problem = cellProblem(record, column)) {
            problems.push_back(columnName(layout, column) + ": " + *problem);
            refusedCell[k] = true;
        }
        texts[k] = caseText(record, column, layout.mark);
    }
    std::array<bool, 2> high{};
    for (std::size_t k = 0; k < 2 && layout.pairs; ++k) {
        const auto column = layout.deficitColumns[k];
        if (!column || *column >= record.fields.size()) continue;
        const std::string& text = record.fields[*column];
        if (const auto value = highIsDeficitText(text)) {
            high[k] = *value;
        } else {
            problems.push_back(columnName(layout, *column) + ": " +
                               deficitDirectionText(quoted(layout.windows1252 ? windows1252ToUtf8(text) : text)));
        }
    }
    std::vector<CaseInputProblem> valueProblems;
    if (layout.pairs) {
        std::array<std::string, pairFieldCount> pairTexts;
        std::copy(texts.begin(), texts.end(), pairTexts.begin());
        const PairOutcome outcome =
            problems.empty() ? scorePairRow(pairTexts, layout.mark, high[0], high[1])
                             : PairOutcome{std::nullopt, checkPairInputs(pairTexts, layout.mark).problems, {}};
        valueProblems = outcome.problems;
        if (outcome.score) row.results = pairResultFields(outcome, layout.decimal, layout.reportDigits);
        if (!outcome.score && outcome.problems.empty() && problems.empty()) problems.push_back(outcome.failure);
    } else {
        std::array<std::string, 4> caseTexts;
        std::copy(texts.begin(), texts.end(), caseTexts.begin());
        const CaseOutcome outcome = problems.empty()
                                        ? scoreRow(caseTexts, layout.mark)
                                        : CaseOutcome{std::nullopt, caseInputProblems(caseTexts, layout.mark), {}};
        valueProblems = outcome.problems;
        if (outcome.score) row.results = resultFields(outcome, layout.decimal, layout.reportDigits);
        if (!outcome.score && outcome.problems.empty() && problems.empty()) problems.push_back(outcome.failure);
    }
    // Every value's own problem is named too, but for the cells already
    // refused for their kind.
    for (const CaseInputProblem& problem : valueProblems) {
        if (!refusedCell[problem.field]) problems.push_back(worded(problem));
    }
    if (!problems.empty()) row.results.assign(resultCount(layout), std::string());
    return row;
}

// One output line: the row's own fields (as many as the header has), the
// results and the error, then whatever fields the row has beyond the
// header's. A record that could not be split is given whole, quoted, in the
// first column.
std::string outputLine(SeriesRecord& record, const Layout& layout, RowFate& fate) {
    std::vector<std::string> fields;
    std::vector<std::string> extra;
    RowOutcome row;
    row.results.assign(resultCount(layout), std::string());
    std::string error;
    fate = ScoredRow;
    const auto errorText = [&](const std::string& what) {
        std::string text = layout.lineNumbers ? onRowText(record.row, what) : what;
        return encoded(text, layout.windows1252);
    };
    if (!record.error.empty()) {
        fields.push_back(record.raw);
        error = errorText(notCsvText(record.error));
        fate = FailedRow;
    } else {
        if (record.blank()) {
            fate = BlankRow;
        } else {
            // The row's own fields are written only once its problems are known.
            row = scoredRow(record, layout);
            if (!row.problems.empty()) {
                fate = FailedRow;
                error = errorText(joined(row.problems, "; "));
            }
        }
        fields = std::move(record.fields);
        for (std::size_t k = 0; k < fields.size(); ++k) {
            if (record.kind(k) == FieldKind::Number && layout.decimal != '.') {
                std::replace(fields[k].begin(), fields[k].end(), '.', layout.decimal);
            }
        }
        if (fields.size() > layout.columns) {
            extra.assign(std::make_move_iterator(fields.begin() + static_cast<std::ptrdiff_t>(layout.columns)),
                         std::make_move_iterator(fields.end()));
            fields.resize(layout.columns);
        }
    }
    fields.resize(layout.columns);
    std::string line;
    // Each field is let go once written: a row of long fields is held about
    // once, not twice.
    for (std::string& field : fields) {
        line += csvField(field, layout.delimiter);
        line += layout.delimiter;
        std::string().swap(field);
    }
    for (const std::string& result : row.results) {
        line += csvField(result, layout.delimiter);
        line += layout.delimiter;
    }
    line += csvField(error, layout.delimiter);
    for (std::string& field : extra) {
        line += layout.delimiter;
        line += csvField(field, layout.delimiter);
        std::string().swap(field);
    }
    return line + layout.lineEnd;
}

// Scores block into lines on up to threads threads; the rows for which
// mine is false are left to another worker.
void scoreBlock(std::vector<SeriesRecord>& block, std::vector<std::string>& lines, std::vector<RowFate>& fates,
                const Layout& layout, unsigned threads, const std::function<bool(std::size_t)>& mine) {
    lines.assign(block.size(), {});
    fates.assign(block.size(), ScoredRow);
    for (std::size_t i = 0; i < block.size(); ++i) {
        if (!mine(i)) fates[i] = OthersRow;
    }
    std::atomic<std::size_t> next{0};
    std::mutex failureMutex;
    std::exception_ptr failure;
    const auto work = [&] {
        try {
            for (std::size_t i; (i = next.fetch_add(1)) < block.size();) {
                if (fates[i] != OthersRow) lines[i] = outputLine(block[i], layout, fates[i]);
            }
        } catch (...) {
            // Kept for the calling thread: an exception must not end a
            // worker, which would end the program.
            const std::lock_guard<std::mutex> lock(failureMutex);
            if (!failure) failure = std::current_exception();
            next = block.size();
        }
    };
    // The calling thread works too: threads - 1 helpers, none for one row.
    // Fewer helpers than asked for when the system will not start more.
    const std::size_t workers = std::max<std::size_t>(1, std::min<std::size_t>(threads, block.size()));
    std::vector<std::thread> pool;
    for (std::size_t k = 0; k + 1 < workers; ++k) {
        try {
            pool.emplace_back(work);
        } catch (const std::system_error&) {
            break;
        }
    }
    work();
    for (std::thread& thread : pool) thread.join();
    if (failure) std::rethrow_exception(failure);
}

std::string sightingText(const DecimalMarkQuestion::Sighting& sighting) {
    return ::sightingText(quoted(sighting.text), sighting.row, quoted(sighting.column));
}

// The header: the first of the records that names every value, or where
// choices say. Raises BatchInputError quoting the row that came closest.
struct Header {
    std::size_t index = 0;             // among the records
    std::vector<std::size_t> columns;  // the case's four values, or a pair's eight
    bool pairs = false;
    std::array<std::optional<std::size_t>, 2> deficitColumns;
};

std::vector<std::string> decodedFields(const SeriesRecord& record, bool windows1252) {
    std::vector<std::string> names;
    for (const std::string& field : record.fields) names.push_back(windows1252 ? windows1252ToUtf8(field) : field);
    return names;
}

// The header among records, or the row that came closest to one.
struct HeaderSearch {
    std::optional<Header> header;
    std::optional<HeaderMatch> closest;
    std::size_t closestIndex = 0;
    bool bothKinds = false;  // the header names a pair's values and a single test's
};

// A pair's header: its eight values and none of a single test's mean, SD
// or score.
std::optional<Header> pairHeader(const std::vector<std::string>& names, bool& bothKinds) {
    const HeaderMatch pair = matchHeader(names, pairColumnRoles(), {});
    if (!pair.complete()) return std::nullopt;
    const HeaderMatch single = matchHeader(names, caseColumnRoles(), {});
    if (std::find(single.missing.begin(), single.missing.end(), 0) == single.missing.end() ||
        std::find(single.missing.begin(), single.missing.end(), 1) == single.missing.end() ||
        std::find(single.missing.begin(), single.missing.end(), 3) == single.missing.end()) {
        bothKinds = true;
        return std::nullopt;
    }
    Header header;
    header.columns = pair.columns;
    header.pairs = true;
    const std::vector<ColumnRole> deficitRoles = pairDeficitRoles();
    for (std::size_t k = 0; k < 2; ++k) {
        const HeaderMatch deficit = matchHeader(names, {deficitRoles[k]}, {});
        if (deficit.complete()) header.deficitColumns[k] = deficit.columns[0];
    }
    return header;
}

HeaderSearch findHeader(const std::vector<SeriesRecord>& records, const std::vector<ColumnChoice>& choices,
                        bool windows1252) {
    HeaderSearch search;
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (!records[i].error.empty() || records[i].blank()) continue;
        const std::vector<std::string> names = decodedFields(records[i], windows1252);
        if (auto pair = pairHeader(names, search.bothKinds)) {
            pair->index = i;
            search.header = pair;
            return search;
        }
        if (search.bothKinds) return search;
        const HeaderMatch match = matchHeader(names, caseColumnRoles(), choices);
        if (match.complete()) {
            Header header;
            header.index = i;
            header.columns = match.columns;
            search.header = header;
            return search;
        }
        if (!search.closest || match.found > search.closest->found) {
            search.closest = match;
            search.closestIndex = i;
        }
    }
    return search;
}

[[noreturn]] void refuseHeader(const std::vector<SeriesRecord>& records, const HeaderSearch& search, bool windows1252,
                               char delimiter) {
    if (search.bothKinds) {
        throw BatchInputError(bothKindsOfHeaderText);
    }
    if (!search.closest) throw BatchInputError(noHeaderText);
    const HeaderMatch& closest = *search.closest;
    const std::vector<std::string> names = decodedFields(records[search.closestIndex], windows1252);
    if (closest.twice && closest.missing.empty()) {
        throw BatchInputError(sameValueTwiceText(names[closest.twice->first], names[closest.twice->second]));
    }
    std::vector<std::string> missing;
    for (std::size_t role : closest.missing) missing.push_back(missingValueNames[role]);
    std::string header;
    for (std::size_t k = 0; k < names.size(); ++k) header += (k ? std::string(1, delimiter) : "") + names[k];
    throw BatchInputError(missingColumnsText(missing.size(), joined(missing, ", "), records[search.closestIndex].row,
                                             quoted(header, 10 * quotedCharacters)));
}

// The input's field delimiter: of semicolon, tab and comma, one under which
// a row names every value; of several, the one with the most rows of the
// header's width below it. Otherwise the first rows' shape decides.
std::optional<char> findDelimiter(const std::string& sample, bool complete, const std::vector<ColumnChoice>& choices,
                                  bool windows1252) {
    std::optional<char> best;
    std::size_t bestCount = 0;
    for (char candidate : {';', '\t', ','}) {
        const auto records = sampleRecords(sample, complete, candidate, headerSearchRows);
        const auto header = findHeader(records, choices, windows1252).header;
        if (!header) continue;
        const std::size_t width = records[header->index].fields.size();
        if (width < 2) continue;
        const auto count = static_cast<std::size_t>(
            std::count_if(records.begin() + static_cast<std::ptrdiff_t>(header->index) + 1, records.end(),
                          [&](const SeriesRecord& r) { return r.error.empty() && r.fields.size() == width; }));
        if (!best || count > bestCount) {
            best = candidate;
            bestCount = count;
        }
    }
    return best ? best : detectDelimiter(sample, complete);
}

}  // namespace

DecimalMarkQuestion::DecimalMarkQuestion(std::optional<Sighting> ambiguousValue, std::optional<Sighting> commaValue,
                                         std::optional<Sighting> pointValue)
    : BatchInputError("decimal mark undecided"),
      ambiguous(std::move(ambiguousValue)),
      commaOnly(std::move(commaValue)),
      pointOnly(std::move(pointValue)) {}

std::string decimalQuestionText(const DecimalMarkQuestion& question, const std::string& howToChoose) {
    if (question.commaOnly && question.pointOnly) {
        const std::optional<std::string> ambiguous = question.ambiguous
                                                         ? std::optional<std::string>(sightingText(*question.ambiguous))
                                                         : std::nullopt;
        return twoDecimalMarksText(sightingText(*question.commaOnly), sightingText(*question.pointOnly), ambiguous,
                                   howToChoose);
    }
    return undecidedDecimalMarkText(sightingText(*question.ambiguous), howToChoose);
}

std::string summaryText(const BatchSummary& summary, const std::string& where) {
    return summaryText(summary.rows, summary.failed, summary.blank, where);
}

BatchSummary scoreSeries(std::istream& in, const std::function<bool(const std::string&)>& write,
                         const BatchOptions& options, const std::function<void(const BatchProgress&)>& progress) {
    std::unique_ptr<SeriesSource> source = openSeries(in, options.sheet);
    BatchSummary summary;
    summary.workbook = source->workbook();
    summary.windows1252 = source->windows1252();
    const std::string& sample = source->sample();
    if (!summary.workbook) {
        if (options.delimiter) {
            summary.delimiter = *options.delimiter;
        } else if (const auto found = findDelimiter(sample, source->sampleComplete(), options.columns,
                                                    summary.windows1252)) {
            summary.delimiter = *found;
        } else {
            throw BatchInputError(unknownSeparatorText);
        }
        source->setDelimiter(summary.delimiter);
    } else {
        summary.delimiter = ';';
    }

    // The header: the first row that names every value.
    const std::vector<SeriesRecord> sampled = source->firstRecords(headerSearchRows);
    if (std::all_of(sampled.begin(), sampled.end(), [](const SeriesRecord& r) { return r.blank(); })) {
        throw BatchInputError(noHeaderText);
    }
    const HeaderSearch search = findHeader(sampled, options.columns, summary.windows1252);
    if (!search.header) refuseHeader(sampled, search, summary.windows1252, summary.delimiter);
    const Header* header = &*search.header;
    const SeriesRecord& headerRecord = sampled[header->index];
    std::vector<std::string> names = decodedFields(headerRecord, summary.windows1252);
    const std::int64_t headerRow = headerRecord.row;

    // The decimal mark: said, or read from the whole input before anything
    // is written, so that no number is read as its author did not mean it.
    if (options.decimal) {
        summary.decimal = *options.decimal;
    } else {
        DecimalEvidence evidence;
        source->rewind();
        for (SeriesRecord record; source->next(record);) {
            if (record.row > headerRow) evidence.add(record, header->columns, names, summary.windows1252);
        }
        source->checkRead();
        summary.decimal = evidence.decide().value_or(summary.workbook || summary.delimiter == ';' ? ',' : '.');
    }
    const DecimalMark mark = options.eitherMark       ? DecimalMark::Either
                             : summary.decimal == ',' ? DecimalMark::Comma
                                                      : DecimalMark::Point;
    summary.outputDecimal = options.outputDecimal.value_or(summary.workbook ? ',' : summary.decimal);
    summary.outputDelimiter = summary.delimiter;
    if (options.outputDecimal && summary.outputDecimal == ',' && summary.delimiter == ',') {
        summary.outputDelimiter = ';';
    }

    source->rewind();
    SeriesRecord record;
    while (source->next(record) && record.row < headerRow) {
    }
    const Layout layout{
        summary.outputDelimiter, summary.outputDecimal,  mark,  headerRecord.fields.size(), header->columns,
        header->pairs,           header->deficitColumns, names, source->lineEnd(),          options.reportDigits,
        options.lineNumbers,     summary.windows1252};
    std::vector<std::string> headerLine;
    for (const std::string& name : headerRecord.fields) headerLine.push_back(csvField(name, layout.delimiter));
    if (header->pairs) {
        for (const std::string& name : pairResultColumnNames()) headerLine.push_back(name);
    } else {
        for (const ResultColumn& column : resultColumns) headerLine.emplace_back(column.name);
    }
    headerLine.emplace_back(errorColumn);
    std::string out = (source->byteOrderMark() ? "\xEF\xBB\xBF" : "") +
                      joined(headerLine, std::string(1, layout.delimiter)) + layout.lineEnd;
    if (!write(out)) throw BatchInputError(resultsNotWrittenText);

    const unsigned threads = options.threads ? options.threads : std::max(1u, std::thread::hardware_concurrency());
    std::vector<SeriesRecord> block;
    std::vector<std::string> lines;
    std::vector<RowFate> fates;
    for (bool more = true; more;) {
        block.clear();
        std::size_t bytes = 0;
        while (block.size() < blockRows && bytes < blockBytes && (more = source->next(record))) {
            bytes += record.bytes;
            block.push_back(std::move(record));
        }
        source->checkRead();
        if (block.empty()) break;
        const auto first = static_cast<std::uint64_t>(summary.rows);
        const unsigned shares = std::max(1u, options.shares);
        scoreBlock(block, lines, fates, layout, threads,
                   [&](std::size_t i) { return (first + i) % shares == options.share; });
        const auto unwritten = [&] { return BatchInputError(resultsCutShortText(summary.rows, block.front().row)); };
        if (shares > 1) {
            for (std::size_t i = 0; i < block.size(); ++i) {
                if (fates[i] != OthersRow && !write(lines[i])) throw unwritten();
            }
        } else if (lines.size() == 1) {
            if (!write(lines.front())) throw unwritten();  // a long row is not copied again
        } else {
            out.clear();
            for (std::string& line : lines) {
                out += line;
                std::string().swap(line);
            }
            if (!write(out)) throw unwritten();
        }
        summary.rows += static_cast<std::int64_t>(block.size());
        summary.failed += std::count(fates.begin(), fates.end(), FailedRow);
        summary.blank += std::count(fates.begin(), fates.end(), BlankRow);
        if (progress) progress({summary.rows, source->bytesRead()});
    }
    return summary;
}
