/*
 * Builds the battery window and carries texts between its widgets and the functions that score,
 * compare and save a sitting. A choice of set leads to the groups, and a choice of group to the
 * table, which is rebuilt with the scores typed so far; sitting() reads the widgets back when a
 * button needs them. Three records tell what is stale: kept_ for unsaved work, computed_ and
 * picture_ for the last report. scores_[k] belongs to table row k, so the two must be filled
 * together. The button handlers run inside runHandler(), and failures reach it as exceptions.
 */
#include "battery/ui/BatteryWindow.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "battery/ui/NormsManager.h"
#include "distrib/DecimalText.h"
#include "results/BatteryPicture.h"
#include "results/PairPicture.h"
#include "results/ui/ResultsWindow.h"
#include "text/Messages.h"
#include "text/TextFormat.h"
#include "text/WholeFile.h"
#include "ui/QtText.h"
#include "ui/RunHandler.h"
#include "ui/WindowInput.h"
#include "ui/WindowLook.h"
#include "wording/BatteryReport.h"

namespace {

// The order must match the header captions given in the constructor, since both number the same
// columns. ColumnCount stands last and so equals the number of columns, 7 here.
enum Column { TestColumn, MeanColumn, SdColumn, NColumn, DeficitColumn, ScoreColumn, OutcomeColumn, ColumnCount };

constexpr int windowFontPixels = 13;

// A number as the table shows it: as held, with the user's separator.
QString shown(double value) {
    return fromUtf8(withDecimalSeparator(shortestDecimal(value), regionalDecimalSeparator()));
}

// With ItemIsEnabled as its only flag the cell is drawn as normal text but can be neither selected
// nor edited; typing is left to the fields set in ScoreColumn.
QTableWidgetItem* fixedItem(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled);
    return item;
}

std::string readFile(const std::string& name, MessageSink& messages) {
    // Binary mode, so that the bytes reach the parser as they stand in the file, with no line-end
    // translation on Windows.
    std::ifstream file(name, std::ios::binary);
    if (!file) throw std::runtime_error("Impossibile aprire il file " + name + ": " + messages.systemErrorText(errno));
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// A row's outcome taken away: its score has changed since it was computed,
// and the outcome shown would be of another score.
void clearOutcome(QTableWidget& table, int row) {
    // Name and outcome are both made plain because markRows() sets both in bold for a deficit.
    // Only the outcome loses its text and tool tip: the name's tool tip carries the note of the
    // norm, which still holds.
    for (const int column : {static_cast<int>(TestColumn), static_cast<int>(OutcomeColumn)}) {
        QTableWidgetItem* item = table.item(row, column);
        if (item == nullptr) continue;
        if (column == OutcomeColumn) {
            item->setText({});
            item->setToolTip({});
        }
        QFont font = item->font();
        font.setBold(false);
        item->setFont(font);
    }
}

const char* const unsavedWorkText = "La seduta del paziente ha dati non salvati (il codice, la nota o i punteggi).";

// Turns the failure text of writeWholeFile() into an exception, so that the lines after a call,
// which remember the file name or mark the sitting as kept, run only once the file is written.
void writeFile(const std::string& name, const std::string& bytes, MessageSink& messages) {
    if (const auto failure = writeWholeFile(name, bytes, systemErrorWords(messages))) {
        throw std::runtime_error("Impossibile scrivere il file " + name + ": " + *failure);
    }
}

}  // namespace

// Widgets, layout and connections come before the first reloadSets(), which reads the choosers,
// fills the table and joins the Tab chain and so needs them in place.
BatteryWindow::BatteryWindow(MessageSink& messages, const std::string& dataFolder, ResultsWindow& results,
                             QWidget* parent)
    : QWidget(parent, Qt::Window),
      messages_(messages),
      store_(dataFolder + "/norme", systemErrorWords(messages)),
      results_(results) {
    setObjectName("batteryWindow");
    setWindowTitle(fromUtf8("Batteria di test: i punteggi di un paziente confrontati con le norme"));
    setFont(interfaceFont(windowFontPixels));

    setChooser_ = new QComboBox(this);
    setChooser_->setObjectName("setChooser");
    manage_ = new QPushButton(fromUtf8("Gestisci le nor&me..."), this);
    manage_->setObjectName("manageButton");
    groupChooser_ = new QComboBox(this);
    groupChooser_->setObjectName("groupChooser");
    code_ = new QLineEdit(this);
    code_->setObjectName("codeField");
    date_ = new QLineEdit(fromUtf8(todayText()), this);
    date_->setObjectName("dateField");
    note_ = new QPlainTextEdit(this);
    note_->setObjectName("noteField");
    note_->setTabChangesFocus(true);
    // Two lines of text plus 12 pixels: with a line spacing of 16 the field is 44 high.
    note_->setFixedHeight(QFontMetrics(note_->font()).lineSpacing() * 2 + 12);

    auto* top = new QGridLayout;
    // Ties the caption to its field, so that Alt with the letter after "&" moves the focus there.
    const auto label = [&](const char* text, QWidget* buddy) {
        auto* l = new QLabel(fromUtf8(text), this);
        l->setBuddy(buddy);
        return l;
    };
    top->addWidget(label("&Norme:", setChooser_), 0, 0);
    top->addWidget(setChooser_, 0, 1);
    top->addWidget(manage_, 0, 2);
    top->addWidget(label("&Gruppo:", groupChooser_), 1, 0);
    top->addWidget(groupChooser_, 1, 1);
    top->addWidget(label("&Codice del paziente:", code_), 2, 0);
    top->addWidget(code_, 2, 1);
    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(label("&Data:", date_));
    dateRow->addWidget(date_);
    top->addLayout(dateRow, 2, 2);
    top->addWidget(label("No&ta:", note_), 3, 0, Qt::AlignTop);
    top->addWidget(note_, 3, 1, 1, 2);
    top->setColumnStretch(1, 1);

    table_ = new QTableWidget(0, ColumnCount, this);
    table_->setObjectName("testsTable");
    table_->setHorizontalHeaderLabels({"Test", "Media", "DS", "n", "Deficit se", "Punteggio", "Esito"});
    table_->verticalHeader()->hide();
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    // Scores are typed in line edits set as cell widgets, so the table's own cell editors are off.
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab goes from score to score: the cells are fields of their own, and
    // the table itself takes no focus.
    table_->setFocusPolicy(Qt::NoFocus);
    table_->setTabKeyNavigation(false);
    table_->horizontalHeader()->setSectionResizeMode(TestColumn, QHeaderView::ResizeToContents);
    table_->horizontalHeader()->setSectionResizeMode(OutcomeColumn, QHeaderView::Stretch);
    table_->setWordWrap(false);

    auto* buttons = new QHBoxLayout;
    // The order of the calls to this helper is the order on the screen and in buttons_, which
    // setTabOrder() follows. "Calcola" has to come first: eventFilter() sends the focus to
    // buttons_.front() after the last score.
    const auto button = [&](const char* text, const char* name, void (BatteryWindow::*slot)()) {
        auto* b = new QPushButton(fromUtf8(text), this);
        b->setObjectName(name);
        // With autoDefault on, Enter presses the button that has the focus, even though this
        // window is not a dialog; after the last score a second Enter therefore starts the
        // computation.
        b->setAutoDefault(true);
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
        buttons_.push_back(b);
        return b;
    };
    button("C&alcola", "computeButton", &BatteryWindow::onComputeClicked);
    button("Gra&fico", "pictureButton", &BatteryWindow::onPictureClicked);
    button("C&onfronta due test...", "pairButton", &BatteryWindow::onPairClicked);
    button("Salva C&SV...", "csvButton", &BatteryWindow::onSaveCsvClicked);
    button("Sal&va la seduta...", "saveSittingButton", &BatteryWindow::onSaveSittingClicked);
    button("A&pri una seduta...", "openSittingButton", &BatteryWindow::onOpenSittingClicked);
    button("C&hiudi", "closeButton", &BatteryWindow::onCloseClicked);
    manage_->setAutoDefault(true);
    connect(manage_, &QPushButton::clicked, this, &BatteryWindow::onManageClicked);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(table_, 1);
    layout->addLayout(buttons);

    // A chooser reports changes made by the user and by setCurrentIndex() alike. Code that refills
    // one therefore blocks its signals and calls the slot itself, once.
    connect(setChooser_, &QComboBox::currentIndexChanged, this,
            [this] { runHandler(messages_, [&] { onSetChosen(); }); });
    connect(groupChooser_, &QComboBox::currentIndexChanged, this,
            [this] { runHandler(messages_, [&] { onGroupChosen(); }); });
    new FreshWindowClickGuard(*this);
    // Its own size where the screen's available area holds it; smaller
    // otherwise (a large scale factor), the table scrolling inside.
    QSize size(860, 640);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // An available area of 800 by 600 gives a limit of 736 by 552, which becomes the window's
        // size; one of 1920 by 1040 gives 1766 by 957, and 860 by 640 stands.
        size = size.boundedTo(screen->availableGeometry().size() * 0.92);
    }
    resize(size);
    reloadSets();
}

BatteryWindow::~BatteryWindow() = default;

// Returns null for a row outside the table. The negative case is tested before the cast, which
// would turn it into a huge index.
QLineEdit* BatteryWindow::scoreCell(int row) const {
    return row >= 0 && static_cast<std::size_t>(row) < scores_.size() ? scores_[static_cast<std::size_t>(row)]
                                                                      : nullptr;
}

// The chooser's signals are blocked while it is refilled, since clearing it and adding the first
// item move the current index and would run onSetChosen() on a half-filled list. The slot is
// called at the end even if the same set stays chosen, because its contents may have changed.
void BatteryWindow::reloadSets(const std::string& id) {
    const QSignalBlocker blocker(setChooser_);
    // An empty id means the set chosen now, which has to be read before clear() drops it.
    const QString previous = id.empty() ? setChooser_->currentData().toString() : fromUtf8(id);
    setChooser_->clear();
    for (const KeptSetEntry& entry : store_.list()) setChooser_->addItem(fromUtf8(entry.name), fromUtf8(entry.id));
    const int found = setChooser_->findData(previous);
    // A set no longer listed gives way to the first one; with an empty store the index is -1 and
    // chosenSet() returns nothing.
    setChooser_->setCurrentIndex(found >= 0 ? found : setChooser_->count() > 0 ? 0 : -1);
    onSetChosen();
}

// The set is read again at each call and no copy is kept, so norms edited in the manager are used
// by the next computation.
std::optional<KeptSet> BatteryWindow::chosenSet() const {
    if (setChooser_->currentIndex() < 0) return std::nullopt;
    return store_.read(toUtf8(setChooser_->currentData().toString()));
}

// The group is remembered by its text, so a new set with a group of the same name keeps it chosen;
// otherwise the first group is taken. The table is refilled in either case.
void BatteryWindow::onSetChosen() {
    const QSignalBlocker blocker(groupChooser_);
    const QString group = groupChooser_->currentText();
    groupChooser_->clear();
    if (const std::optional<KeptSet> set = chosenSet()) {
        for (const std::string& g : groupsOf(*set)) groupChooser_->addItem(g.empty() ? QString() : fromUtf8(g));
    }
    const int found = groupChooser_->findText(group);
    groupChooser_->setCurrentIndex(found >= 0 ? found : groupChooser_->count() > 0 ? 0 : -1);
    onGroupChosen();
}

// The argument is evaluated while the table still holds the old rows, so the scores typed are
// taken from them under their test names and land in the new rows of the same names.
void BatteryWindow::onGroupChosen() { fillTable(sitting().scores); }

// Rebuilds the rows for the chosen set and group and puts back the scores in kept whose test is
// found there; a test without one gets an empty field. Outcomes start blank, as none has been
// computed for these rows.
void BatteryWindow::fillTable(const std::vector<SittingScore>& kept) {
    std::vector<SittingScore> scores = kept;
    // Removing the rows also destroys the line edits in them, so scores_ is emptied at once: its
    // pointers must not be used again.
    table_->setRowCount(0);
    scores_.clear();
    const std::optional<KeptSet> set = chosenSet();
    if (!set) {
        // Without a set there are no score fields, and the Tab chain has to go straight from the
        // note to the buttons.
        setTabOrder();
        return;
    }
    const std::vector<const NormRow*> tests = testsOf(*set, toUtf8(groupChooser_->currentText()));
    table_->setRowCount(static_cast<int>(tests.size()));
    for (std::size_t k = 0; k < tests.size(); ++k) {
        const NormRow& norm = *tests[k];
        const int row = static_cast<int>(k);
        auto* name = fixedItem(fromUtf8(norm.test));
        if (!norm.note.empty()) name->setToolTip(fromUtf8(norm.note));
        table_->setItem(row, TestColumn, name);
        table_->setItem(row, MeanColumn, fixedItem(shown(norm.mean)));
        table_->setItem(row, SdColumn, fixedItem(shown(norm.sd)));
        table_->setItem(row, NColumn, fixedItem(QString::number(norm.n)));
        table_->setItem(row, DeficitColumn, fixedItem(norm.highIsDeficit ? "alto" : "basso"));
        table_->setItem(row, OutcomeColumn, fixedItem({}));
        auto* cell = new QLineEdit(table_);
        cell->setObjectName(QString("score%1").arg(row + 1));
        cell->setAccessibleName(fromUtf8("Punteggio di " + norm.test));
        // Matched by name and not by position, because another group may have other tests or
        // another order. If a name came twice, the later score would win.
        for (const SittingScore& score : scores) {
            if (score.test == norm.test) cell->setText(fromUtf8(score.score));
        }
        cell->installEventFilter(this);
        // Connected after the kept text is set, so that filling the field does not call
        // clearOutcome(). The row number can be captured because fillTable() replaces the rows as
        // a whole.
        connect(cell, &QLineEdit::textChanged, this, [this, row] { clearOutcome(*table_, row); });
        table_->setCellWidget(row, ScoreColumn, cell);
        scores_.push_back(cell);
    }
    table_->resizeColumnToContents(TestColumn);
    setTabOrder();
}

// The score fields are new after a refill, so the whole chain is laid again. With 3 scores it
// joins 6 widgets at the top, 3 fields and 7 buttons: 16 widgets in 15 calls.
void BatteryWindow::setTabOrder() {
    std::vector<QWidget*> order = {setChooser_, manage_, groupChooser_, code_, date_, note_};
    order.insert(order.end(), scores_.begin(), scores_.end());
    order.insert(order.end(), buttons_.begin(), buttons_.end());
    for (std::size_t k = 0; k + 1 < order.size(); ++k) QWidget::setTabOrder(order[k], order[k + 1]);
}

// Serves the score fields, on which fillTable() installs it. A line edit no longer in scores_,
// such as one from rows just removed, is left to the base class.
bool BatteryWindow::eventFilter(QObject* watched, QEvent* event) {
    auto* cell = qobject_cast<QLineEdit*>(watched);
    if (cell == nullptr) return QWidget::eventFilter(watched, event);
    const auto found = std::find(scores_.begin(), scores_.end(), cell);
    if (found == scores_.end()) return QWidget::eventFilter(watched, event);
    const int row = static_cast<int>(found - scores_.begin());
    if (event->type() == QEvent::FocusIn) {
        // The focused score always in view, its text selected to be replaced.
        table_->scrollTo(table_->model()->index(row, ScoreColumn));
        cell->selectAll();
    } else if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter moves to the next test's score, after the last one to "Calcola".
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // With 3 scores, Enter in row 0 leads to row 1; in row 2 the test 3 < 3 fails and the
            // focus goes to the first button.
            QWidget* next = row + 1 < static_cast<int>(scores_.size()) ? static_cast<QWidget*>(scores_[row + 1])
                                                                       : buttons_.front();
            next->setFocus(Qt::TabFocusReason);
            // The key is used up here; other keys, and the focus event above, go on to the field
            // itself.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Gives one entry per table row, blank scores included, so callers that want only the tests given
// filter them. The last part of an entry is left empty; outcome(), saveSitting() and
// onPairClicked() pass the result through withNorms() before using it.
Sitting BatteryWindow::sitting() const {
    Sitting s;
    s.setId = toUtf8(setChooser_->currentData().toString());
    s.setName = toUtf8(setChooser_->currentText());
    s.group = toUtf8(groupChooser_->currentText());
    s.code = toUtf8(code_->text().trimmed());
    s.date = toUtf8(date_->text().trimmed());
    s.note = toUtf8(note_->toPlainText());
    for (std::size_t k = 0; k < scores_.size(); ++k) {
        const QTableWidgetItem* name = table_->item(static_cast<int>(k), TestColumn);
        if (name == nullptr) continue;
        s.scores.push_back({toUtf8(name->text()), toUtf8(scores_[k]->text()), {}});
    }
    return s;
}

// The set comes first, since it decides which groups are listed, then the group, which decides the
// rows. Either step may refill the table with the scores already in it, so the sitting's own
// scores are put in last.
void BatteryWindow::showSitting(const Sitting& s) {
    reloadSets(s.setId);
    const int group = groupChooser_->findText(fromUtf8(s.group));
    if (group >= 0) groupChooser_->setCurrentIndex(group);
    code_->setText(fromUtf8(s.code));
    date_->setText(fromUtf8(s.date));
    note_->setPlainText(fromUtf8(s.note));
    fillTable(s.scores);
}

BatteryOutcome BatteryWindow::outcome(const KeptSet& set) const {
    // The scores are typed by the user, so they are read with the regional separator and not with
    // the decimal mark of the set.
    return scoreSitting(withNorms(sitting(), set), set, regionalDecimalSeparator());
}

// Outcomes are matched to rows by test name. A row is blanked and made plain first, so that one
// without a match shows nothing left from an earlier computation.
void BatteryWindow::markRows(const BatteryOutcome& o) {
    for (int row = 0; row < table_->rowCount(); ++row) {
        QTableWidgetItem* name = table_->item(row, TestColumn);
        QTableWidgetItem* mark = table_->item(row, OutcomeColumn);
        if (name == nullptr || mark == nullptr) continue;
        mark->setText({});
        mark->setToolTip({});
        QFont font = name->font();
        font.setBold(false);
        for (const BatteryTestRow& r : o.rows) {
            if (fromUtf8(r.test) != name->text()) continue;
            // A test that could not be scored shows its refusal in place of a verdict; the tool
            // tip repeats the text for when the column is too narrow for it.
            const QString text = r.scored ? fromUtf8(r.scored->deficit ? "deficit" : "nessun deficit")
                                          : fromUtf8(r.refusal);
            mark->setText(text);
            mark->setToolTip(text);
            font.setBold(r.scored && r.scored->deficit);
        }
        name->setFont(font);
        mark->setFont(font);
    }
}

// The outcome is computed before anything is shown, and the windows change places only when at
// least one score was given. The entries count as computed after the report is written, so a
// failure on the way leaves them unsaved.
void BatteryWindow::onComputeClicked() {
    runHandler(messages_, [&] {
        const std::optional<KeptSet> set = chosenSet();
        if (!set) {
            messages_.warning("Scegliere un insieme di norme (\"Gestisci le norme...\" ne importa uno).");
            return;
        }
        QApplication::setOverrideCursor(Qt::WaitCursor);
        std::optional<BatteryOutcome> o;
        // Override cursors are stacked, so the wait cursor is taken off on both ways out; an
        // exception then goes on to runHandler().
        try {
            o = outcome(*set);
        } catch (...) {
            QApplication::restoreOverrideCursor();
            throw;
        }
        QApplication::restoreOverrideCursor();
        markRows(*o);
        if (o->given == 0) {
            messages_.warning("Non è stato inserito alcun punteggio.");
            if (!scores_.empty()) scores_.front()->setFocus();
            return;
        }
        results_.show();
        hide();
        results_.setWindowTitle(fromUtf8(std::string("Visualizzatore dei risultati: ") + batteryReportTitle));
        results_.setWorksheet(this);
        // Taken before the report is added, so that showLine() brings up its beginning when
        // earlier reports stand above it.
        const std::size_t firstLine = results_.lineCount();
        ResultsMemo memo(results_);
        writeBatteryReport(memo, *o, regionalDecimalSeparator());
        picture_ = batteryPictureCaseFor(*o, regionalDecimalSeparator());
        results_.setLastCase(*picture_);
        results_.showLine(firstLine);
        // In the report now: leaving it loses nothing.
        computed_ = sitting();
        kept_ = *computed_;
    });
}

// The picture is always that of the last report: scores changed since it
// (or none computed yet) are computed first, so that the two agree.
void BatteryWindow::onPictureClicked() {
    runHandler(messages_, [&] {
        const auto current = [&] { return computed_ && picture_ && sameEntries(*computed_, sitting()); };
        if (!current()) {
            // onComputeClicked() returns nothing and runs under its own runHandler(), so asking
            // current() again is how a computation that was refused or failed is noticed.
            onComputeClicked();
            if (!current()) return;
        }
        // Set again because a pair comparison made since the report puts its own picture in the
        // results window.
        results_.setLastCase(*picture_);
        results_.onShowPictureTriggered();
    });
}

// The outcome is computed afresh from the widgets, and neither computed_ nor kept_ is touched:
// exporting a CSV does not make the sitting count as saved.
void BatteryWindow::onSaveCsvClicked() {
    runHandler(messages_, [&] {
        const std::optional<KeptSet> set = chosenSet();
        if (!set) return;
        const BatteryOutcome o = outcome(*set);
        if (o.given == 0) {
            messages_.warning("Non è stato inserito alcun punteggio.");
            return;
        }
        const auto name = messages_.chooseSaveFile(csvName_, {"File CSV (*.csv)", "*"});
        if (!name) return;
        // The file takes the set's own delimiter and decimal mark, not the regional separator used
        // on the screen.
        writeFile(*name, batteryCsv(o, set->delimiter, set->decimal), messages_);
        csvName_ = *name;
    });
}

void BatteryWindow::onSaveSittingClicked() {
    runHandler(messages_, [&] { saveSitting(); });
}

// Returns false when no set is chosen or the file dialog is cancelled, and throws when the file
// cannot be written. In these cases kept_ is left alone and the work still counts as unsaved.
bool BatteryWindow::saveSitting() {
    const std::optional<KeptSet> set = chosenSet();
    if (!set) {
        messages_.warning("Scegliere un insieme di norme (\"Gestisci le norme...\" ne importa uno).");
        return false;
    }
    Sitting s = withNorms(sitting(), *set);
    // Only the tests given are kept.
    std::erase_if(s.scores,
                  [](const SittingScore& score) { return score.score.find_first_not_of(" \t") == std::string::npos; });
    // The code names the file proposed; a separator in it would name a folder.
    std::string code = s.code;
    std::replace_if(
        code.begin(), code.end(), [](char c) { return c == '/' || c == '\\'; }, '-');
    // A code "12/A" proposes "12-A.seduta"; an empty code proposes the last sitting file used, at
    // first "seduta.seduta".
    const std::string proposed = code.empty() ? sittingName_ : code + ".seduta";
    const auto name = messages_.chooseSaveFile(proposed, {"Seduta di batteria (*.seduta)", "*"});
    if (!name) return false;
    writeFile(*name, sittingFile(s), messages_);
    sittingName_ = *name;
    // Read again from the widgets and not copied from s, which has been through withNorms() and
    // lost its blank scores: holdsUnsavedWork() compares kept_ with a plain sitting().
    kept_ = sitting();
    return true;
}

bool BatteryWindow::holdsUnsavedWork() const {
    const Sitting now = sitting();
    return holdsEntries(now) && !sameEntries(now, kept_);
}

// The answer is written only when the question is put, so a caller gives it a starting value.
// onCloseClicked() starts from Save and thus clears the entries only if Discard was picked.
bool BatteryWindow::settleUnsaved(const std::string& question, UnsavedAnswer* answer) {
    if (!holdsUnsavedWork()) return true;
    const UnsavedAnswer given = messages_.unsavedWork(std::string(unsavedWorkText) + "\r" + question);
    if (answer != nullptr) *answer = given;
    switch (given) {
    case UnsavedAnswer::Save: {
        // A save that fails, or whose file dialog is cancelled, leaves the work where it is.
        bool saved = false;
        // saved changes only if saveSitting() returns; when it throws, the value stays false and
        // the caller goes no further.
        runHandler(messages_, [&] { saved = saveSitting(); });
        return saved;
    }
    case UnsavedAnswer::Discard: return true;
    case UnsavedAnswer::Cancel: break;
    }
    return false;
}

std::optional<bool> BatteryWindow::settleBeforeLeaving() {
    if (!holdsUnsavedWork()) return std::nullopt;
    return settleUnsaved("Salvarla prima di uscire dal programma?");
}

// The date, the set and the group stay for the next patient. Clearing a filled score field sends
// textChanged, which takes its outcome away too. kept_ then equals the emptied widgets, so nothing
// counts as unsaved.
void BatteryWindow::clearEntries() {
    code_->clear();
    note_->clear();
    for (QLineEdit* cell : scores_) cell->clear();
    kept_ = sitting();
}

// The current work is settled before a file is chosen, and the file is read whole before a widget
// changes, so a cancelled dialog or an unreadable file leaves the entries as they were.
void BatteryWindow::onOpenSittingClicked() {
    runHandler(messages_, [&] {
        if (!settleUnsaved("Salvarla prima di aprire un'altra seduta?")) return;
        const auto name = messages_.chooseOpenFile(sittingName_);
        if (!name) return;
        Sitting s;
        try {
            s = readSittingFile(readFile(*name, messages_));
        } catch (const SittingFileError& e) {
            messages_.warning("Il file " + *name + " non si apre come seduta: " + e.what() + ".");
            return;
        }
        sittingName_ = *name;
        // Stays empty when the store no longer lists the sitting's set. The norms are then not
        // compared further down, since the set shown is another one.
        std::string id;
        for (const KeptSetEntry& entry : store_.list()) {
            if (entry.id == s.setId) id = entry.id;
        }
        if (id.empty()) {
            messages_.warning("L'insieme di norme \"" + s.setName +
                              "\" della seduta non c'è più: i punteggi sono mostrati "
                              "con l'insieme scelto.");
        }
        showSitting(s);
        // Taken from the widgets once they are filled, so that it has the form in which
        // holdsUnsavedWork() reads them later.
        kept_ = sitting();
        if (!id.empty()) {
            if (const std::optional<KeptSet> set = chosenSet()) {
                const std::vector<std::string> changes = changedNorms(s, *set, regionalDecimalSeparator());
                if (!changes.empty()) {
                    std::string text = "Le norme sono cambiate dopo il salvataggio della seduta:";
                    for (const std::string& change : changes) text += "\r" + change;
                    text += "\rI punteggi saranno calcolati con le norme attuali.";
                    messages_.information(text);
                }
            }
        }
    });
}

// Compares two tests of the sitting as typed, with no full computation before it. kept_, computed_
// and picture_ are left alone, because this report covers only two tests and not the sitting.
void BatteryWindow::onPairClicked() {
    runHandler(messages_, [&] {
        const std::optional<KeptSet> set = chosenSet();
        if (!set) return;
        // Said before asking which two: no two tests of this set can be compared.
        if (const std::string refusal = pairRefusalOf(*set); !refusal.empty()) {
            messages_.warning(refusal);
            return;
        }
        const Sitting current = withNorms(sitting(), *set);
        QStringList given;
        for (const SittingScore& score : current.scores) {
            if (score.score.find_first_not_of(" \t") != std::string::npos) given << fromUtf8(score.test);
        }
        if (given.size() < 2) {
            messages_.warning("Il confronto richiede i punteggi di almeno due test.");
            return;
        }
        // Which two: a small dialog of the tests given.
        QDialog ask(this);
        ask.setWindowTitle(fromUtf8("Confronto tra due test"));
        auto* form = new QFormLayout(&ask);
        auto* x = new QComboBox(&ask);
        auto* y = new QComboBox(&ask);
        x->addItems(given);
        y->addItems(given);
        // At least two tests are listed here, so index 1 exists and the two choosers start on
        // different ones.
        y->setCurrentIndex(1);
        form->addRow(fromUtf8("Test &X:"), x);
        form->addRow(fromUtf8("Test &Y:"), y);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &ask);
        form->addRow(buttons);
        connect(buttons, &QDialogButtonBox::accepted, &ask, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, &ask, &QDialog::reject);
        if (ask.exec() != QDialog::Accepted) return;
        const std::string separator = regionalDecimalSeparator();
        const SittingPair pair = comparePair(current, *set, toUtf8(x->currentText()), toUtf8(y->currentText()),
                                             separator);
        if (!pair.report) {
            messages_.warning(pair.refusal);
            return;
        }
        results_.show();
        hide();
        results_.setWindowTitle(fromUtf8(std::string("Visualizzatore dei risultati: ") + pairTitle));
        results_.setWorksheet(this);
        const std::size_t firstLine = results_.lineCount();
        ResultsMemo memo(results_);
        writePairReport(memo, *pair.report, separator);
        results_.setLastCase(pairPictureCaseFor(pair.report->result, pair.report->commentLines, pair.report->fields,
                                                separator));
        results_.showLine(firstLine);
    });
}

// The sets are listed again even when the same one stays chosen, because its norms may have been
// edited in the manager; the scores typed go across by test name.
void BatteryWindow::onManageClicked() {
    runHandler(messages_, [&] {
        const std::string current = toUtf8(setChooser_->currentData().toString());
        NormsManager manager(messages_, store_, this);
        manager.choose(current);
        manager.exec();
        // The sitting keeps its set, and its scores: a set imported or
        // looked at in the manager is only listed. The one chosen there
        // takes the place of a set that is gone.
        bool kept = false;
        for (const KeptSetEntry& entry : store_.list()) kept = kept || entry.id == current;
        reloadSets(kept ? current : manager.chosenId());
    });
}

// offered_ is set before the question, so a refusal holds for the life of this window. The
// conditions of showEvent() are tested again because the call comes later, from a timer, and more
// than one may be waiting.
void BatteryWindow::offerExample() {
    if (offered_ || !store_.list().empty()) return;
    offered_ = true;
    if (messages_.confirmation(
            std::string("Non c'è ancora alcun insieme di norme.\rAggiungere l'insieme di esempio? ") +
            "Sono numeri inventati per provare il programma, non norme reali.")) {
        reloadSets(importExampleSet(store_).id);
        if (!scores_.empty()) scores_.front()->setFocus(Qt::OtherFocusReason);
    }
}

void BatteryWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, as when a minimised window is restored;
    // the focus then stays where the user had it.
    if (event->spontaneous()) return;
    // The example is offered over the window, once it stands on the screen.
    if (!offered_ && store_.list().empty()) {
        QTimer::singleShot(0, this, [this] { runHandler(messages_, [&] { offerExample(); }); });
    }
    runHandler(messages_, [&] {
        raise();
        activateWindow();
        if (!scores_.empty()) {
            scores_.front()->setFocus(Qt::OtherFocusReason);
        } else {
            setChooser_->setFocus(Qt::OtherFocusReason);
        }
    });
}

// The window is hidden and not destroyed, so entries saved or computed are still there when it
// opens again; only Discard empties them.
void BatteryWindow::onCloseClicked() {
    runHandler(messages_, [&] {
        UnsavedAnswer answer = UnsavedAnswer::Save;
        if (!settleUnsaved("Salvarla prima di chiudere la batteria?", &answer)) return;
        // Let go: the battery opens again on a new patient's sitting.
        if (answer == UnsavedAnswer::Discard) clearEntries();
        hide();
        if (returnWindow_ != nullptr) {
            results_.setWorksheet(returnWindow_);
            // With the results window on the screen the user goes on from there; without it the
            // return window is shown, since this one has just been hidden.
            if (!results_.isVisible()) returnWindow_->show();
        }
    });
}

// The event is refused because onCloseClicked() does the hiding itself, and the user may still
// cancel there.
void BatteryWindow::closeEvent(QCloseEvent* event) {
    // The window manager's close button goes back, as "Chiudi" does.
    event->ignore();
    onCloseClicked();
}
