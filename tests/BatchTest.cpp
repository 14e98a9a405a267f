// The batch scoring of case series: the run on in-memory files, and the
// command as a process (exit status, files, memory).

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/ConfidenceLimits.h"
#include "analysis/SingleCaseTest.h"
#include "batch/BatchRun.h"
#include "batch/CaseScoring.h"
#include "batch/CsvRecords.h"
#include "text/TextFormat.h"

namespace {

struct SeriesRun {
    BatchSummary summary;
    std::string output;
};

SeriesRun Score(const std::string& input, BatchOptions options = {}) {
    std::istringstream in(input);
    SeriesRun run;
    run.summary = ScoreSeries(in, [&](const std::string& bytes) { run.output += bytes; return true; }, options);
    return run;
}

std::vector<std::vector<std::string>> Records(const std::string& text, char delimiter) {
    std::istringstream in(text);
    CsvRecordReader reader(in, delimiter);
    std::vector<std::vector<std::string>> records;
    for (CsvRecord record; reader.Next(record);) records.push_back(record.fields);
    return records;
}

std::string Significant(double value, char decimal) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.10g", value);
    std::string text = buffer;
    for (char& c : text) {
        if (c == '.') c = decimal;
    }
    return text;
}

// What the analysis gives for a case, formatted as the batch formats it.
std::vector<std::string> Expected(double mean, double sd, std::int32_t n, double score, char decimal, bool report) {
    const SingleCaseResult r = SingleCaseTest(mean, sd, n, score);
    const AbnormalityLimits l = ConfidenceLimits(mean, sd, n, score);
    const double root = std::sqrt(static_cast<double>(n));
    const auto number = [&](double v, int decimals) {
        if (!report) return Significant(v, decimal);
        std::string text = FormatFixed(v, decimals);
        for (char& c : text) {
            if (c == '.') c = decimal;
        }
        return text;
    };
    return {number(r.TValue, 3),          std::to_string(n - 1),         number(r.OneTailedP, 3),
            number(r.TwoTailedP, 3),      number(r.PercentBelow, 2),     number(l.Lower, 2),
            number(l.Upper, 2),           number((score - mean) / sd, 2), number(l.LowerNoncentrality / root, 2),
            number(l.UpperNoncentrality / root, 2), ""};
}

std::vector<std::string> Tail(const std::vector<std::string>& record, std::size_t from) {
    return {record.begin() + static_cast<std::ptrdiff_t>(from), record.end()};
}

TEST(BatchRun, EachDialectScoredAsTheAnalysisScoresIt) {
    struct Case { const char* name; std::string input; char delimiter, decimal; };
    const Case cases[] = {
        {"comma and point", "id,mean,sd,n,score\nA,50,10,20,65\nB,100.5,15.25,8,70\n", ',', '.'},
        {"semicolon and comma, Italian names, CR LF, BOM",
         "\xEF\xBB\xBFid;Media;DS;N;Punteggio\r\nA;50;10;20;65\r\nB;100,5;15,25;8;70\r\n", ';', ','},
        {"tab", "id\tmean\tsd\tn\tscore\nA\t50\t10\t20\t65\nB\t100.5\t15.25\t8\t70\n", '\t', '.'},
    };
    for (bool report : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (report ? ", report digits" : ""));
            BatchOptions options;
            options.reportDigits = report;
            const SeriesRun run = Score(c.input, options);
            EXPECT_EQ(run.summary.delimiter, c.delimiter);
            EXPECT_EQ(run.summary.decimal, c.decimal);
            EXPECT_EQ(run.summary.rows, 2);
            EXPECT_EQ(run.summary.failed, 0);
            const auto records = Records(run.output, c.delimiter);
            ASSERT_EQ(records.size(), 3u);
            EXPECT_EQ(Tail(records[0], 5), std::vector<std::string>({"t", "df", "p_one_tailed", "p_two_tailed",
                                                                      "percent_below", "percent_below_lower",
                                                                      "percent_below_upper", "z_cc", "z_cc_lower",
                                                                      "z_cc_upper", "error"}));
            EXPECT_EQ(records[1][0], "A");
            EXPECT_EQ(Tail(records[1], 5), Expected(50, 10, 20, 65, c.decimal, report));
            EXPECT_EQ(Tail(records[2], 5), Expected(100.5, 15.25, 8, 70, c.decimal, report));
            // The input's byte-order mark and line ends are kept.
            EXPECT_EQ(run.output.rfind("\xEF\xBB\xBF", 0) == 0, c.input.rfind("\xEF\xBB\xBF", 0) == 0);
            EXPECT_EQ(run.output.find("\r\n") != std::string::npos, c.input.find("\r\n") != std::string::npos);
        }
    }
}

TEST(BatchRun, ReportDigitsPrintLikeTheReport) {
    BatchOptions options;
    options.reportDigits = true;
    const auto records = Records(Score("mean,sd,n,score\n50,10,10,65\n", options).output, ',');
    ASSERT_EQ(records.size(), 2u);
    // The report of this case reads t = 1.430, 0.093, 0.186, 90.68%, 71.24% and 99.19%.
    EXPECT_EQ(Tail(records[1], 4), Expected(50, 10, 10, 65, '.', true));
    EXPECT_EQ(Tail(records[1], 4), std::vector<std::string>({"1.430", "9", "0.093", "0.186", "90.68", "71.24",
                                                             "99.19", "1.50", "0.56", "2.40", ""}));
}

TEST(BatchRun, OtherColumnsPassThroughUnchangedAndInPlace) {
    const std::string input =
        "note,score,\"a, b\",n,sd,mean,extra\n"
        "\"quoted, with comma\",65,\"say \"\"hi\"\"\",20,10,50,  spaced  \n"
        "\"two\nlines\",65,,20,10,50,x\n";
    const SeriesRun run = Score(input);
    const auto records = Records(run.output, ',');
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0][2], "a, b");
    EXPECT_EQ(std::vector<std::string>(records[1].begin(), records[1].begin() + 7),
              std::vector<std::string>({"quoted, with comma", "65", "say \"hi\"", "20", "10", "50", "  spaced  "}));
    EXPECT_EQ(records[2][0], "two\nlines");
    EXPECT_EQ(records[1][17], "");  // scored
    EXPECT_EQ(records[2][17], "");
}

TEST(BatchRun, BadRowsKeepTheirColumnsAndSayWhyWhileTheRunGoesOn) {
    const std::string input =
        "id,mean,sd,n,score\n"
        "ok1,50,10,20,65\n"
        "text,50,10,20,abc\n"
        "sd0,50,0,20,65\n"
        "n2,50,10,2,65\n"
        "nhalf,50,10,10.5,65\n"
        "missing,50,10,,65\n"
        "short,50,10\n"
        "long,50,10,20,65,9\n"
        "quote,\"50,10,20,65\n"
        "ok2,50,10,20,65\n"
        "huge,-99999,0.001,999999,999999\n";
    const SeriesRun run = Score(input);
    EXPECT_EQ(run.summary.rows, 11);
    EXPECT_EQ(run.summary.failed, 9);
    const auto records = Records(run.output, ',');
    ASSERT_EQ(records.size(), 12u);
    struct Expect { const char* id; const char* error; };
    const Expect expected[] = {
        {"ok1", ""},
        {"text", "riga 3: score: non è un numero: \"abc\""},
        {"sd0", "riga 4: sd: la deviazione standard deve avere un valore positivo"},
        {"n2", "riga 5: n: la numerosità del campione deve essere un numero intero maggiore di 2"},
        {"nhalf", "riga 6: n: la numerosità del campione deve essere un numero intero maggiore di 2"},
        {"missing", "riga 7: n: valore mancante"},
        {"short", "riga 8: n: valore mancante"},
        {"long", "riga 9: la riga ha 6 campi, l'intestazione 5"},
        {"", "riga 10: non leggibile come CSV: virgolette non chiuse"},
        {"ok2", ""},
        {"huge", "riga 12: calcolo non possibile: "},
    };
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const auto& record = records[i + 1];
        SCOPED_TRACE(expected[i].id);
        ASSERT_EQ(record.size(), 16u);
        EXPECT_EQ(record[0], expected[i].id);
        EXPECT_EQ(record[15].substr(0, std::string(expected[i].error).size()), expected[i].error);
        EXPECT_EQ(record[15].empty(), std::string(expected[i].error).empty());
        EXPECT_EQ(record[5].empty(), !record[15].empty()) << "results only where there is no error";
    }
    EXPECT_EQ(records[2][4], "abc");  // the refused value stays as it was
}

TEST(BatchRun, InputsThatCannotBeScoredAtAll) {
    struct Case { std::string input; const char* message; };
    const Case cases[] = {
        {"", "manca la riga di intestazione"},
        {"id,mean,sd\n1,2,3\n", "mancano le colonne: n, score"},
        {std::string("mean,sd,n,score\n50,10,\0,65\n", 27), "il file non è un file di testo"},
    };
    for (const Case& c : cases) {
        try {
            Score(c.input);
            ADD_FAILURE() << "no error for " << c.input;
        } catch (const BatchInputError& e) {
            EXPECT_EQ(std::string(e.what()).substr(0, std::string(c.message).size()), c.message);
        }
    }
}

TEST(CsvDialect, SeparatorsFoundFromTheFirstLines) {
    EXPECT_EQ(DetectDelimiter("a,b,c\n1,2,3\n"), ',');
    EXPECT_EQ(DetectDelimiter("a;b;c\n1,5;2;3\n"), ';');  // decimal commas do not split evenly
    EXPECT_EQ(DetectDelimiter("a\tb\n1,5\t2\n"), '\t');
    EXPECT_EQ(DetectDelimiter("\"x,y\";b\n1;2\n"), ';');   // a comma inside quotes is no separator
    const std::array<std::size_t, 4> columns = {0, 1, 2, 3};
    EXPECT_EQ(DetectDecimal({{"50", "10", "20", "65"}, {"50,5", "10", "20", "65"}}, columns, ';'), ',');
    EXPECT_EQ(DetectDecimal({{"50", "10", "20", "65"}, {"50.5", "10", "20", "65"}}, columns, ';'), '.');
    EXPECT_EQ(DetectDecimal({{"50,5", "10", "20", "65"}}, columns, ','), ',');  // quoted in the file
    // Whole numbers only: the delimiter's habit.
    EXPECT_EQ(DetectDecimal({{"50", "10", "20", "65"}}, columns, ';'), ',');
    EXPECT_EQ(DetectDecimal({{"50", "10", "20", "65"}}, columns, ','), '.');
    EXPECT_EQ(DetectDecimal({{"50", "10", "20", "65"}}, columns, '\t'), '.');
}

// The command as a user runs it.
class BatchCommand : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() /
                 ("vardolen-batch-test-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    struct Result {
        int status = -1;
        std::string out, err;
        long peakKilobytes = 0;
    };

    // Runs the command with arguments; standard output and error to files.
    Result Command(const std::vector<std::string>& arguments) {
        const std::string out = (folder / "stdout").string(), err = (folder / "stderr").string();
        const pid_t child = ::fork();
        if (child == 0) {
            if (!std::freopen(out.c_str(), "w", stdout) || !std::freopen(err.c_str(), "w", stderr)) ::_exit(99);
            std::vector<char*> argv{const_cast<char*>(VARDOLEN_BATCH)};
            for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execv(VARDOLEN_BATCH, argv.data());
            ::_exit(98);
        }
        int status = 0;
        rusage usage{};
        ::wait4(child, &status, 0, &usage);
        Result result;
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.out = Read(out);
        result.err = Read(err);
        result.peakKilobytes = usage.ru_maxrss;
        return result;
    }

    static std::string Read(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary | std::ios::ate);
        if (!in) return {};
        std::string bytes(static_cast<std::size_t>(in.tellg()), '\0');
        in.seekg(0);
        in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return bytes;
    }
    std::string Write(const std::string& name, const std::string& text) {
        const auto path = folder / name;
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }

    std::filesystem::path folder;
};

TEST_F(BatchCommand, ExitStatusTellsWhetherEveryRowWasScored) {
    const std::string good = Write("good.csv", "id;media;ds;n;punteggio\n1;50;10;20;65\n");
    const std::string bad = Write("bad.csv", "id,mean,sd,n,score\n1,50,10,20,65\n2,50,-1,20,65\n");
    const Result ok = Command({good});
    EXPECT_EQ(ok.status, 0) << ok.err;
    EXPECT_NE(ok.out.find("1;50;10;20;65;1,463850109;19;"), std::string::npos) << ok.out;
    const Result some = Command({bad, "-o", (folder / "out.csv").string()});
    EXPECT_EQ(some.status, 1);
    EXPECT_NE(some.err.find("1 righe su 2 senza risultato"), std::string::npos) << some.err;
    EXPECT_NE(Read(folder / "out.csv").find("riga 3: sd:"), std::string::npos);
    const Result one = Command({"--mean", "50", "--sd", "10", "--n", "20", "--score", "65", "--report-digits"});
    EXPECT_EQ(one.status, 0);
    EXPECT_EQ(one.out.substr(one.out.find('\n') + 1), "50,10,20,65,1.464,19,0.080,0.160,92.02,80.11,98.37,1.50,0.85,2.14,\n");
    const Result refused = Command({"--mean", "50", "--sd", "0", "--n", "20", "--score", "65"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.out.find(",sd: la deviazione standard deve avere un valore positivo\n"), std::string::npos)
        << refused.out;
}

TEST_F(BatchCommand, WrongArgumentsAndUnreadableInputsWriteNothing) {
    const std::string good = Write("good.csv", "mean,sd,n,score\n50,10,20,65\n");
    const std::string output = (folder / "out.csv").string();
    const std::vector<std::vector<std::string>> cases = {
        {},
        {(folder / "none.csv").string(), "-o", output},
        {Write("binary.csv", std::string("mean,sd,n,score\n\0\1\2", 19)), "-o", output},
        {Write("columns.csv", "mean,sd,score\n50,10,65\n"), "-o", output},
        {good, "--threads", "0", "-o", output},
        {good, "--separator", "pipe", "-o", output},
        {"--mean", "50", "--sd", "10", "-o", output},
        {good, "--unknown"},
    };
    for (const auto& arguments : cases) {
        std::string line;
        for (const auto& a : arguments) line += a + " ";
        SCOPED_TRACE(line);
        const Result result = Command(arguments);
        EXPECT_EQ(result.status, 2);
        EXPECT_NE(result.err.find("vardolen-batch: "), std::string::npos) << result.err;
        EXPECT_FALSE(std::filesystem::exists(output));
        EXPECT_EQ(result.out, "");
    }
    // Nothing left behind either: no temporary file beside the output.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 5);  // 3 inputs, stdout, stderr
}

TEST_F(BatchCommand, AnExistingOutputIsReplacedOnlyWithForceAndKeptWhenTheRunFails) {
    const std::string good = Write("good.csv", "mean,sd,n,score\n50,10,20,65\n");
    const std::string noHeader = Write("bad.csv", "mean,sd\n");
    const std::string output = Write("out.csv", "precious\n");
    EXPECT_EQ(Command({good, "-o", output}).status, 2);
    EXPECT_EQ(Read(output), "precious\n");
    EXPECT_EQ(Command({noHeader, "-o", output, "--force"}).status, 2);
    EXPECT_EQ(Read(output), "precious\n");
    EXPECT_EQ(Command({good, "-o", output, "--force"}).status, 0);
    EXPECT_NE(Read(output).find("1.463850109"), std::string::npos);
    EXPECT_EQ(Read(good), "mean,sd,n,score\n50,10,20,65\n");  // the input never changes
}

TEST_F(BatchCommand, ALongFileIsStreamedAndTheSameWhateverTheThreads) {
    // 60 MB of rows with a long identifier, most of them refused quickly (a
    // size of 2), one in fifty scored: the peak memory must stay far below
    // the file's size.
    {
        const std::string id(1000, 'x');
        std::string text = "id,mean,sd,n,score\n";
        for (int i = 0; i < 60000; ++i) {
            text += id + std::to_string(i) + ",50," + std::to_string(10 + i % 7) + "," +
                    std::to_string(i % 50 == 0 ? 5 + i % 200 : 2) + "," + std::to_string(40 + i % 50) + "\n";
        }
        Write("long.csv", text);
    }  // the text is freed: the command's peak counts this process's memory at the fork
    const std::string input = (folder / "long.csv").string();
    const Result one = Command({input, "--threads", "1", "-o", (folder / "one.csv").string()});
    const Result two = Command({input, "--threads", "2", "-o", (folder / "two.csv").string()});
    EXPECT_EQ(one.status, 1);
    EXPECT_EQ(two.status, 1);
#if !defined(__SANITIZE_ADDRESS__)
    // (AddressSanitizer's quarantine keeps freed memory on purpose: there the
    // peak says nothing about the program.)
    EXPECT_LT(two.peakKilobytes, 40 * 1024) << "peak resident size in kB, for a 60 MB file";
#endif
    const std::string a = Read(folder / "one.csv"), b = Read(folder / "two.csv");
    EXPECT_GT(a.size(), 60'000'000u);
    EXPECT_EQ(a.size(), b.size());
    EXPECT_TRUE(a == b) << "the output depends on the number of threads";
}

// Rows trickle in through a pipe for about a second and a half, three
// blocks of refused rows (cheap to score) 0.6 s apart, whatever the speed of
// the machine; standard error is a terminal, or a file.
std::string ProgressSeen(bool terminal, const std::filesystem::path& folder) {
    int master = -1, slave = -1;
    if (terminal && ::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return "no pseudo-terminal";
    int input[2];
    if (::pipe(input) != 0) return "no pipe";
    const std::string err = (folder / "progress.err").string(), out = (folder / "progress.out").string();
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(input[0], 0);
        ::close(input[1]);
        if (!std::freopen(out.c_str(), "w", stdout)) ::_exit(99);
        if (terminal) {
            ::dup2(slave, 2);
        } else if (!std::freopen(err.c_str(), "w", stderr)) {
            ::_exit(99);
        }
        ::execl(VARDOLEN_BATCH, VARDOLEN_BATCH, "-", "--threads", "1", static_cast<char*>(nullptr));
        ::_exit(98);
    }
    ::close(input[0]);
    if (terminal) ::close(slave);
    std::string rows = "mean,sd,n,score\n";
    for (int burst = 0; burst < 3; ++burst) {
        for (int i = 0; i < 2048; ++i) rows += "50,10,2,65\n";
        if (::write(input[1], rows.data(), rows.size()) != static_cast<ssize_t>(rows.size())) break;
        rows.clear();
        ::usleep(600'000);
    }
    ::close(input[1]);
    std::string seen;
    if (terminal) {
        char buffer[4096];
        for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0;) seen.append(buffer, static_cast<std::size_t>(n));
        ::close(master);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!terminal) {
        std::ifstream in(err);
        seen.assign(std::istreambuf_iterator<char>(in), {});
    }
    return seen;
}

TEST_F(BatchCommand, ProgressShowsOnATerminalOnly) {
    const std::string terminal = ProgressSeen(true, folder);
    EXPECT_NE(terminal.find(" righe, "), std::string::npos) << terminal;
    EXPECT_NE(terminal.find("righe/s"), std::string::npos) << terminal;
    const std::string file = ProgressSeen(false, folder);
    EXPECT_EQ(file.find("righe/s"), std::string::npos) << file;
    EXPECT_NE(file.find("6144 righe su 6144 senza risultato"), std::string::npos) << file;
}

TEST_F(BatchCommand, OnStandardOutputAFailureSaysWhereItStopped) {
    // More than what is read ahead to find the dialect, then a NUL byte.
    std::string text = "mean,sd,n,score\n";
    while (text.size() < 200'000) text += "50,10,2,65\n";  // refused: quick to score
    text += std::string("50,10,\0,65\n", 11);
    const Result result = Command({Write("late.csv", text)});
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find("interrotto alla riga"), std::string::npos) << result.err;
    EXPECT_EQ(result.out.rfind("mean,sd,n,score,t,", 0), 0u);  // what was scored before it stays
}

}  // namespace
