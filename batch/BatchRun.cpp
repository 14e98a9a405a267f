#include "batch/BatchRun.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <sstream>
#include <thread>
#include <vector>

#include "batch/CaseScoring.h"
#include "batch/CsvRecords.h"

namespace {

// What is read ahead to find the dialect, and the block scored at once.
constexpr std::size_t kSampleBytes = 64 * 1024;
constexpr std::size_t kSampleRecords = 50;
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
    std::size_t columns;                   // in the header
    std::array<std::size_t, 4> caseColumns;
    std::string lineEnd;
    bool reportDigits;
    bool lineNumbers;
};

// One output line: the row's own fields (as many as the header has), then
// the results. A row that could not be split keeps nothing but its error.
std::string OutputLine(const CsvRecord& record, const Layout& layout, bool& failed) {
    std::vector<std::string> fields = record.fields;
    CaseOutcome outcome;
    if (!record.error.empty()) {
        fields.clear();
        outcome.error = "non leggibile come CSV: " + record.error;
    } else if (fields.size() > layout.columns) {
        outcome.error = "la riga ha " + std::to_string(fields.size()) + " campi, l'intestazione " +
                        std::to_string(layout.columns);
    } else {
        fields.resize(layout.columns);
        std::array<std::string, 4> texts;
        for (std::size_t k = 0; k < 4; ++k) texts[k] = fields[layout.caseColumns[k]];
        outcome = ScoreCase(texts, layout.decimal);
    }
    fields.resize(layout.columns);
    failed = !outcome.score;
    if (!outcome.error.empty() && layout.lineNumbers) {
        outcome.error = "riga " + std::to_string(record.line) + ": " + outcome.error;
    }
    std::string line;
    for (const std::string& field : fields) {
        line += CsvField(field, layout.delimiter);
        line += layout.delimiter;
    }
    const auto results = ResultFields(outcome, layout.decimal, layout.reportDigits);
    for (std::size_t k = 0; k < results.size(); ++k) {
        if (k) line += layout.delimiter;
        line += CsvField(results[k], layout.delimiter);
    }
    return line + layout.lineEnd;
}

// Scores block into lines on up to threads threads.
void ScoreBlock(const std::vector<CsvRecord>& block, std::vector<std::string>& lines, std::vector<char>& failed,
                const Layout& layout, unsigned threads) {
    lines.assign(block.size(), {});
    failed.assign(block.size(), 0);
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t i; (i = next.fetch_add(1)) < block.size();) {
            bool rowFailed = false;
            lines[i] = OutputLine(block[i], layout, rowFailed);
            failed[i] = rowFailed;
        }
    };
    // The calling thread works too: threads - 1 helpers, none for one row.
    const std::size_t workers = std::max<std::size_t>(1, std::min<std::size_t>(threads, block.size()));
    const std::size_t helpers = workers - 1;
    std::vector<std::thread> pool;
    for (std::size_t k = 0; k < helpers; ++k) pool.emplace_back(work);
    work();
    for (std::thread& thread : pool) thread.join();
}

}  // namespace

BatchSummary ScoreSeries(std::istream& in, const std::function<bool(const std::string&)>& write,
                         const BatchOptions& options, const std::function<void(std::int64_t)>& progress) {
    std::string sample(kSampleBytes, '\0');
    in.read(sample.data(), static_cast<std::streamsize>(sample.size()));
    sample.resize(static_cast<std::size_t>(in.gcount()));
    if (in.bad()) throw BatchInputError("impossibile leggere il file");
    if (sample.find('\0') != std::string::npos) throw BatchInputError("il file non è un file di testo");

    BatchSummary summary;
    summary.delimiter = options.delimiter ? *options.delimiter : DetectDelimiter(sample);
    // The header and a few rows, read once more from the sample, give the
    // columns and the decimal separator.
    std::istringstream sampleStream(sample);
    CsvRecordReader sampleReader(sampleStream, summary.delimiter);
    CsvRecord header;
    if (!sampleReader.Next(header) || !header.error.empty() || header.fields.empty()) {
        throw BatchInputError("manca la riga di intestazione");
    }
    std::vector<std::string> missing;
    const auto caseColumns = FindCaseColumns(header.fields, missing);
    if (!caseColumns) {
        throw BatchInputError("mancano le colonne: " + Joined(missing, ", ") +
                              " (si accettano anche media, ds, punteggio)");
    }
    std::vector<std::vector<std::string>> rows;
    for (CsvRecord record; rows.size() < kSampleRecords && sampleReader.Next(record);) {
        if (record.error.empty()) rows.push_back(record.fields);
    }
    summary.decimal = options.decimal ? *options.decimal : DetectDecimal(rows, *caseColumns, summary.delimiter);

    CsvRecordReader reader(in, summary.delimiter, std::move(sample));
    CsvRecord record;
    reader.Next(record);  // the header again
    const Layout layout{summary.delimiter, summary.decimal, header.fields.size(), *caseColumns,
                        reader.CrLf() ? "\r\n" : "\n", options.reportDigits, options.lineNumbers};
    std::vector<std::string> headerLine;
    for (const std::string& name : header.fields) headerLine.push_back(CsvField(name, layout.delimiter));
    for (const char* name : kResultColumns) headerLine.emplace_back(name);
    std::string out = (reader.HadByteOrderMark() ? "\xEF\xBB\xBF" : "") +
                      Joined(headerLine, std::string(1, layout.delimiter)) + layout.lineEnd;
    if (!write(out)) throw BatchInputError("impossibile scrivere i risultati");

    const unsigned threads = options.threads ? options.threads : std::max(1u, std::thread::hardware_concurrency());
    std::vector<CsvRecord> block;
    std::vector<std::string> lines;
    std::vector<char> failed;
    for (bool more = true; more;) {
        block.clear();
        std::size_t bytes = 0;
        while (block.size() < kBlockRows && bytes < kBlockBytes && (more = reader.Next(record))) {
            for (const std::string& field : record.fields) bytes += field.size();
            block.push_back(std::move(record));
        }
        if (reader.SawNul()) {
            throw BatchInputError("il file non è un file di testo (interrotto alla riga " +
                                  std::to_string(reader.Line()) + ")");
        }
        if (in.bad()) throw BatchInputError("lettura interrotta alla riga " + std::to_string(reader.Line()));
        if (block.empty()) break;
        ScoreBlock(block, lines, failed, layout, threads);
        out.clear();
        for (const std::string& line : lines) out += line;
        if (!write(out)) {
            throw BatchInputError("impossibile scrivere i risultati (interrotto alla riga " +
                                  std::to_string(block.front().line) + ")");
        }
        summary.rows += static_cast<std::int64_t>(block.size());
        summary.failed += std::count(failed.begin(), failed.end(), 1);
        if (progress) progress(summary.rows);
    }
    return summary;
}
