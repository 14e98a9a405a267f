// vardolen-batch: scores a case series from a CSV file, or one case from the
// command line, with the analysis of the desktop program.
//
// Exit status: 0 when every row was scored, 1 when some row was not, 2 when
// the arguments are wrong or the input cannot be read at all.

#include <sys/stat.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "batch/BatchRun.h"
#include "batch/BatteryRun.h"
#include "batch/NormsFile.h"
#include "text/Messages.h"
#include "text/WholeFile.h"

namespace {

constexpr int allScored = 0;
constexpr int someNotScored = 1;
constexpr int cannotRun = 2;

int refuse(const std::string& message) {
    std::cerr << "vardolen-batch: " << message << "\n";
    return cannotRun;
}

// The output's temporary file, removed when a signal ends the run: a signal
// handler may only use what is already there, so its path is kept here.
char g_temporary[4096];

// The signals whose default is to end the process, which would leave the
// temporary file behind.
constexpr int endingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF};

extern "C" void removeTemporaryAndDie(int signal) {
    if (g_temporary[0] != '\0') ::unlink(g_temporary);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// Blocks the ending signals while the temporary file is made and its path
// kept, so that no signal falls between the file and its handler; a signal
// that came meanwhile is handled when they are unblocked.
class SignalsHeld {
public:
    SignalsHeld() {
        sigemptyset(&held_);
        for (int signal : endingSignals) sigaddset(&held_, signal);
        ::pthread_sigmask(SIG_BLOCK, &held_, &before_);
    }
    // pthread_sigmask, not sigprocmask, whose effect POSIX leaves
    // unspecified once a process has threads (the scoring's).
    ~SignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t held_{}, before_{};
};

void removeTemporaryOnSignals(const std::string& path) {
    if (path.empty() || path.size() >= sizeof g_temporary) return;
    std::memcpy(g_temporary, path.c_str(), path.size() + 1);
    struct sigaction action {};
    action.sa_handler = removeTemporaryAndDie;
    sigemptyset(&action.sa_mask);
    for (int signal : endingSignals) {
        // A signal the caller ignores (nohup, a background job) stays ignored.
        struct sigaction old {};
        if (::sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        ::sigaction(signal, &action, nullptr);
    }
}

// How far the run is, on standard error when it is a terminal and the run
// has lasted a second: a percentage when the input's size is known, rows a
// second otherwise; a line of its own, ended when the run ends.
class ProgressBar {
public:
    explicit ProgressBar(std::uint64_t size)
        : size_(size), shown_(::isatty(STDERR_FILENO) == 1), start_(Clock::now()), last_(start_) {}
    ~ProgressBar() {
        if (printed_) std::cerr << "\n";
    }
    void operator()(const BatchProgress& progress) {
        const auto now = Clock::now();
        const double elapsed = std::chrono::duration<double>(now - start_).count();
        if (!shown_ || elapsed < 1 || now - last_ < std::chrono::milliseconds(200)) return;
        last_ = now;
        printed_ = true;
        std::cerr << "\r" << progress.rows << " righe";
        if (size_ > 0) {
            std::cerr << ", " << std::min<std::uint64_t>(100, progress.bytes * 100 / size_) << "%";
        } else {
            std::cerr << ", " << static_cast<long long>(static_cast<double>(progress.rows) / elapsed) << " righe/s";
        }
        std::cerr << "   " << std::flush;
    }

private:
    using Clock = std::chrono::steady_clock;
    std::uint64_t size_;
    bool shown_;
    bool printed_ = false;
    Clock::time_point start_, last_;
};

// CLI11's own texts in Italian: the help's headings, and the errors it
// raises turned into messages of ours.
std::shared_ptr<CLI::Formatter> italianFormatter() {
    auto formatter = std::make_shared<CLI::Formatter>();
    formatter->label("Usage", "Uso");
    formatter->label("OPTIONS", "OPZIONI");
    formatter->label("Positionals", "Argomenti");
    formatter->label("REQUIRED", "OBBLIGATORIO");
    formatter->column_width(32);
    return formatter;
}

std::string parseErrorText(const CLI::App& app, const CLI::ParseError& error) {
    if (dynamic_cast<const CLI::ExtrasError*>(&error)) {
        std::string extras;
        for (const std::string& extra : app.remaining()) extras += (extras.empty() ? "" : " ") + extra;
        return (app.remaining().size() > 1 ? "argomenti non previsti: " : "argomento non previsto: ") + extras +
               "; --help per l'uso";
    }
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&error)) {
        // CLI11 names the option first: "--mean: 1 required TEXT missing".
        const std::string text = error.what();
        const std::size_t colon = text.find(':');
        if (colon != std::string::npos && text.rfind('-', 0) == 0) {
            return "all'opzione " + text.substr(0, colon) + " manca il valore";
        }
        return "un'opzione non ha il suo valore; --help per l'uso";
    }
    return "argomenti non validi; --help per l'uso";
}

// A whole number from first to last, or nothing.
std::optional<unsigned> wholeNumber(const std::string& text, unsigned first, unsigned last) {
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    const unsigned long value = std::stoul(text);
    if (value < first || value > last) return std::nullopt;
    return static_cast<unsigned>(value);
}

// An option's value among the English and Italian words for it.
std::optional<char> choice(const std::string& value, std::initializer_list<std::pair<const char*, char>> words) {
    for (const auto& [word, meaning] : words) {
        if (value == word) return meaning;
    }
    return std::nullopt;
}

std::optional<char> decimalChoice(const std::string& value) {
    return choice(value, {{"point", '.'}, {"punto", '.'}, {".", '.'}, {"comma", ','}, {"virgola", ','}, {",", ','}});
}

// The whole of a stream that cannot be read twice (standard input, a pipe):
// unless the decimal mark is given, the run reads its input once to find
// it, then again to score it.
std::string wholeStream(std::istream& in) { return std::string(std::istreambuf_iterator<char>(in), {}); }

constexpr const char* helpFooter =
    "INPUT è un file CSV (UTF-8, Windows-1252 o UTF-16) o una cartella di lavoro .xlsx o .ods.\n"
    "Le colonne si trovano per nome (maiuscole, accenti, spazi e punteggiatura non contano):\n"
    "media, media controlli, m, mean; ds, d.s., sd, dev std, deviazione standard;\n"
    "n, n., numerosità, ampiezza; punteggio, punteggio grezzo, score, pg.\n"
    "Ai campi di ogni riga seguono le colonne t, df, p_one_tailed, p_two_tailed, percent_below,\n"
    "percent_below_lower, percent_below_upper, z_cc, z_cc_lower, z_cc_upper ed error.\n"
    "Un file con le colonne n, media_x, ds_x, media_y, ds_y, r, punteggio_x, punteggio_y\n"
    "(e deficit_se_x, deficit_se_y: basso o alto) confronta due test per paziente: seguono\n"
    "t_x, p_x, percent_below_x... t_y..., udt_..., rsdt_..., z_dcc, dissociation, deficit_test, error.\n"
    "La colonna error dice perché una riga non ha risultato: \"riga N: colonna: motivo\", con N\n"
    "la riga del foglio di calcolo (l'intestazione è la riga 1). Le righe vuote restano vuote.\n"
    "I valori hanno 10 cifre significative, o gli arrotondamenti del referto con --report-digits.\n"
    "\n"
    "Esito: 0 se ogni riga ha un risultato, 1 se qualche riga non lo ha, 2 se gli argomenti\n"
    "sono sbagliati o il file non si può leggere o scrivere.";

// The program, which main guards.
int run(int argc, char* argv[]) {
    // A write's failure is told with its reason rather than ending the run
    // without a word: a closed pipe, and a file past the size limit (ulimit
    // -f), which is then said as a full disk is, its temporary file removed.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    CLI::App app{
        "Punteggi di una serie di casi: per ogni riga di un file CSV (colonne mean, sd, n, score, o "
        "media, ds, n, punteggio) il test t modificato per il singolo caso, la percentuale della "
        "popolazione con un punteggio inferiore e i loro intervalli di fiducia del 95%.",
        "vardolen-batch"};
    app.formatter(italianFormatter());
    app.option_defaults()->group("Opzioni");
    app.set_help_flag("-h,--help", "mostra questo aiuto ed esce");
    app.set_version_flag("--version", VARDOLEN_VERSION, "mostra la versione ed esce");
    app.footer(helpFooter);
    std::string input, output = "-", threadsText, separator, decimal, outputDecimal, columns, normsPath, normsDecimal,
                       correlationsPath;
    std::optional<std::string> sheet;
    bool force = false, reportDigits = false;
    std::optional<std::string> mean, sd, n, score;
    app.add_option("INPUT", input, "file CSV con una riga di intestazione; - per lo standard input")->type_name("FILE");
    app.add_option("-o,--output", output, "file dei risultati; - (predefinito) per lo standard output")
        ->type_name("FILE");
    app.add_flag("--force", force, "sostituisce un file dei risultati che esiste già");
    app.add_option("--threads", threadsText, "thread di calcolo, da 1 a 1024 (predefinito: uno per core)")
        ->type_name("N");
    app.add_flag("--report-digits", reportDigits, "arrotonda come il referto: t e p a 3 decimali, percentuali a 2");
    app.add_option("--separator,--separatore", separator,
                   "separatore dei campi: ; , o tab (anche semicolon, comma, puntoevirgola, virgola; "
                   "predefinito: trovato nel file)")
        ->type_name("SEP");
    app.add_option("--decimal,--decimale", decimal,
                   "separatore decimale: virgola o punto (anche comma, point; predefinito: trovato nel file, "
                   "che si ferma se i suoi numeri non lo dicono)")
        ->type_name("SEP");
    app.add_option("--output-decimal,--decimale-uscita", outputDecimal,
                   "separatore decimale dei risultati: virgola o punto (predefinito: quello del file; virgola "
                   "per una cartella di lavoro)")
        ->type_name("SEP");
    app.add_option("--columns,--colonne", columns,
                   "dove sono i valori, per lettera o per nome: media=B,ds=C,n=D,punteggio=E "
                   "(o mean=B,sd=C,n=D,score=E)")
        ->type_name("ELENCO");
    app.add_option("--sheet,--foglio", sheet, "il foglio di una cartella di lavoro (predefinito: il primo)")
        ->type_name("NOME");
    app.add_option("--norms,--norme", normsPath,
                   "una batteria: il file delle norme (CSV, .xlsx o .ods: test, gruppo, media, ds, n, deficit_se, "
                   "nota); INPUT ha allora i pazienti (id, gruppo, una colonna per test)")
        ->type_name("FILE");
    app.add_option("--correlations,--correlazioni", correlationsPath,
                   "con --norme: le correlazioni tra i test (tabella quadrata con i nomi dei test nella prima "
                   "riga e nella prima colonna; una matrice per gruppo con una colonna gruppo); per ogni paziente "
                   "una riga \"profilo\"")
        ->type_name("FILE");
    app.add_option("--norms-decimal,--decimale-norme", normsDecimal,
                   "separatore decimale del file delle norme: virgola o punto (predefinito: trovato nel file)")
        ->type_name("SEP");
    auto* meanOption =
        app.add_option("--mean", mean, "un solo caso: media del campione di controllo")->type_name("NUMERO");
    auto* sdOption =
        app.add_option("--sd", sd, "un solo caso: deviazione standard del campione di controllo")->type_name("NUMERO");
    auto* nOption = app.add_option("--n", n, "un solo caso: numerosità del campione di controllo")->type_name("NUMERO");
    auto* scoreOption = app.add_option("--score", score,
                                       "un solo caso: punteggio del soggetto (decimali con "
                                       "il punto o la virgola)")
                            ->type_name("NUMERO");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        return refuse(parseErrorText(app, e));
    }

    BatchOptions options;
    options.reportDigits = reportDigits;
    if (!threadsText.empty()) {
        const auto threads = wholeNumber(threadsText, 1, 1024);
        if (!threads) return refuse("--threads: serve un numero intero da 1 a 1024, non \"" + threadsText + "\"");
        options.threads = *threads;
    }
    if (!separator.empty()) {
        options.delimiter = choice(separator, {{"comma", ','},
                                               {",", ','},
                                               {"virgola", ','},
                                               {"semicolon", ';'},
                                               {";", ';'},
                                               {"puntoevirgola", ';'},
                                               {"punto e virgola", ';'},
                                               {"tab", '\t'},
                                               {"tabulazione", '\t'},
                                               {"\t", '\t'}});
        if (!options.delimiter) {
            return refuse("--separator: si accettano ; , o tab (o semicolon, comma), non \"" + separator + "\"");
        }
    }
    if (!decimal.empty()) {
        options.decimal = decimalChoice(decimal);
        if (!options.decimal) return refuse("--decimal: si accettano virgola o punto, non \"" + decimal + "\"");
    }
    if (!outputDecimal.empty()) {
        options.outputDecimal = decimalChoice(outputDecimal);
        if (!options.outputDecimal) {
            return refuse("--output-decimal: si accettano virgola o punto, non \"" + outputDecimal + "\"");
        }
    }
    if (!columns.empty()) {
        try {
            options.columns = parseColumnChoices(columns, caseColumnRoles());
        } catch (const std::invalid_argument& e) {
            return refuse(std::string("--colonne: ") + e.what());
        }
    }
    options.sheet = sheet;

    // A battery: its norms read first, so that a file of norms that cannot
    // be used stops the run before anything is written.
    std::optional<NormsSet> norms;
    NormsOptions normsOptions;
    if (!normsPath.empty()) {
        if (!normsDecimal.empty()) {
            normsOptions.decimal = decimalChoice(normsDecimal);
            if (!normsOptions.decimal) {
                return refuse("--decimale-norme: si accettano virgola o punto, non \"" + normsDecimal + "\"");
            }
        }
        std::ifstream normsFile(normsPath, std::ios::binary);
        if (!normsFile) return refuse(normsPath + ": impossibile aprire il file delle norme");
        std::istringstream normsText(wholeStream(normsFile));
        try {
            norms = readNormsSet(normsText, normsOptions);
        } catch (const DecimalMarkQuestion& e) {
            return refuse(normsPath + ": " +
                          decimalQuestionText(e, "--decimale-norme virgola o --decimale-norme punto"));
        } catch (const BatchInputError& e) {
            return refuse(normsPath + ": " + e.what());
        }
        for (const std::string& problem : norms->problems) {
            std::cerr << "vardolen-batch: " << normsPath << ": " << problem << " (questa norma non è usata)\n";
        }
        if (norms->norms.empty()) return refuse(normsPath + ": nessuna norma utilizzabile");
    }
    std::optional<CorrelationSet> correlations;
    if (!correlationsPath.empty()) {
        if (!norms) return refuse("--correlazioni vale con --norme");
        std::ifstream correlationsFile(correlationsPath, std::ios::binary);
        if (!correlationsFile) return refuse(correlationsPath + ": impossibile aprire il file delle correlazioni");
        std::istringstream correlationsText(wholeStream(correlationsFile));
        try {
            correlations = readCorrelationSet(correlationsText, normsOptions.decimal, std::nullopt);
        } catch (const DecimalMarkQuestion& e) {
            return refuse(correlationsPath + ": " +
                          decimalQuestionText(e, "--decimale-norme virgola o --decimale-norme punto"));
        } catch (const BatchInputError& e) {
            return refuse(correlationsPath + ": " + e.what());
        }
    }

    const int caseOptions = (meanOption->count() > 0) + (sdOption->count() > 0) + (nOption->count() > 0) +
                            (scoreOption->count() > 0);
    std::istringstream single;
    std::ifstream file;
    std::istream* in = &std::cin;
    std::uint64_t inputSize = 0;
    if (caseOptions > 0) {
        if (caseOptions < 4) return refuse("per un solo caso servono --mean, --sd, --n e --score");
        if (norms) return refuse("--norme vale per un file di pazienti, non per un solo caso");
        if (!input.empty()) return refuse("un file e un caso dalla riga di comando insieme");
        // The case becomes a file of one row, in the dialect asked for; its
        // values take a point or a comma for their decimal mark.
        const char delimiter = options.delimiter.value_or(',');
        options.delimiter = delimiter;
        options.decimal = options.decimal.value_or('.');
        options.eitherMark = true;
        options.lineNumbers = false;  // the case has no row of a file
        std::string text = "mean" + std::string(1, delimiter) + "sd" + delimiter + "n" + delimiter + "score\n";
        for (const std::string* value : {&*mean, &*sd, &*n, &*score}) {
            text += (value == &*mean ? "" : std::string(1, delimiter));
            text += '"';  // always quoted, its quotes doubled
            for (char c : *value) text += c == '"' ? std::string("\"\"") : std::string(1, c);
            text += '"';
        }
        single.str(text + "\n");
        in = &single;
    } else if (input.empty()) {
        return refuse("manca il file da leggere (INPUT); --help per l'uso");
    } else if (input != "-") {
        // Any readable stream will do (a pipe, <(...)); a folder will not.
        struct stat status {};
        if (::stat(input.c_str(), &status) != 0) {
            return refuse(input + ": " +
                          (errno == ENOENT ? std::string("file non trovato") : italianSystemErrorText(errno)));
        }
        if (S_ISDIR(status.st_mode)) return refuse(input + ": è una cartella, non un file");
        if (S_ISREG(status.st_mode)) inputSize = static_cast<std::uint64_t>(status.st_size);
        errno = 0;
        file.open(input, std::ios::binary);
        if (!file) {
            return refuse(input + ": impossibile aprire il file" +
                          (errno ? ": " + italianSystemErrorText(errno) : std::string()));
        }
        in = &file;
        if (!S_ISREG(status.st_mode) && !options.decimal) {
            single.str(wholeStream(file));
            if (file.bad()) return refuse(input + ": impossibile leggere il file");
            in = &single;
        }
    } else if (!options.decimal) {
        single.str(wholeStream(std::cin));
        if (std::cin.bad()) return refuse("impossibile leggere lo standard input");
        in = &single;
    }

    std::optional<WholeFileWriter> writer;
    if (output != "-") {
        // A results file kept as a link is written where the link points.
        const auto target = pathThroughLinks(output);
        if (!target) return refuse(output + ": " + italianSystemErrorText(ELOOP));
        struct stat status {};
        if (::stat(target->c_str(), &status) == 0) {
            // Only a regular file is ever replaced: never a device, a pipe
            // or a folder, whatever --force says.
            if (!S_ISREG(status.st_mode)) {
                return refuse(output +
                              ": non è un file regolare; i risultati si scrivono in un file o sullo "
                              "standard output (-o -)");
            }
            if (!force) return refuse(output + ": il file esiste già; --force per sostituirlo");
            struct stat inputStatus {};
            if (!input.empty() && input != "-" && ::stat(input.c_str(), &inputStatus) == 0 &&
                inputStatus.st_dev == status.st_dev && inputStatus.st_ino == status.st_ino) {
                return refuse(output + ": il file dei risultati non può essere quello da leggere");
            }
        }
        const SignalsHeld held;
        writer.emplace(*target);
        if (writer->failure()) return refuse(output + ": " + *writer->failure());
        removeTemporaryOnSignals(writer->temporaryPath());
    }
    std::optional<std::string> outputFailure;
    const auto write = [&](const std::string& bytes) {
        if (writer) return writer->write(bytes);
        errno = 0;
        std::cout.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        std::cout.flush();
        if (!std::cout && !outputFailure) outputFailure = errno ? italianSystemErrorText(errno) : "errore di scrittura";
        return static_cast<bool>(std::cout);
    };

    BatchSummary summary;
    try {
        ProgressBar progress(inputSize);
        if (norms) {
            BatteryRunNotes notes;
            summary = correlations ? scoreBattery(*in, *norms, write, options, notes, *correlations)
                                   : scoreBattery(*in, *norms, write, options, notes);
            for (const std::string& column : notes.unknownColumns) {
                std::cerr << "vardolen-batch: la colonna \"" << column
                          << "\" non è un test delle norme: copiata come dato del paziente\n";
            }
        } else {
            summary = scoreSeries(*in, write, options, [&](const BatchProgress& done) { progress(done); });
        }
    } catch (const DecimalMarkQuestion& e) {
        return refuse((input.empty() || input == "-" ? std::string() : input + ": ") +
                      decimalQuestionText(e, "--decimal virgola o --decimal punto"));
    } catch (const BatchInputError& e) {
        if (writer && writer->failure()) return refuse(output + ": " + *writer->failure() + "; " + e.what());
        if (outputFailure) return refuse("standard output: " + *outputFailure + "; " + e.what());
        return refuse((input.empty() || input == "-" ? std::string() : input + ": ") + e.what());
    } catch (const std::exception& e) {
        // Memory or threads exhausted: said, and the temporary file goes
        // with the writer.
        return refuse(std::string("esecuzione interrotta: ") + e.what());
    }
    if (writer) {
        bool exists = false;
        const auto failure = force ? writer->commit() : writer->commitWithoutReplacing(exists);
        g_temporary[0] = '\0';
        if (exists) return refuse(output + ": il file esiste già; --force per sostituirlo");
        if (failure) return refuse(output + ": " + *failure);
    } else {
        std::cout.flush();
        if (!std::cout) {
            return refuse("standard output: " + outputFailure.value_or(std::string("errore di scrittura")) +
                          "; impossibile scrivere i risultati");
        }
    }
    std::cerr << "vardolen-batch: " << summaryText(summary, writer ? "in " + output : "sullo standard output") << "\n";
    if (summary.failed > 0) return someNotScored;
    return allScored;
}

}  // namespace

int main(int argc, char* argv[]) {
    // Whatever escapes the steps' own handling (memory exhausted while the
    // arguments or the norms are read) is said, never an abort.
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        return refuse(std::string("esecuzione interrotta: ") + e.what());
    } catch (...) {
        return refuse("esecuzione interrotta da un errore imprevisto");
    }
}
