#include "batch/BatchRun.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "batch/CaseScoring.h"
#include "batch/CsvRecords.h"
#include "text/TextFormat.h"

namespace {

// What is read ahead to find the dialect, and the block scored at once.
constexpr std::size_t sampleBytes = 64 * 1024;
constexpr std::size_t sampledRecordCount = 200;
constexpr std::size_t blockRows = 2048;
constexpr std::size_t blockBytes = 8 << 20;

std::string joined(const std::vector<std::string>& items, const std::string& separator) {
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) text += (i ? separator : "") + items[i];
    return text;
}

struct Layout {
    char delimiter;
    char decimal;
    DecimalMark mark;
    std::size_t columns;  // in the header
    std::array<std::size_t, 4> caseColumns;
    std::vector<std::string> names;  // the header's names, in UTF-8
    std::string lineEnd;
    bool reportDigits;
    bool lineNumbers;
    bool windows1252;
};

// File bytes as UTF-8, and UTF-8 text as file bytes, in the file's encoding.
std::string decoded(const std::string& bytes, bool windows1252) {
    return windows1252 ? windows1252ToUtf8(bytes) : bytes;
}
std::string encoded(const std::string& utf8, bool windows1252) {
    return windows1252 ? utf8ToWindows1252(utf8) : utf8;
}

std::string errorText(const CsvRecord& record, const std::string& what, const Layout& layout) {
    std::string text = layout.lineNumbers ? "riga " + std::to_string(record.row) + ": " + what : what;
    return encoded(text, layout.windows1252);
}

// What became of a row (another worker's: left to that worker).
enum RowFate : char { ScoredRow, FailedRow, BlankRow, OthersRow };

// One output line: the row's own fields (as many as the header has), the
// results and the error, then whatever fields the row has beyond the
// header's. A record that could not be split is given whole, quoted, in the
// first column.
std::string outputLine(const CsvRecord& record, const Layout& layout, RowFate& fate) {
    std::vector<std::string> fields;
    std::vector<std::string> extra;
    CaseOutcome outcome;
    std::string error;
    fate = ScoredRow;
    if (!record.error.empty()) {
        if (!record.oversized) fields.push_back(record.raw);
        error = errorText(record, "non leggibile come CSV: " + record.error, layout);
        fate = FailedRow;
    } else {
        fields = record.fields;
        if (fields.size() > layout.columns) {
            extra.assign(fields.begin() + static_cast<std::ptrdiff_t>(layout.columns), fields.end());
            fields.resize(layout.columns);
        }
        fields.resize(layout.columns);
        if (record.blank()) {
            fate = BlankRow;
        } else {
            std::array<std::string, 4> texts;
            for (std::size_t k = 0; k < 4; ++k) texts[k] = fields[layout.caseColumns[k]];
            outcome = scoreRow(texts, layout.mark);
            if (outcome.problem) {
                fate = FailedRow;
                CaseInputProblem problem = *outcome.problem;
                problem.text = decoded(problem.text, layout.windows1252);
                error = errorText(record,
                                  layout.names[layout.caseColumns[problem.field]] + ": " + problemText(problem),
                                  layout);
            } else if (!outcome.score) {
                fate = FailedRow;
                error = errorText(record, "calcolo non possibile: " + outcome.failure, layout);
            }
        }
    }
    fields.resize(layout.columns);
    std::string line;
    for (const std::string& field : fields) {
        line += csvField(field, layout.delimiter);
        line += layout.delimiter;
    }
    for (const std::string& result : resultFields(outcome, layout.decimal, layout.reportDigits)) {
        line += csvField(result, layout.delimiter);
        line += layout.delimiter;
    }
    line += csvField(error, layout.delimiter);
    for (const std::string& field : extra) {
        line += layout.delimiter;
        line += csvField(field, layout.delimiter);
    }
    return line + layout.lineEnd;
}

// Scores block into lines on up to threads threads; the rows for which
// mine is false are left to another worker.
void scoreBlock(const std::vector<CsvRecord>& block, std::vector<std::string>& lines, std::vector<RowFate>& fates,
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

}  // namespace

std::string summaryText(const BatchSummary& summary, const std::string& where) {
    const std::int64_t scored = summary.rows - summary.failed - summary.blank;
    std::string text = std::to_string(summary.rows) + (summary.rows == 1 ? " riga, " : " righe, ") +
                       std::to_string(scored) + " con risultato, " + (summary.rows == 1 ? "scritta " : "scritte ") + where;
    if (summary.failed > 0) {
        text += "; " + std::to_string(summary.failed) + " senza risultato: il motivo è nella colonna error";
    }
    return text;
}

BatchSummary scoreSeries(std::istream& in, const std::function<bool(const std::string&)>& write,
                         const BatchOptions& options, const std::function<void(const BatchProgress&)>& progress) {
    bool complete = false;
    std::string sample = readSample(in, sampleBytes, complete);
    if (in.bad()) throw BatchInputError("impossibile leggere il file");
    if (sample.find('\0') != std::string::npos) throw BatchInputError("il file non è un file di testo");

    if (sample.find_first_not_of(std::string("\xEF\xBB\xBF \t\r\n", 7)) == std::string::npos) {
        throw BatchInputError("manca la riga di intestazione");
    }
    BatchSummary summary;
    if (options.delimiter) {
        summary.delimiter = *options.delimiter;
    } else if (const auto found = detectDelimiter(sample, complete)) {
        summary.delimiter = *found;
    } else {
        throw BatchInputError(
            "il separatore dei campi non si riconosce dall'intestazione: indicarlo con --separator "
            "(comma, semicolon o tab)");
    }
    const bool byteOrderMark = sample.rfind("\xEF\xBB\xBF", 0) == 0;
    summary.windows1252 = !byteOrderMark && !isUtf8(sample, !complete);

    // The header and a sample of rows give the columns and the decimal mark.
    const auto sampled = sampleRecords(sample, complete, summary.delimiter, sampledRecordCount);
    if (sampled.empty() || sampled[0].blank()) throw BatchInputError("manca la riga di intestazione");
    const CsvRecord& header = sampled[0];
    if (!header.error.empty()) throw BatchInputError("intestazione non leggibile come CSV: " + header.error);
    std::vector<std::string> names;
    for (const std::string& name : header.fields) names.push_back(decoded(name, summary.windows1252));
    const CaseColumnSearch search = findCaseColumns(header.fields);
    if (search.twice) {
        throw BatchInputError("le colonne \"" + names[search.twice->first] + "\" e \"" + names[search.twice->second] +
                              "\" indicano lo stesso valore: ne serve una sola");
    }
    if (!search.columns) {
        throw BatchInputError("mancano le colonne: " + joined(search.missing, ", ") +
                              " (si accettano anche media, ds, punteggio)");
    }
    std::vector<std::vector<std::string>> rows;
    for (std::size_t k = 1; k < sampled.size(); ++k) {
        if (sampled[k].error.empty()) rows.push_back(sampled[k].fields);
    }
    summary.decimal = options.decimal ? *options.decimal : detectDecimal(rows, *search.columns, summary.delimiter);
    const DecimalMark mark = options.eitherMark        ? DecimalMark::Either
                             : summary.decimal == ','  ? DecimalMark::Comma
                                                       : DecimalMark::Point;

    CsvRecordReader reader(in, summary.delimiter, std::move(sample));
    CsvRecord record;
    reader.next(record);  // the header again
    const Layout layout{summary.delimiter,  summary.decimal, mark,         header.fields.size(),
                        *search.columns,    names,           reader.lineEnd(), options.reportDigits,
                        options.lineNumbers, summary.windows1252};
    std::vector<std::string> headerLine;
    for (const std::string& name : header.fields) headerLine.push_back(csvField(name, layout.delimiter));
    for (const ResultColumn& column : resultColumns) headerLine.emplace_back(column.name);
    headerLine.emplace_back(errorColumn);
    std::string out = (reader.hadByteOrderMark() ? "\xEF\xBB\xBF" : "") +
                      joined(headerLine, std::string(1, layout.delimiter)) + layout.lineEnd;
    if (!write(out)) throw BatchInputError("impossibile scrivere i risultati");

    const unsigned threads = options.threads ? options.threads : std::max(1u, std::thread::hardware_concurrency());
    std::vector<CsvRecord> block;
    std::vector<std::string> lines;
    std::vector<RowFate> fates;
    for (bool more = true; more;) {
        block.clear();
        std::size_t bytes = 0;
        while (block.size() < blockRows && bytes < blockBytes && (more = reader.next(record))) {
            bytes += record.raw.size();
            block.push_back(std::move(record));
        }
        if (reader.sawNul()) {
            throw BatchInputError("il file non è un file di testo (interrotto alla riga " +
                                  std::to_string(reader.rowNumber()) + ")");
        }
        if (reader.failed()) throw BatchInputError("lettura interrotta alla riga " + std::to_string(reader.rowNumber()));
        if (block.empty()) break;
        const auto first = static_cast<std::uint64_t>(summary.rows);
        const unsigned shares = std::max(1u, options.shares);
        scoreBlock(block, lines, fates, layout, threads,
                   [&](std::size_t i) { return (first + i) % shares == options.share; });
        const auto unwritten = [&] {
            return BatchInputError("impossibile scrivere i risultati (interrotto alla riga " +
                                   std::to_string(block.front().row) + ")");
        };
        if (shares > 1) {
            for (std::size_t i = 0; i < block.size(); ++i) {
                if (fates[i] != OthersRow && !write(lines[i])) throw unwritten();
            }
        } else {
            out.clear();
            for (const std::string& line : lines) out += line;
            if (!write(out)) throw unwritten();
        }
        summary.rows += static_cast<std::int64_t>(block.size());
        summary.failed += std::count(fates.begin(), fates.end(), FailedRow);
        summary.blank += std::count(fates.begin(), fates.end(), BlankRow);
        if (progress) progress({summary.rows, reader.bytesRead()});
    }
    return summary;
}
