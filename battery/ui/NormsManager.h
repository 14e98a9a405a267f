#pragma once
// The norms sets the program keeps, in a dialog: the list of sets; a set
// imported from a CSV file or a workbook (the file dialog; rows not used are
// named), its tests' correlations imported for a group or typed in the
// square-matrix entry form, its rows shown and
// edited in a table (checked as the worksheet checks its fields), exported
// to CSV, removed.

#include <QDialog>
#include <optional>
#include <string>

#include "battery/NormsStore.h"

class MessageSink;
class QComboBox;
class QListWidget;
class QPushButton;
class QTableWidget;

class NormsManager : public QDialog {
    Q_OBJECT

public:
    // Its messages and dialogs go to messages, which outlives it.
    NormsManager(MessageSink& messages, NormsStore& store, QWidget* parent = nullptr);
    // Chooses the set with id in the list.
    void choose(const std::string& id);
    // The set chosen when the dialog closed.
    std::string chosenId() const;
    QListWidget* list() const { return list_; }
    QTableWidget* rows() const { return rows_; }

public slots:
    void onImportClicked();
    void onCorrelationsClicked();
    void onTypeCorrelationsClicked();
    void onExportClicked();
    void onRemoveClicked();
    void onAddRowClicked();
    void onRemoveRowClicked();
    void onSaveRowsClicked();

protected:
    // Rows edited and not saved are asked about before the dialog closes
    // ("Chiudi", Escape, the window manager's close).
    void done(int result) override;

private:
    // Edits not saved asked about: true when the dialog may close.
    bool settleEdits();
    void reload(const std::string& id);
    void showSet();
    // The group whose correlations are imported or typed ("" for every group).
    std::string chosenGroup() const;
    // The bytes of a file the user picks, or nothing when cancelled.
    std::optional<std::pair<std::string, std::string>> pickFile(const std::string& proposed);

    MessageSink& messages_;
    NormsStore& store_;
    std::optional<KeptSet> set_;
    QListWidget* list_ = nullptr;
    QTableWidget* rows_ = nullptr;
    std::string lastFile_ = "norme.csv";
    // The rows shown differ from the set's since it was shown or saved.
    bool edited_ = false;
};
