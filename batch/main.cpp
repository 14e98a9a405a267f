// vardolen-batch: scores a case series from a CSV file, or one case from the
// command line, with the analysis of the desktop program.
//
// Exit status: 0 when every row was scored, 1 when some row was not, 2 when
// the arguments are wrong or the input cannot be read at all.

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

#include "batch/BatchRun.h"
#include "text/WholeFile.h"

namespace {

constexpr int kAllScored = 0;
constexpr int kSomeNotScored = 1;
constexpr int kCannotRun = 2;

int Refuse(const std::string& message) {
    std::cerr << "vardolen-batch: " << message << "\n";
    return kCannotRun;
}

// Rows done and rows a second on standard error, when it is a terminal and
// the run has lasted a second; a line of its own, ended when the run ends.
class ProgressBar {
public:
    ProgressBar() : shown_(::isatty(STDERR_FILENO) == 1), start_(Clock::now()), last_(start_) {}
    ~ProgressBar() {
        if (printed_) std::cerr << "\n";
    }
    void operator()(std::int64_t rows) {
        const auto now = Clock::now();
        const double elapsed = std::chrono::duration<double>(now - start_).count();
        if (!shown_ || elapsed < 1 || now - last_ < std::chrono::milliseconds(200)) return;
        last_ = now;
        printed_ = true;
        std::cerr << "\r" << rows << " righe, " << static_cast<long long>(rows / elapsed) << " righe/s " << std::flush;
    }

private:
    using Clock = std::chrono::steady_clock;
    bool shown_;
    bool printed_ = false;
    Clock::time_point start_, last_;
};

}  // namespace

int main(int argc, char* argv[]) {
    CLI::App app{"Punteggi di una serie di casi: per ogni riga di un file CSV (colonne mean, sd, n, score, o "
                 "media, ds, n, punteggio) il test t modificato per il singolo caso, la percentuale della "
                 "popolazione con un punteggio inferiore e i loro intervalli di fiducia del 95%.",
                 "vardolen-batch"};
    app.set_version_flag("--version", VARDOLEN_VERSION);
    std::string input, output = "-";
    bool force = false, reportDigits = false;
    unsigned threads = 0;
    std::string separator, decimal;
    std::optional<std::string> mean, sd, n, score;
    app.add_option("INPUT", input, "file CSV con una riga di intestazione; - per lo standard input");
    app.add_option("-o,--output", output, "file dei risultati; - (predefinito) per lo standard output");
    app.add_flag("--force", force, "sostituisce un file dei risultati che esiste già");
    app.add_option("--threads", threads, "thread di calcolo (predefinito: uno per core)")->check(CLI::Range(1u, 1024u));
    app.add_flag("--report-digits", reportDigits, "arrotonda come il referto: t e p a 3 decimali, percentuali a 2");
    app.add_option("--separator", separator, "separatore dei campi (predefinito: trovato nel file)")
        ->check(CLI::IsMember({"comma", "semicolon", "tab"}));
    app.add_option("--decimal", decimal, "separatore decimale (predefinito: trovato nel file)")
        ->check(CLI::IsMember({"point", "comma"}));
    auto* meanOption = app.add_option("--mean", mean, "un solo caso: media del campione di controllo");
    auto* sdOption = app.add_option("--sd", sd, "un solo caso: deviazione standard del campione di controllo");
    auto* nOption = app.add_option("--n", n, "un solo caso: numerosità del campione di controllo");
    auto* scoreOption = app.add_option("--score", score, "un solo caso: punteggio del soggetto");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        return Refuse(e.what());
    }

    BatchOptions options;
    options.threads = threads;
    options.reportDigits = reportDigits;
    if (separator == "comma") options.delimiter = ',';
    if (separator == "semicolon") options.delimiter = ';';
    if (separator == "tab") options.delimiter = '\t';
    if (decimal == "point") options.decimal = '.';
    if (decimal == "comma") options.decimal = ',';

    const int caseOptions = (meanOption->count() > 0) + (sdOption->count() > 0) + (nOption->count() > 0) +
                            (scoreOption->count() > 0);
    std::istringstream single;
    std::ifstream file;
    std::istream* in = &std::cin;
    if (caseOptions > 0) {
        if (caseOptions < 4) return Refuse("per un solo caso servono --mean, --sd, --n e --score");
        if (!input.empty()) return Refuse("un file e un caso dalla riga di comando insieme");
        // The case becomes a file of one row, in the dialect asked for.
        const char delimiter = options.delimiter.value_or(',');
        options.delimiter = delimiter;
        options.decimal = options.decimal.value_or('.');
        options.lineNumbers = false;  // the case has no line of a file
        std::string text = "mean" + std::string(1, delimiter) + "sd" + delimiter + "n" + delimiter + "score\n";
        for (const std::string* value : {&*mean, &*sd, &*n, &*score}) {
            text += (value == &*mean ? "" : std::string(1, delimiter));
            text += "\"" + *value + "\"";
        }
        single.str(text + "\n");
        in = &single;
    } else if (input.empty()) {
        return Refuse("manca il file da leggere (INPUT); --help per l'uso");
    } else if (input != "-") {
        std::error_code error;
        if (!std::filesystem::is_regular_file(input, error)) return Refuse(input + ": file non trovato");
        file.open(input, std::ios::binary);
        if (!file) return Refuse(input + ": impossibile aprire il file");
        in = &file;
    }

    std::optional<WholeFileWriter> writer;
    if (output != "-") {
        std::error_code error;
        if (std::filesystem::exists(output, error) && !force) {
            return Refuse(output + ": il file esiste già; --force per sostituirlo");
        }
        if (!input.empty() && input != "-" && std::filesystem::equivalent(input, output, error)) {
            return Refuse(output + ": il file dei risultati non può essere quello da leggere");
        }
        writer.emplace(output);
        if (writer->Failure()) return Refuse(output + ": " + *writer->Failure());
    }
    const auto write = [&](const std::string& bytes) {
        if (writer) return writer->Write(bytes);
        std::cout.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return static_cast<bool>(std::cout);
    };

    BatchSummary summary;
    try {
        ProgressBar progress;
        summary = ScoreSeries(*in, write, options, [&](std::int64_t rows) { progress(rows); });
    } catch (const BatchInputError& e) {
        return Refuse((input.empty() || input == "-" ? std::string() : input + ": ") + e.what());
    }
    if (writer) {
        if (const auto failure = writer->Commit()) return Refuse(output + ": " + *failure);
    } else {
        std::cout.flush();
        if (!std::cout) return Refuse("impossibile scrivere sullo standard output");
    }
    if (summary.failed > 0) {
        std::cerr << "vardolen-batch: " << summary.failed << " righe su " << summary.rows
                  << " senza risultato: il motivo è nella colonna error\n";
        return kSomeNotScored;
    }
    return kAllScored;
}
