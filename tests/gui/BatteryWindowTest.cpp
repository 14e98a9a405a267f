// The window "Batteria" driven as users drive it: opened from the menu
// "Analisi", the example set taken on first use, three scores typed with Tab
// between them, "Calcola" pressed from the keyboard, the report in the one
// results window; a refused score marked in its row; the profile picture; a
// sitting saved and reopened, with norms changed since named; the norms
// manager's checks, which are the worksheet's.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "battery/ui/BatteryWindow.h"
#include "battery/ui/NormsManager.h"
#include "results/ui/ResultPictureWindow.h"
#include "tests/gui/WindowFixture.h"
#include "worksheet/ui/Worksheets.h"

namespace {

QWidget* focus() { return QApplication::focusWidget(); }
std::string name(const QWidget* widget) { return widget ? widget->objectName().toStdString() : "(none)"; }

void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = focus();
    ASSERT_NE(target, nullptr) << "nothing has the focus";
    QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
    WindowFixture::settle();
}

class BatteryDesk : public WindowFixture {
public:
    void TearDown() override {
        worksheets.reset();
        WindowFixture::TearDown();
    }
    // The program's windows as main() makes them, the single test's
    // worksheet shown; the battery opened from its menu "Analisi".
    void openFromMenu() {
        results = std::make_unique<ResultsWindow>(recorder);
        worksheets = std::make_unique<Worksheets>(recorder, folder, *results);
        WorksheetWindow& single = worksheets->open(Analysis::SingleCase);
        single.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&single));
        settle();
        recorder.answer(true);  // the example set, offered on first use
        press(Qt::Key_A, Qt::AltModifier);
        QWidget* popup = QApplication::activePopupWidget();
        ASSERT_NE(popup, nullptr) << "Alt+A opened no menu";
        QTest::keyClick(popup, Qt::Key_B);
        settle();
        ASSERT_NE(worksheets->battery(), nullptr) << "the menu opened no battery";
        battery = worksheets->battery();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(battery));
        for (int k = 0; k < 10 && battery->table()->rowCount() == 0; ++k) settle();
        EXPECT_FALSE(single.isVisible()) << "the worksheet is still shown beside the battery";
    }
    QPushButton* button(const char* objectName) const { return battery->findChild<QPushButton*>(objectName); }
    // Tab from where the focus is to the button, then Enter on it.
    void tabToAndPress(const char* objectName) {
        for (int k = 0; k < 40 && name(focus()) != objectName; ++k) press(Qt::Key_Tab);
        ASSERT_EQ(name(focus()), objectName);
        press(Qt::Key_Return);
    }
    std::string memo() const { return toUtf8(results->reportsMemo()->toPlainText()); }
    std::string outcomeOf(int row) const { return toUtf8(battery->table()->item(row, 6)->text()); }

    std::unique_ptr<Worksheets> worksheets;
    BatteryWindow* battery = nullptr;
};

}  // namespace

TEST_F(BatteryDesk, ThreeScoresTypedAndComputedFromTheKeyboardGiveTheReport) {
    openFromMenu();
    ASSERT_EQ(battery->setChooser()->currentText().toStdString(), exampleSetName);
    EXPECT_EQ(battery->groupChooser()->currentText().toStdString(), "8 anni");
    ASSERT_EQ(battery->table()->rowCount(), 12);
    // The first score has the focus; Tab goes from score to score.
    ASSERT_EQ(focus(), battery->scoreCell(0));
    QTest::keyClicks(focus(), "4");
    press(Qt::Key_Tab);
    ASSERT_EQ(focus(), battery->scoreCell(1));
    QTest::keyClicks(focus(), "2");
    press(Qt::Key_Tab);
    ASSERT_EQ(focus(), battery->scoreCell(2));
    QTest::keyClicks(focus(), "9");
    tabToAndPress("computeButton");

    EXPECT_TRUE(results->isVisible());
    EXPECT_FALSE(battery->isVisible());
    const std::string report = memo();
    for (const char* line :
         {"VARDOLEN.EXE: Batteria di test: i punteggi di un paziente confrontati con le norme",
          " Memoria di cifre avanti        4 -1.616 39  0.057  5.70% [1.75; 12.40] -1.64 [-2.11; -1.16] no",
          " Memoria di cifre indietro      2 -1.877 39  0.034  3.40% [0.78; 8.48]  -1.90 [-2.42; -1.37] sì",
          " Memoria di prosa               9 -1.080 39  0.143 14.33% [6.91; 24.32] -1.09 [-1.48; -0.70] no",
          " Deficit: 1 su 3 test calcolati"}) {
        EXPECT_NE(report.find(line), std::string::npos) << line << "\n" << report;
    }
    EXPECT_EQ(report.find("Vocabolario  "), std::string::npos) << "a test not given is in the report";
    // Each row says its outcome.
    EXPECT_EQ(outcomeOf(0), "nessun deficit");
    EXPECT_EQ(outcomeOf(1), "deficit");
    EXPECT_EQ(outcomeOf(3), "");
    // The results window returns to the battery, which returns to the worksheet.
    results->onReturnClicked();
    settle();
    EXPECT_TRUE(battery->isVisible());
    button("closeButton")->click();
    settle();
    EXPECT_TRUE(worksheets->window(Analysis::SingleCase)->isVisible());
    EXPECT_FALSE(battery->isVisible());
}

TEST_F(BatteryDesk, ARefusedScoreIsMarkedInItsRowAndTheOthersAreScored) {
    openFromMenu();
    QTest::keyClicks(battery->scoreCell(0), "4");
    QTest::keyClicks(battery->scoreCell(4), "1.2.3");
    battery->scoreCell(6)->setFocus();
    QTest::keyClicks(battery->scoreCell(6), "170");
    tabToAndPress("computeButton");
    EXPECT_EQ(outcomeOf(4), "Errore di input (  Fluenza fonemica :  1.2.3  ) Inserire solo dati numerici.");
    EXPECT_EQ(outcomeOf(6), "deficit");
    const std::string report = memo();
    EXPECT_NE(report.find(" Fluenza fonemica         1.2.3  Errore di input"), std::string::npos) << report;
    EXPECT_NE(report.find(" Deficit: 1 su 2 test calcolati (1 punteggio rifiutato)"), std::string::npos) << report;
}

TEST_F(BatteryDesk, GraficoOpensTheProfileOfTheTestsGiven) {
    openFromMenu();
    battery->codeField()->setText("P-017");
    QTest::keyClicks(battery->scoreCell(0), "4");
    QTest::keyClicks(battery->scoreCell(6), "170");
    button("pictureButton")->click();
    settle();
    ResultPictureWindow* picture = results->pictureWindow();
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(picture->isVisible());
    EXPECT_EQ(picture->windowTitle().toStdString(), "Profilo della batteria");
    const auto* profile = std::get_if<BatteryPictureCase>(&picture->subject());
    ASSERT_NE(profile, nullptr);
    ASSERT_EQ(profile->rows.size(), 2u);
    EXPECT_EQ(profile->code, "P-017");
    EXPECT_EQ(profile->rows[1].test, "Tempo di lettura (alto)");
    EXPECT_TRUE(profile->rows[1].deficit);
    // Saved as the other pictures are: an SVG with the profile's texts.
    const std::string path = folder + "/profilo.svg";
    recorder.answerFile(path);
    picture->onSaveClicked();
    const std::string svg = fileBytes(path);
    EXPECT_NE(svg.find("Profilo di P-017"), std::string::npos);
    EXPECT_NE(svg.find("Tempo di lettura (alto)"), std::string::npos);
}

TEST_F(BatteryDesk, ASittingSavedAndReopenedComesBackAndNamesNormsChangedSince) {
    openFromMenu();
    battery->codeField()->setText("P-017");
    QTest::keyClicks(battery->scoreCell(0), "4");
    QTest::keyClicks(battery->scoreCell(2), "9");
    const std::string path = folder + "/P-017.seduta";
    recorder.answerFile(path);
    button("saveSittingButton")->click();
    ASSERT_TRUE(std::filesystem::exists(path));
    battery->scoreCell(0)->clear();
    battery->codeField()->clear();

    // The norms of one test changed in the manager's way, then the sitting reopened.
    KeptSet set = battery->store().read(toUtf8(battery->setChooser()->currentData().toString()));
    std::vector<NormRowTexts> rows = rowTexts(set);
    rows[0].mean = "6";
    ASSERT_FALSE(replaceRows(set, rows, "."));
    battery->store().save(set);
    recorder.messages.clear();
    recorder.answerUnsaved(UnsavedAnswer::Discard);  // the score left typed is let go
    recorder.answerFile(path);
    button("openSittingButton")->click();
    settle();
    EXPECT_EQ(battery->codeField()->text().toStdString(), "P-017");
    EXPECT_EQ(battery->scoreCell(0)->text().toStdString(), "4");
    EXPECT_EQ(battery->scoreCell(2)->text().toStdString(), "9");
    EXPECT_EQ(battery->scoreCell(1)->text().toStdString(), "");
    bool told = false;
    for (const Message& message : recorder.messages) {
        told = told || (message.kind == Kind::Information &&
                        message.text.find("Memoria di cifre avanti: media 6.000 invece di 5.800") != std::string::npos);
    }
    EXPECT_TRUE(told) << "the changed norms were not named";
}

TEST_F(BatteryDesk, TheNormsManagerChecksRowsAsTheWorksheetChecksItsFields) {
    openFromMenu();
    NormsManager manager(recorder, battery->store(), battery);
    manager.choose(toUtf8(battery->setChooser()->currentData().toString()));
    manager.show();
    settle();
    QTableWidget* rows = manager.rows();
    ASSERT_EQ(rows->rowCount(), 24);
    rows->item(3, NormSd)->setText("0");
    recorder.messages.clear();
    manager.onSaveRowsClicked();
    ASSERT_FALSE(recorder.messages.empty());
    EXPECT_EQ(recorder.messages.front().kind, Kind::Warning);
    EXPECT_NE(recorder.messages.front().text.find("Le deviazioni standard devono avere un valore positivo."),
              std::string::npos);
    EXPECT_EQ(rows->currentRow(), 3);
    EXPECT_EQ(rows->currentColumn(), static_cast<int>(NormSd));
    // Mended and saved, the set keeps the new value.
    rows->item(3, NormSd)->setText("1.5");
    manager.onSaveRowsClicked();
    const KeptSet kept = battery->store().read(manager.chosenId());
    EXPECT_EQ(kept.norms.norms[3].sd, 1.5);
    // A set imported from a file: its row without a norm is named.
    recorder.messages.clear();
    recorder.answerFile(std::string(BATTERY_FIXTURES) + "/norme.csv");
    manager.onImportClicked();
    EXPECT_EQ(manager.list()->count(), 2);
    bool named = false;
    for (const Message& message : recorder.messages) {
        named = named || (message.kind == Kind::Information &&
                          message.text.find("riga 6: media: valore mancante") != std::string::npos);
    }
    EXPECT_TRUE(named);
}

TEST_F(BatteryDesk, TwoTestsOfOneControlSampleAreComparedFromTheBattery) {
    openFromMenu();
    // The example's norms are of several samples: the comparison says why it cannot be.
    QTest::keyClicks(battery->scoreCell(0), "4");
    QTest::keyClicks(battery->scoreCell(1), "2");
    recorder.messages.clear();
    QTimer::singleShot(0, [] {
        if (QWidget* dialog = QApplication::activeModalWidget()) QTest::keyClick(dialog, Qt::Key_Return);
    });
    button("pairButton")->click();
    settle();
    ASSERT_FALSE(recorder.messages.empty());
    EXPECT_NE(recorder.messages.back().text.find("un solo campione di controllo"), std::string::npos);

    KeptSet one = battery->store().importSet(
        "test;media;ds;n;deficit_se;campione_unico\nA;50;10;30;basso;30\n"
        "B;100;15;30;alto;30\n",
        "Un campione", '.');
    importCorrelations(one, "", ";A;B\nA;1;\nB;-0.45;1\n", '.');
    battery->store().save(one);
    battery->reloadSets(one.id);
    ASSERT_EQ(battery->table()->rowCount(), 2);
    QTest::keyClicks(battery->scoreCell(0), "30");
    QTest::keyClicks(battery->scoreCell(1), "120");
    // The dialog opens on X = A, Y = B: Enter accepts it.
    QTimer::singleShot(0, [] {
        if (QWidget* dialog = QApplication::activeModalWidget()) QTest::keyClick(dialog, Qt::Key_Return);
    });
    button("pairButton")->click();
    settle();
    EXPECT_TRUE(results->isVisible());
    const std::string report = memo();
    for (const char* line :
         {"Confronto tra due test: la differenza tra i punteggi è anormale?",
          " Numerosità del campione di controllo = 30", " Correlazione tra X e Y nei controlli = -0.45",
          " Punteggio del soggetto a B (Y) = 120"}) {
        EXPECT_NE(report.find(line), std::string::npos) << line << "\n" << report;
    }
    results->onShowPictureTriggered();
    settle();
    ASSERT_NE(results->pictureWindow(), nullptr);
    EXPECT_TRUE(std::holds_alternative<PairPictureCase>(results->pictureWindow()->subject()));
}

namespace {

// The code, the note and the first score typed from the keyboard, as a
// clinician starts a sitting; the focus left on the first score.
void typeASitting(BatteryDesk& desk, const char* score) {
    desk.battery->codeField()->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(focus(), "P-017");
    press(Qt::Key_Tab);  // the date
    press(Qt::Key_Tab);  // the note
    ASSERT_EQ(name(focus()), "noteField");
    QTest::keyClicks(focus(), "stanco");
    press(Qt::Key_Tab);
    ASSERT_EQ(focus(), desk.battery->scoreCell(0));
    QTest::keyClicks(focus(), score);
}

std::vector<MessageRecorder::Message> unsavedQuestions(const MessageRecorder& recorder) {
    std::vector<MessageRecorder::Message> asked;
    for (const auto& message : recorder.messages) {
        if (message.kind == MessageRecorder::Kind::Unsaved) asked.push_back(message);
    }
    return asked;
}

const char* const unsavedText = "La seduta del paziente ha dati non salvati (il codice, la nota o i punteggi).\r";

}  // namespace

// Closing the battery ("Chiudi" from the keyboard, or the window manager's
// close) with a sitting typed and neither saved nor computed asks first:
// "Annulla" keeps the window and what is typed, a save cancelled keeps it
// too, "Salva" writes the sitting, "Non salvare" lets it go. Once saved or
// computed, closing asks nothing.
TEST_F(BatteryDesk, ClosingWithASittingNotSavedAsksFirst) {
    openFromMenu();
    const std::string path = folder + "/P-017.seduta";
    struct Case {
        const char* how;
        bool byButton;
        std::vector<UnsavedAnswer> answers;
        std::optional<std::optional<std::string>> file;  // the save dialog's answer, when it opens
        bool closed;
        const char* codeAfter;  // in the battery opened again
    };
    const std::vector<Case> cases = {
        {"Annulla from Chiudi", true, {UnsavedAnswer::Cancel}, std::nullopt, false, "P-017"},
        {"Annulla from the window's close", false, {UnsavedAnswer::Cancel}, std::nullopt, false, "P-017"},
        {"Salva, its dialog cancelled", false, {UnsavedAnswer::Save}, std::optional<std::string>(), false, "P-017"},
        {"Non salvare", true, {UnsavedAnswer::Discard}, std::nullopt, true, ""},
        {"Salva", false, {UnsavedAnswer::Save}, path, true, "P-017"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        if (!battery->isVisible()) worksheets->openBattery();
        settle();
        battery->codeField()->clear();
        battery->scoreCell(0)->clear();
        battery->findChild<QPlainTextEdit*>("noteField")->clear();
        typeASitting(*this, "5");
        std::filesystem::remove(path);
        recorder.messages.clear();
        for (UnsavedAnswer answer : c.answers) recorder.answerUnsaved(answer);
        if (c.file) recorder.answerFile(*c.file);
        if (c.byButton) {
            tabToAndPress("closeButton");
        } else {
            battery->close();
            settle();
        }
        EXPECT_EQ(unsavedQuestions(recorder),
                  (std::vector<Message>{
                      {Kind::Unsaved, std::string(unsavedText) + "Salvarla prima di chiudere la batteria?"}}));
        EXPECT_EQ(battery->isVisible(), !c.closed);
        EXPECT_EQ(worksheets->window(Analysis::SingleCase)->isVisible(), c.closed);
        EXPECT_EQ(std::filesystem::exists(path), c.file && *c.file);
        if (c.closed) worksheets->openBattery();
        settle();
        EXPECT_EQ(toUtf8(battery->codeField()->text()), c.codeAfter);
        EXPECT_EQ(toUtf8(battery->scoreCell(0)->text()), *c.codeAfter ? "5" : "");
    }
    // Saved, then closed: nothing to ask.
    recorder.messages.clear();
    tabToAndPress("closeButton");
    EXPECT_TRUE(unsavedQuestions(recorder).empty());
    EXPECT_FALSE(battery->isVisible());
    // Typed and computed (the report holds it): closing asks nothing.
    worksheets->openBattery();
    settle();
    typeASitting(*this, "6");
    tabToAndPress("computeButton");
    ASSERT_TRUE(results->isVisible());
    results->onReturnClicked();
    settle();
    tabToAndPress("closeButton");
    EXPECT_TRUE(unsavedQuestions(recorder).empty());
    EXPECT_FALSE(battery->isVisible());
}

// The program left while the battery, hidden behind the results of a
// comparison, holds a sitting not saved: "Esci" asks about the sitting
// instead of its usual question, and "Annulla" keeps the program running.
TEST_F(BatteryDesk, LeavingTheProgramWithASittingNotSavedAsksFirst) {
    openFromMenu();
    KeptSet one = battery->store().importSet(
        "test;media;ds;n;deficit_se;campione_unico\nA;50;10;30;basso;30\nB;100;15;30;alto;30\n", "Un campione", '.');
    importCorrelations(one, "", ";A;B\nA;1;\nB;-0.45;1\n", '.');
    battery->store().save(one);
    battery->reloadSets(one.id);
    typeASitting(*this, "30");
    QTest::keyClicks(battery->scoreCell(1), "120");
    QTimer::singleShot(0, [] {
        if (QWidget* dialog = QApplication::activeModalWidget()) QTest::keyClick(dialog, Qt::Key_Return);
    });
    button("pairButton")->click();
    settle();
    ASSERT_TRUE(results->isVisible());
    ASSERT_FALSE(battery->isVisible());
    QSignalSpy ending(results.get(), &ResultsWindow::programEnding);
    recorder.messages.clear();
    recorder.answerUnsaved(UnsavedAnswer::Cancel);
    results->findChild<QPushButton*>("exitButton")->setFocus();
    press(Qt::Key_Return);
    EXPECT_EQ(recorder.messages,
              (std::vector<Message>{
                  {Kind::Unsaved, std::string(unsavedText) + "Salvarla prima di uscire dal programma?"}}));
    EXPECT_EQ(ending.count(), 0) << "the program ended with the sitting not saved";
    EXPECT_TRUE(results->isVisible());
}

// A norms set imported from the manager is listed, not chosen: the sitting
// keeps its set and what is typed. "Apri una seduta..." asks before a
// sitting not saved gives way to the one opened.
TEST_F(BatteryDesk, ImportingASetOrOpeningASittingKeepsWhatIsTyped) {
    openFromMenu();
    typeASitting(*this, "5");
    const QString example = battery->setChooser()->currentText();
    bool managed = false;
    QTimer::singleShot(0, [&] {
        auto* manager = qobject_cast<NormsManager*>(QApplication::activeModalWidget());
        if (manager == nullptr) return;
        if (!QTest::qWaitForWindowActive(manager)) ADD_FAILURE() << "the manager is not active";
        recorder.answerFile(std::string(BATTERY_FIXTURES) + "/norme.csv");
        auto* import = manager->findChild<QPushButton*>("importButton");
        import->setFocus();
        QTest::keyClick(import, Qt::Key_Return);
        managed = manager->list()->count() == 2;
        auto* close = manager->findChild<QPushButton*>("closeButton");
        close->setFocus();
        QTest::keyClick(close, Qt::Key_Return);
        // Whatever the keys did, the dialog is left, so that a failing test cannot hang.
        if (manager->isVisible()) manager->reject();
    });
    battery->findChild<QPushButton*>("manageButton")->setFocus();
    press(Qt::Key_Return);
    ASSERT_TRUE(managed) << "the set was not imported";
    battery->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(battery));
    EXPECT_EQ(battery->setChooser()->count(), 2);
    EXPECT_EQ(battery->setChooser()->currentText(), example);
    EXPECT_EQ(toUtf8(battery->codeField()->text()), "P-017");
    EXPECT_EQ(toUtf8(battery->scoreCell(0)->text()), "5");

    // "Annulla": no file dialog, the sitting stays; "Non salvare": the file dialog opens.
    recorder.messages.clear();
    recorder.answerUnsaved(UnsavedAnswer::Cancel);
    tabToAndPress("openSittingButton");
    EXPECT_EQ(recorder.messages,
              (std::vector<Message>{
                  {Kind::Unsaved, std::string(unsavedText) + "Salvarla prima di aprire un'altra seduta?"}}));
    EXPECT_EQ(toUtf8(battery->codeField()->text()), "P-017");
    recorder.messages.clear();
    recorder.answerUnsaved(UnsavedAnswer::Discard);
    press(Qt::Key_Return);
    ASSERT_EQ(recorder.messages.size(), 2u);
    EXPECT_EQ(recorder.messages[1].kind, Kind::OpenDialog);
}

// A score changed after "Calcola" no longer shows the outcome of the old
// one; "Grafico" then computes it again, so that the picture and the last
// report in the results window are of the same scores.
TEST_F(BatteryDesk, AScoreChangedSinceCalcolaShowsNoOldOutcomeAndTheProfileFollowsTheReport) {
    openFromMenu();
    typeASitting(*this, "5");
    tabToAndPress("computeButton");
    ASSERT_TRUE(results->isVisible());
    results->onReturnClicked();
    settle();
    ASSERT_EQ(outcomeOf(0), "nessun deficit");
    battery->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(battery));
    battery->scoreCell(0)->setFocus(Qt::TabFocusReason);
    settle();
    QTest::keyClicks(focus(), "2");  // the score's text is selected: "2" replaces it
    ASSERT_EQ(toUtf8(battery->scoreCell(0)->text()), "2");
    EXPECT_EQ(outcomeOf(0), "") << "the outcome of the score 5 is shown beside the score 2";
    EXPECT_FALSE(battery->table()->item(0, 0)->font().bold());
    tabToAndPress("pictureButton");
    ResultPictureWindow* picture = results->pictureWindow();
    ASSERT_NE(picture, nullptr);
    const auto* profile = std::get_if<BatteryPictureCase>(&picture->subject());
    ASSERT_NE(profile, nullptr);
    ASSERT_EQ(profile->rows.size(), 1u);
    EXPECT_TRUE(profile->rows[0].deficit);
    // The last report in the results window is of the score 2, as the picture.
    EXPECT_NE(memo().find(" Memoria di cifre avanti      2 "), std::string::npos) << memo();
    EXPECT_NE(memo().find(" Memoria di cifre avanti      5 "), std::string::npos) << memo();
    EXPECT_EQ(outcomeOf(0), "deficit");
}

// "Confronta due test..." with a set of several control samples says so at
// once, without first asking which two tests.
TEST_F(BatteryDesk, TheComparisonRefusedForTheSetIsSaidBeforeAskingWhichTests) {
    openFromMenu();
    QTest::keyClicks(battery->scoreCell(0), "4");
    QTest::keyClicks(battery->scoreCell(1), "2");
    for (int k = 0; k < 40 && name(focus()) != "pairButton"; ++k) press(Qt::Key_Tab);
    ASSERT_EQ(name(focus()), "pairButton");
    recorder.messages.clear();
    bool asked = false;
    QTimer::singleShot(0, [&] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            asked = true;
            dialog->reject();
        }
    });
    press(Qt::Key_Return);
    EXPECT_FALSE(asked) << "the tests were asked for before the refusal";
    EXPECT_EQ(recorder.messages,
              (std::vector<Message>{{Kind::Warning,
                                     "Il confronto tra due test richiede che tutti i test delle norme vengano da un "
                                     "solo campione di controllo (la colonna campione_unico)."}}));
}

namespace {

// Runs each step on the next matrix form that opens, once it is active; a
// form a step leaves open is left with "Return to Worksheet", and one
// opening with no step left too, so that a failing test cannot hang.
class FormDriver : public QObject {
public:
    explicit FormDriver(std::vector<std::function<void(QDialog*)>> steps) : steps_(std::move(steps)) {
        timer_.setInterval(20);
        connect(&timer_, &QTimer::timeout, this, [this] { poll(); });
        timer_.start();
    }
    std::size_t run() const { return run_; }

private:
    void poll() {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* form = qobject_cast<QDialog*>(window);
            if (form == nullptr || form->objectName() != "matrixEntryForm" || !form->isVisible() ||
                form->property("driven").toBool()) {
                continue;
            }
            form->setProperty("driven", true);
            form->activateWindow();
            if (!QTest::qWaitForWindowActive(form)) ADD_FAILURE() << "the matrix form is not active";
            if (run_ < steps_.size()) {
                steps_[run_++](form);
            } else {
                ADD_FAILURE() << "a matrix form opened with no step for it";
            }
            if (form->isVisible()) form->findChild<QPushButton*>("returnButton")->click();
        }
    }
    std::vector<std::function<void(QDialog*)>> steps_;
    std::size_t run_ = 0;
    QTimer timer_;
};

QLineEdit* matrixCell(QDialog* form, int column, int row) {
    return form->findChild<QLineEdit*>(QString("cell%1x%2").arg(column).arg(row));
}

// Types the lower triangle row by row from the focused cell, Tab after each:
// a cell the focus enters has its text selected, and typing replaces it.
void typeLowerTriangle(const std::vector<const char*>& values) {
    for (const char* value : values) {
        QLineEdit* cell = qobject_cast<QLineEdit*>(focus());
        ASSERT_NE(cell, nullptr) << "not a cell: " << name(focus());
        QTest::keyClicks(cell, value);
        QTest::keyClick(cell, Qt::Key_Tab);
    }
}

const char* const fourTests =
    "test;media;ds;n;deficit_se\nMemoria;50;10;40;basso\nAttenzione;100;15;40;basso\n"
    "Vocabolario;20;4;40;basso\nTempo di lettura;60;12;40;alto\n";

}  // namespace

using TypedCorrelations = WindowFixture;

// The manager's "Scrivi le correlazioni..." opens the matrix form for the
// four tests of the set, each number named; the lower triangle typed with
// Tab and Continue pressed with Enter: a matrix whose correlations cannot
// all hold is refused in the file's words and offered again as typed; the
// mended one is kept in the set, and the form opened again starts from it.
TEST_F(TypedCorrelations, AMatrixTypedForFourTestsIsCheckedAndKeptInTheSet) {
    NormsStore store(folder + "/norme");
    const KeptSet imported = store.importSet(fourTests, "Quattro test", '.');
    NormsManager manager(recorder, store);
    manager.choose(imported.id);
    manager.show();
    manager.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&manager));
    auto* open = manager.findChild<QPushButton*>("typeCorrelationsButton");
    ASSERT_NE(open, nullptr);
    // Enter on "Scrivi le correlazioni...", each form that opens driven by
    // the next step; how many forms opened.
    const auto openForms = [&](std::vector<std::function<void(QDialog*)>> steps) {
        FormDriver driver(std::move(steps));
        manager.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&manager));
        open->setFocus();
        press(Qt::Key_Return);
        return driver.run();
    };

    std::vector<std::string> firstCells;
    const std::size_t forms = openForms({
        [&](QDialog* form) {
            EXPECT_EQ(form->windowTitle().toStdString(), "Matrix Entry - Quattro test");
            for (const auto& [k, text] : std::vector<std::pair<int, const char*>>{
                     {1, "1  Memoria"}, {2, "2  Attenzione"}, {3, "3  Vocabolario"}, {4, "4  Tempo di lettura"}}) {
                const auto* legend = form->findChild<QLabel*>(QString("legend%1").arg(k));
                ASSERT_NE(legend, nullptr) << k;
                EXPECT_EQ(legend->text().toStdString(), text);
                EXPECT_TRUE(legend->isVisible()) << k;
            }
            EXPECT_EQ(matrixCell(form, 1, 3)->toolTip().toStdString(), "Vocabolario - Memoria");
            // The form opens on the first cell below the diagonal.
            ASSERT_EQ(name(focus()), "cell1x2");
            // Three tests each correlated 0.9 with the first two, which
            // correlate -0.9 with each other: they cannot all hold.
            typeLowerTriangle({"0.9", "0.9", "-0.9", "0.3", "0.2", "0.1"});
            ASSERT_EQ(name(focus()), "closeButton");
            QTest::keyClick(focus(), Qt::Key_Return);
        },
        [&](QDialog* form) {
            // Offered again with the values typed.
            for (const auto& [column, row] :
                 std::vector<std::pair<int, int>>{{1, 2}, {1, 3}, {2, 3}, {1, 4}, {2, 4}, {3, 4}}) {
                firstCells.push_back(toUtf8(matrixCell(form, column, row)->text()));
            }
            QTest::keyClick(focus(), Qt::Key_Tab);
            QTest::keyClick(focus(), Qt::Key_Tab);
            ASSERT_EQ(name(focus()), "cell2x3");
            typeLowerTriangle({"0.8"});
            for (int k = 0; k < 3; ++k) QTest::keyClick(focus(), Qt::Key_Tab);
            ASSERT_EQ(name(focus()), "closeButton");
            QTest::keyClick(focus(), Qt::Key_Return);
        },
    });
    EXPECT_EQ(forms, 2u);
    EXPECT_EQ(firstCells, (std::vector<std::string>{"0.900", "0.900", "-0.900", "0.300", "0.200", "0.100"}));

    ASSERT_EQ(recorder.messages.size(), 2u);
    EXPECT_EQ(recorder.messages[0].kind, Kind::Warning);
    EXPECT_EQ(recorder.messages[0].text,
              "Le correlazioni non si salvano: queste correlazioni non possono valere tutte insieme (la matrice non "
              "è definita positiva): il contrasto compare con \"Vocabolario\" (la più forte delle sue correlazioni "
              "precedenti è con \"Memoria\"); controllare i valori.");
    EXPECT_EQ(recorder.messages[1], (Message{Kind::Information, "Correlazioni salvate nell'insieme."}));

    const KeptSet kept = store.read(imported.id);
    const TestCorrelations* table = correlationsFor(kept, "");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->tests, (std::vector<std::string>{"Memoria", "Attenzione", "Vocabolario", "Tempo di lettura"}));
    const double expected[4][4] = {{1, 0.9, 0.9, 0.3}, {0.9, 1, 0.8, 0.2}, {0.9, 0.8, 1, 0.1}, {0.3, 0.2, 0.1, 1}};
    for (std::size_t i = 0; i < 4; ++i) {
        for (std::size_t j = 0; j < 4; ++j) EXPECT_EQ(table->matrix.at(i, j), expected[i][j]) << i << "," << j;
    }
    EXPECT_FALSE(std::filesystem::exists(dataFile())) << "the matrix went to the worksheet's data file";

    // Opened again, the form starts from the matrix kept; leaving it changes nothing.
    recorder.messages.clear();
    std::string shown;
    EXPECT_EQ(openForms({[&](QDialog* form) {
                  shown = toUtf8(matrixCell(form, 2, 3)->text() + " " + matrixCell(form, 1, 4)->text());
                  QTest::keyClick(focus(), Qt::Key_Escape);
              }}),
              1u);
    EXPECT_EQ(shown, "0.800 0.300");
    EXPECT_TRUE(recorder.messages.empty());
    EXPECT_EQ(correlationsFor(store.read(imported.id), "")->matrix.values, table->matrix.values);
}

using NormsManagerEdits = WindowFixture;

// A cell of the norms changed from the keyboard, then "Chiudi": the dialog
// asks first. "Annulla" keeps it open with the edit; "Non salvare" closes
// it with the set as it was; "Salva" keeps the edit in the set.
TEST_F(NormsManagerEdits, ClosingWithRowsNotSavedAsksFirst) {
    struct Case {
        UnsavedAnswer answer;
        bool closed;
        double kept;  // the sd of the first row in the set afterwards
    };
    for (const Case& c : std::vector<Case>{
             {UnsavedAnswer::Cancel, false, 10}, {UnsavedAnswer::Discard, true, 10}, {UnsavedAnswer::Save, true, 7}}) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        ScratchFolder own("vardolen-norms");
        NormsStore store(own.path() + "/norme");
        const KeptSet imported = store.importSet(fourTests, "Quattro test", '.');
        NormsManager manager(recorder, store);
        manager.choose(imported.id);
        manager.show();
        manager.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&manager));
        manager.rows()->setFocus();
        manager.rows()->setCurrentCell(0, NormSd);
        settle();
        ASSERT_EQ(focus(), manager.rows());
        QTest::keyClicks(focus(), "7");  // typing replaces the cell's text, as in a spreadsheet
        press(Qt::Key_Return);
        ASSERT_EQ(manager.rows()->item(0, NormSd)->text().toStdString(), "7");
        recorder.messages.clear();
        recorder.answerUnsaved(c.answer);
        manager.findChild<QPushButton*>("closeButton")->setFocus();
        press(Qt::Key_Return);
        EXPECT_EQ(recorder.messages,
                  (std::vector<Message>{{Kind::Unsaved,
                                         "Le norme dell'insieme \"Quattro test\" hanno modifiche non "
                                         "salvate.\rSalvarle prima di chiudere?"}}));
        EXPECT_EQ(manager.isVisible(), !c.closed);
        EXPECT_EQ(store.read(imported.id).norms.norms[0].sd, c.kept);
    }
}

// Nothing edited, or the edits saved: "Chiudi" asks nothing.
TEST_F(NormsManagerEdits, ClosingWithNothingUnsavedAsksNothing) {
    NormsStore store(folder + "/norme");
    const KeptSet imported = store.importSet(fourTests, "Quattro test", '.');
    NormsManager manager(recorder, store);
    manager.choose(imported.id);
    manager.show();
    settle();
    manager.rows()->item(1, NormMean)->setText("101");
    manager.onSaveRowsClicked();
    manager.findChild<QPushButton*>("closeButton")->click();
    settle();
    EXPECT_TRUE(recorder.messages.empty());
    EXPECT_FALSE(manager.isVisible());
    EXPECT_EQ(store.read(imported.id).norms.norms[1].mean, 101);
}
