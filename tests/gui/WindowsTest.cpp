/*
 * Drives the worksheet and the results window with key events, button clicks and direct slot
 * calls, then checks the messages, the window state, the report text and the bytes on disk. Each
 * test calls start(), which builds both windows over the fixture's scratch folder; a second
 * start() in the same test stands for a restart and finds whatever the first run left there.
 * Messages and dialogs land in a recorder in order, so a test queues its answers before the step
 * that asks and clears the list before the step it examines. A test that needs another sink must
 * set it before start(), because the windows are handed it when they are made.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextCursor>
#include <QTextBlock>
#include <QTimer>
#include <QAction>
#include <QPrinterInfo>
#include <QLocale>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "results/ui/ResultPictureWindow.h"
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

// The report of mean 50, SD 10, size 10, score 65.
const std::vector<std::string> report5010 = report50101065(reportTitle);

using Windows = WindowFixture;

TEST_F(Windows, StartInAnEmptyFolder) {
    start();
    EXPECT_EQ(toUtf8(worksheet->windowTitle()), reportTitle);
    EXPECT_EQ(worksheet->focusWidget(), worksheet->field(1));
    for (int k = 1; k <= 8; ++k) {
        EXPECT_TRUE(worksheet->field(k)->text().isEmpty());
        // All eight fields exist whatever the configuration; the default single-case one shows the
        // first four. isVisibleTo() asks whether the field would show inside the worksheet, so it
        // does not depend on the window being on the screen.
        EXPECT_EQ(worksheet->field(k)->isVisibleTo(worksheet.get()), k <= 4) << k;
        EXPECT_EQ(worksheet->label(k)->isVisibleTo(worksheet.get()), k <= 4) << k;
    }
    EXPECT_EQ(toUtf8(worksheet->label(3)->text()), "Numerosità del campione di controllo:");
    Ui::WorksheetWindow& ui = worksheet->controls();
    EXPECT_FALSE(ui.dataGrid->isVisibleTo(worksheet.get()));
    EXPECT_FALSE(ui.helpButton->isVisibleTo(worksheet.get()));
    EXPECT_FALSE(ui.matrixHelpBox->isVisibleTo(worksheet.get()));
    EXPECT_FALSE(results->isVisible());
    EXPECT_FALSE(worksheet->previousDataLoaded());
    // The description is longer than 550 characters: it scrolls.
    EXPECT_EQ(ui.descriptionText->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_TRUE(recorder.messages.empty());
}

TEST_F(Windows, TheRoadOfOneAnalysis) {
    start();
    typeAll("50", "10", "10", "65");
    compute();
    EXPECT_TRUE(recorder.messages.empty());
    EXPECT_TRUE(results->isVisible());
    EXPECT_FALSE(worksheet->isVisible());
    EXPECT_EQ(toUtf8(results->windowTitle()), "Visualizzatore dei risultati: " + reportTitle);
    EXPECT_EQ(memoLines(), report5010);
    // The comparison is byte for byte, so the five blanks after the score count too.
    EXPECT_EQ(fileBytes(dataFile()), "50 10 10 65     ");

    // Back to the worksheet: the score is focused and selected, so typing
    // replaces it.
    resultsButton("returnButton")->click();
    settle();
    EXPECT_FALSE(results->isVisible());
    EXPECT_TRUE(worksheet->isVisible());
    EXPECT_EQ(worksheet->focusWidget(), worksheet->field(4));
    EXPECT_EQ(worksheet->field(4)->selectedText(), "65");
    QTest::keyClicks(worksheet->field(4), "35");
    settle();
    // Had the selection been lost on the way back, the old digits would still stand beside the new
    // ones.
    EXPECT_EQ(worksheet->field(4)->text(), "35");

    // A second subject: its report follows a hyphen line.
    compute();
    const std::vector<std::string> lines = memoLines();
    ASSERT_EQ(lines.size(), 2 * report5010.size() + 1);
    EXPECT_EQ(lines[report5010.size()], std::string(36, '-'));
    EXPECT_EQ(lines[report5010.size() + 8], " Punteggio del soggetto = 35");
    EXPECT_EQ(lines[report5010.size() + 19], " Limite inferiore dell'Intervallo di Fiducia del 95% = 0.81%");
    EXPECT_EQ(fileBytes(dataFile()), "50 10 10 35     ");

    // A new start in the same folder finds the control sample.
    start();
    EXPECT_TRUE(worksheet->previousDataLoaded());
    EXPECT_EQ(worksheet->field(1)->text(), "50");
    EXPECT_EQ(worksheet->field(2)->text(), "10");
    EXPECT_EQ(worksheet->field(3)->text(), "10");
    // The file's fourth value, 35, is not put back. A restart restores the mean, SD and size of
    // the control sample and waits in the score field for the next subject.
    EXPECT_EQ(worksheet->field(4)->text(), "");
    EXPECT_EQ(worksheet->focusWidget(), worksheet->field(4));
}

// Both refusals beep first and then warn, and the recorder keeps that order. A refused key leaves
// the text typed before it alone, while the seventh character is dropped and the six kept are
// selected, so that the next key replaces them.
TEST_F(Windows, RefusedKeysAndTheLengthLimit) {
    start();
    type(1, "5a");
    EXPECT_EQ(worksheet->field(1)->text(), "5");
    const std::vector<Message> refused = {{Kind::Beep, ""},
                                          {Kind::Warning, "Errore di input\r\rInserire solo dati numerici."}};
    EXPECT_EQ(recorder.messages, refused);

    recorder.messages.clear();
    type(2, "1234567");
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
    // The focus column is the number of the field at fault. Checking stops at the first bad field:
    // with all four empty, just the mean is reported. Values that parse are quoted with three
    // decimals (2 becomes 2.000), while text that does not parse, such as 5-, is quoted as typed.
    // A size of 2 fails because it must exceed 2, and 10.5 because it is not whole.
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
        start();
        typeAll(c.mean, c.sd, c.n, c.score);
        // Typing may leave messages of its own; dropping them makes the list below hold what the
        // button alone reported.
        recorder.messages.clear();
        compute();
        const std::vector<Message> expected = {{Kind::Warning, c.message}};
        EXPECT_EQ(recorder.messages, expected);
        EXPECT_EQ(worksheet->focusWidget(), worksheet->field(c.focus));
        EXPECT_FALSE(results->isVisible());
        EXPECT_TRUE(worksheet->isVisible());
        // The cases share one folder, so a sample saved by one of them would be loaded by the next
        // start() and mix with the text typed there.
        EXPECT_FALSE(fs::exists(dataFile()));
    }
}

TEST_F(Windows, ClearDataEmptiesTheWorksheetAndDeletesTheFile) {
    start();
    typeAll("50", "10", "10", "65");
    compute();
    resultsButton("returnButton")->click();
    settle();
    // Makes sure there is a file to delete; otherwise the check for its absence further down would
    // prove nothing.
    ASSERT_TRUE(fs::exists(dataFile()));
    worksheet->controls().commentMemo->setPlainText("abc");
    worksheet->controls().clearDataButton->click();
    settle();
    for (int k = 1; k <= 8; ++k) EXPECT_TRUE(worksheet->field(k)->text().isEmpty());
    EXPECT_TRUE(worksheet->controls().commentMemo->toPlainText().isEmpty());
    EXPECT_FALSE(fs::exists(dataFile()));
    EXPECT_EQ(worksheet->focusWidget(), worksheet->field(1));
    EXPECT_TRUE(recorder.messages.empty());
    EXPECT_EQ(results->lineCount(), report5010.size());  // the results are not touched

    // A restart shows that the sample is gone from disk and not just from the fields: a file left
    // behind would bring 50 back.
    start();
    EXPECT_TRUE(worksheet->field(1)->text().isEmpty());
}

TEST_F(Windows, ExitAsksFirst) {
    start();
    // The ending is observed as a signal, since no exec() loop is running here that could really
    // end. Each answer() serves one question, so it is queued right before the click that asks it.
    QSignalSpy worksheetEnding(worksheet.get(), &WorksheetWindow::programEnding);
    QSignalSpy resultsEnding(results.get(), &ResultsWindow::programEnding);
    recorder.answer(false);
    worksheet->controls().exitButton->click();
    EXPECT_EQ(worksheetEnding.count(), 0);
    EXPECT_TRUE(worksheet->isVisible());
    recorder.answer(true);
    worksheet->controls().exitButton->click();
    EXPECT_EQ(worksheetEnding.count(), 1);

    recorder.answer(false);
    resultsButton("exitButton")->click();
    EXPECT_EQ(resultsEnding.count(), 0);
    recorder.answer(true);
    resultsButton("exitButton")->click();
    EXPECT_EQ(resultsEnding.count(), 1);
    const Message question{Kind::Confirmation, "Uscita dal programma?"};
    // Each of the two windows asked twice, once answered No and once Yes, always with the same
    // question.
    EXPECT_EQ(recorder.messages, std::vector<Message>(4, question));
}

// "Esci" with reports: one question, and Yes ends the program. Qt closes
// the windows on its way out, and the worksheet's close must not ask again
// (a second question, answered No here, would keep the program running).
TEST_F(Windows, LeavingWithReportsAsksOnceAndYesEnds) {
    start();
    typeAll("50", "10", "10", "65");
    compute();
    resultsButton("returnButton")->click();
    settle();
    ASSERT_TRUE(worksheet->isVisible());
    // Reports must be present, for they are what could make the closing worksheet ask a second
    // time.
    ASSERT_GT(results->lineCount(), 0u);
    recorder.messages.clear();
    recorder.answer(true);
    // Queued so that the click happens inside exec(). Qt ignores a request to quit made before the
    // loop runs, and exec() would then go on waiting.
    QTimer::singleShot(0, worksheet->controls().exitButton, &QPushButton::click);
    // Only a program that failed to end meets this.
    QTimer stillRunning;
    stillRunning.setSingleShot(true);
    QObject::connect(&stillRunning, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    // After 20 seconds the timeout makes exec() return 1, which turns a hang into a failed check.
    stillRunning.start(20000);
    EXPECT_EQ(QApplication::exec(), 0) << "the program did not end";
    const std::vector<Message> once = {{Kind::Confirmation, "Uscita dal programma?"}};
    EXPECT_EQ(recorder.messages, once);
}

// The data file under any of its names: refused with a message naming it,
// the dialog offered again, the control sample unchanged.
TEST_F(Windows, ResultsAreNeverSavedOverTheDataFile) {
    namespace fs = std::filesystem;
    start();
    typeAll("50", "10", "10", "65");
    compute();
    const std::string sample = fileBytes(dataFile());
    ASSERT_EQ(sample, "50 10 10 65     ");
    fs::create_directory(folder + "/altrove");
    const std::string link = folder + "/altrove/campione.txt";
    fs::create_symlink(dataFile(), link);
    // Three names for one file: its plain path, the same path with a redundant dot, and a link in
    // another folder. Comparing the names as text would catch just the first, so the refusal has
    // to recognise the file itself.
    for (const std::string& target : {dataFile(), folder + "/./vardolen.txt", link}) {
        SCOPED_TRACE(target);
        recorder.messages.clear();
        // One answer for two dialogs: the first returns the target, and the one offered again
        // after the warning finds nothing queued, which counts as a cancel.
        recorder.answerFile(target);
        resultsButton("saveOutputButton")->click();
        const std::vector<Message> expected = {
            {Kind::SaveDialog, "results.txt"},
            {Kind::Warning, "Il file " + target +
                                " è il file dei dati del programma, che conserva i dati del campione di controllo: "
                                "i risultati non possono sostituirlo.\rScegliere un altro nome."},
            {Kind::SaveDialog, "results.txt"}};  // cancelled
        EXPECT_EQ(recorder.messages, expected);
        EXPECT_EQ(fileBytes(dataFile()), sample);
        // Replacing the link with a plain file would leave the sample intact and pass the check
        // above, so the link is checked as well.
        EXPECT_TRUE(fs::is_symlink(link));
    }
    // Refused, then another name: saved there.
    recorder.messages.clear();
    // The two answers are used in the order queued, which gives dialog, warning, dialog: three
    // messages, and no further warning for the second name.
    recorder.answerFile(dataFile());
    recorder.answerFile(folder + "/risultati.txt");
    resultsButton("saveOutputButton")->click();
    EXPECT_EQ(recorder.messages.size(), 3u);
    EXPECT_EQ(fileBytes(dataFile()), sample);
    // On disk each report line ends with CR LF, the last one included, and the text is in
    // Windows-1252; it is converted to UTF-8 before the comparison.
    std::string report;
    for (const std::string& line : report5010) report += line + "\r\n";
    EXPECT_EQ(windows1252ToUtf8(fileBytes(folder + "/risultati.txt")), report);
}

// The picture goes with the reports ("Cancella i Risultati" or the text
// emptied by hand), and there is nothing to save without text; text the
// user types may be saved, but is no subject to draw.
TEST_F(Windows, ClearingTheResultsTakesThePictureAndTheSaveWithThem) {
    start();
    QAction* picture = results->findChild<QAction*>("showPictureAction");
    QPushButton* save = resultsButton("saveOutputButton");
    ASSERT_NE(picture, nullptr);
    EXPECT_FALSE(save->isEnabled());
    EXPECT_FALSE(picture->isEnabled());
    typeAll("50", "10", "10", "65");
    compute();
    EXPECT_TRUE(save->isEnabled());
    ASSERT_TRUE(picture->isEnabled());
    // The slot is called directly, here and after the clearing. A disabled QAction ignores
    // trigger(), so going through the action could not show that the slot itself refuses when
    // there is nothing to draw.
    results->onShowPictureTriggered();
    settle();
    ASSERT_NE(results->pictureWindow(), nullptr);
    EXPECT_TRUE(results->pictureWindow()->isVisible());

    resultsButton("clearResultsButton")->click();
    settle();
    EXPECT_FALSE(save->isEnabled());
    EXPECT_FALSE(picture->isEnabled());
    // Clearing hides the picture window but does not destroy it, so the pointer can still be
    // asked.
    EXPECT_FALSE(results->pictureWindow()->isVisible());
    recorder.messages.clear();
    results->onShowPictureTriggered();  // as a shortcut would, were one left
    settle();
    EXPECT_FALSE(results->pictureWindow()->isVisible());

    // Saving depends on there being text, the picture on there being a computed subject. Typed
    // text therefore enables one and not the other.
    QTest::keyClicks(results->reportsMemo(), "Nota");
    EXPECT_TRUE(save->isEnabled());
    EXPECT_FALSE(picture->isEnabled());
    results->reportsMemo()->selectAll();
    QTest::keyClick(results->reportsMemo(), Qt::Key_Delete);
    EXPECT_FALSE(save->isEnabled());
    EXPECT_TRUE(recorder.messages.empty());

    // The next subject brings both back.
    resultsButton("returnButton")->click();
    settle();
    // No retyping is needed: the worksheet still holds 50, 10, 10 and 65 from the first
    // computation.
    compute();
    EXPECT_TRUE(save->isEnabled());
    EXPECT_TRUE(picture->isEnabled());
}

TEST_F(Windows, ADataFileThatCannotBeWrittenIsToldAndTheAnalysisGoesOn) {
    // A folder under a file: it cannot be made, by root either.
    std::ofstream(folder + "/un-file") << "";
    const std::string unmade = folder + "/un-file/Vardolen";
    start(unmade);
    typeAll("50", "10", "10", "65");
    compute();
    // The list was not cleared after start(), so a count of one also shows that opening with this
    // folder reported nothing; the error belongs to the save. The folder is a path below a regular
    // file, hence ENOTDIR.
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].kind, Kind::Error);
    EXPECT_EQ(recorder.messages[0].text, "Impossibile creare la cartella dei dati del campione di controllo " + unmade +
                                             ": " + italianSystemErrorText(ENOTDIR) + ".");
    EXPECT_TRUE(results->isVisible());
    EXPECT_FALSE(worksheet->isVisible());
    EXPECT_EQ(memoLines(), report5010);
}

TEST_F(Windows, ABadDataFileIsReportedAndTheWorksheetStillOpens) {
    std::ofstream(dataFile()) << "12 abc 7";
    start();
    const std::vector<Message> expected = {{Kind::Error, "Invalid numeric input."}};
    EXPECT_EQ(recorder.messages, expected);
    // Values are placed as they are read: 12 reaches its field, the reading stops at abc, and the
    // 7 after it is not used. A partial load like this does not count as previous data.
    EXPECT_EQ(worksheet->field(1)->text(), "12");
    EXPECT_EQ(worksheet->field(2)->text(), "");
    EXPECT_FALSE(worksheet->previousDataLoaded());
    for (int k = 1; k <= 8; ++k) EXPECT_EQ(worksheet->field(k)->isVisibleTo(worksheet.get()), k <= 4);
}

TEST_F(Windows, SaveAndOpenResultsShareTheFileName) {
    start();
    typeAll("50", "10", "10", "65");
    compute();
    const std::string saved = folder + "/risultati";
    recorder.answerFile(saved);
    resultsButton("saveOutputButton")->click();
    std::string expected;
    for (const std::string& line : report5010) expected += line + "\r\n";
    // Latin-1 on disk.
    const std::string bytes = fileBytes(saved);
    EXPECT_EQ(windows1252ToUtf8(bytes), expected);
    // In Windows-1252 the letter à is the single byte E0, whereas UTF-8 would write it as C3 A0.
    // Finding E0 shows that the file was written in the one-byte set.
    EXPECT_NE(bytes.find('\xE0'), std::string::npos);

    // Emptied first, so that the report seen after opening can have come from nowhere but the
    // file.
    resultsButton("clearResultsButton")->click();
    EXPECT_EQ(results->lineCount(), 0u);
    recorder.answerFile(saved);
    results->onOpenPreviousFileClicked();
    EXPECT_EQ(memoLines(), report5010);
    // The report's test line is longer than 75 characters.
    EXPECT_EQ(results->reportsMemo()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // The save dialog proposes the default name, and the open dialog then proposes the path just
    // saved to: the name chosen in one carries over to the other.
    const std::vector<Message> dialogs = {{Kind::SaveDialog, "results.txt"}, {Kind::OpenDialog, saved}};
    EXPECT_EQ(recorder.messages, dialogs);

    // A cancelled dialog changes nothing.
    recorder.messages.clear();
    results->onOpenPreviousFileClicked();
    EXPECT_EQ(memoLines(), report5010);
}

TEST_F(Windows, OpeningShortLinesKeepsTheTextAreaWithoutHorizontalScrolling) {
    start();
    const std::string name = folder + "/short.txt";
    // The first line has exactly 75 characters, the length that must not yet bring the horizontal
    // scroll bar. The 0x1A byte ends the text, so what follows it is not shown.
    std::ofstream(name, std::ios::binary) << std::string(75, 'x') << "\r\nab\ncd\r\x1A"
                                          << "ignored";
    recorder.answerFile(name);
    results->onOpenPreviousFileClicked();
    const std::vector<std::string> expected = {std::string(75, 'x'), "ab\ncd"};
    const QString text = results->reportsMemo()->toPlainText();
    // In the text area's plain text a kept line feed and a line end look the same; the line count
    // is what tells two lines from three.
    EXPECT_EQ(results->lineCount(), 2u);  // a line feed alone is kept inside the line
    EXPECT_EQ(results->reportsMemo()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_TRUE(text.startsWith(QString(75, 'x') + "\nab"));
    EXPECT_FALSE(text.contains("ignored"));
}

TEST_F(Windows, PrintSelectionNeedsASelection) {
    start();
    typeAll("50", "10", "10", "65");
    compute();
    results->reportsMemo()->moveCursor(QTextCursor::Start);
    results->onPrintSelectionTriggered();
    const std::vector<Message> warning = {{Kind::Warning, "Non è stato scelto alcun testo."}};
    EXPECT_EQ(recorder.messages, warning);

    recorder.messages.clear();
    QTextCursor cursor = results->reportsMemo()->textCursor();
    cursor.movePosition(QTextCursor::Start);
    // From the top, four steps down reach the line at index 4, the one with the mean. Moving to
    // the end of the block while keeping the anchor then selects that line without its line end.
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
    // Prints with the family and size the window asks for. Unlike the base recorder it notes no
    // Print message, so after a successful print the list stays empty and anything in it is a
    // problem.
    void print(const std::string& text, const std::string& family, int size) override {
        QFont font(fromUtf8(family));
        font.setPointSize(size);
        if (pdf.empty()) {
            printOnDefaultPrinter(fromUtf8(text), font);
        } else {
            printToPdf(fromUtf8(text), font, fromUtf8(pdf));
        }
    }
};

TEST_F(Windows, PrintingAllOfTheResults) {
    PrintingRecorder printing;
    messages = &printing;
    start();
    typeAll("50", "10", "10", "65");
    compute();
    printing.pdf = folder + "/print.pdf";
    results->onPrintAllTriggered();
    ASSERT_TRUE(printing.messages.empty()) << printing.messages[0].text;
    const std::string text = folder + "/print.txt";
    // Needs the pdftotext program on the machine; without it the command fails and so does the
    // test. The -layout option keeps text that shares a printed line together, which the search
    // below relies on.
    const std::string command = "pdftotext -layout '" + printing.pdf + "' '" + text + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const std::string printed = fileBytes(text);
    // Fragments are searched for, so the page around them may differ. The t value agrees with (65
    // - 50) / (10 * sqrt(11 / 10)) = 15 / 10.488 = 1.430.
    for (const char* line : {" Media del campione di controllo = 50", "quello del campione di controllo, t = 1.430",
                             "Limite inferiore dell'Intervallo di Fiducia del 95% = 71.24%",
                             "Limite superiore dell'Intervallo di Fiducia del 95% = 99.19%"}) {
        EXPECT_NE(printed.find(line), std::string::npos) << line;
    }
}

TEST_F(Windows, PrintingWithoutADefaultPrinterShowsTheErrorBox) {
    // With pdf left empty, print() goes to the default printer, so on a machine that has one this
    // test would really print.
    if (!QPrinterInfo::defaultPrinter().isNull()) GTEST_SKIP() << "this machine has a default printer";
    PrintingRecorder printing;
    messages = &printing;
    start();
    typeAll("50", "10", "10", "65");
    compute();
    results->onPrintAllTriggered();
    const std::vector<Message> expected = {{Kind::Error, "There is no default printer currently selected."}};
    EXPECT_EQ(printing.messages, expected);
}

// Grown, the comment covers the top of the input panel but stops short of
// its first row, which stays in view.
void expectGrown(const WorksheetWindow& worksheet, const QPlainTextEdit& memo) {
    // Positions are mapped to the worksheet, because y() alone is relative to each widget's own
    // parent. The row starts at whichever of field and label is higher.
    const int firstRow = std::min(worksheet.field(1)->mapTo(&worksheet, QPoint()).y(),
                                  worksheet.label(1)->mapTo(&worksheet, QPoint()).y());
    const QWidget* panel = worksheet.field(1)->parentWidget();
    // 25 is the height of the shrunk memo, which shows one line. With a line spacing of 16, for
    // example, the grown memo must be taller than 25 + 32 = 57.
    EXPECT_GT(memo.height(), 25 + 2 * memo.fontMetrics().lineSpacing()) << "three lines at least";
    EXPECT_GT(memo.mapTo(&worksheet, QPoint(0, memo.height())).y(), panel->mapTo(&worksheet, QPoint()).y());
    EXPECT_LT(memo.mapTo(&worksheet, QPoint(0, memo.height())).y(), firstRow);
}

TEST_F(Windows, CommentMemoGrowsWhileItHoldsMoreThanOneLine) {
    start();
    QPlainTextEdit* memo = worksheet->controls().commentMemo;
    memo->setFocus();
    settle();
    QTest::keyClicks(memo, "abc");
    settle();
    // One line, even with the focus, keeps the memo small; it takes the second line made by Return
    // to grow it. Losing the focus shrinks it and regaining it grows it again, with the text
    // unchanged.
    EXPECT_EQ(memo->height(), 25);
    QTest::keyClick(memo, Qt::Key_Return);
    settle();
    expectGrown(*worksheet, *memo);
    QTest::keyClicks(memo, "def");
    worksheet->field(1)->setFocus();
    settle();
    EXPECT_EQ(memo->height(), 25);
    memo->setFocus();
    settle();
    expectGrown(*worksheet, *memo);

    // The comment heads the report.
    worksheet->field(1)->setFocus();
    typeAll("50", "10", "10", "65");
    compute();
    const std::vector<std::string> lines = memoLines();
    ASSERT_GT(lines.size(), 6u);
    // The comment's first line follows the Note label, its second is indented by 15 blanks to
    // continue it, and a line with a single blank closes the block.
    EXPECT_EQ(lines[3], " Note: abc");
    EXPECT_EQ(lines[4], std::string(15, ' ') + "def");
    EXPECT_EQ(lines[5], " ");
}

// At either height and wherever it is scrolled, the comment shows whole
// lines: none cut through at its bottom edge; shrunk, its first line.
TEST_F(Windows, TheCommentShowsWholeLinesOnly) {
    start();
    QPlainTextEdit* memo = worksheet->controls().commentMemo;
    memo->setFocus();
    settle();
    for (const char* line : {"Rossi Mario", "seconda visita", "memoria", "attenzione", "linguaggio"}) {
        QTest::keyClicks(memo, line);
        QTest::keyClick(memo, Qt::Key_Return);
    }
    QTest::keyClicks(memo, "fine");
    settle();
    // Tries each scroll position and takes the rectangle of each line in viewport coordinates.
    // Lines wholly outside are skipped; the others must fit completely.
    const auto expectWholeLines = [&](const char* state) {
        const int height = memo->viewport()->height();
        QScrollBar* scroll = memo->verticalScrollBar();
        for (int top = scroll->minimum(); top <= scroll->maximum(); ++top) {
            scroll->setValue(top);
            int shown = 0;
            for (QTextBlock block = memo->document()->begin(); block.isValid(); block = block.next()) {
                QTextCursor cursor(block);
                const QRect line = memo->cursorRect(cursor);
                if (line.bottom() < 0 || line.top() >= height) continue;
                ++shown;
                EXPECT_GE(line.top(), 0) << state << ", scrolled to " << top << ": " << block.text().toStdString();
                EXPECT_LE(line.bottom(), height - 1)
                    << state << ", scrolled to " << top << ": " << block.text().toStdString();
            }
            // Without this, a position showing no line at all would pass.
            EXPECT_GE(shown, 1) << state;
        }
    };
    expectWholeLines("grown");
    worksheet->field(1)->setFocus();
    settle();
    ASSERT_EQ(memo->height(), 25);
    // The loop above left the memo at its last scroll position and the typing ended on the last
    // line, so shrinking has to bring the first line back into view by itself.
    EXPECT_EQ(memo->cursorForPosition(QPoint(2, 2)).block().text(), "Rossi Mario");
    expectWholeLines("shrunk");
}

TEST_F(Windows, DescriptionScrollsFrom551Characters) {
    start();
    QPlainTextEdit* description = worksheet->controls().descriptionText;
    description->setPlainText(QString(550, 'x'));
    EXPECT_EQ(description->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    description->setPlainText(QString(551, 'x'));
    EXPECT_EQ(description->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
}

TEST_F(Windows, ReportNumbersUseTheRegionalDecimalSeparator) {
    // As the program runs for an Italian user (the fixture puts the C
    // locale back).
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    start();
    typeAll("50", "10", "10", "65");
    compute();
    const std::vector<std::string> lines = memoLines();
    ASSERT_GT(lines.size(), 19u);
    EXPECT_EQ(lines[4], " Media del campione di controllo = 50");
    EXPECT_EQ(lines[12], " quello del campione di controllo, t = 1,430");
    EXPECT_EQ(lines[18], " Limite inferiore dell'Intervallo di Fiducia del 95% = 71,24%");
    EXPECT_EQ(fileBytes(dataFile()), "50 10 10 65     ");  // the file keeps the point
}

TEST_F(Windows, PastedTextThatIsNoNumberNeverReachesTheReport) {
    start();
    // Pasting bypasses the key filter and the length limit.
    worksheet->field(1)->setText(QString(400, '9'));
    type(2, "10");
    type(3, "10");
    type(4, "65");
    recorder.messages.clear();
    compute();
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].kind, Kind::Warning);
    // Searches for the fixed part of the warning, so the test does not depend on how the long text
    // is quoted in it.
    EXPECT_NE(recorder.messages[0].text.find("Inserire solo dati numerici."), std::string::npos);
    EXPECT_EQ(worksheet->focusWidget(), worksheet->field(1));
    EXPECT_EQ(results->lineCount(), 0u);
    EXPECT_FALSE(fs::exists(dataFile()));
}

TEST_F(Windows, OpeningAResultsFileWithANulByteAndAVeryLongLine) {
    start();
    const std::string name = folder + "/odd.txt";
    // The explicit length 3 keeps the NUL in the string, which would otherwise end at it. The
    // second line is 1 << 20 = 1048576 characters long. Two lines are expected: the NUL ends
    // neither line nor file, and the long line is not split.
    std::ofstream(name, std::ios::binary) << std::string("a\0b", 3) << "\r\n" << std::string(1 << 20, 'x') << "\r\n";
    recorder.answerFile(name);
    results->onOpenPreviousFileClicked();
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].kind, Kind::OpenDialog);
    EXPECT_EQ(results->lineCount(), 2u);
    EXPECT_EQ(results->reportsMemo()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
}

}  // namespace
