// The desktop's reports for cases given on the command line, as the page's
// tests compare them: each case's four field texts through the worksheet's
// compute command (its check, the analysis, the report after the earlier
// ones), printed as the results window shows them ("text") or as it saves
// them ("saved": Windows-1252, CR LF between lines), or the texts of the
// last case's picture, one a line ("picture").
//
// A comment, one line as the memo shows it, goes with every case when
// given after --comment.
//
// Usage: desktop_report SEPARATOR text|saved|picture [--comment TEXT] MEAN SD N SCORE [MEAN SD N SCORE...]

#include <cstdio>
#include <iostream>
#include <string>

#include "results/ResultPicture.h"
#include "text/Messages.h"
#include "text/TextFormat.h"
#include "wording/Report.h"
#include "worksheet/ComputeCommand.h"
#include "worksheet/Configuration.h"

int main(int argc, char* argv[]) {
    int first = 3;
    std::string comment;
    if (argc > 4 && std::string(argv[3]) == "--comment") {
        comment = argv[4];
        first = 5;
    }
    if (argc < first + 4 || (argc - first) % 4 != 0) {
        std::cerr << "usage: desktop_report SEPARATOR text|saved|picture [--comment TEXT] MEAN SD N SCORE [...]\n";
        return 2;
    }
    MessageRecorder messages;
    const std::string decimalSeparator = argv[1];
    const std::string mode = argv[2];
    LineVector memo;
    std::string pictureTexts;
    for (int at = first; at + 3 < argc; at += 4) {
        WorksheetValues worksheet;
        for (int k = 0; k < 8; ++k) worksheet.labels[k] = fieldCaptions[k];
        for (int k = 0; k < 4; ++k) worksheet.fields[k] = argv[at + k];
        worksheet.commentsCaption = commentsCaption;
        if (!comment.empty()) worksheet.commentLines = {comment};
        WorksheetCase values;
        if (readInputFields(worksheet, 4, values, messages, decimalSeparator) >= 0) {
            std::cerr << "refused: " << messages.messages.back().text << "\n";
            return 1;
        }
        const CaseResult result = analyse(values, messages);
        writeComputeReport(memo, worksheet, ReportSettings{programTitle, 4, false, false}, result, decimalSeparator);
        const PictureCase pictured =
            pictureCaseFor(values.inputs, result, worksheet.commentLines, fieldsInUse(worksheet, 4), decimalSeparator);
        const PictureTexts texts = pictureTextsFor(pictured, ScoreAxis(pictured));
        pictureTexts.clear();
        for (const std::string& line : {texts.title, texts.inputs, texts.subject, texts.shaded, texts.interval,
                                        texts.difference, texts.cut, texts.scale, texts.curve, texts.outside}) {
            if (!line.empty()) pictureTexts += line + "\n";
        }
    }
    if (mode == "picture") {
        std::fwrite(pictureTexts.data(), 1, pictureTexts.size(), stdout);
        return 0;
    }
    std::string text;
    const std::string separator = mode == "saved" ? "\r\n" : "\n";
    for (std::size_t k = 0; k < memo.lines.size(); ++k) text += (k ? separator : "") + memo.lines[k];
    if (mode == "saved") text = utf8ToWindows1252(text);
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
}
