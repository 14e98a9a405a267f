/*
 * Shows the kept norms sets in a dialog where they are imported, exported, removed and edited,
 * with their correlations read from a file or typed. reload() lists the sets, and showSet() reads
 * the chosen one into set_ and fills the table from it; handlers that act on a set do nothing
 * while set_ is empty. Edits live only in the table's cells, flagged by edited_, until
 * onSaveRowsClicked() checks them and writes them to the store. Closing goes through done(), which
 * asks about such edits first.
 */
#include "battery/ui/NormsManager.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "batch/BatchRun.h"
#include "battery/TypedCorrelations.h"
#include "matrix/ui/MatrixEntry.h"
#include "text/Messages.h"
#include "text/WholeFile.h"
#include "ui/QtText.h"
#include "ui/RunHandler.h"
#include "ui/ScreenFit.h"
#include "ui/WindowLook.h"

namespace {

// Stands in the chooser for the group "", whose matrix serves the groups without their own;
// chosenGroup() turns it back into "".
const char* const allGroups = "(tutti i gruppi)";

// Asks how to read the file's numbers when the file does not say: a
// decimal comma (Yes) or a point (No).
char askDecimal(MessageSink& messages, const DecimalMarkQuestion& question) {
    return messages.confirmation(
               decimalQuestionText(question, "scegliere qui sotto") +
               "\r\rLeggere i numeri con la virgola decimale (12,5)?\rNo: con il punto decimale (12.5).")
               ? ','
               : '.';
}

QTableWidgetItem* item(const std::string& text) { return new QTableWidgetItem(fromUtf8(text)); }

}  // namespace

// The group chooser and the buttons are not members. They are found again by object name, here for
// the Tab order and in showSet() and chosenGroup() for the chooser, so a name changed in one place
// must be changed in the others.
NormsManager::NormsManager(MessageSink& messages, NormsStore& store, QWidget* parent)
    : QDialog(parent), messages_(messages), store_(store) {
    setObjectName("normsManager");
    setWindowTitle(fromUtf8("Insiemi di norme"));
    setFont(interfaceFont(13));
    list_ = new QListWidget(this);
    list_->setObjectName("setsList");
    rows_ = new QTableWidget(0, 7, this);
    rows_->setObjectName("normsTable");
    rows_->setHorizontalHeaderLabels({"Test", "Gruppo", "Media", "DS", "n", "Deficit se", "Nota"});
    rows_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    rows_->horizontalHeader()->setSectionResizeMode(6, QHeaderView::Stretch);
    rows_->verticalHeader()->setDefaultSectionSize(rows_->fontMetrics().height() + 8);
    // Typing into a cell replaces its text, as in a spreadsheet.
    rows_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
    // The arrows go from cell to cell; Tab leaves the table for the buttons
    // below it, which the keyboard could not reach otherwise.
    rows_->setTabKeyNavigation(false);
    auto* groups = new QComboBox(this);
    groups->setObjectName("matrixGroup");

    const auto button = [&](const char* text, const char* name, void (NormsManager::*slot)()) {
        auto* b = new QPushButton(fromUtf8(text), this);
        b->setObjectName(name);
        b->setAutoDefault(true);
        // "Chiudi" passes a null slot because accept() belongs to QDialog and is connected
        // separately.
        if (slot != nullptr) connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    auto* setButtons = new QVBoxLayout;
    setButtons->addWidget(button("&Importa...", "importButton", &NormsManager::onImportClicked));
    setButtons->addWidget(button("&Esporta CSV...", "exportButton", &NormsManager::onExportClicked));
    setButtons->addWidget(button("E&limina l'insieme", "removeButton", &NormsManager::onRemoveClicked));
    setButtons->addSpacing(12);
    auto* groupLabel = new QLabel(fromUtf8("&Gruppo delle correlazioni:"), this);
    groupLabel->setBuddy(groups);
    setButtons->addWidget(groupLabel);
    setButtons->addWidget(groups);
    setButtons->addWidget(button("Importa le c&orrelazioni...", "correlationsButton",
                                 &NormsManager::onCorrelationsClicked));
    setButtons->addWidget(button("Scrivi le correla&zioni...", "typeCorrelationsButton",
                                 &NormsManager::onTypeCorrelationsClicked));
    setButtons->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addWidget(list_, 1);
    top->addLayout(setButtons);

    auto* rowButtons = new QHBoxLayout;
    rowButtons->addWidget(button("&Aggiungi una riga", "addRowButton", &NormsManager::onAddRowClicked));
    rowButtons->addWidget(button("Elimina la &riga", "removeRowButton", &NormsManager::onRemoveRowClicked));
    rowButtons->addWidget(button("&Salva le modifiche", "saveRowsButton", &NormsManager::onSaveRowsClicked));
    rowButtons->addStretch(1);
    auto* close = button("&Chiudi", "closeButton", nullptr);
    // accept() ends in done(), which is overridden here, so this button too asks about unsaved
    // rows.
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    rowButtons->addWidget(close);

    // The dialog's own size where the screen's available area holds it;
    // otherwise the largest it holds, the layout scrolling inside it and
    // the focused control brought into view.
    auto* content = new QWidget(this);
    auto* layout = new QVBoxLayout(content);
    auto* setsLabel = new QLabel(fromUtf8("Insiemi di norme conser&vati dal programma:"), this);
    setsLabel->setBuddy(list_);
    layout->addWidget(setsLabel);
    layout->addLayout(top, 1);
    auto* rowsLabel = new QLabel(fromUtf8("Norme dell'insieme scelto (modificabili):"), this);
    rowsLabel->setBuddy(rows_);
    layout->addWidget(rowsLabel);
    layout->addWidget(rows_, 2);
    layout->addLayout(rowButtons);
    // Tab as the dialog reads: the sets and what acts on them, then the rows.
    QWidget* order[] = {list_,
                        findChild<QPushButton*>("importButton"),
                        findChild<QPushButton*>("exportButton"),
                        findChild<QPushButton*>("removeButton"),
                        groups,
                        findChild<QPushButton*>("correlationsButton"),
                        findChild<QPushButton*>("typeCorrelationsButton"),
                        rows_,
                        findChild<QPushButton*>("addRowButton"),
                        findChild<QPushButton*>("removeRowButton"),
                        findChild<QPushButton*>("saveRowsButton"),
                        close};
    for (std::size_t k = 0; k + 1 < std::size(order); ++k) setTabOrder(order[k], order[k + 1]);
    connect(list_, &QListWidget::currentRowChanged, this, [this] { runHandler(messages_, [&] { showSet(); }); });
    // Cells changed by the program would be reported as well, which is why showSet() blocks the
    // table's signals while it fills the rows.
    connect(rows_, &QTableWidget::itemChanged, this, [this] { edited_ = true; });
    // The content keeps this size whatever the size of the dialog; a smaller dialog scrolls over
    // it.
    content->setFixedSize(880, 600);
    auto* area = new QScrollArea(this);
    area->setWidget(content);
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(area);
    new ScreenFit(*this, *area);
    // Shows the first set to begin with; choose() can move to another before the dialog runs.
    reload({});
}

void NormsManager::choose(const std::string& id) { reload(id); }

std::string NormsManager::chosenId() const { return set_ ? set_->id : std::string(); }

// Rebuilds the list and shows the set with this id, or the first one when the id is empty or gone.
// Signals are blocked because clearing and filling the list can move its current row, while
// showSet() is to run once, on the full list.
void NormsManager::reload(const std::string& id) {
    const QSignalBlocker blocker(list_);
    list_->clear();
    int chosen = -1;
    for (const KeptSetEntry& entry : store_.list()) {
        auto* row = new QListWidgetItem(fromUtf8(entry.name), list_);
        row->setData(Qt::UserRole, fromUtf8(entry.id));
        // The item joined the list in its constructor just above, so its row is the count less
        // one: 2 for the third set.
        if (entry.id == id) chosen = list_->count() - 1;
    }
    // With no sets the row is -1; showSet() then finds no current item and leaves the dialog
    // empty.
    list_->setCurrentRow(chosen >= 0 ? chosen : list_->count() > 0 ? 0 : -1);
    showSet();
}

// Everything is emptied before the set is read. With no set chosen, or when read() throws, set_,
// the rows and the group chooser are thus empty together and show nothing of the earlier set.
void NormsManager::showSet() {
    const QSignalBlocker blocker(rows_);  // the rows shown are the set's: nothing edited yet
    edited_ = false;
    set_.reset();
    rows_->setRowCount(0);
    auto* groups = findChild<QComboBox*>("matrixGroup");
    groups->clear();
    if (list_->currentItem() == nullptr) return;
    set_ = store_.read(toUtf8(list_->currentItem()->data(Qt::UserRole).toString()));
    groups->addItem(fromUtf8(allGroups));
    for (const std::string& group : groupsOf(*set_)) {
        // The group "" is already listed as allGroups.
        if (!group.empty()) groups->addItem(fromUtf8(group));
    }
    const std::vector<NormRowTexts> texts = rowTexts(*set_);
    rows_->setRowCount(static_cast<int>(texts.size()));
    for (std::size_t k = 0; k < texts.size(); ++k) {
        const NormRowTexts& r = texts[k];
        const int row = static_cast<int>(k);
        rows_->setItem(row, NormTest, item(r.test));
        rows_->setItem(row, NormGroup, item(r.group));
        rows_->setItem(row, NormMean, item(r.mean));
        rows_->setItem(row, NormSd, item(r.sd));
        rows_->setItem(row, NormN, item(r.n));
        rows_->setItem(row, NormDeficit, item(r.highIsDeficit ? "alto" : "basso"));
        rows_->setItem(row, NormNote, item(r.note));
    }
}

// Returns the file's name with its bytes, or nothing when the dialog is cancelled; a file that
// does not open throws. lastFile_ changes only after the file has opened, and onImportClicked()
// proposes it the next time.
std::optional<std::pair<std::string, std::string>> NormsManager::pickFile(const std::string& proposed) {
    const auto name = messages_.chooseOpenFile(proposed);
    if (!name) return std::nullopt;
    std::ifstream file(*name, std::ios::binary);
    if (!file)
        throw std::runtime_error("Impossibile aprire il file " + *name + ": " + messages_.systemErrorText(errno));
    lastFile_ = *name;
    return std::make_pair(*name, std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>()));
}

// Tries the import once, and a second time if the decimal mark is in doubt. The first pass leaves
// decimal empty; DecimalMarkQuestion leads to the question, and the answer goes into the second
// pass. If the doubt is raised again in spite of an answer, it is thrown on, so the loop cannot
// repeat without end.
void NormsManager::onImportClicked() {
    runHandler(messages_, [&] {
        const auto file = pickFile(lastFile_);
        if (!file) return;
        // Only the last suffix is dropped: "norme.adulti.csv" gives the name "norme.adulti".
        const std::string name = toUtf8(QFileInfo(fromUtf8(file->first)).completeBaseName());
        std::optional<char> decimal;
        for (;;) {
            try {
                const KeptSet set = store_.importSet(file->second, name, decimal);
                reload(set.id);
                // The set is already imported at this point; the rows left out are told to the
                // user but do not undo it.
                if (!set.norms.problems.empty()) {
                    std::string text = "Righe non usate (mancano norme valide):";
                    for (const std::string& problem : set.norms.problems) text += "\r" + problem;
                    messages_.information(text);
                }
                return;
            } catch (const DecimalMarkQuestion& question) {
                if (decimal) throw;
                decimal = askDecimal(messages_, question);
            } catch (const BatchInputError& e) {
                messages_.warning("Il file " + file->first + " non si importa: " + e.what() + ".");
                return;
            }
        }
    });
}

// The decimal mark is settled in two passes, as in onImportClicked(). The table is not redrawn, so
// unsaved edits in its cells stay on the screen, and they are not part of the set saved here.
void NormsManager::onCorrelationsClicked() {
    runHandler(messages_, [&] {
        if (!set_) return;
        const std::string group = chosenGroup();
        const auto file = pickFile("correlazioni.csv");
        if (!file) return;
        std::optional<char> decimal;
        for (;;) {
            try {
                // The import works on set_ itself, and the store is written only after it
                // succeeds. Names in the matrix that the norms lack do not stop it; they are
                // listed after the save.
                const std::vector<std::string> unknown = importCorrelations(*set_, group, file->second, decimal);
                store_.save(*set_);
                std::string text = "Correlazioni importate.";
                if (!unknown.empty()) {
                    text += "\rQuesti test della matrice non sono nelle norme (un nome scritto diversamente?):";
                    for (const std::string& test : unknown) text += "\r" + test;
                }
                messages_.information(text);
                return;
            } catch (const DecimalMarkQuestion& question) {
                if (decimal) throw;
                decimal = askDecimal(messages_, question);
            } catch (const BatchInputError& e) {
                messages_.warning("Le correlazioni non si importano: " + std::string(e.what()) + ".");
                // A refused import may have changed set_ before it stopped, so the set is read
                // back from the store.
                set_ = store_.read(set_->id);
                return;
            }
        }
    });
}

std::string NormsManager::chosenGroup() const {
    const QString chosen = findChild<QComboBox*>("matrixGroup")->currentText();
    return chosen == fromUtf8(allGroups) ? std::string() : toUtf8(chosen);
}

// The group's tests in the matrix form, which starts from the correlations
// the set holds for them. A matrix refused by the rules of a correlations
// file is told and offered again as typed; one accepted replaces the
// group's in the set.
void NormsManager::onTypeCorrelationsClicked() {
    runHandler(messages_, [&] {
        if (!set_) return;
        const std::string group = chosenGroup();
        const std::string which = group.empty() ? std::string("L'insieme") : "Il gruppo \"" + group + "\"";
        const std::vector<std::string> tests = correlationTestsOf(*set_, group);
        if (tests.size() < 2) {
            messages_.warning(which + " ha meno di due test: non ci sono correlazioni da scrivere.");
            return;
        }
        if (tests.size() > static_cast<std::size_t>(maxMatrixOrder)) {
            messages_.warning(which + " ha " + std::to_string(tests.size()) + " test: qui si scrivono le " +
                              "correlazioni di al più " + std::to_string(maxMatrixOrder) +
                              " test. Importarle da un file con \"Importa le correlazioni...\".");
            return;
        }
        // The size has been held to maxMatrixOrder above, so the cast loses nothing.
        const auto m = static_cast<std::int32_t>(tests.size());
        const std::string caption = "Matrix Entry - " + set_->name +
                                    (group.empty() ? std::string() : ", gruppo " + group);
        // The same list of tests gives the block, the names in the form and the matrix stored, so
        // its order must not change between these steps.
        MatrixBlock block = heldCorrelationBlock(*set_, group, tests);
        for (;;) {
            MatrixEntryForm form(block, {m, m}, caption, "", "", true, this, messages_);
            form.setNames(tests);
            const std::optional<MatrixBlock> entered = form.run();
            if (!entered) return;
            // The change is made and saved on a copy: if the matrix is refused or save() throws,
            // set_ is untouched.
            KeptSet edited = *set_;
            try {
                storeTypedCorrelations(edited, group, tests, *entered);
            } catch (const BatchInputError& e) {
                messages_.warning("Le correlazioni non si salvano: " + std::string(e.what()) + ".");
                block = *entered;
                continue;
            }
            store_.save(edited);
            set_ = edited;
            messages_.information("Correlazioni salvate nell'insieme.");
            return;
        }
    });
}

// Writes set_, which holds the rows as last read or saved; edits still only in the table are not
// in the file.
void NormsManager::onExportClicked() {
    runHandler(messages_, [&] {
        if (!set_) return;
        const auto name = messages_.chooseSaveFile(set_->id + ".csv", {"File CSV (*.csv)", "*"});
        if (!name) return;
        if (const auto failure = writeWholeFile(*name, exportedCsv(*set_), systemErrorWords(messages_))) {
            throw std::runtime_error("Impossibile scrivere il file " + *name + ": " + *failure);
        }
    });
}

void NormsManager::onRemoveClicked() {
    runHandler(messages_, [&] {
        if (!set_) return;
        if (!messages_.confirmation("Eliminare l'insieme di norme \"" + set_->name + "\"?")) return;
        store_.remove(set_->id);
        // The empty id moves on to the first set left, or empties the dialog if this was the last.
        reload({});
    });
}

void NormsManager::onAddRowClicked() {
    runHandler(messages_, [&] {
        if (!set_) return;
        const int row = rows_->rowCount();
        rows_->insertRow(row);
        // The new cells get items like those showSet() makes. The deficit starts as "basso" and
        // the other six cells are empty.
        for (int column = 0; column < rows_->columnCount(); ++column) {
            rows_->setItem(row, column, item(column == NormDeficit ? "basso" : ""));
        }
        rows_->setCurrentCell(row, NormTest);
        rows_->setFocus();
        edited_ = true;
    });
}

void NormsManager::onRemoveRowClicked() {
    runHandler(messages_, [&] {
        if (rows_->currentRow() < 0) return;
        rows_->removeRow(rows_->currentRow());
        // Set by hand, because taking out a row changes the text of no cell and itemChanged cannot
        // be relied on for it.
        edited_ = true;
    });
}

// Checks in two stages and stops at the first refusal, with the focus on the cell concerned. The
// deficit words are checked here, because NormRowTexts holds them as a yes or no; replaceRows()
// then checks the rows. Until both stages pass, nothing reaches the store and edited_ stays true.
void NormsManager::onSaveRowsClicked() {
    runHandler(messages_, [&] {
        if (!set_) return;
        const auto text = [&](int row, int column) {
            // A cell without an item counts as empty text.
            const QTableWidgetItem* cell = rows_->item(row, column);
            return cell != nullptr ? toUtf8(cell->text()) : std::string();
        };
        std::vector<NormRowTexts> texts;
        for (int row = 0; row < rows_->rowCount(); ++row) {
            // Spaces around the word and capitals do not matter: " Alto " is read as "alto". An
            // empty cell passes and counts as "basso".
            const std::string deficit = toUtf8(fromUtf8(text(row, NormDeficit)).trimmed().toLower());
            if (deficit != "alto" && deficit != "basso" && !deficit.empty()) {
                messages_.warning("Errore di input\r\r(  " + std::string(normColumnCaptions[NormDeficit]) + "  " +
                                  text(row, NormDeficit) + "  )\r\rScrivere basso o alto.");
                rows_->setCurrentCell(row, NormDeficit);
                rows_->setFocus();
                return;
            }
            texts.push_back({text(row, NormTest), text(row, NormGroup), text(row, NormMean), text(row, NormSd),
                             text(row, NormN), deficit == "alto", text(row, NormNote)});
        }
        // The rows are replaced in a copy, so a refusal by replaceRows() or a failed save leaves
        // set_ as it was.
        KeptSet edited = *set_;
        if (const auto problem = replaceRows(edited, texts, regionalDecimalSeparator())) {
            messages_.warning(problem->text);
            rows_->setCurrentCell(static_cast<int>(problem->row), problem->column);
            rows_->setFocus();
            return;
        }
        store_.save(edited);
        set_ = edited;
        // Reads the saved set back and clears edited_, which settleEdits() takes as the sign that
        // the save went through.
        showSet();
    });
}

// True lets the dialog close. Without edits, or without a set to save them in, nothing is asked.
bool NormsManager::settleEdits() {
    if (!edited_ || !set_) return true;
    switch (messages_.unsavedWork("Le norme dell'insieme \"" + set_->name +
                                  "\" hanno modifiche non salvate.\rSalvarle prima di chiudere?")) {
    case UnsavedAnswer::Save:
        // Rows the checks refuse are shown, and the dialog stays.
        onSaveRowsClicked();
        return !edited_;
    case UnsavedAnswer::Discard: return true;
    case UnsavedAnswer::Cancel: break;
    }
    return false;
}

// accept(), reject(), Esc and the close button of the frame all lead here, so one override covers
// them. close stays false if settleEdits() throws, and the dialog then stays open.
void NormsManager::done(int result) {
    bool close = false;
    runHandler(messages_, [&] { close = settleEdits(); });
    if (close) QDialog::done(result);
}
