// The desktop's reports for cases given on the command line, as the page's
// tests compare them: each case's field texts through the worksheet's
// compute (computeWorksheet, as the window calls it: its check, the
// analysis, the report after the earlier ones), printed as the results
// window shows them ("text") or as it saves them ("saved": Windows-1252,
// CR LF between lines), or the texts of the last case's picture, one a line
// ("picture").
//
// A case is a single test's four texts, or the word "coppia" and a
// comparison's eight texts in its worksheet's order followed by each test's
// deficit ("basso" or "alto": whether "Deficit se alto" is ticked). A
// comment, one line as the memo shows it, goes with every case when given
// after --comment. A refused case prints the worksheet's warning on
// standard error and exits with 1, as does one the analysis stops.
//
// Or a battery sitting as the window "Batteria" scores it: the norms file
// (or "esempio", the built-in example set) imported into a norms folder of
// its own, the correlations file (or "") imported into it for the group,
// the set read back from the folder, the sitting scored and its report
// written ("text", "saved"), or the report's CSV ("csv") or the profile
// picture's SVG ("svg"), or the sitting's file ("seduta"), or the report of two of its tests compared as the
// window's "Confronta due test..." compares them ("confronto:TEST_X:TEST_Y").
// DECIMAL: "," or ".", or "" to find it in the file.
//
// Usage: desktop_report SEPARATOR text|saved|picture [--comment TEXT] CASE [CASE...]
//   CASE: MEAN SD N SCORE | coppia N MEAN_X SD_X MEAN_Y SD_Y R SCORE_X SCORE_Y basso|alto basso|alto
//        desktop_report SEPARATOR batteria text|saved|csv|svg|seduta|confronto:X:Y NORMS DECIMAL CORRELATIONS GROUP CODE DATE NOTE
//                       [TEST SCORE...]

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "battery/NormsStore.h"
#include "battery/Sitting.h"
#include "results/BatteryPicture.h"
#include "results/PictureScene.h"
#include "wording/BatteryReport.h"
#include "wording/PairReport.h"

#include "results/PairPicture.h"
#include "results/ResultPicture.h"
#include "text/TextFormat.h"
#include "worksheet/ComputeCommand.h"
#include "worksheet/Configuration.h"

namespace {

constexpr const char* usage =
    "usage: desktop_report SEPARATOR text|saved|picture [--comment TEXT] CASE [CASE...]\n"
    "  CASE: MEAN SD N SCORE | coppia N MEAN_X SD_X MEAN_Y SD_Y R SCORE_X SCORE_Y basso|alto basso|alto\n"
    "       desktop_report SEPARATOR batteria text|saved|csv|svg|seduta|confronto:X:Y NORMS DECIMAL CORRELATIONS GROUP CODE DATE NOTE\n"
    "                      [TEST SCORE...]\n";

std::string lines(const std::vector<std::string>& texts) {
    std::string out;
    for (const std::string& text : texts) {
        if (!text.empty()) out += text + "\n";
    }
    return out;
}

WorksheetValues worksheetOf(const char* const captions[8], char* values[], int count, const std::string& comment) {
    WorksheetValues worksheet;
    for (int k = 0; k < 8; ++k) worksheet.labels[k] = captions[k];
    for (int k = 0; k < count; ++k) worksheet.fields[k] = values[k];
    worksheet.commentsCaption = commentsCaption;
    if (!comment.empty()) worksheet.commentLines = {comment};
    return worksheet;
}

std::string fileBytes(const std::string& name) {
    std::ifstream file(name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

int battery(int argc, char* argv[]) {
    if (argc < 11 || (argc - 11) % 2 != 0) {
        std::cerr << usage;
        return 2;
    }
    const std::string separator = argv[1], mode = argv[3], normsFile = argv[4], decimalText = argv[5],
                      correlationsFile = argv[6];
    const std::optional<char> decimal = decimalText.size() == 1 ? std::optional<char>(decimalText[0])
                                                                : std::optional<char>();
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("desktop-report-norms-" + std::to_string(::getpid()));
    NormsStore store(folder.string());
    int status = 0;
    try {
        std::string id;
        if (normsFile == "esempio") {
            id = importExampleSet(store).id;
        } else {
            const std::string name = std::filesystem::path(normsFile).stem().string();
            KeptSet set = store.importSet(fileBytes(normsFile), name, decimal);
            if (!correlationsFile.empty()) {
                importCorrelations(set, argv[7], fileBytes(correlationsFile), decimal);
                store.save(set);
            }
            id = set.id;
        }
        // As the window: the set read back from its folder, the sitting's
        // scores against it.
        const KeptSet set = store.read(id);
        Sitting sitting;
        sitting.group = argv[7];
        sitting.code = argv[8];
        sitting.date = argv[9];
        sitting.note = argv[10];
        // As the window's table: a row per test of the group in the set's
        // order, the scores given typed in theirs.
        for (const NormRow* norm : testsOf(set, sitting.group)) {
            std::string score;
            for (int k = 11; k + 1 < argc; k += 2) {
                if (argv[k] == norm->test) score = argv[k + 1];
            }
            sitting.scores.push_back({norm->test, score, {}});
        }
        const BatteryOutcome outcome = scoreSitting(withNorms(sitting, set), set, separator);
        std::string out;
        if (mode.rfind("confronto:", 0) == 0) {
            const std::size_t colon = mode.find(':', 10);
            const SittingPair pair = comparePair(withNorms(sitting, set), set, mode.substr(10, colon - 10),
                                                 colon == std::string::npos ? "" : mode.substr(colon + 1), separator);
            if (!pair.report) throw std::runtime_error(pair.refusal);
            LineVector memo;
            writePairReport(memo, *pair.report, separator);
            for (std::size_t k = 0; k < memo.lines.size(); ++k) out += (k ? "\n" : "") + memo.lines[k];
        } else if (mode == "seduta") {
            // As "Salva la seduta...": the tests given only.
            Sitting kept = withNorms(sitting, set);
            std::erase_if(kept.scores, [](const SittingScore& score) {
                return score.score.find_first_not_of(" \t") == std::string::npos;
            });
            out = sittingFile(kept);
        } else if (mode == "csv") {
            out = batteryCsv(outcome, set.delimiter, set.decimal);
        } else if (mode == "svg") {
            out = pictureSvg(batteryPictureScene(batteryPictureCaseFor(outcome, separator)));
        } else {
            LineVector memo;
            writeBatteryReport(memo, outcome, separator);
            const std::string between = mode == "saved" ? "\r\n" : "\n";
            for (std::size_t k = 0; k < memo.lines.size(); ++k) out += (k ? between : "") + memo.lines[k];
            if (mode == "saved") out = utf8ToWindows1252(out);
        }
        std::fwrite(out.data(), 1, out.size(), stdout);
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        status = 1;
    }
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    return status;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc > 2 && std::string(argv[2]) == "batteria") return battery(argc, argv);
    int at = 3;
    std::string comment;
    if (argc > 4 && std::string(argv[3]) == "--comment") {
        comment = argv[4];
        at = 5;
    }
    if (argc < 3 || at >= argc) {
        std::cerr << usage;
        return 2;
    }
    const std::string decimalSeparator = argv[1];
    const std::string mode = argv[2];
    std::vector<std::string> memo;
    std::string pictureTexts;
    while (at < argc) {
        WorksheetValues worksheet;
        WorksheetConfiguration configuration = singleCaseConfiguration();
        if (std::string(argv[at]) == "coppia") {
            if (at + 10 >= argc) {
                std::cerr << usage;
                return 2;
            }
            worksheet = worksheetOf(pairFieldCaptions, argv + at + 1, 8, comment);
            for (int k = 0; k < 2; ++k) {
                const std::string word = argv[at + 9 + k];
                if (word != "basso" && word != "alto") {
                    std::cerr << usage;
                    return 2;
                }
                (k == 0 ? worksheet.directions.highIsDeficitX : worksheet.directions.highIsDeficitY) = word == "alto";
            }
            configuration = pairConfiguration();
            at += 11;
        } else {
            if (at + 4 > argc) {
                std::cerr << usage;
                return 2;
            }
            worksheet = worksheetOf(fieldCaptions, argv + at, 4, comment);
            at += 4;
        }
        // As the window's "Calcola".
        ComputeOptions options;
        options.follows = !memo.empty();
        const WorksheetOutcome outcome = computeWorksheet(worksheet, configuration, decimalSeparator, options);
        if (outcome.refusal) {
            std::cerr << outcome.refusal->warning << "\n";
            return 1;
        }
        if (outcome.error) {
            std::cerr << *outcome.error << "\n";
            return 1;
        }
        memo.insert(memo.end(), outcome.reportLines.begin(), outcome.reportLines.end());
        if (const auto* pair = std::get_if<PairPictureCase>(&*outcome.picture)) {
            const PairPictureTexts texts = pairPictureTextsFor(*pair);
            pictureTexts = lines({texts.title, texts.sample, texts.subject, texts.headline, texts.x, texts.y,
                                  texts.threshold, texts.zone, texts.gap, texts.test, texts.effect, texts.axis});
        } else {
            const PictureCase& pictured = std::get<PictureCase>(*outcome.picture);
            const PictureTexts texts = pictureTextsFor(pictured, ScoreAxis(pictured));
            pictureTexts = lines({texts.title, texts.inputs, texts.subject, texts.shaded, texts.interval,
                                  texts.difference, texts.cut, texts.scale, texts.curve, texts.outside});
        }
    }
    if (mode == "picture") {
        std::fwrite(pictureTexts.data(), 1, pictureTexts.size(), stdout);
        return 0;
    }
    std::string text;
    const std::string separator = mode == "saved" ? "\r\n" : "\n";
    for (std::size_t k = 0; k < memo.size(); ++k) text += (k ? separator : "") + memo[k];
    if (mode == "saved") text = utf8ToWindows1252(text);
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
}
