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
constexpr std::size_t kSampleBytes = 64 * 1024;
constexpr std::size_t kSampleRecords = 200;
constexpr std::size_t kBlockRows = 2048;
constexpr std::size_t kBlockBytes = 8 << 20;

std::string Joined(const std::vector<std::string>& items, const std::string& separator) {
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
std::string Decoded(const std::string& bytes, bool windows1252) {
    return windows1252 ? Windows1252ToUtf8(bytes) : bytes;
}
std::string Encoded(const std::string& utf8, bool windows1252) {
    return windows1252 ? Utf8ToWindows1252(utf8) : utf8;
}

std::string ErrorText(const CsvRecord& record, const std::string& what, const Layout& layout) {
    std::string text = layout.lineNumbers ? "riga " + std::to_string(record.row) + ": " + what : what;
    return Encoded(text, layout.windows1252);
}

// What became of a row.
enum RowFate : char { kScored, kFailed, kBlank };

// One output line: the row's own fields (as many as the header has), the
// results and the error, then whatever fields the row has beyond the
// header's. A record that could not be split is given whole, quoted, in the
// first column.
std::string OutputLine(const CsvRecord& record, const Layout& layout, RowFate& fate) {
    std::vector<std::string> fields;
    std::vector<std::string> extra;
    CaseOutcome outcome;
    std::string error;
    fate = kScored;
    if (!record.error.empty()) {
        if (!record.oversized) fields.push_back(record.raw);
        error = ErrorText(record, "non leggibile come CSV: " + record.error, layout);
        fate = kFailed;
    } else {
        fields = record.fields;
        if (fields.size() > layout.columns) {
            extra.assign(fields.begin() + static_cast<std::ptrdiff_t>(layout.columns), fields.end());
            fields.resize(layout.columns);
        }
        fields.resize(layout.columns);
        if (record.Blank()) {
            fate = kBlank;
        } else {
            std::array<std::string, 4> texts;
            for (std::size_t k = 0; k < 4; ++k) texts[k] = fields[layout.caseColumns[k]];
            outcome = ScoreRow(texts, layout.mark);
            if (outcome.problem) {
                fate = kFailed;
                CaseInputProblem problem = *outcome.problem;
                problem.text = Decoded(problem.text, layout.windows1252);
                error = ErrorText(record,
                                  layout.names[layout.caseColumns[problem.field]] + ": " + ProblemText(problem),
                                  layout);
            } else if (!outcome.score) {
                fate = kFailed;
                error = ErrorText(record, "calcolo non possibile: " + outcome.failure, layout);
            }
        }
    }
    fields.resize(layout.columns);
    std::string line;
    for (const std::string& field : fields) {
        line += CsvField(field, layout.delimiter);
        line += layout.delimiter;
    }
    for (const std::string& result : ResultFields(outcome, layout.decimal, layout.reportDigits)) {
        line += CsvField(result, layout.delimiter);
        line += layout.delimiter;
    }
    line += CsvField(error, layout.delimiter);
    for (const std::string& field : extra) {
        line += layout.delimiter;
        line += CsvField(field, layout.delimiter);
    }
    return line + layout.lineEnd;
}

// Scores block into lines on up to threads threads.
void ScoreBlock(const std::vector<CsvRecord>& block, std::vector<std::string>& lines, std::vector<RowFate>& fates,
                const Layout& layout, unsigned threads) {
    lines.assign(block.size(), {});
    fates.assign(block.size(), kScored);
    std::atomic<std::size_t> next{0};
    std::mutex failureMutex;
    std::exception_ptr failure;
    const auto work = [&] {
        try {
            for (std::size_t i; (i = next.fetch_add(1)) < block.size();) {
                lines[i] = OutputLine(block[i], layout, fates[i]);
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

BatchSummary ScoreSeries(std::istream& in, const std::function<bool(const std::string&)>& write,
                         const BatchOptions& options, const std::function<void(const BatchProgress&)>& progress) {
    bool complete = false;
    std::string sample = ReadSample(in, kSampleBytes, complete);
    if (in.bad()) throw BatchInputError("impossibile leggere il file");
    if (sample.find('\0') != std::string::npos) throw BatchInputError("il file non è un file di testo");

    if (sample.find_first_not_of(std::string("\xEF\xBB\xBF \t\r\n", 7)) == std::string::npos) {
        throw BatchInputError("manca la riga di intestazione");
    }
    BatchSummary summary;
    if (options.delimiter) {
        summary.delimiter = *options.delimiter;
    } else if (const auto found = DetectDelimiter(sample, complete)) {
        summary.delimiter = *found;
    } else {
        throw BatchInputError(
            "il separatore dei campi non si riconosce dall'intestazione: indicarlo con --separator "
            "(comma, semicolon o tab)");
    }
    const bool byteOrderMark = sample.rfind("\xEF\xBB\xBF", 0) == 0;
    summary.windows1252 = !byteOrderMark && !IsUtf8(sample, !complete);

    // The header and a sample of rows give the columns and the decimal mark.
    const auto sampled = SampleRecords(sample, complete, summary.delimiter, kSampleRecords);
    if (sampled.empty() || sampled[0].Blank()) throw BatchInputError("manca la riga di intestazione");
    const CsvRecord& header = sampled[0];
    if (!header.error.empty()) throw BatchInputError("intestazione non leggibile come CSV: " + header.error);
    std::vector<std::string> names;
    for (const std::string& name : header.fields) names.push_back(Decoded(name, summary.windows1252));
    const CaseColumnSearch search = FindCaseColumns(header.fields);
    if (search.twice) {
        throw BatchInputError("le colonne \"" + names[search.twice->first] + "\" e \"" + names[search.twice->second] +
                              "\" indicano lo stesso valore: ne serve una sola");
    }
    if (!search.columns) {
        throw BatchInputError("mancano le colonne: " + Joined(search.missing, ", ") +
                              " (si accettano anche media, ds, punteggio)");
    }
    std::vector<std::vector<std::string>> rows;
    for (std::size_t k = 1; k < sampled.size(); ++k) {
        if (sampled[k].error.empty()) rows.push_back(sampled[k].fields);
    }
    summary.decimal = options.decimal ? *options.decimal : DetectDecimal(rows, *search.columns, summary.delimiter);
    const DecimalMark mark = options.eitherMark        ? DecimalMark::Either
                             : summary.decimal == ','  ? DecimalMark::Comma
                                                       : DecimalMark::Point;

    CsvRecordReader reader(in, summary.delimiter, std::move(sample));
    CsvRecord record;
    reader.Next(record);  // the header again
    const Layout layout{summary.delimiter,  summary.decimal, mark,         header.fields.size(),
                        *search.columns,    names,           reader.LineEnd(), options.reportDigits,
                        options.lineNumbers, summary.windows1252};
    std::vector<std::string> headerLine;
    for (const std::string& name : header.fields) headerLine.push_back(CsvField(name, layout.delimiter));
    for (const ResultColumn& column : kResultColumns) headerLine.emplace_back(column.name);
    headerLine.emplace_back(kErrorColumn);
    std::string out = (reader.HadByteOrderMark() ? "\xEF\xBB\xBF" : "") +
                      Joined(headerLine, std::string(1, layout.delimiter)) + layout.lineEnd;
    if (!write(out)) throw BatchInputError("impossibile scrivere i risultati");

    const unsigned threads = options.threads ? options.threads : std::max(1u, std::thread::hardware_concurrency());
    std::vector<CsvRecord> block;
    std::vector<std::string> lines;
    std::vector<RowFate> fates;
    for (bool more = true; more;) {
        block.clear();
        std::size_t bytes = 0;
        while (block.size() < kBlockRows && bytes < kBlockBytes && (more = reader.Next(record))) {
            bytes += record.raw.size();
            block.push_back(std::move(record));
        }
        if (reader.SawNul()) {
            throw BatchInputError("il file non è un file di testo (interrotto alla riga " +
                                  std::to_string(reader.Row()) + ")");
        }
        if (reader.Failed()) throw BatchInputError("lettura interrotta alla riga " + std::to_string(reader.Row()));
        if (block.empty()) break;
        ScoreBlock(block, lines, fates, layout, threads);
        out.clear();
        for (const std::string& line : lines) out += line;
        if (!write(out)) {
            throw BatchInputError("impossibile scrivere i risultati (interrotto alla riga " +
                                  std::to_string(block.front().row) + ")");
        }
        summary.rows += static_cast<std::int64_t>(block.size());
        summary.failed += std::count(fates.begin(), fates.end(), kFailed);
        summary.blank += std::count(fates.begin(), fates.end(), kBlank);
        if (progress) progress({summary.rows, reader.BytesRead()});
    }
    return summary;
}
