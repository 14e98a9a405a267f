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
// Usage: desktop_report SEPARATOR text|saved|picture [--comment TEXT] CASE [CASE...]
//   CASE: MEAN SD N SCORE | coppia N MEAN_X SD_X MEAN_Y SD_Y R SCORE_X SCORE_Y basso|alto basso|alto

#include <cstdio>
#include <iostream>
#include <string>
#include <variant>
#include <vector>

#include "results/PairPicture.h"
#include "results/ResultPicture.h"
#include "text/TextFormat.h"
#include "worksheet/ComputeCommand.h"
#include "worksheet/Configuration.h"

namespace {

constexpr const char* usage =
    "usage: desktop_report SEPARATOR text|saved|picture [--comment TEXT] CASE [CASE...]\n"
    "  CASE: MEAN SD N SCORE | coppia N MEAN_X SD_X MEAN_Y SD_Y R SCORE_X SCORE_Y basso|alto basso|alto\n";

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

}  // namespace

int main(int argc, char* argv[]) {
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
