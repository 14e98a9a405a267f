// The batch scoring of case series: the run on in-memory files, and the
// command as a process (exit status, files, memory).

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <pty.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <charconv>
#include <csignal>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/ConfidenceLimits.h"
#include "analysis/SingleCaseStatistic.h"
#include "batch/BatchRun.h"
#include "batch/CaseScoring.h"
#include "batch/CsvRecords.h"
#include "text/TextFormat.h"
#include "tests/BatchFixture.h"
#include "tests/ReferenceTables.h"
#include "text/WholeFile.h"

namespace {

// Writes a value the way the raw output is expected to show it: at most ten significant digits,
// trailing zeros dropped, an exponent for very small values. So 1.46385010942 becomes
// "1.463850109", or "1,463850109" when decimal is a comma.
std::string significant(double value, char decimal) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.10g", value);
    std::string text = buffer;
    for (char& c : text) {
        // %g writes at most one point and no thousands separators, so this swap can touch nothing
        // but the decimal mark.
        if (c == '.') c = decimal;
    }
    return text;
}

// What the analysis gives for a case, formatted as the batch formats it.
std::vector<std::string> expectedOutput(double mean, double sd, std::int32_t n, double score, char decimal,
                                        bool report) {
    // The expected values come from the same analysis functions given plain doubles, so a
    // difference points at the batch's parsing, column order or formatting rather than at the
    // statistics.
    const SingleCaseResult r = singleCaseTest(mean, sd, n, score);
    const AbnormalityLimits l = confidenceLimits(mean, sd, n, score);
    const double root = std::sqrt(static_cast<double>(n));
    const auto number = [&](double v, int decimals) {
        // Raw output ignores decimals, because ten significant digits apply to each column alike;
        // the count passed by the caller matters just for the report's digits.
        if (!report) return significant(v, decimal);
        std::string text = formatFixed(v, decimals);
        for (char& c : text) {
            if (c == '.') c = decimal;
        }
        return text;
    };
    // Raw limits come from the non-centralities through the normal tail; the
    // report's own limits come through its rounded Simpson rule.
    const auto percent = [&](double delta) { return 50 * std::erfc(-delta / root / std::sqrt(2.0)); };
    // The order must match the output columns after the input's own: t at 0, df at 1, the error
    // cell at 10. For mean 50, SD 10, score 65 the entry at 7 is 15 / 10 = 1.5, and its limits at
    // 8 and 9 are the non-centralities divided by the root of n. The last entry is empty because a
    // scored case has no error.
    return {number(r.tValue, 3),
            std::to_string(n - 1),
            number(r.oneTailedP, 3),
            number(r.twoTailedP, 3),
            number(r.percentBelow, 2),
            number(report ? l.lower : percent(l.lowerNoncentrality), 2),
            number(report ? l.upper : percent(l.upperNoncentrality), 2),
            number((score - mean) / sd, 2),
            number(l.lowerNoncentrality / root, 2),
            number(l.upperNoncentrality / root, 2),
            ""};
}

// Drops the first from fields, which in these tests are the input's own columns, and keeps the
// results and the error cell. from must not exceed the record's size, so callers check the number
// of records and pass the width of the header they wrote.
std::vector<std::string> tail(const std::vector<std::string>& record, std::size_t from) {
    return {record.begin() + static_cast<std::ptrdiff_t>(from), record.end()};
}

// Why the input cannot be scored at all; a failure when it was scored.
std::string refusal(const std::string& input) {
    try {
        // Only BatchInputError counts as a refusal; another exception passes through and fails the
        // calling test under its own message.
        score(input);
    } catch (const BatchInputError& e) {
        return e.what();
    }
    // Reached when scoring went through. The failure is recorded without stopping, and the empty
    // text returned then also fails the caller's comparison with a message.
    ADD_FAILURE() << "scored: " << input;
    return {};
}

// A number of the output, read back with its decimal separator.
double number(std::string text, char decimal) {
    for (char& c : text) {
        if (c == decimal) c = '.';
    }
    // Starting from NaN means that a text which cannot be parsed also fails a later EXPECT_NEAR,
    // since comparisons with NaN are false.
    double value = std::nan("");
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text has to be consumed: "1.5x" would parse as 1.5 and is still reported, because
    // end stops before the last character.
    if (error != std::errc() || end != text.data() + text.size()) ADD_FAILURE() << "not a number: " << text;
    return value;
}

// The ten result columns of a row agree with those of the same case given
// as plain numbers to the analysis: to the digit with the report's rounding;
// raw, within the analysis's own accuracy (its non-centralities are exact to
// about 1e-9, and the batch polishes them further).
void expectScoredAs(const std::vector<std::string>& results, double mean, double sd, std::int32_t n, double score,
                    char decimal, bool report = false) {
    const auto expected = expectedOutput(mean, sd, n, score, decimal, report);
    // This leaves the helper alone, not the calling test, but it must come before the indexing
    // below, which reads up to results[10].
    ASSERT_EQ(results.size(), expected.size());
    if (report) {
        // With the report's rounding both sides are short fixed-decimal texts, so they are
        // compared character by character, trailing zeros included.
        EXPECT_EQ(results, expected);
        return;
    }
    // The degrees of freedom are an integer and are compared as text; that is why index 1 is
    // missing from the loop below.
    EXPECT_EQ(results[1], expected[1]);
    EXPECT_EQ(results[10], "");
    for (std::size_t k : {0u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u}) {
        const double value = number(results[k], decimal), want = number(expected[k], decimal);
        // The tolerance is relative, about 1.5e-8 for t = 1.463850109, which leaves room for the
        // rounding to ten digits (at most 5e-10 relative). The added 1e-15 keeps the bound above
        // zero when the expected value is exactly 0.
        EXPECT_NEAR(value, want, 1e-8 * std::fabs(want) + 1e-15) << resultColumns[k].name;
    }
}

TEST(BatchRun, EachDialectScoredAsTheAnalysisScoresIt) {
    struct Case {
        const char* name;
        std::string input;
        char delimiter, decimal;
    };
    // The same two cases in three dialects. B has fractions in its mean and SD, so that a wrong
    // decimal mark changes the result; A has whole numbers throughout.
    const Case cases[] = {
        {"comma and point", "id,mean,sd,n,score\nA,50,10,20,65\nB,100.5,15.25,8,70\n", ',', '.'},
        {"semicolon and comma, Italian names, CR LF, BOM",
         "\xEF\xBB\xBFid;Media;DS;N;Punteggio\r\nA;50;10;20;65\r\nB;100,5;15,25;8;70\r\n", ';', ','},
        {"tab", "id\tmean\tsd\tn\tscore\nA\t50\t10\t20\t65\nB\t100.5\t15.25\t8\t70\n", '\t', '.'},
    };
    // The dialect must be found and the rows scored alike with raw and with report digits, so each
    // input runs twice.
    for (bool report : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (report ? ", report digits" : ""));
            BatchOptions options;
            options.reportDigits = report;
            const SeriesRun run = score(c.input, options);
            EXPECT_EQ(run.summary.delimiter, c.delimiter);
            EXPECT_EQ(run.summary.decimal, c.decimal);
            EXPECT_EQ(run.summary.rows, 2);
            EXPECT_EQ(run.summary.failed, 0);
            const auto records = recordsOf(run.output, c.delimiter);
            ASSERT_EQ(records.size(), 3u);
            // The inputs have five columns, so the results start at index 5. The names are spelled
            // out here instead of being taken from resultColumns, so that renaming a column by
            // accident fails the test.
            EXPECT_EQ(tail(records[0], 5),
                      std::vector<std::string>({"t", "df", "p_one_tailed", "p_two_tailed", "percent_below",
                                                "percent_below_lower", "percent_below_upper", "z_cc", "z_cc_lower",
                                                "z_cc_upper", "error"}));
            EXPECT_EQ(cell(records, 1, "id"), "A");
            expectScoredAs(tail(records[1], 5), 50, 10, 20, 65, c.decimal, report);
            expectScoredAs(tail(records[2], 5), 100.5, 15.25, 8, 70, c.decimal, report);
            // The input's byte-order mark and line ends are kept.
            EXPECT_EQ(run.output.rfind("\xEF\xBB\xBF", 0) == 0, c.input.rfind("\xEF\xBB\xBF", 0) == 0);
            EXPECT_EQ(run.output.find("\r\n") != std::string::npos, c.input.find("\r\n") != std::string::npos);
        }
    }
}

TEST(BatchRun, ReportDigitsPrintLikeTheReport) {
    BatchOptions options;
    options.reportDigits = true;
    const auto records = recordsOf(score("mean,sd,n,score\n50,10,10,65\n", options).output, ',');
    ASSERT_EQ(records.size(), 2u);
    // The report of this case reads t = 1.430, 0.093, 0.186, 90.68%, 71.24% and 99.19%.
    EXPECT_EQ(tail(records[1], 4), expectedOutput(50, 10, 10, 65, '.', true));
    // The digits are also written out, because expectedOutput uses the same analysis and
    // formatting functions as a source and would follow a change in them. By hand: t = 1.5 /
    // sqrt(11 / 10) = 1.430, and z_cc = 15 / 10 = 1.50.
    EXPECT_EQ(tail(records[1], 4), std::vector<std::string>({"1.430", "9", "0.093", "0.186", "90.68", "71.24", "99.19",
                                                             "1.50", "0.56", "2.40", ""}));
}

TEST(BatchRun, SharesOfASeriesMergeIntoTheWholeRun) {
    // Rows with quoted line breaks, bad values, a blank row, an unclosed
    // quote at the end: each worker's lines, taken in turn, are the run's.
    std::string input = "id,mean,sd,n,score\n";
    for (int k = 0; k < 40; ++k) {
        // k = 3, 10, 17, 24, 31 and 38 give a two-line quoted id with the score "x"; k = 5, 16 and
        // 27 give a blank row. 38 meets both conditions and takes the first. The other rows have
        // numbers in every column.
        input += k % 7 == 3 ? "\"row\n" + std::to_string(k) + "\",50,10,20,x\n"
                 : k % 11 == 5
                     ? ",,,,\n"
                     : "r" + std::to_string(k) + ",50," + std::to_string(5 + k) + ",20," + std::to_string(k) + "\n";
    }
    // This makes 41 data rows. The open quote comes last, so the shares must also agree on where a
    // row with a quote that never closes ends.
    input += "\"unclosed,50,10,20,65\n";
    const SeriesRun whole = score(input);
    for (unsigned shares : {1u, 2u, 3u}) {
        SCOPED_TRACE(shares);
        // The pieces are kept apart by share, and not joined as score() would join them, because
        // the merge below needs to take them one at a time.
        std::vector<std::vector<std::string>> pieces(shares);
        std::int64_t failed = 0, blank = 0;
        for (unsigned share = 0; share < shares; ++share) {
            BatchOptions options;
            options.shares = shares;
            options.share = share;
            std::istringstream in(input);
            const BatchSummary summary = scoreSeries(
                in,
                [&](const std::string& piece) {
                    pieces[share].push_back(piece);
                    return true;
                },
                options);
            // Every share reports the rows of the whole series, not just its own part, whereas
            // failed and blank count its own rows and have to be added up.
            EXPECT_EQ(summary.rows, whole.summary.rows);
            failed += summary.failed;
            blank += summary.blank;
        }
        EXPECT_EQ(failed, whole.summary.failed);
        EXPECT_EQ(blank, whole.summary.blank);
        // With several shares, piece 0 is not a data row. The header is taken once, from share 0,
        // and reading starts at piece 1 in every share.
        std::string merged = shares > 1 ? pieces[0][0] : "";
        std::vector<std::size_t> next(shares, shares > 1 ? 1 : 0);
        if (shares == 1) {
            // A single share has nothing to interleave, so its pieces are joined in the order they
            // came, with no assumption about how they are cut.
            for (const std::string& piece : pieces[0]) merged += piece;
        } else {
            for (std::int64_t row = 0; row < whole.summary.rows; ++row) {
                // Row r belongs to share r % shares, one piece per row, blank rows included. With
                // two shares the order is share 0 piece 1, share 1 piece 1, share 0 piece 2, and
                // so on. at() throws if a share delivered too few pieces, instead of reading past
                // its end.
                const auto owner = static_cast<std::size_t>(row) % shares;
                merged += pieces[owner].at(next[owner]++);
            }
        }
        EXPECT_EQ(merged, whole.output);
    }
}

TEST(BatchRun, OtherColumnsPassThroughUnchangedAndInPlace) {
    // The four needed columns stand in an unusual order between three others, and the fields hold
    // a delimiter, doubled quotes, outer spaces and a line break: whatever the run rewrites or
    // trims shows up below.
    const std::string input =
        "note,score,\"a, b\",n,sd,mean,extra\n"
        "\"quoted, with comma\",65,\"say \"\"hi\"\"\",20,10,50,  spaced  \n"
        "\"two\nlines\",65,,20,10,50,x\n";
    const SeriesRun run = score(input);
    const auto records = recordsOf(run.output, ',');
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0][2], "a, b");
    // The seven input fields are compared after reading the output back as CSV, so this checks
    // their content, not whether the writer quoted the same fields as the input did.
    EXPECT_EQ(std::vector<std::string>(records[1].begin(), records[1].begin() + 7),
              std::vector<std::string>({"quoted, with comma", "65", "say \"hi\"", "20", "10", "50", "  spaced  "}));
    EXPECT_EQ(cell(records, 2, "note"), "two\nlines");
    // An empty error cell is what tells that the columns were matched by name despite their order;
    // the results themselves are covered by other tests.
    EXPECT_EQ(cell(records, 1, "error"), "");  // scored
    EXPECT_EQ(cell(records, 2, "error"), "");
}

TEST(BatchRun, BadRowsKeepTheirColumnsAndSayWhyWhileTheRunGoesOn) {
    // One fault per row, with good rows at the start and further down to show that the run
    // continues. In the last row "5O" ends in the letter O, not a zero.
    const std::string input =
        "id,mean,sd,n,score\n"
        "ok1,50,10,20,65\n"
        "text,50,10,20,6 5\n"
        "sd0,50,0,20,65\n"
        "n2,50,10,2,65\n"
        "nhalf,50,10,10.5,65\n"
        "missing,50,10,,65\n"
        "short,50,10\n"
        "long,50,10,20,65,9\n"
        "ok2,50,10,20,65\n"
        "huge,-99999,0.001,999999,999999\n"
        "both,5O,-1,20,65\n";
    const SeriesRun run = score(input);
    EXPECT_EQ(run.summary.rows, 11);
    // All rows but ok1 and ok2. A row with two faults, such as "both", counts once.
    EXPECT_EQ(run.summary.failed, 9);
    const auto records = recordsOf(run.output, ',');
    ASSERT_EQ(records.size(), 12u);
    struct Expect {
        const char* id;
        const char* error;
    };
    // The messages number the rows with the header as 1, so entry i of this table is "riga" i + 2:
    // "text", at index 1, is riga 3.
    const Expect expected[] = {
        {"ok1", ""},
        {"text", "riga 3: score: non è un numero: \"6 5\""},
        {"sd0", "riga 4: sd: la deviazione standard deve avere un valore positivo"},
        {"n2", "riga 5: n: la numerosità del campione deve essere un numero intero maggiore di 2"},
        {"nhalf", "riga 6: n: la numerosità del campione deve essere un numero intero maggiore di 2"},
        {"missing", "riga 7: n: valore mancante"},
        {"short", "riga 8: n: valore mancante"},
        // Wider than the header: its values may not be in their columns.
        {"long", "riga 9: la riga ha 6 campi e l'intestazione 5: forse numeri con la virgola decimale"},
        {"ok2", ""},
        {"huge", "riga 11: il punteggio è troppo lontano dalla media per una DS così piccola"},
        // Every problem of a row is named.
        {"both", "riga 12: mean: non è un numero: \"5O\"; sd: la deviazione standard deve avere un valore positivo"},
    };
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const auto& record = records[i + 1];
        SCOPED_TRACE(expected[i].id);
        // Five input columns and eleven added ones make 16 fields, also for the row with too few
        // fields, whose missing ones are filled in. The row called "long" keeps its sixth field as
        // a seventeenth.
        ASSERT_EQ(record.size(), std::string(expected[i].id) == "long" ? 17u : 16u);
        EXPECT_EQ(record[0], expected[i].id);
        // Just the start of the message is compared, so that wording may follow it.
        EXPECT_EQ(record[15].substr(0, std::string(expected[i].error).size()), expected[i].error);
        // Needed beside the comparison above: an empty expected text is a prefix of everything, so
        // without this line an unexpected error on ok1 or ok2 would pass.
        EXPECT_EQ(record[15].empty(), std::string(expected[i].error).empty());
        // The column t stands for all the results: it must be filled exactly when the error cell,
        // at index 15, is empty.
        EXPECT_EQ(record[5].empty(), !record[15].empty()) << "results only where there is no error";
    }
    EXPECT_EQ(cell(records, 2, "score"), "6 5");                       // the refused value stays as it was
    EXPECT_EQ(records.at(8).at(columnOf(records, "error") + 1), "9");  // the extra field follows the error column
}

TEST(BatchRun, InputsThatCannotBeScoredAtAll) {
    struct Case {
        std::string input;
        const char* message;
    };
    // The last text needs its length, 16 bytes of header and 11 of row, because a plain literal
    // would end at the NUL and look like a short but valid text.
    const Case cases[] = {
        {"", "manca la riga di intestazione"},
        {"id,mean,sd\n1,2,3\n",
         "mancano le colonne della numerosità, del punteggio: l'intestazione letta (riga 1) "
         "è \"id,mean,sd\""},
        {std::string("mean,sd,n,score\n50,10,\0,65\n", 27), "il file non è un file di testo"},
    };
    // rfind with position 0 tests for a prefix without searching further. The second call runs
    // only when the check fails, to show the message received.
    for (const Case& c : cases) EXPECT_EQ(refusal(c.input).rfind(c.message, 0), 0u) << refusal(c.input);
}

TEST(CsvDialect, SeparatorsFoundFromTheFirstLines) {
    // Each sample has to split into the same number of fields on its lines. In the second one the
    // commas occur 0 and 1 times, the semicolons 2 and 2.
    EXPECT_EQ(detectDelimiter("a,b,c\n1,2,3\n", true), ',');
    EXPECT_EQ(detectDelimiter("a;b;c\n1,5;2;3\n", true), ';');  // decimal commas do not split evenly
    EXPECT_EQ(detectDelimiter("a\tb\n1,5\t2\n", true), '\t');
    EXPECT_EQ(detectDelimiter("\"x,y\";b\n1;2\n", true), ';');  // a comma inside quotes is no separator
}


TEST_F(BatchCommand, ExitStatusTellsWhetherEveryRowWasScored) {
    // No value here has a fraction, yet the results are expected with decimal commas: the
    // semicolon layout has to settle the mark by itself.
    const std::string good = write("good.csv", "id;media;ds;n;punteggio\n1;50;10;20;65\n");
    const std::string bad = write("bad.csv", "id,mean,sd,n,score\n1,50,10,20,65\n2,50,-1,20,65\n");
    const Result ok = command({good});
    EXPECT_EQ(ok.status, 0) << ok.err;
    // The t value in full: 1.5 / sqrt(21 / 20) = 1.463850109, then 19 degrees of freedom.
    EXPECT_NE(ok.out.find("1;50;10;20;65;1,463850109;19;"), std::string::npos) << ok.out;
    const Result some = command({bad, "-o", (folder / "out.csv").string()});
    // Status 1 means that the run finished with at least one row left unscored; 2, in the tests
    // below, means that it could not be carried out.
    EXPECT_EQ(some.status, 1);
    EXPECT_NE(some.err.find("2 righe: 1 con risultato, 1 senza; scritte in " + (folder / "out.csv").string() +
                            "; il motivo di ogni riga senza risultato è nella colonna error\n"),
              std::string::npos)
        << some.err;
    EXPECT_NE(read(folder / "out.csv").find("riga 3: sd:"), std::string::npos);
    // One case given by options instead of a file goes through the same output: a header line and
    // one row.
    const Result one = command({"--mean", "50", "--sd", "10", "--n", "20", "--score", "65", "--report-digits"});
    EXPECT_EQ(one.status, 0);
    // The text after the first line end is the data row. It ends in a comma because the error
    // cell, the last one, is empty.
    EXPECT_EQ(one.out.substr(one.out.find('\n') + 1),
              "50,10,20,65,1.464,19,0.080,0.160,92.02,80.11,98.37,1.50,0.85,2.14,\n");
    const Result refused = command({"--mean", "50", "--sd", "0", "--n", "20", "--score", "65"});
    EXPECT_EQ(refused.status, 1);
    // The comma in front shows that the message starts its cell: a case from the command line has
    // no row number, so "riga" must not appear before the column.
    EXPECT_NE(refused.out.find(",sd: la deviazione standard deve avere un valore positivo\n"), std::string::npos)
        << refused.out;
}

TEST_F(BatchCommand, WrongArgumentsAndUnreadableInputsWriteNothing) {
    const std::string good = write("good.csv", "mean,sd,n,score\n50,10,20,65\n");
    const std::string output = (folder / "out.csv").string();
    // In turn: no arguments, a missing file, a file with NUL and control bytes, a header without
    // n, then bad or incomplete options. Each must be refused before an output file is made.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {(folder / "none.csv").string(), "-o", output},
        {write("binary.csv", std::string("mean,sd,n,score\n\0\1\2", 19)), "-o", output},
        {write("columns.csv", "mean,sd,score\n50,10,65\n"), "-o", output},
        {good, "--threads", "0", "-o", output},
        {good, "--separator", "pipe", "-o", output},
        {"--mean", "50", "--sd", "10", "-o", output},
        {good, "--unknown"},
    };
    for (const auto& arguments : cases) {
        // The arguments are joined only to label a failure in the trace.
        std::string line;
        for (const auto& a : arguments) line += a + " ";
        SCOPED_TRACE(line);
        const Result result = command(arguments);
        EXPECT_EQ(result.status, 2);
        EXPECT_NE(result.err.find("vardolen-batch: "), std::string::npos) << result.err;
        // The same output path serves all the cases, so a file made by one of them would be
        // noticed at once.
        EXPECT_FALSE(std::filesystem::exists(output));
        // Messages belong on standard error, so that a caller who redirects standard output gets
        // results or nothing.
        EXPECT_EQ(result.out, "");
    }
    // Nothing left behind either: no temporary file beside the output.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 5);  // 3 inputs, stdout, stderr
}

TEST_F(BatchCommand, AnExistingOutputIsReplacedOnlyWithForceAndKeptWhenTheRunFails) {
    const std::string good = write("good.csv", "mean,sd,n,score\n50,10,20,65\n");
    // This header lacks two needed columns, which makes the run fail even though --force allows
    // the replacement.
    const std::string noHeader = write("bad.csv", "mean,sd\n");
    const std::string output = write("out.csv", "precious\n");
    EXPECT_EQ(command({good, "-o", output}).status, 2);
    EXPECT_EQ(read(output), "precious\n");
    // --force must not empty the old file when the run begins: its content has to survive until
    // the new results are complete.
    EXPECT_EQ(command({noHeader, "-o", output, "--force"}).status, 2);
    EXPECT_EQ(read(output), "precious\n");
    EXPECT_EQ(command({good, "-o", output, "--force"}).status, 0);
    EXPECT_NE(read(output).find("1.463850109"), std::string::npos);
    EXPECT_EQ(read(good), "mean,sd,n,score\n50,10,20,65\n");  // the input never changes
}

TEST_F(BatchCommand, ALongFileIsStreamedAndTheSameWhateverTheThreads) {
    // 60 MB of rows with a long identifier, most of them refused quickly (a
    // size of 2), one in fifty scored: the peak memory must stay far below
    // the file's size.
    {
        // The ids alone come to 60,000 x 1,000 bytes = 60 million. That is the figure the output
        // size is checked against below, and it dominates the memory a run would need if it held
        // the whole file.
        const std::string id(1000, 'x');
        std::string text = "id,mean,sd,n,score\n";
        for (int i = 0; i < 60000; ++i) {
            // For i divisible by 50 the sample size is 5, 55, 105 or 155, which gives 1,200 rows
            // to score; the other 58,800 have size 2 and are refused, hence the exit status 1.
            text += id + std::to_string(i) + ",50," + std::to_string(10 + i % 7) + "," +
                    std::to_string(i % 50 == 0 ? 5 + i % 200 : 2) + "," + std::to_string(40 + i % 50) + "\n";
        }
        write("long.csv", text);
    }  // the text is freed: the command's peak counts this process's memory at the fork
    const std::string input = (folder / "long.csv").string();
    // The runs differ only in the number of threads, and each writes its own file, so that the two
    // can be compared afterwards.
    const Result one = command({input, "--threads", "1", "-o", (folder / "one.csv").string()});
    const Result two = command({input, "--threads", "2", "-o", (folder / "two.csv").string()});
    EXPECT_EQ(one.status, 1);
    EXPECT_EQ(two.status, 1);
#if !defined(__SANITIZE_ADDRESS__)
    // (AddressSanitizer's quarantine keeps freed memory on purpose: there the
    // peak says nothing about the program.)
    EXPECT_LT(two.peakKilobytes, 40 * 1024) << "peak resident size in kB, for a 60 MB file";
#endif
    const std::string a = read(folder / "one.csv"), b = read(folder / "two.csv");
    EXPECT_GT(a.size(), 60'000'000u);
    EXPECT_EQ(a.size(), b.size());
    // Compared as a plain condition, after the sizes: EXPECT_EQ would print both texts, over 60 MB
    // each, on a difference.
    EXPECT_TRUE(a == b) << "the output depends on the number of threads";
}

// Rows trickle in through a pipe for about a second and a half, three
// blocks of refused rows (cheap to score) 0.6 s apart, whatever the speed of
// the machine; standard error is a terminal, or a file.
std::string progressSeen(bool terminal, const std::filesystem::path& folder) {
    int master = -1, slave = -1;
    // The text returned when the set-up fails lacks what the test looks for, so the test fails and
    // prints it as the reason.
    if (terminal && ::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return "no pseudo-terminal";
    int input[2];
    if (::pipe(input) != 0) return "no pipe";
    const std::string err = (folder / "progress.err").string(), out = (folder / "progress.out").string();
    const pid_t child = ::fork();
    // The child has to close its copy of the pipe's write end. While it held one, its own standard
    // input would never reach the end, even after the parent had closed its side.
    if (child == 0) {
        ::dup2(input[0], 0);
        ::close(input[1]);
        // Results go to a file, so that what is read back below is standard error alone. 99 and 98
        // mark a failed redirection and a failed exec.
        if (!std::freopen(out.c_str(), "w", stdout)) ::_exit(99);
        if (terminal) {
            ::dup2(slave, 2);
        } else if (!std::freopen(err.c_str(), "w", stderr)) {
            ::_exit(99);
        }
        // The decimal mark given: standard input is scored as it comes.
        ::execl(VARDOLEN_BATCH, VARDOLEN_BATCH, "-", "--threads", "1", "--decimal", "punto",
                static_cast<char*>(nullptr));
        ::_exit(98);
    }
    ::close(input[0]);
    // The parent gives up its copy of the terminal's slave side, so that the child's is the last
    // one and the read loop below can end when the child exits.
    if (terminal) ::close(slave);
    std::string rows = "mean,sd,n,score\n";
    for (int burst = 0; burst < 3; ++burst) {
        // A block is 2048 x 11 = 22,528 bytes, which fits a Linux pipe's usual 64 KiB, so the
        // write does not depend on how fast the command reads. A sample size of 2 makes every row
        // refused.
        for (int i = 0; i < 2048; ++i) rows += "50,10,2,65\n";
        if (::write(input[1], rows.data(), rows.size()) != static_cast<ssize_t>(rows.size())) break;
        // The header goes out with the first block only; the later ones carry rows alone.
        rows.clear();
        ::usleep(600'000);
    }
    ::close(input[1]);
    std::string seen;
    if (terminal) {
        char buffer[4096];
        // On Linux, reading the master fails with EIO once the slave side is closed everywhere, so
        // both 0 and -1 end the loop. It runs before the wait: a child blocked on a full terminal
        // could not exit.
        for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0;)
            seen.append(buffer, static_cast<std::size_t>(n));
        ::close(master);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // The file is read after the wait, when the child has exited and its messages are complete.
    if (!terminal) {
        std::ifstream in(err);
        seen.assign(std::istreambuf_iterator<char>(in), {});
    }
    return seen;
}

TEST_F(BatchCommand, ProgressShowsOnATerminalOnly) {
    const std::string terminal = progressSeen(true, folder);
    EXPECT_NE(terminal.find(" righe, "), std::string::npos) << terminal;  // the bar, not the summary
    // The speed appears in the progress display and not in the final summary, which makes it the
    // mark to look for here and to exclude below.
    EXPECT_NE(terminal.find("righe/s"), std::string::npos) << terminal;
    const std::string file = progressSeen(false, folder);
    EXPECT_EQ(file.find("righe/s"), std::string::npos) << file;
    // Three blocks of 2048 rows give 6144, all without a result. Without a terminal the summary is
    // still written, just not the progress.
    EXPECT_NE(file.find("6144 righe: 0 con risultato, 6144 senza; scritte sullo standard output; il motivo"),
              std::string::npos)
        << file;
}

TEST_F(BatchCommand, OnStandardOutputAFailureSaysWhereItStopped) {
    // More than what is read ahead to find the dialect, then a NUL byte.
    std::string text = "mean,sd,n,score\n";
    while (text.size() < 200'000) text += "50,10,2,65\n";  // refused: quick to score
    // The length 11 keeps the NUL inside the string. Before it stand 18,181 rows, 200,007 bytes
    // with the header.
    text += std::string("50,10,\0,65\n", 11);
    const std::string input = write("late.csv", text);
    // The decimal mark given, the file is scored as it is read: what was
    // scored before the fault stays.
    const Result streamed = command({input, "--decimal", "punto"});
    EXPECT_EQ(streamed.status, 2);
    EXPECT_NE(streamed.err.find("interrotto alla riga"), std::string::npos) << streamed.err;
    // The header with its result columns is already out when the fault is met, so status 2 does
    // not mean an empty standard output in this mode.
    EXPECT_EQ(streamed.out.rfind("mean,sd,n,score,t,", 0), 0u);
    // Found from the file, the mark is read first, and nothing is written.
    const Result whole = command({input});
    EXPECT_EQ(whole.status, 2);
    EXPECT_NE(whole.err.find("interrotto alla riga"), std::string::npos) << whole.err;
    EXPECT_EQ(whole.out, "");
}

TEST_F(BatchCommand, AnOutputThatCannotBeWrittenIsNamedWithItsReason) {
    const std::string input = write("good.csv", "mean,sd,n,score\n50,10,20,65\n");
    // command() takes a plain function pointer, so the lambda may not capture. It runs after the
    // redirection to files and so replaces standard output once more; on Linux every write to
    // /dev/full fails for lack of space.
    const Result full = command({input}, [] {
        const int device = ::open("/dev/full", O_WRONLY);
        ::dup2(device, STDOUT_FILENO);
    });
    EXPECT_EQ(full.status, 2);
    EXPECT_NE(full.err.find("standard output: "), std::string::npos) << full.err;
    EXPECT_NE(full.err.find("impossibile scrivere i risultati"), std::string::npos) << full.err;
    // A results file kept as a link is written where the link points, and
    // stays a link.
    const std::filesystem::path target = folder / "condiviso.csv";
    write("condiviso.csv", "vecchio\n");
    const std::filesystem::path link = folder / "esito.csv";
    std::filesystem::create_symlink(target, link);
    // The link's target exists already, so --force is needed here as it is for an ordinary file.
    const Result forced = command({input, "-o", link.string(), "--force"});
    EXPECT_EQ(forced.status, 0) << forced.err;
    // Renaming a finished file onto the link's own path would turn it into a regular file; the
    // path has to be resolved first.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(read(target).rfind("mean,sd,n,score,t,", 0), 0u);
}

// Files as spreadsheets export them.

std::string fixture(const std::string& name) {
    // Binary mode keeps the bytes as stored, so that byte-order mark and CR LF reach the scoring.
    // A missing file fails the test here and gives an empty text.
    std::ifstream in(std::string(BATCH_FIXTURES) + "/" + name, std::ios::binary);
    EXPECT_TRUE(in) << "no fixture " << name;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(BatchRun, AnItalianExportIsScoredValueForValueAndLosesNothing) {
    // A byte-order mark, CR LF, ";" with decimal commas, a name holding a
    // ";" and a two-line note in the first row, thousands points, a short
    // row, a blank row, a field beyond the header, the Unicode minus, "-"
    // for a missing score.
    const SeriesRun run = score(fixture("italian_export.csv"));
    EXPECT_EQ(run.summary.delimiter, ';');
    EXPECT_EQ(run.summary.decimal, ',');
    // The blank row is counted among the rows but not among the failures: 8 rows, less 3 failed
    // and 1 blank, leave the 4 scored below, at 1, 2, 6 and 8.
    EXPECT_EQ(run.summary.rows, 8);
    // The short row, the row wider than its header and the missing score;
    // the blank row is no failure.
    EXPECT_EQ(run.summary.failed, 3);
    EXPECT_EQ(run.summary.blank, 1);
    // The header comes back in the file's own words after the byte-order mark, followed by the
    // result columns. Six input columns, so the results start at index 6.
    EXPECT_EQ(run.output.rfind("\xEF\xBB\xBFPaziente;Note;Media;DS;N;Punteggio;t;df;", 0), 0u);
    const auto records = recordsOf(run.output, ';');
    ASSERT_EQ(records.size(), 9u);
    const auto results = [&](std::size_t row) { return tail(records[row], 6); };
    // Row by row, as the spreadsheet numbers them (the header is row 1).
    EXPECT_EQ(cell(records, 1, "Paziente"), "Rossi; Mario");
    EXPECT_EQ(cell(records, 1, "Note"), "nota su\r\ndue righe");  // the line break as it was written
    expectScoredAs(results(1), 50, 10, 20, 65, ',');
    // The cells keep the text "1.100" and "1.250", while the scoring below has to read them as
    // 1100 and 1250: parsing must not alter what is passed through.
    EXPECT_EQ(std::vector<std::string>(records[2].begin(), records[2].begin() + 6),
              std::vector<std::string>({"Bianchi", "migliaia", "1.100", "150", "25", "1.250"}));
    expectScoredAs(results(2), 1100, 150, 25, 1250, ',');
    EXPECT_EQ(cell(records, 3, "error"), "riga 4: N: valore mancante; Punteggio: valore mancante");
    // Six input and eleven added cells, all empty: a blank row is widened like the others but gets
    // no error.
    EXPECT_EQ(records[4], std::vector<std::string>(17, ""));  // blank, passed through
    ASSERT_EQ(records[5].size(), 18u);
    EXPECT_EQ(cell(records, 5, "error"), "riga 6: la riga ha 7 campi e l'intestazione 6");
    EXPECT_EQ(cell(records, 5, "t"), "") << "a row wider than its header is never scored";
    EXPECT_EQ(records.at(5).at(columnOf(records, "error") + 1), "campo oltre l'intestazione");
    // The minus is U+2212, three bytes in UTF-8. The literal is split because a hex escape takes
    // in every hex digit after it: "\x923" would be read as one escape.
    EXPECT_EQ(cell(records, 6, "Media"),
              "\xE2\x88\x92"
              "3,5");
    expectScoredAs(results(6), -3.5, 1.2, 15, -1.25, ',');
    EXPECT_EQ(cell(records, 7, "Punteggio"), "-");
    EXPECT_EQ(cell(records, 7, "error"), "riga 8: Punteggio: valore mancante");
    EXPECT_EQ(cell(records, 7, "t"), "") << "a missing score is never scored as 0";
    expectScoredAs(results(8), 100.5, 15.25, 8, 70, ',');
    // CR LF after every row, as in the input.
    EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'),
              std::count(run.output.begin(), run.output.end(), '\r'));
}

TEST(BatchRun, AnOfficeSuiteExportIsScoredAsTyped) {
    // Exported by LibreOffice Calc in an Italian locale (tests/batch/README.md
    // says how): the same cases in its ";" and its tab export.
    for (const char* name : {"office_semicolon.csv", "office_tab.csv"}) {
        SCOPED_TRACE(name);
        const SeriesRun run = score(fixture(name));
        EXPECT_EQ(run.summary.decimal, ',');
        // The output is read with the delimiter the run reported, since the two files differ in it
        // and share all the other expectations.
        const auto records = recordsOf(run.output, run.summary.delimiter);
        ASSERT_EQ(records.size(), 6u);
        EXPECT_EQ(cell(records, 1, "Paziente"), "Rossi; Mario");
        // The line break inside the cell is a bare LF here, unlike in the fixture of the test
        // above, and must come back unchanged.
        EXPECT_EQ(cell(records, 1, "Note"), "nota su\ndue righe");
        expectScoredAs(tail(records[1], 6), 50, 10, 20, 65, ',');
        expectScoredAs(tail(records[2], 6), 1100, 150, 25, 1250, ',');
        expectScoredAs(tail(records[3], 6), -3.5, 1.2, 15, -1.25, ',');
        EXPECT_EQ(cell(records, 4, "error"), "riga 5: Punteggio: valore mancante");
        expectScoredAs(tail(records[5], 6), 100.5, 15.25, 8, 70, ',');
    }
}

TEST(CsvDialect, TheSeparatorSurvivesRealFirstLines) {
    struct Case {
        const char* name;
        std::string sample;
        std::optional<char> expected;
    };
    // In the tie both marks split the two lines evenly into two fields, so the order of preference
    // decides. The short row in the tab case must not rule out the tab.
    const Case cases[] = {
        {"a quoted line break in the first row", "id;note;mean;sd;n;score\n1;\"a\nb;c\";50;10;20;65\n2;x;50;10;20;65\n",
         ';'},
        {"a short row early", "id\tmean\tsd\tn\tscore\n1\t50\n2\t50\t10\t20\t65\n3\t50\t10\t20\t65\n", '\t'},
        {"decimal commas beside semicolons", "mean;sd;n;score\n50,5;10,2;20;65,5\n", ';'},
        {"commas only", "mean,sd,n,score\n50.5,10,20,65\n", ','},
        {"a tie: the semicolon first", "a;b,c\n1;2,3\n", ';'},
        {"no separator at all", "punteggi\n65\n", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(detectDelimiter(c.sample, true), c.expected);
    }
    // With no separator found, the refusal has to name the option that settles it.
    EXPECT_NE(refusal("punteggi\n65\n").find("--separator"), std::string::npos);
}


TEST(BatchRun, RawValuesCarryTenSignificantDigitsIntoTheDeepTails) {
    // 40-digit values (mpmath) for mean 0, SD 1, N 20, score -9.
    const auto records = recordsOf(score("mean,sd,n,score\n0,1,20,-9\n").output, ',');
    ASSERT_EQ(records.size(), 2u);
    // Purely relative, with no absolute part: the expected values go down to about 9e-31, where an
    // allowance such as 1e-15 would accept 0. Rounding to ten digits costs at most 5e-10 of the
    // value.
    const auto close = [](double value, double expected) {
        return std::fabs(value - expected) <= 1e-9 * std::fabs(expected);
    };
    EXPECT_PRED2(close, number(cell(records, 1, "percent_below"), '.'), 2.03757600645239e-6);
    EXPECT_PRED2(close, number(cell(records, 1, "percent_below_lower"), '.'), 8.92060284098611e-31);
    EXPECT_PRED2(close, number(cell(records, 1, "percent_below_upper"), '.'), 4.52416863861159e-8);
}

TEST(BatchRun, RawValuesAgreeWithTheReferenceToTenDigits) {
    for (const SingleCaseCase& c : readSingleCaseReference()) {
        SCOPED_TRACE(c.text);
        const std::string input = "mean,sd,n,score\n" + shortestDecimal(c.mean) + "," + shortestDecimal(c.sd) + "," +
                                  std::to_string(c.n) + "," + shortestDecimal(c.score) + "\n";
        const auto records = recordsOf(score(input).output, ',');
        ASSERT_EQ(records.size(), 2u);
        // Checked before the numbers are read: a refused row has empty result cells, which would
        // otherwise fail ten times as "not a number".
        ASSERT_EQ(cell(records, 1, "error"), "");
        const double root = std::sqrt(static_cast<double>(c.n));
        // Listed in the order of resultColumns, which the loop below indexes in step. The table
        // holds the non-centrality limits, which are divided by the root of n to become limits of
        // z_cc.
        const double expected[] = {
            c.t,     static_cast<double>(c.df), c.oneTailed,     c.twoTailed,    c.percent, c.lower,
            c.upper, (c.score - c.mean) / c.sd, c.deltaL / root, c.deltaU / root};
        for (std::size_t k = 0; k < std::size(expected); ++k) {
            const double value = number(cell(records, 1, resultColumns[k].name), '.');
            // Ten times tighter than in expectScoredAs, because the comparison is with tabulated
            // reference values and not with the analysis's own result.
            EXPECT_NEAR(value, expected[k], 1e-9 * std::fabs(expected[k]) + 1e-15) << resultColumns[k].name;
        }
    }
}

TEST(BatchRun, NoValueShowsANegativeZero) {
    BatchOptions report;
    report.reportDigits = true;
    for (const BatchOptions& options : {BatchOptions{}, report}) {
        // z_cc -0.001 rounds to zero with two decimals; a score at the mean
        // gives t = 0 exactly.
        const std::string output = score("mean,sd,n,score\n50,10,20,49.99\n50,10,20,50\n", options).output;
        // The commas on both sides confine the search to whole cells, so a proper "-0.001" is not
        // taken for a zero. The last result is followed by a comma too, since the error cell comes
        // after it.
        EXPECT_EQ(output.find(",-0,"), std::string::npos) << output;
        EXPECT_EQ(output.find(",-0.00,"), std::string::npos) << output;
        EXPECT_EQ(output.find(",-0.000,"), std::string::npos) << output;
    }
}

TEST(BatchRun, ErrorsNameTheSpreadsheetRowAndTheFilesColumn) {
    const std::string input =
        "nome,nota,MEDIA,ds,n,punteggio\n"
        "A,\"tre\nrighe\nqui\",50,10,20,6 5\n"
        ",,,,,\n"
        "B,,50,10,20,.\n";
    const SeriesRun run = score(input);
    const auto records = recordsOf(run.output, ',');
    ASSERT_EQ(records.size(), 4u);
    // The message uses the column's name as the file spells it, "punteggio", not the program's own
    // word for the score.
    EXPECT_EQ(cell(records, 1, "error"), "riga 2: punteggio: non è un numero: \"6 5\"");
    EXPECT_EQ(cell(records, 2, "error"), "");  // a blank row: no error, no result
    // The first row spans three lines of the file but counts as one: header 1, A 2, blank 3, B 4.
    // By lines of the file B would be at 6. The lone "." is taken as a missing value, not as a
    // malformed number.
    EXPECT_EQ(cell(records, 3, "error"), "riga 4: punteggio: valore mancante");
    EXPECT_EQ(run.summary.failed, 2);
    EXPECT_EQ(run.summary.blank, 1);
}

TEST(BatchRun, AQuoteNeverClosedEndsWithItsLineAndTheRestIsScored) {
    // The quote opened in the third row never closes: the row ends with its
    // line, says so, and the rows after it are scored as usual.
    const SeriesRun run = score(
        "id,mean,sd,n,score\r\n1,50,10,20,65\r\n\"b,50,10,20,65\r\n3,50,10,20,65\r\n"
        "4,50,10,20,35\r\n");
    const auto records = recordsOf(run.output, ',');
    // The header and four rows: the open quote swallows none of the rows after it.
    ASSERT_EQ(records.size(), 5u);
    EXPECT_EQ(cell(records, 2, "id"), "b,50,10,20,65");  // its text kept whole in its first column
    EXPECT_EQ(cell(records, 2, "error"),
              "riga 3: una virgoletta aperta non è mai chiusa: la riga finisce con la sua linea del "
              "file, invece di unire in una cella 2 linee seguenti");
    EXPECT_EQ(cell(records, 3, "id"), "3");
    EXPECT_EQ(cell(records, 3, "error"), "");
    EXPECT_EQ(cell(records, 4, "id"), "4");
    EXPECT_EQ(run.summary.rows, 4);
    // Only the row with the open quote fails. Its commas were not treated as separators, so it has
    // no mean, SD, size or score.
    EXPECT_EQ(run.summary.failed, 1);
}

TEST(BatchRun, QuotesAsOfficeSuitesReadThem) {
    // A quote inside an unquoted field is a character of it.
    const SeriesRun run = score("id;mean;sd;n;score;nota\nA;50;10;20;65;disse \"no\" e basta\n");
    const auto records = recordsOf(run.output, ';');
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(cell(records, 1, "nota"), "disse \"no\" e basta");
    EXPECT_EQ(cell(records, 1, "error"), "");
    EXPECT_EQ(run.summary.failed, 0);
}

TEST(BatchRun, ColumnsGivenTwiceAreRefusedByName) {
    // Both names are quoted as written in the file, because one is English and the other Italian
    // and a user might not see that they mean the same column.
    EXPECT_NE(refusal("mean,sd,n,score,Punteggio\n50,10,20,65,70\n").find("\"score\" e \"Punteggio\""),
              std::string::npos);
}

TEST(BatchRun, AWindows1252FileStaysWindows1252) {
    // "Città" and a refused "più" in Windows-1252: the error row quotes the
    // value and speaks Italian in the same set.
    const std::string input = "citt\xE0;media;ds;n;punteggio\r\nRoma;50;10;20;3 pi\xF9\r\n";
    const SeriesRun run = score(input);
    EXPECT_TRUE(run.summary.windows1252);
    EXPECT_NE(run.output.find("citt\xE0;media;"), std::string::npos);
    // The cell is quoted, so the quotes around the value are doubled. \xE8 comes from the
    // program's own wording and \xF9 from the file: both must be single bytes in the same
    // character set.
    EXPECT_NE(run.output.find("\"riga 2: punteggio: non \xE8 un numero: \"\"3 pi\xF9\"\"\"\r\n"), std::string::npos)
        << run.output;
    // \xC3 is the first byte of the accented vowels used here when written in UTF-8, so finding it
    // would reveal a message that was not converted.
    EXPECT_EQ(run.output.find("\xC3"), std::string::npos) << "UTF-8 in a Windows-1252 file";
}

TEST(BatchRun, AHeaderOfAnyLengthComesBackWhole) {
    std::string header = "mean;sd;n;score";
    std::string row = "50;10;20;65";
    // 2,401 further columns make 2,405 with the four needed, so the last input column is index
    // 2404 and carries the number 2400.
    for (int k = 0; k < 2401; ++k) {
        header += ";colonna_con_un_nome_lungo_" + std::to_string(k);
        row += ";" + std::to_string(k);
    }
    const SeriesRun run = score(header + "\n" + row + "\n");
    const auto records = recordsOf(run.output, ';');
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].size(), 2405u + 11u);
    EXPECT_EQ(records[0][2404], "colonna_con_un_nome_lungo_2400");
    EXPECT_EQ(records[1][2404], "2400");
    EXPECT_EQ(records[1].back(), "");
}

TEST(BatchRun, LineEndsOfCarriageReturnsAlone) {
    const SeriesRun run = score("mean,sd,n,score\r50,10,20,65\r50,10,20,35\r");
    EXPECT_EQ(run.summary.rows, 2);
    EXPECT_EQ(run.summary.failed, 0);
    // One CR for the header and one for each row: the output takes over the input's line end even
    // when it is a bare CR.
    EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\r'), 3);
    EXPECT_EQ(run.output.find('\n'), std::string::npos);
}

TEST(BatchRun, AFieldPastItsLimitCostsThatFieldOnly) {
    // A legitimate multi-line note is read whole however many lines it has.
    std::string note(2000, 'x');
    // Positions 100 to 1599 become line breaks, so the quoted note spans 1,501 lines. A limit on
    // the number of lines would mistake it for a quote that never closes.
    for (int k = 0; k < 1500; ++k) note[static_cast<std::size_t>(k) * 1 + 100] = '\n';
    const SeriesRun fine = score("nota,mean,sd,n,score\n\"" + note + "\",50,10,20,65\n");
    EXPECT_EQ(fine.summary.rows, 1);
    EXPECT_EQ(fine.summary.failed, 0);
    // Exactly at the limit, in any column, a field is read.
    std::string atLimit = "id,nota,mean,sd,n,score\n1,";
    atLimit.append(maxFieldBytes, 'z');
    atLimit += ",50,10,20,65\n";
    // The limit is inclusive: maxFieldBytes bytes are accepted, and only more than that makes the
    // row fail.
    EXPECT_EQ(score(atLimit).summary.failed, 0);
    atLimit.clear();
    // Past it, the field is dropped; its row keeps its other fields and the
    // error does not repeat it; the next row is scored.
    std::string huge = "id,nota,mean,sd,n,score\nA,\"";
    huge.append(maxFieldBytes + 10, 'y');
    huge += "\",50,10,20,65\nB,,50,10,20,65\n";
    const SeriesRun run = score(huge);
    huge.clear();
    EXPECT_EQ(run.summary.rows, 2);
    EXPECT_EQ(run.summary.failed, 1);
    // Shows that the oversized text was neither copied through nor quoted in the error.
    EXPECT_LT(run.output.size(), 1000u);
    const auto records = recordsOf(run.output, ',');
    ASSERT_EQ(records.size(), 3u);
    // The dropped field leaves an empty cell, so the later ones stay in their columns. All four
    // numbers are present, yet the row counts as failed because part of it was lost.
    EXPECT_EQ(std::vector<std::string>(records[1].begin(), records[1].begin() + 6),
              std::vector<std::string>({"A", "", "50", "10", "20", "65"}));
    EXPECT_EQ(cell(records, 1, "error"), "riga 2: nota: il campo supera 64 MiB e non è stato letto");
    EXPECT_EQ(cell(records, 2, "error"), "");
}

TEST(WholeFile, ANewFileNeverReplacesOneMadeMeanwhile) {
    const auto folder = std::filesystem::temp_directory_path() / ("vardolen-noreplace-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "esito.csv").string();
    {
        // The writer lives in its own block so that it is destroyed before the folder is counted:
        // an uncommitted temporary file has to be gone by then.
        WholeFileWriter writer(path);
        writer.write("mine\n");
        // The stream is a temporary object, closed at the end of the statement, so the rival file
        // is complete before the commit is tried.
        std::ofstream(path) << "theirs\n";  // another run got there first
        bool exists = false;
        // A value returned here means that the commit failed; exists tells this case apart from
        // other failures.
        EXPECT_TRUE(writer.commitWithoutReplacing(exists).has_value());
        EXPECT_TRUE(exists);
    }
    std::ifstream in(path);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "theirs\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1) << "a temporary file was left";
    std::filesystem::remove_all(folder);
}

// The help's list of the output's columns is written by hand: it must name
// the table's columns, in order, and the error column last.
TEST_F(BatchCommand, TheHelpNamesEveryOutputColumnInOrder) {
    const Result help = command({"--help"});
    ASSERT_EQ(help.status, 0);
    std::string flat = help.out;
    // The help is wrapped into lines, so its line ends become spaces before the search; the list
    // may then break at any column name.
    for (char& c : flat) {
        if (c == '\n') c = ' ';
    }
    std::string listed = "seguono le colonne ";
    // Builds the sentence from the table itself, "t, df, ... z_cc_upper ed error.", so that a
    // column added or moved there fails this test until the help is changed too.
    for (std::size_t k = 0; k < resultColumns.size(); ++k) listed += std::string(k ? ", " : "") + resultColumns[k].name;
    listed += std::string(" ed ") + errorColumn + ".";
    EXPECT_NE(flat.find(listed), std::string::npos) << listed << "\n" << help.out;
}

TEST_F(BatchCommand, HelpAndArgumentErrorsSpeakItalian) {
    const Result help = command({"--help"});
    EXPECT_EQ(help.status, 0);
    for (const char* text : {"Uso:", "Opzioni:", "mostra questo aiuto ed esce", "La colonna error dice"}) {
        EXPECT_NE(help.out.find(text), std::string::npos) << text << "\n" << help.out;
    }
    // English phrases that must not show through in the Italian help.
    for (const char* english : {"Usage", "Options:", "Print this help", "Display program version"}) {
        EXPECT_EQ(help.out.find(english), std::string::npos) << english;
    }
    const std::string good = write("good.csv", "mean,sd,n,score\n50,10,20,65\n");
    struct Case {
        std::vector<std::string> arguments;
        const char* message;
    };
    // The Italian option names are given in some cases. --decimale is accepted, and its message
    // speaks of --decimal, the main name.
    const Case cases[] = {
        {{good, "--unknown"}, "vardolen-batch: argomento non previsto: --unknown"},
        {{good, "--threads", "0"}, "vardolen-batch: --threads: serve un numero intero da 1 a 1024, non \"0\""},
        {{good, "--separator", "pipe"}, "vardolen-batch: --separator: si accettano ; , o tab"},
        {{good, "--decimale", "virgolaa"}, "vardolen-batch: --decimal: si accettano virgola o punto, non \"virgolaa\""},
        {{good, "--colonne", "media=B,altezza=C"}, "--colonne: \"altezza\" non è un valore da indicare"},
        {{good, "--colonne", "media"}, "--colonne: \"media\" non è nella forma valore=colonna"},
        {{good, "--threads"}, "vardolen-batch: all'opzione --threads manca il valore"},
        {{(folder / "none.csv").string()}, "none.csv: file non trovato"},
        {{folder.string()}, "è una cartella, non un file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const Result result = command(c.arguments);
        EXPECT_EQ(result.status, 2);
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    }
    // A system error in Italian whatever the locale.
    const Result noFolder = command({good, "-o", (folder / "nessuna" / "esito.csv").string()},
                                    [] { ::setenv("LC_ALL", "C.UTF-8", 1); });
    EXPECT_EQ(noFolder.status, 2);
    EXPECT_NE(noFolder.err.find("File o cartella non trovati"), std::string::npos) << noFolder.err;
}

TEST_F(BatchCommand, TheSingleCaseTakesEitherDecimalMark) {
    const auto line = [&](const char* mean) {
        const Result result = command({"--mean", mean, "--sd", "10", "--n", "20", "--score", "65"});
        EXPECT_EQ(result.status, 0) << result.err;
        return result.out.substr(result.out.find('\n') + 1);
    };
    const std::string expected = line("50.5");
    // The mean's own cell may be written differently in the two runs, so the comparison begins at
    // the SD's ",10,". What follows, all the results included, must be identical.
    EXPECT_EQ(line("50,5").substr(line("50,5").find(",10,")), expected.substr(expected.find(",10,")));
    // A value that is one number with a decimal point and another with
    // thousands points is not guessed at.
    const Result thousand = command({"--mean", "1.100", "--sd", "10", "--n", "20", "--score", "65"});
    // An ambiguous value is a fault of the case, not of the command line, so the status is 1 and
    // the reason stands in the error cell, with its quotes doubled as in any quoted CSV field.
    EXPECT_EQ(thousand.status, 1);
    EXPECT_NE(thousand.out.find("mean: \"\"1.100\"\" si legge in due modi: scrivere 1100 oppure 1,1"),
              std::string::npos)
        << thousand.out;
}

TEST_F(BatchCommand, OnlyRegularFilesAreReplaced) {
    const std::string good = write("good.csv", "mean,sd,n,score\n50,10,20,65\n");
    const std::string fifo = (folder / "out.fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    // --force permits replacing a file but not another kind of object. Nobody reads this pipe, so
    // opening it for writing in the ordinary way would also block.
    const Result result = command({good, "-o", fifo, "--force"});
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find("non è un file regolare"), std::string::npos) << result.err;
    struct stat status {};
    ASSERT_EQ(::stat(fifo.c_str(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode)) << "the pipe was replaced";
    // A replaced file keeps its permissions, but not a set-user-ID bit.
    const std::string output = write("out.csv", "old\n");
    // 04755 is the set-user-ID bit together with 0755; the mask 07777 below keeps that bit visible
    // in the comparison while removing the file type.
    ASSERT_EQ(::chmod(output.c_str(), 04755), 0);
    ASSERT_EQ(command({good, "-o", output, "--force"}).status, 0);
    ASSERT_EQ(::stat(output.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0755u);
}

TEST_F(BatchCommand, AnyReadableStreamIsInput) {
    const std::string fifo = (folder / "in.fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    // Opening a named pipe waits for the other end, so the writer needs a process of its own while
    // this one runs the command.
    const pid_t writer = ::fork();
    if (writer == 0) {
        // The stream is closed, and so flushed, at the end of this statement; _exit afterwards
        // skips the test framework's own cleanup in the child.
        std::ofstream(fifo) << "mean,sd,n,score\n50,10,20,65\n";
        ::_exit(0);
    }
    const Result result = command({fifo});
    ::kill(writer, SIGKILL);  // still waiting for a reader if the command never opened the pipe
    ::waitpid(writer, nullptr, 0);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("50,10,20,65,1.463850109,"), std::string::npos) << result.out;
    EXPECT_NE(result.err.find("1 riga: 1 con risultato; scritta sullo standard output"), std::string::npos)
        << result.err;
}

TEST_F(BatchCommand, AFullDiskNamesTheOutputAndTheReason) {
    std::string text = "mean,sd,n,score\n";
    // The input alone is 24,016 bytes, and each row grows by its results, so the output is sure to
    // pass the 4,096 bytes allowed below.
    for (int i = 0; i < 2000; ++i) text += "50,10,20,65\n";
    const std::string input = write("many.csv", text);
    const std::string output = (folder / "esito.csv").string();
    const Result result = command({input, "-o", output}, [] {
        ::signal(SIGXFSZ, SIG_IGN);
        // With SIGXFSZ ignored, which exec preserves, a write past the limit fails with EFBIG
        // instead of killing the process. This imitates a disk that fills up midway.
        const rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find(output + ": File troppo grande"), std::string::npos) << result.err;
    EXPECT_FALSE(std::filesystem::exists(output));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 3);  // input, stdout, stderr
}

TEST_F(BatchCommand, ASignalLeavesNoTemporaryFileBehind) {
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1}) {
        SCOPED_TRACE(signal);
        const std::string fifo = (folder / "slow.fifo").string();
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
        const std::string output = (folder / "esito.csv").string();
        const pid_t child = ::fork();
        // The command is started directly because command() waits for its end, while here it has
        // to be signalled as it runs.
        if (child == 0) {
            std::freopen("/dev/null", "w", stderr);
            // The decimal mark given, the pipe is scored as it comes.
            ::execl(VARDOLEN_BATCH, VARDOLEN_BATCH, fifo.c_str(), "-o", output.c_str(), "--decimal", "punto",
                    static_cast<char*>(nullptr));
            ::_exit(98);
        }
        // Rows, then the pipe kept open: the run waits with its output begun.
        // Opened for reading too, so that it never waits for a reader.
        const int pipe = ::open(fifo.c_str(), O_RDWR);
        ASSERT_GE(pipe, 0);
        std::string rows = "mean,sd,n,score\n";
        // 36,016 bytes with the header: enough rows to begin the output, yet within a Linux pipe's
        // usual 64 KiB, so that the write below completes whatever the command does.
        for (int i = 0; i < 3000; ++i) rows += "50,10,20,65\n";
        ASSERT_EQ(::write(pipe, rows.data(), rows.size()), static_cast<ssize_t>(rows.size()));
        bool temporary = false;
        // Waits up to 300 x 20 ms = 6 s for the temporary file, whose name starts with the
        // output's name and a point. Signalling earlier would prove nothing, as there would be no
        // file to remove.
        for (int k = 0; k < 300 && !temporary; ++k) {
            for (const auto& entry : std::filesystem::directory_iterator(folder)) {
                temporary = temporary || entry.path().filename().string().rfind("esito.csv.", 0) == 0;
            }
            if (!temporary) ::usleep(20'000);
        }
        EXPECT_TRUE(temporary) << "the run never began its output";
        ASSERT_EQ(::kill(child, signal), 0);
        int status = 0;
        ::waitpid(child, &status, 0);
        // The command must die from the signal itself, not exit with a status of its own, so that
        // a shell or script calling it sees the interruption.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal);
        ::close(pipe);
        std::filesystem::remove(fifo);
        // Zero also covers the output, which must not appear half written. No stdout or stderr
        // file is counted, since this child was not started through command(). An empty folder
        // lets the next signal begin afresh.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 0) << "a file was left behind";
    }
}

TEST_F(BatchCommand, AFileSizeLimitIsToldAsAFullDiskIs) {
    // ulimit -f: the limit's signal would end the run without a word and
    // leave the temporary file.
    std::string text = "mean,sd,n,score\n";
    for (int i = 0; i < 2000; ++i) text += "50,10,20,65\n";
    const std::string input = write("many.csv", text);
    const std::string output = (folder / "esito.csv").string();
    const Result result = command({input, "-o", output}, [] {
        ::signal(SIGXFSZ, SIG_DFL);
        // The same limit as in the full-disk test, but with the signal at its default action,
        // which ends the process: the command itself has to see to it that the write merely fails.
        const rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find(output + ": File troppo grande"), std::string::npos) << result.err;
    EXPECT_FALSE(std::filesystem::exists(output));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 3);  // input, stdout, stderr
}

TEST_F(BatchCommand, ASignalTheCallerIgnoresStaysIgnored) {
    // As under nohup: a hang-up does not end the run.
    const std::string fifo = (folder / "slow.fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const std::string output = (folder / "esito.csv").string();
    const pid_t child = ::fork();
    if (child == 0) {
        // An ignored signal stays ignored through exec, so the command starts with SIGHUP ignored
        // and must not replace that with a handler of its own.
        std::signal(SIGHUP, SIG_IGN);
        std::freopen("/dev/null", "w", stderr);
        ::execl(VARDOLEN_BATCH, VARDOLEN_BATCH, fifo.c_str(), "-o", output.c_str(), "--decimal", "punto",
                static_cast<char*>(nullptr));
        ::_exit(98);
    }
    // Opened for reading and writing, which on Linux does not wait for the other end. Holding it
    // open keeps the command waiting for more rows while the signal is sent.
    const int pipe = ::open(fifo.c_str(), O_RDWR);
    ASSERT_GE(pipe, 0);
    const std::string rows = "mean,sd,n,score\n50,10,20,65\n";
    ASSERT_EQ(::write(pipe, rows.data(), rows.size()), static_cast<ssize_t>(rows.size()));
    ::usleep(300'000);
    ::kill(child, SIGHUP);
    ::usleep(100'000);
    ::close(pipe);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Closing the pipe gave the command its end of input, so it finishes normally: status 0, as
    // its one row was scored. Death by SIGHUP would make WIFEXITED false.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_NE(read(output).find("50,10,20,65,1.463850109,"), std::string::npos);
}

}  // namespace
