// The windows driven the way users drive them: key events sent to the widget
// that has the focus, so that they travel Qt's own delivery path (event
// filters, the control, then its parents), windows minimised and restored,
// the focus taken away by a modal box and given back.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleHints>
#include <QStyleOptionFrame>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "tests/gui/WindowFixture.h"

namespace {

using Keyboard = WindowFixture;

// Null when no widget of this application has the focus. It is asked afresh at each use, since
// most keys sent here move the focus.
QWidget* focus() { return QApplication::focusWidget(); }

// A key pressed and released on whatever has the focus.
void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // Taken once, before the key goes out: the key may move the focus or hide the window. The
    // assertion below leaves press() alone, so the calling test runs on after a failure.
    QWidget* target = focus();
    ASSERT_NE(target, nullptr) << "nothing has the focus";
    // keyClick has one overload for Qt::Key and one for char; the cast picks the first, and lets
    // callers pass keys as plain int.
    QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
    // Callers look at the focus and the windows as soon as this returns, so the effects of the key
    // have to be dealt with here.
    WindowFixture::settle();
}

// focusWidget() answers null while no window of the application is active, so tests call this
// before they ask for the focus or press keys on it.
void activate(QWidget& window) {
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

// A null widget gives a text of its own, so a comparison fails with a readable message instead of
// crashing.
std::string name(const QWidget* widget) { return widget ? widget->objectName().toStdString() : "(none)"; }

// The buttons of a window that look like the default one.
std::vector<std::string> defaultLooking(const QWidget& window) {
    std::vector<std::string> names;
    // findChildren searches the whole tree below the window, so buttons nested in panels count
    // too. Callers compare the list with a single name, and a second default button therefore
    // fails the test.
    for (const QPushButton* button : window.findChildren<QPushButton*>()) {
        if (button->isVisible() && button->isDefault()) names.push_back(name(button));
    }
    return names;
}

// From the first control, Tab visits the others in order and comes back to
// it; Shift+Tab walks the same circle the other way.
void expectTabCycle(const std::vector<std::string>& cycle) {
    // The walk counts from the first name, so a wrong start would make each later step fail. The
    // list must not be empty.
    ASSERT_EQ(name(focus()), cycle.front());
    for (std::size_t step = 1; step <= cycle.size(); ++step) {
        press(Qt::Key_Tab);
        // The remainder closes the circle: with eight names, steps 1 to 7 expect indexes 1 to 7
        // and step 8 expects index 0 again.
        EXPECT_EQ(name(focus()), cycle[step % cycle.size()]) << "Tab " << step;
    }
    for (std::size_t step = 1; step <= cycle.size(); ++step) {
        // Qt reports Shift+Tab as a key of its own, Key_Backtab, with the Shift modifier still
        // set.
        press(Qt::Key_Backtab, Qt::ShiftModifier);
        // The same circle backwards: with eight names, step 1 expects index 7, step 7 index 1 and
        // step 8 index 0.
        EXPECT_EQ(name(focus()), cycle[(cycle.size() - step) % cycle.size()]) << "Shift+Tab " << step;
    }
}

TEST_F(Keyboard, TabWalksTheWorksheetOneControlAtATimeBothWays) {
    start();
    activate(*worksheet);
    ASSERT_EQ(focus(), worksheet->field(1));
    expectTabCycle({"inputField1", "inputField2", "inputField3", "inputField4", "computeButton", "clearDataButton",
                    "exitButton", "commentMemo"});
}

TEST_F(Keyboard, TabbingIntoAFieldSelectsItsTextAndOnlyThatFieldShowsASelection) {
    start();
    activate(*worksheet);
    // Each value goes to whatever has the focus, not to a named field; the four checks further
    // down then prove that each Tab moved on by exactly one field.
    QTest::keyClicks(focus(), "50");
    press(Qt::Key_Tab);
    QTest::keyClicks(focus(), "10");
    press(Qt::Key_Tab);
    QTest::keyClicks(focus(), "20");
    press(Qt::Key_Tab);
    QTest::keyClicks(focus(), "65");
    EXPECT_EQ(worksheet->field(1)->text(), "50");
    EXPECT_EQ(worksheet->field(2)->text(), "10");
    EXPECT_EQ(worksheet->field(3)->text(), "20");
    EXPECT_EQ(worksheet->field(4)->text(), "65");

    // Round again: each field is selected as it is entered, and only there.
    press(Qt::Key_Tab);                              // Calcola
    for (int k = 0; k < 4; ++k) press(Qt::Key_Tab);  // Cancella Dati, Esci, Note, field 1
    for (int k = 1; k <= 4; ++k) {
        ASSERT_EQ(focus(), worksheet->field(k));
        EXPECT_EQ(worksheet->field(k)->selectedText(), worksheet->field(k)->text());
        for (int other = 1; other <= 4; ++other) {
            if (other != k) {
                EXPECT_FALSE(worksheet->field(other)->hasSelectedText()) << k << " " << other;
            }
        }
        // From field 4 this Tab goes on to computeButton, which is why the step after the loop has
        // to go back.
        press(Qt::Key_Tab);
    }
    // Typing over the selection replaces the value.
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    // Shift+Tab has come back to field 4 and selected its 65, so the typed 35 takes its place;
    // without the selection the two would be joined.
    QTest::keyClicks(focus(), "35");
    EXPECT_EQ(worksheet->field(4)->text(), "35");
}

TEST_F(Keyboard, TabWalksTheResultsWindowAndNeverTypesIntoTheReports) {
    start();
    typeAll("50", "10", "10", "65");
    compute();
    activate(*results);
    // Kept for the comparison at the end: a text editor can take Tab as a character, and the cycle
    // below passes through reportsMemo in both directions.
    const QString text = results->reportsMemo()->toPlainText();
    EXPECT_EQ(name(focus()), "returnButton");
    expectTabCycle({"returnButton", "exitButton", "reportsMemo", "saveOutputButton", "clearResultsButton"});
    EXPECT_EQ(results->reportsMemo()->toPlainText(), text);
}

TEST_F(Keyboard, EnterAndSpacePressTheFocusedButtonAndOnlyItLooksDefault) {
    struct Case {
        const char* button;
        int key;
        // Run after the key press. It gets the fixture as an argument, so the lambdas below need
        // no captures and can be shared between the two tables.
        std::function<void(Keyboard&)> check;
    };
    const auto worksheetButton = [](Keyboard& t, const char* name) {
        return t.worksheet->findChild<QPushButton*>(name);
    };
    const auto shownResults = [](Keyboard& t) {
        EXPECT_TRUE(t.results->isVisible());
        EXPECT_FALSE(t.worksheet->isVisible());
    };
    // Field 1 stands for the emptied form; the data file has to be gone as well.
    const auto cleared = [](Keyboard& t) {
        EXPECT_TRUE(t.worksheet->field(1)->text().isEmpty());
        EXPECT_FALSE(std::filesystem::exists(t.dataFile()));
    };
    const auto askedToLeave = [](Keyboard& t) {
        const std::vector<Message> expected = {{Kind::Confirmation, "Uscita dal programma?"}};
        // The whole list is compared, so a second question or a stray beep fails too.
        EXPECT_EQ(t.recorder.messages, expected);
    };
    const Case worksheetCases[] = {
        {"computeButton", Qt::Key_Return, shownResults}, {"computeButton", Qt::Key_Enter, shownResults},
        {"computeButton", Qt::Key_Space, shownResults},  {"clearDataButton", Qt::Key_Return, cleared},
        {"clearDataButton", Qt::Key_Space, cleared},     {"exitButton", Qt::Key_Return, askedToLeave},
        {"exitButton", Qt::Key_Space, askedToLeave},
    };
    for (const Case& c : worksheetCases) {
        SCOPED_TRACE(std::string(c.button) + " key " + std::to_string(c.key));
        // Each round starts without a data file, whatever the round before left behind; start()
        // would otherwise find values to load.
        std::filesystem::remove(dataFile());
        start();
        typeAll("50", "10", "10", "65");
        // Written after start(), so that it isn't loaded, and before the key press, so that the
        // clearDataButton cases have a file to remove.
        std::ofstream(dataFile()) << "50 10 10";
        // Drops what the setup recorded: the checks compare against the messages of this one key
        // press.
        recorder.messages.clear();
        activate(*worksheet);
        worksheetButton(*this, c.button)->setFocus();
        settle();
        // Checked before the key press, which may hide this window and leave no visible button to
        // look at.
        EXPECT_EQ(defaultLooking(*worksheet), std::vector<std::string>{c.button});
        press(c.key);
        c.check(*this);
    }

    const auto saveAsked = [](Keyboard& t) {
        const std::vector<Message> expected = {{Kind::SaveDialog, "results.txt"}};
        EXPECT_EQ(t.recorder.messages, expected);
    };
    const auto emptied = [](Keyboard& t) { EXPECT_EQ(t.results->lineCount(), 0u); };
    const auto returned = [](Keyboard& t) {
        EXPECT_FALSE(t.results->isVisible());
        EXPECT_TRUE(t.worksheet->isVisible());
    };
    const Case resultsCases[] = {
        {"saveOutputButton", Qt::Key_Return, saveAsked}, {"saveOutputButton", Qt::Key_Space, saveAsked},
        {"clearResultsButton", Qt::Key_Return, emptied}, {"clearResultsButton", Qt::Key_Enter, emptied},
        {"returnButton", Qt::Key_Return, returned},      {"returnButton", Qt::Key_Space, returned},
        {"exitButton", Qt::Key_Return, askedToLeave},    {"exitButton", Qt::Key_Space, askedToLeave},
    };
    for (const Case& c : resultsCases) {
        SCOPED_TRACE(std::string(c.button) + " key " + std::to_string(c.key));
        std::filesystem::remove(dataFile());
        // A fresh start for each case, because the keys change the state: one empties the reports,
        // another hides the results window.
        start();
        typeAll("50", "10", "10", "65");
        compute();
        recorder.messages.clear();
        activate(*results);
        resultsButton(c.button)->setFocus();
        settle();
        EXPECT_EQ(defaultLooking(*results), std::vector<std::string>{c.button});
        press(c.key);
        c.check(*this);
    }
}

// Shows a real modal box for every warning, closed at once: the focus
// leaves the window and comes back, as when the user presses OK.
class ModalBoxRecorder : public MessageRecorder {
public:
    void warning(const std::string& text) override {
        // Recorded before the box opens, so the list keeps the order of events, with the beep
        // ahead of its warning.
        MessageRecorder::warning(text);
        QDialog box;
        box.setModal(true);
        // Set before exec(), which doesn't return until the box is closed; the timer fires inside
        // the loop that exec() runs.
        QTimer::singleShot(0, &box, &QDialog::accept);
        box.exec();
    }
};

TEST_F(Keyboard, ARefusedKeyInTheMiddleOfAValueChangesNothing) {
    ModalBoxRecorder boxes;
    messages = &boxes;
    start();
    activate(*worksheet);
    QTest::keyClicks(focus(), "12");
    press(Qt::Key_Comma);  // the Italian decimal separator is refused
    settle();
    const std::vector<Message> refused = {{Kind::Beep, ""},
                                          {Kind::Warning, "Errore di input\r\rInserire solo dati numerici."}};
    EXPECT_EQ(boxes.messages, refused);
    // The box took the activation away, so the window must be active again before its focus and
    // caret can be judged.
    activate(*worksheet);
    ASSERT_EQ(focus(), worksheet->field(1));
    EXPECT_EQ(worksheet->field(1)->text(), "12");
    EXPECT_FALSE(worksheet->field(1)->hasSelectedText());
    EXPECT_EQ(worksheet->field(1)->cursorPosition(), 2);
    // Typed at the caret after the 2, this gives 12.5. Had the refusal selected the text, only .5
    // would be left.
    QTest::keyClicks(focus(), ".5");
    EXPECT_EQ(worksheet->field(1)->text(), "12.5");

    // Another window in front and back again: the caret stays.
    worksheet->field(1)->setCursorPosition(1);
    QWidget other;
    other.show();
    activate(other);
    activate(*worksheet);
    ASSERT_EQ(focus(), worksheet->field(1));
    EXPECT_FALSE(worksheet->field(1)->hasSelectedText());
    EXPECT_EQ(worksheet->field(1)->cursorPosition(), 1);
    // The caret stands between 1 and 2, so 12.5 becomes 102.5; a caret moved to the end or a
    // selected text would give something else.
    QTest::keyClicks(focus(), "0");
    EXPECT_EQ(worksheet->field(1)->text(), "102.5");
}

TEST_F(Keyboard, ASeventhCharacterIsCutAndTheFieldSelectedForRetyping) {
    ModalBoxRecorder boxes;
    messages = &boxes;
    start();
    activate(*worksheet);
    // Six characters are allowed. The seventh sets off the beep and the warning, and 123456 stays,
    // selected, so the 9 typed later replaces all of it.
    QTest::keyClicks(focus(), "1234567");
    activate(*worksheet);
    const std::vector<Message> cut = {{Kind::Beep, ""}, {Kind::Warning, "Maximum length of input is 6 characters."}};
    EXPECT_EQ(boxes.messages, cut);
    EXPECT_EQ(worksheet->field(1)->text(), "123456");
    EXPECT_EQ(worksheet->field(1)->selectedText(), "123456");
    QTest::keyClicks(focus(), "9");
    EXPECT_EQ(worksheet->field(1)->text(), "9");
}

TEST_F(Keyboard, ARejectedFieldIsFocusedWithItsTextSelected) {
    start();
    typeAll("50", "0", "10", "65");
    activate(*worksheet);
    compute();
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(focus(), worksheet->field(2));
    EXPECT_EQ(worksheet->field(2)->selectedText(), "0");
}

TEST_F(Keyboard, RestoringTheMinimisedWorksheetKeepsTheFocusAndTheCaret) {
    // Written before start(), which loads the three values and puts the focus on field 4, the
    // first one still empty.
    std::ofstream(dataFile()) << "50 10 10";
    start();
    activate(*worksheet);
    ASSERT_EQ(focus(), worksheet->field(4));  // where the program put it
    // A field other than the one start() chooses, so that finding the focus here after the restore
    // shows it was kept and not set anew.
    worksheet->field(2)->setFocus();
    // Also removes any selection, so that one found after the restore can only come from the
    // restore.
    worksheet->field(2)->setCursorPosition(1);
    settle();
    worksheet->showMinimized();
    settle();
    worksheet->showNormal();
    activate(*worksheet);
    EXPECT_EQ(focus(), worksheet->field(2));
    EXPECT_FALSE(worksheet->field(2)->hasSelectedText());
    EXPECT_EQ(worksheet->field(2)->cursorPosition(), 1);
}

TEST_F(Keyboard, AFullCommentRefusesMoreTextAndKeepsTheCaret) {
    start();
    QPlainTextEdit* memo = worksheet->controls().commentMemo;
    const QString full(250, 'a');
    memo->setPlainText(full);
    activate(*worksheet);
    memo->setFocus();
    // With the caret at the start, a character let in would show at the front of the text, even if
    // the end were trimmed to keep 250.
    memo->moveCursor(QTextCursor::Start);
    settle();
    for (int key : {int(Qt::Key_X), int(Qt::Key_Return), int(Qt::Key_Space)}) {
        press(key);
        EXPECT_EQ(memo->toPlainText(), full) << key;
        EXPECT_EQ(memo->textCursor().position(), 0) << key;
    }
    // Typing over a selection replaces it; deleting makes room.
    QTextCursor cursor = memo->textCursor();
    cursor.setPosition(10);
    cursor.setPosition(13, QTextCursor::KeepAnchor);
    memo->setTextCursor(cursor);
    QTest::keyClicks(focus(), "b");
    // Three selected characters out and one in: 250 - 3 + 1 = 248.
    EXPECT_EQ(memo->toPlainText().size(), 248);
    // Room for two: c and d bring the text to 250 and e is refused. The caret stands after bcd, at
    // 10 + 3 = 13.
    QTest::keyClicks(focus(), "cde");
    EXPECT_EQ(memo->toPlainText(), QString(10, 'a') + "bcd" + QString(237, 'a'));
    EXPECT_EQ(memo->textCursor().position(), 13);

    // A paste keeps only what fits, where it was pasted; the rest of the
    // comment and the caret after the paste stay.
    memo->setPlainText(QString(247, 'a'));
    cursor = memo->textCursor();
    cursor.setPosition(5);
    memo->setTextCursor(cursor);
    QGuiApplication::clipboard()->setText("xyz123");
    press(Qt::Key_V, Qt::ControlModifier);
    // 247 characters leave room for three, so xyz goes in at position 5 and 123 is dropped; the
    // caret ends at 5 + 3 = 8.
    EXPECT_EQ(memo->toPlainText(), QString(5, 'a') + "xyz" + QString(242, 'a'));
    EXPECT_EQ(memo->textCursor().position(), 8);
}

// Lines of the results memo from the top of its view to the bottom.
std::pair<int, int> visibleLines(const QPlainTextEdit& memo) {
    // Block numbers count lines of the text from zero. The points lie two pixels inside the view,
    // clear of its edges.
    const int top = memo.cursorForPosition(QPoint(2, 2)).blockNumber();
    const int bottom = memo.cursorForPosition(QPoint(2, memo.viewport()->height() - 2)).blockNumber();
    return {top, bottom};
}

TEST_F(Keyboard, EachNewReportIsBroughtIntoView) {
    start();
    typeAll("50", "10", "10", "65");
    compute();
    // The length of one report without a hyphen line, which each later report adds. With 20 lines,
    // the first takes blocks 0 to 19, and the second starts with its hyphens at 1 * 21 - 1 = 20.
    const int reportLines = static_cast<int>(results->lineCount());
    QPlainTextEdit* memo = results->reportsMemo();
    for (int subject = 2; subject <= 4; ++subject) {
        resultsButton("returnButton")->click();
        settle();
        QTest::keyClicks(worksheet->field(4), QString::number(60 + subject));
        compute();
        // The new report, hyphen line first, fits the memo and shows whole.
        const int first = (subject - 1) * (reportLines + 1) - 1;
        const int last = static_cast<int>(results->lineCount()) - 1;
        const auto [top, bottom] = visibleLines(*memo);
        EXPECT_LE(top, first) << subject;
        EXPECT_GE(bottom, last) << subject;
        EXPECT_EQ(memo->document()->findBlockByNumber(first).text(), QString(36, '-'));
    }

    // A report longer than the memo starts at its top.
    resultsButton("returnButton")->click();
    settle();
    // 64 characters, well within the comment's limit of 250, yet 61 lines, which makes the report
    // taller than the memo.
    worksheet->controls().commentMemo->setPlainText(QString(60, '\n') + "fine");
    compute();
    // Four reports stand before this one; with 20 lines each, its hyphen line is block 4 * 21 - 1
    // = 83. The top of the view must match it exactly here, as the end can't be in view too.
    const int first = 4 * (reportLines + 1) - 1;
    EXPECT_EQ(visibleLines(*memo).first, first);
    EXPECT_EQ(memo->textCursor().blockNumber(), first);
}

TEST_F(Keyboard, TheSecondClickOfADoubleClickOnCalcolaReachesNothing) {
    // The interval is read at each press: none for the first click, one
    // longer than any machine is slow for the second, then none again.
    QStyleHints* hints = QGuiApplication::styleHints();
    // The setting belongs to the whole application, so it is kept here and put back at the end for
    // the tests that follow.
    const int interval = hints->mouseDoubleClickInterval();
    hints->setMouseDoubleClickInterval(0);
    start();
    typeAll("50", "10", "10", "65");
    activate(*worksheet);
    QTest::mouseClick(worksheet->controls().computeButton, Qt::LeftButton);
    settle();
    ASSERT_TRUE(results->isVisible());
    hints->setMouseDoubleClickInterval(600000);
    // Both the plain click and the double click fall within the long interval after the click on
    // computeButton, so neither may open the save dialog.
    QTest::mouseClick(resultsButton("saveOutputButton"), Qt::LeftButton);
    QTest::mouseDClick(resultsButton("saveOutputButton"), Qt::LeftButton);
    settle();
    EXPECT_TRUE(recorder.messages.empty());

    hints->setMouseDoubleClickInterval(0);
    // The same click with no interval does open the dialog, which proves that the silence above
    // came from the interval and not from a dead button.
    QTest::mouseClick(resultsButton("saveOutputButton"), Qt::LeftButton);
    hints->setMouseDoubleClickInterval(interval);
    const std::vector<Message> saveDialog = {{Kind::SaveDialog, "results.txt"}};
    EXPECT_EQ(recorder.messages, saveDialog);
}

// Room for text inside a line edit: its contents less the margins the
// control keeps on either side, and a pixel for the caret.
int textRoom(const QLineEdit& field) {
    QStyleOptionFrame option;
    option.initFrom(&field);
    option.rect = field.rect();
    // Set by hand because initFrom() fills in just the general widget state; a field without a
    // frame loses no width to one.
    option.lineWidth = field.hasFrame() ? field.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &field) : 0;
    const QRect contents = field.style()->subElementRect(QStyle::SE_LineEditContents, &option, &field);
    const QMargins margins = field.textMargins();
    // Two pixels on either side and one for the caret: contents 60 wide with no text margins leave
    // 60 - 4 - 1 = 55.
    return contents.width() - margins.left() - margins.right() - 2 * 2 - 1;
}

void expectCaptionsFit(const QWidget& window) {
    for (const QLabel* label : window.findChildren<QLabel*>()) {
        // Hidden and empty labels have nothing to cut, and a wrapping label may rightly be
        // narrower than its text on one line.
        if (!label->isVisible() || label->wordWrap() || label->text().isEmpty()) continue;
        EXPECT_LE(label->sizeHint().width(), label->width()) << name(label) << ": " << label->text().toStdString();
        EXPECT_LE(label->fontMetrics().height(), label->height()) << name(label);
    }
    for (const QPushButton* button : window.findChildren<QPushButton*>()) {
        if (!button->isVisible()) continue;
        EXPECT_LE(button->sizeHint().width(), button->width()) << name(button) << ": " << button->text().toStdString();
    }
}

TEST_F(Keyboard, CaptionsAndSixCharacterValuesShowWholeAtAnyDesktopFontSize) {
    const QFont desktop = QApplication::font();
    for (int points : {9, 11, 16}) {
        SCOPED_TRACE(points);
        QFont font = desktop;
        font.setPointSize(points);
        // Set before start(), so that the windows are laid out with this size when they are
        // measured.
        QApplication::setFont(font);
        start();
        expectCaptionsFit(*worksheet);
        for (int k = 1; k <= 4; ++k) {
            QLineEdit* field = worksheet->field(k);
            for (const char* value : {"888888", "-88888", "100.25", "-0.005"}) {
                EXPECT_LE(field->fontMetrics().horizontalAdvance(value), textRoom(*field)) << k << " " << value;
            }
            EXPECT_LE(field->fontMetrics().height(), field->height() - 4) << k;
        }
        // Each value is six characters long, the most a field takes, so the report lines are
        // tested with long numbers.
        typeAll("100.25", "15.125", "999999", "-88.88");
        compute();
        ASSERT_TRUE(results->isVisible());
        expectCaptionsFit(*results);
        // Every line of the report shows on one line of the memo.
        const QTextDocument* report = results->reportsMemo()->document();
        for (QTextBlock line = report->begin(); line.isValid(); line = line.next()) {
            ASSERT_NE(line.layout(), nullptr);
            // The layout of a block counts the rows it is drawn on; more than one means that the
            // line was wrapped.
            EXPECT_LE(line.layout()->lineCount(), 1) << line.text().toStdString();
        }
    }
    // The font holds for the whole application, so the desktop's own is put back for later tests.
    QApplication::setFont(desktop);
}

}  // namespace
