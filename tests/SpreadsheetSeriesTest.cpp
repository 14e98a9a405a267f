// Case series as spreadsheets and people really write them: no number read
// otherwise than its author meant, headers as typed, workbooks read as
// stored, every row accounted for, messages a clinician can act on.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "analysis/SingleCaseStatistic.h"
#include "batch/BatchRun.h"
#include "batch/CaseScoring.h"
#include "batch/HeaderColumns.h"
#include "tests/BatchFixture.h"

namespace {

// t as the batch writes it, for the case of these four numbers.
std::string tText(double mean, double sd, std::int32_t n, double score, char decimal) {
    return significantText(singleCaseTest(mean, sd, n, score).tValue, decimal);
}

// The question the run stops with; empty when it scored.
std::string question(const std::string& input, BatchOptions options = {}) {
    try {
        score(input, options);
    } catch (const DecimalMarkQuestion& e) {
        return decimalQuestionText(e, "--decimal virgola o --decimal punto");
    }
    return {};
}

std::string workbookFixture(const std::string& name) {
    std::ifstream in(std::string(WORKBOOK_FIXTURES) + "/" + name, std::ios::binary);
    EXPECT_TRUE(in) << "no fixture " << name;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

TEST(DecimalMark, ChosenOnlyWhenTheFileDecidesIt) {
    struct Case {
        const char* name;
        std::string input;
        char decimal;            // the mark chosen, when the file decides
        const char* asked = "";  // otherwise what the question names
    };
    const Case cases[] = {
        // Reaction times with thousands points beside true decimal commas.
        {"commas decide", "id;mean;sd;n;score\nA;1.100;150;20;990\nB;50,5;10;20;65\n", ','},
        {"a point decides", "id,mean,sd,n,score\nA,1.100,150,20,990\nB,50.5,10,20,65\n", '.'},
        {"a leading zero is a decimal point", "mean;sd;n;score\n100;0.125;20;99\n", '.'},
        {"whole numbers: the separator's habit", "mean;sd;n;score\n100;15;20;99\n", ','},
        // Nothing decides: 1.100 is 1100 to one reader and 1.1 to another.
        {"thousands in a comma file", "id,mean,sd,n,score\nA,1.100,150,20,990\nB,1.210,150,20,1.400\n", 0,
         "\"1.100\" (riga 2, colonna \"mean\") si può leggere in due modi"},
        {"three decimals everywhere", "id;mean;sd;n;score\nA01;100.500;15.250;20;99\n", 0,
         "\"100.500\" (riga 2, colonna \"mean\")"},
        // One cell typed with a point among decimal commas.
        {"a file that contradicts itself", "id;mean;sd;n;score\nA;1.100;150;20;990\nB;50,5;10;20;65\nC;27.5;3;20;30\n",
         0,
         "il file usa due separatori decimali: \"50,5\" (riga 3, colonna \"mean\") ha la virgola, \"27.5\" (riga 4, "
         "colonna \"mean\") il punto; e \"1.100\" (riga 2, colonna \"mean\") si legge in due modi"},
        // Not in the case's columns: no evidence.
        {"other columns tell nothing", "note;mean;sd;n;score\n1.100;1.100;150;20;990\n", 0, "colonna \"mean\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string asked = question(c.input);
        if (c.decimal) {
            EXPECT_EQ(asked, "");
            EXPECT_EQ(score(c.input).summary.decimal, c.decimal);
        } else {
            EXPECT_NE(asked.find(c.asked), std::string::npos) << asked;
            EXPECT_NE(asked.find("--decimal virgola o --decimal punto"), std::string::npos) << asked;
        }
    }
}

TEST(DecimalMark, TheOptionDecidesForTheWholeFile) {
    const std::string input = "id,mean,sd,n,score\nA,1.100,150,29,990\nB,27.5,3,20,30\n";
    BatchOptions comma;
    comma.decimal = ',';
    const SeriesRun run = score(input, comma);
    const auto records = recordsOf(run.output, ',');
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(cell(records, 1, "t"), tText(1100, 150, 29, 990, ','));  // 1100 ms, not 1.1
    // A value that does not read under the chosen mark is an error row.
    EXPECT_EQ(cell(records, 2, "error"), "riga 3: mean: non è un numero: \"27.5\"");
    // The output's mark chosen apart: a comma in a file separated by commas
    // makes the output's separator a semicolon.
    BatchOptions italian;
    italian.outputDecimal = ',';
    const SeriesRun commas = score("id,mean,sd,n,score\nA,50.5,10,20,65\n", italian);
    EXPECT_EQ(commas.summary.outputDelimiter, ';');
    EXPECT_EQ(cell(recordsOf(commas.output, ';'), 1, "t"), tText(50.5, 10, 20, 65, ','));
}

TEST_F(BatchCommand, AnUndecidedFileStopsBeforeWritingAnything) {
    const std::string input = write("tempi.csv", "id,mean,sd,n,score\nA,1.100,150,29,990\n");
    const std::string output = (folder / "esito.csv").string();
    const Result asked = command({input, "-o", output});
    EXPECT_EQ(asked.status, 2);
    EXPECT_NE(asked.err.find("--decimal virgola o --decimal punto"), std::string::npos) << asked.err;
    EXPECT_FALSE(std::filesystem::exists(output));
    // Standard input is read whole first: nothing reaches standard output.
    ::setenv("VARDOLEN_TEST_INPUT", input.c_str(), 1);
    const Result piped = command({"-"}, [] {
        const int file = ::open(std::getenv("VARDOLEN_TEST_INPUT"), O_RDONLY);
        if (file >= 0) ::dup2(file, STDIN_FILENO);
    });
    ::unsetenv("VARDOLEN_TEST_INPUT");
    EXPECT_EQ(piped.status, 2);
    EXPECT_EQ(piped.out, "");
    const Result decided = command({input, "--decimale", "virgola"});
    EXPECT_EQ(decided.status, 0) << decided.err;
    EXPECT_NE(decided.out.find("A,1.100,150,29,990,\"" + tText(1100, 150, 29, 990, ',') + "\",28,"), std::string::npos)
        << decided.out;
}

TEST(Headers, AsPeopleWriteThem) {
    // A title and an empty row above the header; names with capitals,
    // accents, points and spaces.
    const std::string input =
        "Punteggi della classe 3B;;;;\n;;;;\nCodice;Media controlli;D.S.;Numerosità;Punteggio grezzo\n"
        "A01;50;10;20;65\n";
    const SeriesRun run = score(input);
    const auto records = recordsOf(run.output, ';');
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0][1], "Media controlli");
    EXPECT_EQ(cell(records, 1, "t"), tText(50, 10, 20, 65, ','));
    EXPECT_EQ(run.summary.rows, 1);
    // Said outright, by letter or by name, whatever the header calls them.
    BatchOptions given;
    given.columns = parseColumnChoices("media=B,ds=C,n=D,punteggio=Risultato", caseColumnRoles());
    const SeriesRun chosen = score("id;X;Y;Z;Risultato\nA;50;10;20;65\n", given);
    EXPECT_EQ(cell(recordsOf(chosen.output, ';'), 1, "t"), tText(50, 10, 20, 65, ','));
}

TEST(Headers, FoldedNames) {
    const std::pair<const char*, const char*> cases[] = {
        {"D.S.", "ds"}, {"Numerosità", "numerosita"}, {"  Media controlli ", "mediacontrolli"},
        {"N.", "n"},    {"Dev. Std", "devstd"},       {"ÀÉÎÕÜ ç", "aeiouc"},
    };
    for (const auto& [name, folded] : cases) EXPECT_EQ(foldedHeaderName(name), folded) << name;
    EXPECT_EQ(columnOfLetters("A"), 0u);
    EXPECT_EQ(columnOfLetters("aa"), 26u);
    EXPECT_EQ(lettersOfColumn(27), "AB");
    EXPECT_EQ(columnOfLetters("Media"), std::nullopt);
}

TEST(Headers, MissingColumnsQuoteTheHeaderRead) {
    try {
        score("id;Media;Deviazione;Totale\nA;50;10;20\n");
        ADD_FAILURE() << "scored";
    } catch (const BatchInputError& e) {
        const std::string text = e.what();
        EXPECT_EQ(text.rfind("mancano le colonne della DS, della numerosità, del punteggio: l'intestazione letta "
                             "(riga 1) è \"id;Media;Deviazione;Totale\"",
                             0),
                  0u)
            << text;
        EXPECT_NE(text.find("--colonne media=B,ds=C,n=D,punteggio=E"), std::string::npos);
    }
}

TEST(Rows, EveryProblemInWordsACliniciansCanActOn) {
    const std::string input =
        "id,mean,sd,n,score\n"
        "absent,50,10,20,assente\n"
        "nd,50,10,20,n.d.\n"
        "   ,   ,  ,  ,  \n"
        "tiny,50,0.0000001,500,65\n"
        "huge,1e308,1,20,65\n"
        "ok,50,10,20,65\n";
    const SeriesRun run = score(input);
    const auto records = recordsOf(run.output, ',');
    ASSERT_EQ(records.size(), 7u);
    EXPECT_EQ(cell(records, 1, "error"), "riga 2: score: non è un numero: \"assente\"");
    EXPECT_EQ(cell(records, 2, "error"), "riga 3: score: valore mancante");
    EXPECT_EQ(cell(records, 3, "error"), "");  // a row of blanks is a blank row
    EXPECT_EQ(cell(records, 4, "error"),
              "riga 5: il punteggio è troppo lontano dalla media per una DS così piccola: il "
              "calcolo supera i limiti numerici");
    EXPECT_EQ(cell(records, 5, "error"), "riga 6: i valori sono troppo grandi: il calcolo supera i limiti numerici");
    EXPECT_EQ(run.summary.blank, 1);
    EXPECT_EQ(run.summary.failed, 4);
    EXPECT_EQ(summaryText(run.summary, "in esito.csv"),
              "6 righe: 1 con risultato, 4 senza, 1 vuota; scritte in esito.csv; il motivo di ogni riga senza "
              "risultato è nella colonna error");
}

TEST(Rows, AStrayQuoteInALargeFileCostsOneRow) {
    // A quote opened in row 3 and never closed, then more short rows than
    // the field's limit holds: each comes back as its own row.
    std::string input = "id,mean,sd,n,score\n1,50,10,20,65\n\"b,50,10,20,65\n";
    const std::string line(1000, 'x');
    std::int64_t rows = 2;
    while (input.size() <= maxFieldBytes + 4096) {
        input += line + "\n";
        ++rows;
    }
    input += "last,50,10,20,65\n";
    ++rows;
    const SeriesRun run = score(input, BatchOptions{});
    input.clear();
    EXPECT_EQ(run.summary.rows, rows);
    EXPECT_EQ(run.summary.failed, rows - 2);  // all but the first and the last
    const std::string tail = run.output.substr(run.output.size() - 300);
    EXPECT_NE(tail.find("\nlast,50,10,20,65," + tText(50, 10, 20, 65, '.')), std::string::npos) << tail;
    EXPECT_NE(run.output.find("riga 3: una virgoletta aperta non è mai chiusa"), std::string::npos);
}

TEST(Rows, TailsBelowTheDoubleRangeKeepTheirDigits) {
    // Reference: mpmath at 40 digits, P(T < t) = I_x(df/2, 1/2) / 2 with
    // x = df / (df + t^2), t = score / sqrt((n + 1) / n), df = n - 1:
    // 3.97965758056502e-398 and 2.31653750979959e-346.
    const SeriesRun run = score("mean,sd,n,score\n0,1,100,-1e5\n0,1,100,-30000\n");
    const auto records = recordsOf(run.output, ',');
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(cell(records, 1, "p_one_tailed"), "3.979657581e-398");
    EXPECT_EQ(cell(records, 1, "percent_below"), "3.979657581e-396");
    EXPECT_EQ(cell(records, 2, "p_one_tailed"), "2.31653751e-346");
    EXPECT_EQ(cell(records, 2, "p_two_tailed"), "4.63307502e-346");
}

TEST(Rows, AUtf16ExportIsText) {
    // A spreadsheet's "Unicode text": UTF-16 little-endian with its mark,
    // tabs between fields.
    const std::string text = "città\tmean\tsd\tn\tscore\r\nRoma\t50\t10\t20\t65\r\n";
    std::string utf16 = "\xFF\xFE";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        unsigned code = c;
        if (c >= 0xC0) code = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(text[++i]) & 0x3Fu);
        utf16 += static_cast<char>(code & 0xFF);
        utf16 += static_cast<char>(code >> 8);
    }
    const SeriesRun run = score(utf16);
    EXPECT_EQ(run.output.rfind("\xEF\xBB\xBF"
                               "città\tmean\t",
                               0),
              0u)
        << run.output;
    EXPECT_EQ(cell(recordsOf(run.output, '\t'), 1, "t"), tText(50, 10, 20, 65, '.'));
}

TEST(Workbooks, ReadAsStoredInBothFormats) {
    for (const char* name : {"reaction_times.xlsx", "reaction_times.ods"}) {
        SCOPED_TRACE(name);
        const SeriesRun run = score(workbookFixture(name));
        EXPECT_TRUE(run.summary.workbook);
        // An Italian spreadsheet opens it as numbers: ";", decimal comma,
        // UTF-8 with its mark, CR LF.
        EXPECT_EQ(run.output.rfind("\xEF\xBB\xBF", 0), 0u);
        EXPECT_NE(run.output.find("\r\n"), std::string::npos);
        const auto records = recordsOf(run.output, ';');
        ASSERT_GE(records.size(), 3u);
        EXPECT_EQ(cell(records, 1, "t"), tText(1100, 150, 20, 990, ','));  // shown as 1.100, held as 1100
        EXPECT_EQ(cell(records, 2, "t"), tText(1210, 150, 20, 1400, ','));
    }
}

TEST(Workbooks, NumbersAsHeldNotAsShown) {
    for (const char* name : {"shown_rounded.xlsx", "shown_rounded.ods"}) {
        SCOPED_TRACE(name);
        BatchOptions point;
        point.outputDecimal = '.';
        const SeriesRun run = score(workbookFixture(name), point);
        const auto records = recordsOf(run.output, ';');
        ASSERT_GE(records.size(), 2u);
        // Shown as 12,5; held as 12.48.
        EXPECT_EQ(cell(records, 1, "t"), tText(12.48, 1.5, 20, 9.1, '.'));
    }
}

TEST(Workbooks, TheirCsvExportsAskAndThenAgree) {
    // The same sheet exported by LibreOffice with cells as shown
    // (tests/batch/office/export_reaction_times.sh): "1.100" beside whole
    // numbers says nothing of its decimal mark, whichever the separator.
    const SeriesRun fromWorkbook = score(workbookFixture("reaction_times.xlsx"));
    const auto expected = recordsOf(fromWorkbook.output, ';');
    for (const auto& [name, delimiter] :
         {std::pair{"reaction_times_semicolon.csv", ';'}, std::pair{"reaction_times_comma.csv", ','}}) {
        SCOPED_TRACE(name);
        std::ifstream in(std::string(BATCH_FIXTURES) + "/" + name, std::ios::binary);
        const std::string text(std::istreambuf_iterator<char>(in), {});
        EXPECT_NE(question(text).find("\"1.100\" (riga 2, colonna \"mean\")"), std::string::npos) << question(text);
        BatchOptions comma;
        comma.decimal = ',';
        comma.outputDecimal = ',';
        const auto records = recordsOf(score(text, comma).output, delimiter == ',' ? ';' : delimiter);
        ASSERT_EQ(records.size(), expected.size());
        const auto results = [](const std::vector<std::string>& record) {
            return std::vector<std::string>(record.begin() + 5, record.end());
        };
        // The results, column for column, as from the workbook, where the
        // cells show what they hold;
        EXPECT_EQ(results(records[1]), results(expected[1]));
        EXPECT_EQ(results(records[2]), results(expected[2]));
        // but A03's mean holds 1085.5 and shows 1.086: the export lost it.
        EXPECT_NE(results(records[3]), results(expected[3]));
    }
}
