#pragma once
// The window "Batteria": a patient's sitting against a kept norms set. The
// set and its group, the patient's code, the date and a note, a row per
// test of the group (its norms and a score cell; an empty cell is a test
// not given); "Calcola" sends the report to the results window, "Grafico"
// opens the profile picture, two tests of one control sample are compared,
// the report's CSV and the sitting are saved,
// and a sitting is reopened. The sets are kept and edited in the norms
// manager. The window only carries texts between its widgets and the
// battery's Qt-free functions.

#include <QWidget>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battery/NormsStore.h"
#include "battery/Sitting.h"
#include "results/BatteryPicture.h"

class MessageSink;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class ResultsWindow;

class BatteryWindow : public QWidget {
    Q_OBJECT

public:
    // dataFolder: the user's data folder, where the sets are kept (under
    // "norme"); its messages, dialogs and files' errors go to messages,
    // which outlives it.
    BatteryWindow(MessageSink& messages, const std::string& dataFolder, ResultsWindow& results,
                  QWidget* parent = nullptr);
    ~BatteryWindow() override;

    // The window "Chiudi" goes back to (the worksheet that opened it).
    void setReturnWindow(QWidget* window) { returnWindow_ = window; }
    NormsStore& store() { return store_; }

    // The sitting as the widgets hold it.
    Sitting sitting() const;
    // Fills the widgets from a sitting (its set chosen when the store has it).
    void showSitting(const Sitting& sitting);
    // The sets listed again, the one with id chosen when there is one.
    void reloadSets(const std::string& id = {});
    // Whether entries typed are neither saved nor computed since they changed.
    bool holdsUnsavedWork() const;
    // Before the program ends: with unsaved work, asks whether to save it
    // (the answer true to leave, false to stay); nothing when there is none
    // to ask about.
    std::optional<bool> settleBeforeLeaving();

    QTableWidget* table() const { return table_; }
    QLineEdit* scoreCell(int row) const;
    QComboBox* setChooser() const { return setChooser_; }
    QComboBox* groupChooser() const { return groupChooser_; }
    QLineEdit* codeField() const { return code_; }

public slots:
    void onComputeClicked();
    void onPictureClicked();
    void onSaveCsvClicked();
    void onSaveSittingClicked();
    void onOpenSittingClicked();
    void onPairClicked();
    void onManageClicked();
    void onCloseClicked();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onSetChosen();
    void onGroupChosen();
    void fillTable(const std::vector<SittingScore>& scores);
    void markRows(const BatteryOutcome& outcome);
    // The set chosen, read from the store; nothing when none is.
    std::optional<KeptSet> chosenSet() const;
    BatteryOutcome outcome(const KeptSet& set) const;
    void offerExample();
    void setTabOrder();
    // The sitting written to a file the user picks; false when cancelled.
    bool saveSitting();
    // Unsaved work asked about with question (save, leave it, or cancel):
    // true when it may be left (saved, or let go).
    bool settleUnsaved(const std::string& question, UnsavedAnswer* answer = nullptr);
    // The code, the note and the scores emptied: a new patient's sitting.
    void clearEntries();

    MessageSink& messages_;
    NormsStore store_;
    ResultsWindow& results_;
    QWidget* returnWindow_ = nullptr;
    QComboBox* setChooser_ = nullptr;
    QComboBox* groupChooser_ = nullptr;
    QLineEdit* code_ = nullptr;
    QLineEdit* date_ = nullptr;
    QPlainTextEdit* note_ = nullptr;
    QTableWidget* table_ = nullptr;
    std::vector<QLineEdit*> scores_;
    std::vector<QPushButton*> buttons_;  // in the Tab order
    QPushButton* manage_ = nullptr;
    std::string sittingName_ = "seduta.seduta";
    std::string csvName_ = "batteria.csv";
    bool offered_ = false;
    // The entries as last saved, opened or computed.
    Sitting kept_;
    // The entries last computed and the profile of that report.
    std::optional<Sitting> computed_;
    std::optional<BatteryPictureCase> picture_;
};
