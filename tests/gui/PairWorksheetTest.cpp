// The comparison of two tests in the windows, driven as users drive them:
// the menu "Analisi" from the keyboard, the Tab order through the eight
// fields and the two check boxes to "Calcola", Space on a check box; the
// report in the one results window, the data file of its own, the picture of
// whichever analysis came last.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "results/ui/ResultPictureWindow.h"
#include "tests/gui/WindowFixture.h"
#include "worksheet/ui/Worksheets.h"

namespace {

namespace fs = std::filesystem;

// Accepts nullptr, so a comparison made when nothing has the focus fails with a readable "(none)"
// and does not crash.
std::string name(const QWidget* widget) { return widget ? widget->objectName().toStdString() : "(none)"; }
QWidget* focus() { return QApplication::focusWidget(); }

// A key pressed and released on whatever has the focus.
void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = focus();
    // This ends press() but not the test that called it. The call to settle() below is made here
    // so that callers can check the result straight away.
    ASSERT_NE(target, nullptr) << "nothing has the focus";
    QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
    WindowFixture::settle();
}

// Key presses go to the focus widget, and that exists only in an active window. Tests therefore
// call this after a window is shown and before they type into it.
void activate(QWidget& window) {
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

// The program's windows as main() makes them: the results window and the
// worksheets the menu switches between, the single test's shown first.
class PairWorksheet : public WindowFixture {
public:
    // The worksheets were built on a reference to the results window, so they must go before the
    // fixture takes down its own windows.
    void TearDown() override {
        worksheets.reset();
        WindowFixture::TearDown();
    }
    void startBoth(Analysis first = Analysis::SingleCase) {
        // Dropped before results is replaced below, which destroys the old results window that
        // these worksheets refer to.
        worksheets.reset();
        results = std::make_unique<ResultsWindow>(*messages);
        worksheets = std::make_unique<Worksheets>(*messages, folder, *results);
        worksheets->open(first);
        settle();
    }
    // Gives nullptr for a worksheet that has not been opened yet; the menu or startBoth() makes it
    // on first use.
    WorksheetWindow* single() const { return worksheets->window(Analysis::SingleCase); }
    WorksheetWindow* pair() const { return worksheets->window(Analysis::Pair); }
    // Alt+A, then the entry's underlined letter, on the window that has the focus.
    void chooseAnalysis(Qt::Key letter) {
        // The window with the focus must be one that has the menu, so activate() comes first. The
        // letter is then sent to the popup itself, not to the focus widget.
        press(Qt::Key_A, Qt::AltModifier);
        QWidget* popup = QApplication::activePopupWidget();
        ASSERT_NE(popup, nullptr) << "Alt+A opened no menu";
        EXPECT_EQ(static_cast<QMenu*>(popup)->title(), "&Analisi");
        QTest::keyClick(popup, letter);
        settle();
    }
    // The eight fields typed key by key, Tab between them, from field 1.
    void typePair(const std::vector<QString>& values) {
        // Typing goes wherever the focus is, so it has to start in field 1 of an active window.
        // The Tab after the eighth value leaves the focus on the first check box, where the
        // callers carry on.
        ASSERT_EQ(focus(), pair()->field(1));
        for (const QString& value : values) {
            QTest::keyClicks(focus(), value);
            press(Qt::Key_Tab);
        }
    }
    // The pair's sample has a file name of its own in the same folder, apart from the single
    // test's dataFile().
    std::string pairDataFile() const { return dataFilePath(folder, pairDataFileName); }

    std::unique_ptr<Worksheets> worksheets;
};

// In field order; the sixth is the correlation, and the last two are the subject's scores on X and
// Y. The result for these numbers is a classical dissociation.
const std::vector<QString> classical = {"20", "50", "10", "100", "15", ".6", "25", "98"};

TEST_F(PairWorksheet, AltAOpensTheMenuAndSwitchesInPlaceAndBack) {
    startBoth();
    activate(*single());
    QTest::keyClicks(focus(), "50");  // the single test's mean, kept while away
    EXPECT_EQ(pair(), nullptr) << "made before it was asked for";

    chooseAnalysis(Qt::Key_D);  // "Due test (dissociazione)"
    ASSERT_NE(pair(), nullptr);
    EXPECT_TRUE(pair()->isVisible());
    EXPECT_FALSE(single()->isVisible());
    EXPECT_EQ(pair()->windowTitle().toStdString(), pairTitle);
    // Same position and size, so the user sees one window change its contents.
    EXPECT_EQ(pair()->pos(), single()->pos());
    EXPECT_EQ(pair()->size(), single()->size());
    for (int k = 1; k <= 8; ++k) {
        EXPECT_TRUE(pair()->field(k)->isVisible()) << k;
        // The captions are counted from 0 and the fields from 1.
        EXPECT_EQ(pair()->label(k)->text().toStdString(), pairFieldCaptions[k - 1]) << k;
    }
    activate(*pair());
    EXPECT_EQ(focus(), pair()->field(1));

    chooseAnalysis(Qt::Key_U);  // "Un test (caso singolo)"
    EXPECT_TRUE(single()->isVisible());
    EXPECT_FALSE(pair()->isVisible());
    // The 50 typed before the switch is still there: a worksheet is hidden when another takes its
    // place, not made anew.
    EXPECT_EQ(single()->field(1)->text(), "50");
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(single()->label(k)->text().toStdString(), fieldCaptions[k - 1]) << k;
    // The single test's worksheet has the two boxes as well but keeps them hidden.
    EXPECT_FALSE(single()->highIsDeficitBox(true)->isVisible());
    EXPECT_FALSE(single()->highIsDeficitBox(false)->isVisible());

    // The entry of the worksheet shown is ticked, and choosing it again
    // changes nothing.
    activate(*single());
    press(Qt::Key_A, Qt::AltModifier);
    auto* menu = static_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    // The two worksheets, then apart the battery, a window of its own.
    ASSERT_EQ(menu->actions().size(), 4);
    EXPECT_TRUE(menu->actions()[2]->isSeparator());
    EXPECT_EQ(menu->actions()[3]->text(), "&Batteria di test...");
    EXPECT_FALSE(menu->actions()[3]->isCheckable());
    // The letters after the ampersands are the ones chooseAnalysis() sends: U for this entry, D
    // for the next.
    EXPECT_EQ(menu->actions()[0]->text(), "&Un test (caso singolo)");
    EXPECT_TRUE(menu->actions()[0]->isChecked());
    EXPECT_EQ(menu->actions()[1]->text(), "&Due test (dissociazione)");
    EXPECT_FALSE(menu->actions()[1]->isChecked());
    QTest::keyClick(menu, Qt::Key_U);
    settle();
    EXPECT_TRUE(single()->isVisible());
    EXPECT_FALSE(pair()->isVisible());
}

TEST_F(PairWorksheet, F10OpensTheMenuToo) {
    startBoth(Analysis::Pair);
    activate(*pair());
    press(Qt::Key_F10);
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_NE(popup, nullptr) << "F10 opened no menu";
    EXPECT_EQ(static_cast<QMenu*>(popup)->title(), "&Analisi");
    // Closes the menu again, so that no popup is left open when the windows are taken down.
    QTest::keyClick(popup, Qt::Key_Escape);
    settle();
}

// The menu bar is no stop of the Tab key; the check boxes come after the
// scores and before "Calcola".
TEST_F(PairWorksheet, TabWalksTheFieldsThenTheTwoCheckBoxesThenCalcola) {
    startBoth(Analysis::Pair);
    activate(*pair());
    ASSERT_EQ(focus(), pair()->field(1));
    const std::vector<std::string> cycle = {"inputField1",     "inputField2",     "inputField3",   "inputField4",
                                            "inputField5",     "inputField6",     "inputField7",   "inputField8",
                                            "deficitHighXBox", "deficitHighYBox", "computeButton", "clearDataButton",
                                            "exitButton",      "commentMemo"};
    for (std::size_t step = 1; step <= cycle.size(); ++step) {
        press(Qt::Key_Tab);
        // The remainder closes the circle: with 14 stops, step 14 gives index 0, so the Tab after
        // commentMemo is back at inputField1.
        EXPECT_EQ(name(focus()), cycle[step % cycle.size()]) << "Tab " << step;
    }
    for (std::size_t step = 1; step <= cycle.size(); ++step) {
        // Qt reports Shift+Tab as the key Backtab. The walk runs backwards: step 1 expects index
        // 13, commentMemo, and step 14 index 0 again.
        press(Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(name(focus()), cycle[(cycle.size() - step) % cycle.size()]) << "Shift+Tab " << step;
    }
}

TEST_F(PairWorksheet, SpaceTogglesTheFocusedCheckBox) {
    startBoth(Analysis::Pair);
    activate(*pair());
    // The argument picks the test: true is X, false is Y. Y is toggled here and X must stay as it
    // was.
    pair()->highIsDeficitBox(false)->setFocus();
    settle();
    ASSERT_EQ(name(focus()), "deficitHighYBox");
    EXPECT_FALSE(pair()->highIsDeficitBox(false)->isChecked());
    press(Qt::Key_Space);
    EXPECT_TRUE(pair()->highIsDeficitBox(false)->isChecked());
    EXPECT_FALSE(pair()->highIsDeficitBox(true)->isChecked());
    press(Qt::Key_Space);
    EXPECT_FALSE(pair()->highIsDeficitBox(false)->isChecked());
}

TEST_F(PairWorksheet, CalcolaReportsThePairAndStoresItsSampleApart) {
    startBoth();
    activate(*single());
    chooseAnalysis(Qt::Key_D);
    activate(*pair());
    typePair({"20", "400", "80", "50", "10", ".5", "800", "49"});
    ASSERT_EQ(name(focus()), "deficitHighXBox");
    press(Qt::Key_Space);  // X is a time: its high scores are the deficit
    // Two Tabs: the first goes to the box for Y, left unticked, and the second to the compute
    // button, which Return then presses.
    press(Qt::Key_Tab);
    press(Qt::Key_Tab);
    ASSERT_EQ(name(focus()), "computeButton");
    press(Qt::Key_Return);
    // The text is read just when the check fails, that is, when there is a first message to show.
    EXPECT_TRUE(recorder.messages.empty()) << recorder.messages.front().text;
    ASSERT_TRUE(results->isVisible());
    EXPECT_FALSE(pair()->isVisible());
    EXPECT_EQ(results->windowTitle().toStdString(), "Visualizzatore dei risultati: " + std::string(pairTitle));
    const std::vector<std::string> lines = memoLines();
    // Needed before the fixed line numbers below are read, or a short report would be read past
    // its end.
    ASSERT_GT(lines.size(), 14u);
    EXPECT_EQ(lines[1], pairTitle);
    EXPECT_EQ(lines[4], " Numerosità del campione di controllo = 20");
    EXPECT_EQ(lines[10], " Punteggio del soggetto al test X = 800");
    EXPECT_EQ(lines[12], " Deficit nel test X se il punteggio è alto, nel test Y se è basso");
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    // The reference's values (tests/reference/pair_exact.txt, the case with
    // a high-is-deficit X), as the report rounds them.
    for (const char* expected :
         {"Test X da solo (deficit se il punteggio è alto): t = 4.880, gradi di libertà = 19",
          "differenza -X - Y: t = -4.557", "t = -2.721, gradi di libertà = 19, probabilità a due code = 0.014",
          " Esito: dissociazione classica: il test X mostra un deficit, il test Y no"}) {
        // Searching the joined text leaves the place of these lines in the report free. The 4.880
        // can be checked by hand: (800 - 400) / (80 * sqrt(1 + 1/20)), with 20 - 1 = 19 degrees of
        // freedom.
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    }
    // The six values of the sample as typed, ".5" included, then 1 for the ticked X and 0 for Y.
    // The subject's scores 800 and 49 are not stored.
    EXPECT_EQ(fileBytes(pairDataFile()), "20 400 80 50 10 .5 1 0 ");
    EXPECT_FALSE(fs::exists(dataFile())) << "the single test's data file was written";

    // Back to the comparison, with the next subject's first score selected.
    results->onReturnClicked();
    settle();
    EXPECT_TRUE(pair()->isVisible());
    activate(*pair());
    // The sample stays for the next subject; the old score is selected, so typing replaces it.
    EXPECT_EQ(focus(), pair()->field(7));
    EXPECT_EQ(pair()->field(7)->selectedText(), "800");
}

TEST_F(PairWorksheet, ARefusedValueIsWarnedOnItsFieldAndNothingIsComputedOrStored) {
    startBoth(Analysis::Pair);
    activate(*pair());
    // All values are acceptable but the sixth: a correlation of exactly 1 is outside the allowed
    // range, whose ends are excluded.
    typePair({"20", "50", "10", "100", "15", "1", "25", "98"});
    pair()->controls().computeButton->click();
    settle();
    const std::vector<Message> expected = {{Kind::Warning,
                                            "Errore di input\r(  Correlazione tra X e Y nei controlli :  1.000  )\r"
                                            "La correlazione deve essere compresa tra -1 e 1 (esclusi)."}};
    EXPECT_EQ(recorder.messages, expected);
    EXPECT_FALSE(results->isVisible());
    EXPECT_TRUE(pair()->isVisible());
    // The refused field gets the focus with its text selected, and the others keep what was typed,
    // so one correction is enough to try again.
    EXPECT_EQ(focus(), pair()->field(6));
    EXPECT_EQ(pair()->field(6)->selectedText(), "1");
    EXPECT_EQ(pair()->field(8)->text(), "98");
    EXPECT_FALSE(fs::exists(pairDataFile()));
    // The key filter lets a minus through, as for scores: r may be negative.
    pair()->field(6)->clear();
    // The field is emptied first, as typed keys are added to the text it has. A minus and a point
    // without a leading zero both get through.
    QTest::keyClicks(pair()->field(6), "-.35");
    EXPECT_EQ(pair()->field(6)->text(), "-.35");
}

TEST_F(PairWorksheet, TheSampleAndTheDirectionsComeBackAtStartAndCancellaDatiClearsOnlyThem) {
    // Both files must exist before startBoth(), since a worksheet reads its file when it opens.
    // The unnamed stream closes at the end of the statement, so the bytes are on disk by then.
    std::ofstream(dataFile()) << "50 10 20 ";
    std::ofstream(pairDataFile()) << "20 400.50 80 -5 10 -.35 0 1 ";
    startBoth(Analysis::Pair);
    activate(*pair());
    // The values are read as numbers and written out again: "400.50" comes back as "400.5" and
    // "-.35" as "-0.35". The scores are empty because the file does not hold them.
    const std::vector<QString> back = {"20", "400.5", "80", "-5", "10", "-0.35", "", ""};
    for (int k = 1; k <= 8; ++k) EXPECT_EQ(pair()->field(k)->text(), back[k - 1]) << k;
    EXPECT_FALSE(pair()->highIsDeficitBox(true)->isChecked());
    EXPECT_TRUE(pair()->highIsDeficitBox(false)->isChecked());
    // With the sample filled in, work goes on at the subject's first score.
    EXPECT_EQ(focus(), pair()->field(7));

    pair()->controls().clearDataButton->click();
    settle();
    for (int k = 1; k <= 8; ++k) EXPECT_TRUE(pair()->field(k)->text().isEmpty()) << k;
    EXPECT_FALSE(pair()->highIsDeficitBox(false)->isChecked());
    // Clearing also deletes the pair's file, so the old sample would not return at the next start;
    // the single test's file keeps its bytes.
    EXPECT_FALSE(fs::exists(pairDataFile()));
    EXPECT_EQ(fileBytes(dataFile()), "50 10 20 ");
    EXPECT_EQ(focus(), pair()->field(1));
}

TEST_F(PairWorksheet, ThePictureIsTheLastSubjectsWhicheverAnalysisItWas) {
    startBoth(Analysis::Pair);
    activate(*pair());
    typePair(classical);
    pair()->controls().computeButton->click();
    settle();
    ASSERT_TRUE(results->isVisible());
    results->onShowPictureTriggered();
    settle();
    ResultPictureWindow* picture = results->pictureWindow();
    ASSERT_NE(picture, nullptr);
    // Has to hold before std::get below, which throws when the variant holds the other kind of
    // case.
    ASSERT_TRUE(std::holds_alternative<PairPictureCase>(picture->subject()));
    EXPECT_EQ(std::get<PairPictureCase>(picture->subject()).verdict, Dissociation::Classical);
    const std::string svg = pictureFile(picture->subject(), PictureFormat::Svg);
    EXPECT_NE(svg.find("Dissociazione classica"), std::string::npos);
    picture->close();

    // The single test next: the picture follows.
    results->onReturnClicked();
    settle();
    activate(*pair());
    chooseAnalysis(Qt::Key_U);
    activate(*single());
    for (int k = 1; k <= 4; ++k) {
        QTest::keyClicks(focus(), QStringList({"50", "10", "20", "65"})[k - 1]);
        press(Qt::Key_Tab);
    }
    // The four fields were filled key by key, and the focus has moved on past them; the click
    // works wherever it is.
    single()->controls().computeButton->click();
    settle();
    ASSERT_TRUE(results->isVisible());
    results->onShowPictureTriggered();
    settle();
    // The pointer fetched before the window was closed is used again: the same picture window is
    // shown once more with a new subject.
    ASSERT_TRUE(std::holds_alternative<PictureCase>(picture->subject()));
    EXPECT_EQ(picture->pictureCase().score, 65);
    // Its report follows the pair's, and "Ritorna" goes back to its worksheet.
    const std::vector<std::string> lines = memoLines();
    const auto pairReport = std::find(lines.begin(), lines.end(), pairTitle);
    const auto separator = std::find(lines.begin(), lines.end(), std::string(36, '-'));
    const auto singleReport = std::find(lines.begin(), lines.end(), programTitle);
    // This also proves that all three lines were found: an iterator at the end could not be less
    // than the one after it, and the last is compared with the end by name.
    EXPECT_TRUE(pairReport < separator && separator < singleReport && singleReport != lines.end());
    results->onReturnClicked();
    settle();
    EXPECT_TRUE(single()->isVisible());
    EXPECT_FALSE(pair()->isVisible());
}

TEST_F(PairWorksheet, TheResultsAreNeverSavedOverEitherDataFile) {
    startBoth(Analysis::Pair);
    activate(*pair());
    typePair(classical);
    pair()->controls().computeButton->click();
    settle();
    ASSERT_TRUE(results->isVisible());
    const std::string sample = fileBytes(pairDataFile());
    // Each worksheet's file is refused, not just that of the analysis on show.
    for (const std::string& target : {pairDataFile(), dataFile()}) {
        SCOPED_TRACE(target);
        recorder.messages.clear();
        // The first dialog returns the data file's path; the one that follows the warning has no
        // answer queued and counts as cancelled.
        recorder.answerFile(target);
        resultsButton("saveOutputButton")->click();
        ASSERT_EQ(recorder.messages.size(), 3u);  // the dialog, the warning, the dialog again (cancelled)
        EXPECT_EQ(recorder.messages[1].kind, Kind::Warning);
        // A search allowed to match at position 0 alone tests how the text begins; the rest of the
        // warning is left open.
        EXPECT_EQ(recorder.messages[1].text.rfind("Il file " + target + " è il file dei dati del programma", 0), 0u);
    }
    EXPECT_EQ(fileBytes(pairDataFile()), sample);
    // The single test's file did not exist beforehand, so its path is refused by name and nothing
    // is created there.
    EXPECT_FALSE(fs::exists(dataFile()));
}

}  // namespace
