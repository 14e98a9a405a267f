#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextCursor>
#include <QPrinterInfo>
#include <QLocale>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "results/ui/ResultsWindow.h"
#include "tests/ExpectedReports.h"
#include "tests/gui/WindowFixture.h"
#include "text/Messages.h"
#include "text/TextFormat.h"
#include "ui/Printing.h"
#include "ui/QtText.h"
#include "ui_WorksheetWindow.h"
#include "worksheet/Configuration.h"
#include "worksheet/ControlSampleFile.h"
#include "worksheet/ui/Startup.h"
#include "worksheet/ui/WorksheetWindow.h"

namespace {

namespace fs = std::filesystem;
using Kind = MessageRecorder::Kind;
using Message = MessageRecorder::Message;

const std::string& kTitle = kProgramTitle;

// The report of mean 50, SD 10, size 10, score 65.
const std::vector<std::string> kReport5010 = Report50101065(kTitle);

using Windows = WindowFixture;

TEST_F(Windows, StartInAnEmptyFolder) {
    Start();
    EXPECT_EQ(ToUtf8(worksheet->windowTitle()), kTitle);
    EXPECT_EQ(worksheet->focusWidget(), worksheet->field(1));
    for (int k = 1; k <= 8; ++k) {
        EXPECT_TRUE(worksheet->field(k)->text().isEmpty());
        EXPECT_EQ(worksheet->field(k)->isVisibleTo(worksheet.get()), k <= 4) << k;
        EXPECT_EQ(worksheet->label(k)->isVisibleTo(worksheet.get()), k <= 4) << k;
    }
    EXPECT_EQ(ToUtf8(worksheet->label(3)->text()), "Numerosità del campione di controllo:");
    Ui::WorksheetWindow& ui = worksheet->controls();
    EXPECT_FALSE(ui.dataGrid->isVisibleTo(worksheet.get()));
    EXPECT_FALSE(ui.helpButton->isVisibleTo(worksheet.get()));
    EXPECT_FALSE(ui.matrixHelpBox->isVisibleTo(worksheet.get()));
    EXPECT_FALSE(results->isVisible());
    EXPECT_FALSE(PreviousDataLoaded);
    // The description is longer than 550 characters: it scrolls.
    EXPECT_EQ(ui.descriptionText->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_TRUE(recorder.messages.empty());
}

TEST_F(Windows, TheRoadOfOneAnalysis) {
    Start();
    TypeAll("50", "10", "10", "65");
    Compute();
    EXPECT_TRUE(recorder.messages.empty());
    EXPECT_TRUE(results->isVisible());
    EXPECT_FALSE(worksheet->isVisible());
    EXPECT_EQ(ToUtf8(results->windowTitle()), "Visualizzatore dei risultati: " + kTitle);
    EXPECT_EQ(MemoLines(), kReport5010);
    EXPECT_EQ(FileBytes(DataFile()), "50 10 10 65     ");

    // Back to the worksheet: the score is focused and selected, so typing
    // replaces it.
    ResultsButton("returnButton")->click();
    Settle();
    EXPECT_FALSE(results->isVisible());
    EXPECT_TRUE(worksheet->isVisible());
    EXPECT_EQ(worksheet->focusWidget(), worksheet->field(4));
    EXPECT_EQ(worksheet->field(4)->selectedText(), "65");
    QTest::keyClicks(worksheet->field(4), "35");
    Settle();
    EXPECT_EQ(worksheet->field(4)->text(), "35");

    // A second subject: its report follows a hyphen line.
    Compute();
    const std::vector<std::string> lines = MemoLines();
    ASSERT_EQ(lines.size(), 2 * kReport5010.size() + 1);
    EXPECT_EQ(lines[kReport5010.size()], std::string(36, '-'));
    EXPECT_EQ(lines[kReport5010.size() + 8], " Punteggio del soggetto = 35");
    EXPECT_EQ(lines[kReport5010.size() + 19], " Limite inferiore dell'Intervallo di Fiducia del 95% = 0.81%");
    EXPECT_EQ(FileBytes(DataFile()), "50 10 10 35     ");

    // A new start in the same folder finds the control sample.
    Start();
    EXPECT_TRUE(PreviousDataLoaded);
    EXPECT_EQ(worksheet->field(1)->text(), "50");
    EXPECT_EQ(worksheet->field(2)->text(), "10");
    EXPECT_EQ(worksheet->field(3)->text(), "10");
    EXPECT_EQ(worksheet->field(4)->text(), "");
    EXPECT_EQ(worksheet->focusWidget(), worksheet->field(4));
}

TEST_F(Windows, RefusedKeysAndTheLengthLimit) {
    Start();
    Type(1, "5a");
    EXPECT_EQ(worksheet->field(1)->text(), "5");
    const std::vector<Message> refused = {{Kind::Beep, ""},
                                          {Kind::Warning, "Errore di input\r\rInserire solo dati numerici."}};
    EXPECT_EQ(recorder.messages, refused);

    recorder.messages.clear();
    Type(2, "1234567");
    EXPECT_EQ(worksheet->field(2)->text(), "123456");
    EXPECT_EQ(worksheet->field(2)->selectedText(), "123456");
    const std::vector<Message> cut = {{Kind::Beep, ""}, {Kind::Warning, "Maximum length of input is 6 characters."}};
    EXPECT_EQ(recorder.messages, cut);
}

TEST_F(Windows, RejectedInputIsReportedOnItsFieldAndNothingIsSaved) {
    struct Case {
        QString mean, sd, n, score;
        int focus;
        std::string message;
    };
    const Case cases[] = {
        {"", "", "", "", 1,
         "Errore di input\r\r(  Media del campione di controllo :  )\r\rI dati non sono stati inseriti in questo campo."},
        {"50", "0", "10", "65", 2,
         "Errore di input\r(  Deviazione standard del campione di controllo :  0.000  )\r"
         "Le deviazioni standard devono avere un valore positivo."},
        {"50", "10", "2", "65", 3,
         "Errore di input\r(  Numerosità del campione di controllo:  2.000  )\r"
         "Il calore per la numerosità del campione deve essere un numero intero maggiore di 2."},
        {"50", "10", "10.5", "65", 3,
         "Errore di input\r(  Numerosità del campione di controllo:  10.500  )\r"
         "Il calore per la numerosità del campione deve essere un numero intero maggiore di 2."},
        {"50", "10", "10", "", 4,
         "Errore di input\r\r(  Punteggio del soggetto :  )\r\rI dati non sono stati inseriti in questo campo."},
        {"5-", "10", "10", "65", 1,
         "Errore di input\r(  Media del campione di controllo :  5-  )\r\rInserire solo dati numerici."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        Start();
        TypeAll(c.mean, c.sd, c.n, c.score);
        recorder.messages.clear();
        Compute();
        const std::vector<Message> expected = {{Kind::Warning, c.message}};
        EXPECT_EQ(recorder.messages, expected);
        EXPECT_EQ(worksheet->focusWidget(), worksheet->field(c.focus));
        EXPECT_FALSE(results->isVisible());
        EXPECT_TRUE(worksheet->isVisible());
        EXPECT_FALSE(fs::exists(DataFile()));
    }
}

TEST_F(Windows, ClearDataEmptiesTheWorksheetAndDeletesTheFile) {
    Start();
    TypeAll("50", "10", "10", "65");
    Compute();
    ResultsButton("returnButton")->click();
    Settle();
    ASSERT_TRUE(fs::exists(DataFile()));
    worksheet->controls().commentMemo->setPlainText("abc");
    worksheet->controls().clearDataButton->click();
    Settle();
    for (int k = 1; k <= 8; ++k) EXPECT_TRUE(worksheet->field(k)->text().isEmpty());
    EXPECT_TRUE(worksheet->controls().commentMemo->toPlainText().isEmpty());
    EXPECT_FALSE(fs::exists(DataFile()));
    EXPECT_EQ(worksheet->focusWidget(), worksheet->field(1));
    EXPECT_TRUE(recorder.messages.empty());
    EXPECT_EQ(results->LineCount(), kReport5010.size());  // the results are not touched

    Start();
    EXPECT_TRUE(worksheet->field(1)->text().isEmpty());
}

TEST_F(Windows, ExitAsksFirst) {
    Start();
    QSignalSpy worksheetEnding(worksheet.get(), &WorksheetWindow::programEnding);
    QSignalSpy resultsEnding(results.get(), &ResultsWindow::programEnding);
    recorder.Answer(false);
    worksheet->controls().exitButton->click();
    EXPECT_EQ(worksheetEnding.count(), 0);
    EXPECT_TRUE(worksheet->isVisible());
    recorder.Answer(true);
    worksheet->controls().exitButton->click();
    EXPECT_EQ(worksheetEnding.count(), 1);

    recorder.Answer(false);
    ResultsButton("exitButton")->click();
    EXPECT_EQ(resultsEnding.count(), 0);
    recorder.Answer(true);
    ResultsButton("exitButton")->click();
    EXPECT_EQ(resultsEnding.count(), 1);
    const Message question{Kind::Confirmation, "Uscita dal programma?"};
    EXPECT_EQ(recorder.messages, std::vector<Message>(4, question));
}

TEST_F(Windows, ADataFileThatCannotBeWrittenIsToldAndTheAnalysisGoesOn) {
    const std::string missing = folder + "/missing";
    Start(missing);
    TypeAll("50", "10", "10", "65");
    Compute();
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].kind, Kind::Error);
    EXPECT_EQ(recorder.messages[0].text, "Impossibile salvare i dati del campione di controllo in " + missing +
                                             "/vardolen.txt: " + ItalianSystemErrorText(ENOENT) + ".");
    EXPECT_TRUE(results->isVisible());
    EXPECT_FALSE(worksheet->isVisible());
    EXPECT_EQ(MemoLines(), kReport5010);
}

TEST_F(Windows, ABadDataFileIsReportedAndTheWorksheetStillOpens) {
    std::ofstream(DataFile()) << "12 abc 7";
    Start();
    const std::vector<Message> expected = {{Kind::Error, "Invalid numeric input."}};
    EXPECT_EQ(recorder.messages, expected);
    EXPECT_EQ(worksheet->field(1)->text(), "12");
    EXPECT_EQ(worksheet->field(2)->text(), "");
    EXPECT_FALSE(PreviousDataLoaded);
    for (int k = 1; k <= 8; ++k) EXPECT_EQ(worksheet->field(k)->isVisibleTo(worksheet.get()), k <= 4);
}

TEST_F(Windows, SaveAndOpenResultsShareTheFileName) {
    Start();
    TypeAll("50", "10", "10", "65");
    Compute();
    const std::string saved = folder + "/risultati";
    recorder.AnswerFile(saved);
    ResultsButton("saveOutputButton")->click();
    std::string expected;
    for (const std::string& line : kReport5010) expected += line + "\r\n";
    // Latin-1 on disk.
    const std::string bytes = FileBytes(saved);
    EXPECT_EQ(Windows1252ToUtf8(bytes), expected);
    EXPECT_NE(bytes.find('\xE0'), std::string::npos);

    ResultsButton("clearResultsButton")->click();
    EXPECT_EQ(results->LineCount(), 0u);
    recorder.AnswerFile(saved);
    results->onOpenPreviousFileClicked();
    EXPECT_EQ(MemoLines(), kReport5010);
    // The report's test line is longer than 75 characters.
    EXPECT_EQ(results->reportsMemo()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    const std::vector<Message> dialogs = {{Kind::SaveDialog, "results.txt"}, {Kind::OpenDialog, saved}};
    EXPECT_EQ(recorder.messages, dialogs);

    // A cancelled dialog changes nothing.
    recorder.messages.clear();
    results->onOpenPreviousFileClicked();
    EXPECT_EQ(MemoLines(), kReport5010);
}

TEST_F(Windows, OpeningShortLinesKeepsTheTextAreaWithoutHorizontalScrolling) {
    Start();
    const std::string name = folder + "/short.txt";
    std::ofstream(name, std::ios::binary) << std::string(75, 'x') << "\r\nab\ncd\r\x1A" << "ignored";
    recorder.AnswerFile(name);
    results->onOpenPreviousFileClicked();
    const std::vector<std::string> expected = {std::string(75, 'x'), "ab\ncd"};
    const QString text = results->reportsMemo()->toPlainText();
    EXPECT_EQ(results->LineCount(), 2u);  // a line feed alone is kept inside the line
    EXPECT_EQ(results->reportsMemo()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_TRUE(text.startsWith(QString(75, 'x') + "\nab"));
    EXPECT_FALSE(text.contains("ignored"));
}

TEST_F(Windows, PrintSelectionNeedsASelection) {
    Start();
    TypeAll("50", "10", "10", "65");
    Compute();
    results->reportsMemo()->moveCursor(QTextCursor::Start);
    results->onPrintSelectionTriggered();
    const std::vector<Message> warning = {{Kind::Warning, "Non è stato scelto alcun testo."}};
    EXPECT_EQ(recorder.messages, warning);

    recorder.messages.clear();
    QTextCursor cursor = results->reportsMemo()->textCursor();
    cursor.movePosition(QTextCursor::Start);
    cursor.movePosition(QTextCursor::Down, QTextCursor::MoveAnchor, 4);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    results->reportsMemo()->setTextCursor(cursor);
    results->onPrintSelectionTriggered();
    const std::vector<Message> printed = {{Kind::Print, " Media del campione di controllo = 50"}};
    EXPECT_EQ(recorder.messages, printed);
}

// Prints for real: into a PDF, or on the default printer.
class PrintingRecorder : public MessageRecorder {
public:
    std::string pdf;  // empty: the default printer
    void Print(const std::string& text, const std::string& family, int size) override {
        QFont font(FromUtf8(family));
        font.setPointSize(size);
        if (pdf.empty()) {
            PrintOnDefaultPrinter(FromUtf8(text), font);
        } else {
            PrintToPdf(FromUtf8(text), font, FromUtf8(pdf));
        }
    }
};

TEST_F(Windows, PrintingAllOfTheResults) {
    PrintingRecorder printing;
    ScopedMessageSink sink(printing);
    Start();
    TypeAll("50", "10", "10", "65");
    Compute();
    printing.pdf = folder + "/print.pdf";
    results->onPrintAllTriggered();
    ASSERT_TRUE(printing.messages.empty()) << printing.messages[0].text;
    const std::string text = folder + "/print.txt";
    const std::string command = "pdftotext -layout '" + printing.pdf + "' '" + text + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const std::string printed = FileBytes(text);
    for (const char* line : {" Media del campione di controllo = 50", "quello del campione di controllo, t = 1.430",
                             "Limite inferiore dell'Intervallo di Fiducia del 95% = 71.24%",
                             "Limite superiore dell'Intervallo di Fiducia del 95% = 99.19%"}) {
        EXPECT_NE(printed.find(line), std::string::npos) << line;
    }
}

TEST_F(Windows, PrintingWithoutADefaultPrinterShowsTheErrorBox) {
    if (!QPrinterInfo::defaultPrinter().isNull()) GTEST_SKIP() << "this machine has a default printer";
    PrintingRecorder printing;
    ScopedMessageSink sink(printing);
    Start();
    TypeAll("50", "10", "10", "65");
    Compute();
    results->onPrintAllTriggered();
    const std::vector<Message> expected = {{Kind::Error, "There is no default printer currently selected."}};
    EXPECT_EQ(printing.messages, expected);
}

TEST_F(Windows, CommentMemoGrowsWhileItHoldsMoreThanOneLine) {
    Start();
    QPlainTextEdit* memo = worksheet->controls().commentMemo;
    memo->setFocus();
    Settle();
    QTest::keyClicks(memo, "abc");
    Settle();
    EXPECT_EQ(memo->height(), 25);
    QTest::keyClick(memo, Qt::Key_Return);
    Settle();
    EXPECT_EQ(memo->height(), 70);
    QTest::keyClicks(memo, "def");
    worksheet->field(1)->setFocus();
    Settle();
    EXPECT_EQ(memo->height(), 25);
    memo->setFocus();
    Settle();
    EXPECT_EQ(memo->height(), 70);

    // The comment heads the report.
    worksheet->field(1)->setFocus();
    TypeAll("50", "10", "10", "65");
    Compute();
    const std::vector<std::string> lines = MemoLines();
    ASSERT_GT(lines.size(), 6u);
    EXPECT_EQ(lines[3], " Note: abc");
    EXPECT_EQ(lines[4], std::string(15, ' ') + "def");
    EXPECT_EQ(lines[5], " ");
}

TEST_F(Windows, DescriptionScrollsFrom551Characters) {
    Start();
    QPlainTextEdit* description = worksheet->controls().descriptionText;
    description->setPlainText(QString(550, 'x'));
    EXPECT_EQ(description->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    description->setPlainText(QString(551, 'x'));
    EXPECT_EQ(description->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
}

TEST_F(Windows, ReportNumbersUseTheRegionalDecimalSeparator) {
    const ScopedDecimalSeparator restoreAtTheEnd(".");
    // As the program starts for an Italian user.
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    UseRegionalDecimalSeparator();
    QLocale::setDefault(QLocale::c());
    Start();
    TypeAll("50", "10", "10", "65");
    Compute();
    const std::vector<std::string> lines = MemoLines();
    ASSERT_GT(lines.size(), 19u);
    EXPECT_EQ(lines[4], " Media del campione di controllo = 50");
    EXPECT_EQ(lines[12], " quello del campione di controllo, t = 1,430");
    EXPECT_EQ(lines[18], " Limite inferiore dell'Intervallo di Fiducia del 95% = 71,24%");
    EXPECT_EQ(FileBytes(DataFile()), "50 10 10 65     ");  // the file keeps the point
}

TEST_F(Windows, PastedTextThatIsNoNumberNeverReachesTheReport) {
    Start();
    // Pasting bypasses the key filter and the length limit.
    worksheet->field(1)->setText(QString(400, '9'));
    Type(2, "10");
    Type(3, "10");
    Type(4, "65");
    recorder.messages.clear();
    Compute();
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].kind, Kind::Warning);
    EXPECT_NE(recorder.messages[0].text.find("Inserire solo dati numerici."), std::string::npos);
    EXPECT_EQ(worksheet->focusWidget(), worksheet->field(1));
    EXPECT_EQ(results->LineCount(), 0u);
    EXPECT_FALSE(fs::exists(DataFile()));
}

TEST_F(Windows, OpeningAResultsFileWithANulByteAndAVeryLongLine) {
    Start();
    const std::string name = folder + "/odd.txt";
    std::ofstream(name, std::ios::binary) << std::string("a\0b", 3) << "\r\n" << std::string(1 << 20, 'x') << "\r\n";
    recorder.AnswerFile(name);
    results->onOpenPreviousFileClicked();
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].kind, Kind::OpenDialog);
    EXPECT_EQ(results->LineCount(), 2u);
    EXPECT_EQ(results->reportsMemo()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
}

}  // namespace
