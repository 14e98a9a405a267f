#include "worksheet/ui/WorksheetWindow.h"

#include <QActionGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>

#include "matrix/ui/MatrixEntry.h"
#include "results/ui/ResultsWindow.h"
#include "text/Messages.h"
#include "ui/PanelBorder.h"
#include "ui/QtText.h"
#include "ui/RunHandler.h"
#include "ui/ScreenFit.h"
#include "ui/WindowInput.h"
#include "ui/WindowLook.h"
#include "ui_WorksheetWindow.h"
#include "worksheet/ComputeCommand.h"
#include "worksheet/ControlSampleFile.h"
#include "worksheet/DataFileIdentity.h"
#include "worksheet/PairCommand.h"
#include "worksheet/ui/CommentLimit.h"
#include "worksheet/ui/FieldKeyFilter.h"
#include "worksheet/ui/WorksheetGrid.h"
#include "worksheet/ui/WorksheetTexts.h"

namespace {

constexpr int descriptionScrollLength = 550;
constexpr int commentShortHeight = 25;
constexpr int commentTallHeight = 70;
// What a grown comment leaves between itself and the first input row.
constexpr int commentRowGap = 2;
// The window's face in pixels: six bold digits fit a 56-pixel field.
constexpr int windowFontPixels = 13;
constexpr int memoFontPixels = 12;

// The comparison's layout: the captions' width and the fields' left, so
// that "Deficit se alto" fits beside the scores.
constexpr int pairCaptionWidth = 380;
constexpr int pairFieldLeft = 494;

}  // namespace

WorksheetWindow::WorksheetWindow(MessageSink& messages, std::string dataFolder,
                                 const WorksheetConfiguration& configuration, QWidget* parent)
    : QWidget(parent),
      ui(std::make_unique<Ui::WorksheetWindow>()),
      messages_(messages),
      configuration_(configuration),
      dataFolder_(std::move(dataFolder)) {
    // The stored layout, at its own size, in an area that scrolls only when
    // the screen cannot hold the window whole.
    form_ = new QWidget;
    ui->setupUi(form_);
    form_->setObjectName("worksheetForm");
    form_->setFixedSize(form_->size());
    auto* area = new QScrollArea(this);
    area->setWidget(form_);
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(area);
    fields_ = {ui->inputField1, ui->inputField2, ui->inputField3, ui->inputField4,
               ui->inputField5, ui->inputField6, ui->inputField7, ui->inputField8};
    labels_ = {ui->inputLabel1, ui->inputLabel2, ui->inputLabel3, ui->inputLabel4,
               ui->inputLabel5, ui->inputLabel6, ui->inputLabel7, ui->inputLabel8};
    keys_ = new FieldKeyFilter(messages_, fields_, this);
    grid_ = new WorksheetGrid(*ui, *this, *form_, configuration.gridColumns, configuration.gridRows, messages_);
    keys_->setOnFieldLeft([this](int k) {
        if (k == 1) grid_->onFirstFieldLeft();
    });
    ui->commentMemo->installEventFilter(this);
    for (const char* line : helpLines) ui->matrixHelpMemo->appendPlainText(line);
    for (const char* line : exampleLines) ui->matrixExampleMemo->appendPlainText(line);

    // Every font in pixels: the layout is fixed in pixels, whatever size the
    // desktop's font has. Controls that only ask for bold inherit the rest.
    setFont(interfaceFont(windowFontPixels));
    for (QPlainTextEdit* memo :
         std::initializer_list<QPlainTextEdit*>{ui->commentMemo, ui->matrixHelpMemo, ui->matrixExampleMemo}) {
        memo->setFont(monospaceFont(memoFontPixels));
        memo->setTabChangesFocus(true);  // Tab moves on from a memo, as from any other control
    }
    // Enter, like Space, presses the button that has the focus.
    for (QPushButton* button :
         {ui->computeButton, ui->clearDataButton, ui->exitButton, ui->helpButton, ui->returnButton}) {
        button->setAutoDefault(true);
    }
    new FreshWindowClickGuard(*this);
    for (QFrame* panel : {ui->commentsPanel, ui->fieldsPanel}) new PanelBorder(*panel);
    menuBar_ = new QMenuBar(this);
    frame->setMenuBar(menuBar_);
    setUpMenu();

    connect(ui->computeButton, &QPushButton::clicked, this, &WorksheetWindow::onComputeClicked);
    connect(ui->clearDataButton, &QPushButton::clicked, this, &WorksheetWindow::onClearDataClicked);
    connect(ui->exitButton, &QPushButton::clicked, this, &WorksheetWindow::onExitClicked);
    connect(ui->helpButton, &QPushButton::clicked, this, &WorksheetWindow::onHelpClicked);
    connect(ui->returnButton, &QPushButton::clicked, this, &WorksheetWindow::onReturnClicked);
    connect(ui->descriptionText, &QPlainTextEdit::textChanged, this,
            [this] { runHandler(messages_, [&] { onDescriptionChanged(); }); });
    new CommentLimit(*ui->commentMemo, commentMaxLength);

    // Fixed size; title bar with the system menu, minimise and close only.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // The menu bar stays above the area, as in the results window.
    new ScreenFit(*this, *area, QSize(0, menuBar_->sizeHint().height()));
    centerOnScreen(*this);
    runHandler(messages_, [&] { setUp(); });
}

WorksheetWindow::~WorksheetWindow() {
    // The key filter and the grid watch controls of the stored layout, whose
    // pointers go before the controls themselves: they go first, so that no
    // event sent while a control is destroyed reaches them.
    delete keys_;
    delete grid_;
}

void WorksheetWindow::setUpMenu() {
    // Outside the Tab order, as menu bars are: Alt+A or F10 opens it.
    QMenu* menu = menuBar_->addMenu("&Analisi");
    auto* choices = new QActionGroup(this);
    QAction* own = nullptr;
    const auto add = [&](const char* text, Analysis analysis) {
        QAction* action = menu->addAction(fromUtf8(text));
        action->setCheckable(true);
        choices->addAction(action);
        if (analysis == configuration_.analysis) own = action;
    };
    add("&Un test (caso singolo)", Analysis::SingleCase);
    add("&Due test (dissociazione)", Analysis::Pair);
    own->setChecked(true);
    connect(choices, &QActionGroup::triggered, this, [this, own](QAction* chosen) {
        if (chosen == own) return;
        // This worksheet stays what it is: the other one takes its place.
        own->setChecked(true);
        emit analysisChosen(configuration_.analysis == Analysis::Pair ? Analysis::SingleCase : Analysis::Pair);
    });
    // The battery is a window of its own, not a worksheet: an entry beside them.
    menu->addSeparator();
    connect(menu->addAction(fromUtf8("&Batteria di test...")), &QAction::triggered, this,
            &WorksheetWindow::batteryChosen);
    auto* menuKey = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(menuKey, &QShortcut::activated, this, [this] { menuBar_->setActiveAction(menuBar_->actions().first()); });
}

QCheckBox* WorksheetWindow::highIsDeficitBox(bool testX) const {
    return testX ? ui->deficitHighXBox : ui->deficitHighYBox;
}

std::string WorksheetWindow::dataFile() const { return dataFilePath(dataFolder_, configuration_.dataFileName); }

void WorksheetWindow::setResultsWindow(ResultsWindow* results) {
    results_ = results;
    if (results_ != nullptr) {
        // Neither analysis's data file is taken by the results, whichever
        // worksheet set the check.
        results_->setDataFileCheck([folder = dataFolder_](const std::string& path) {
            return isDataFile(folder, path, dataFileName) || isDataFile(folder, path, pairDataFileName);
        });
    }
}

void WorksheetWindow::setUp() {
    ui->matrixHelpBox->hide();
    ui->returnButton->hide();
    ui->commentMemo->clear();
    matrix_ = {};
    for (QLineEdit* field : fields_) field->clear();
    setWindowTitle(fromUtf8(configuration_.title));
    const bool pair = configuration_.analysis == Analysis::Pair;
    ui->descriptionText->setPlainText(fromUtf8(pair ? pairDescription : worksheetDescription));
    for (int k = 0; k < 8; ++k) labels_[k]->setText(fromUtf8(configuration_.captions[k]));
    for (QCheckBox* box : {ui->deficitHighXBox, ui->deficitHighYBox}) {
        box->setChecked(false);
        box->setVisible(pair);
    }
    if (pair) layOutPairFields();
    ui->matrixSizeLabel->hide();
    ui->correlationLabel->hide();
    ui->helpButton->setVisible(configuration_.matrixMode);
    grid_->setUp(configuration_.gridMode);
    loadPreviousData();
}

void WorksheetWindow::layOutPairFields() {
    for (int k = 0; k < 8; ++k) {
        labels_[k]->resize(pairCaptionWidth, labels_[k]->height());
        fields_[k]->move(pairFieldLeft, fields_[k]->y());
    }
}

void WorksheetWindow::loadPreviousData() {
    if (configuration_.analysis == Analysis::Pair) {
        WorksheetValues values = readWorksheet();
        DeficitDirections directions;
        const LoadOutcome outcome = loadPairDataFile(dataFile(), values, directions, systemErrorWords(messages_));
        previousDataLoaded_ = outcome.loaded;
        showWorksheet(values);
        ui->deficitHighXBox->setChecked(directions.highIsDeficitX);
        ui->deficitHighYBox->setChecked(directions.highIsDeficitY);
        applyFieldVisibility();
        if (!outcome.error.empty()) messages_.error(outcome.error + ".");
        return;
    }
    WorksheetValues values = readWorksheet();
    const DataFileLayout layout{configuration_.savedInputCount, configuration_.gridMode, configuration_.matrixMode};
    const LoadOutcome outcome = loadDataFile(dataFile(), layout, values, systemErrorWords(messages_));
    previousDataLoaded_ = outcome.loaded;
    if (configuration_.gridMode) grid_->setSize(values.gridColumns, values.gridRows);
    showWorksheet(values);
    if (configuration_.matrixMode && outcome.loaded) ui->computeButton->setText("Continue");
    applyFieldVisibility();
    if (!outcome.error.empty()) messages_.error(outcome.error + ".");
}

WorksheetValues WorksheetWindow::readWorksheet() const {
    WorksheetValues values;
    for (int k = 0; k < 8; ++k) {
        values.fields[k] = toUtf8(fields_[k]->text());
        values.labels[k] = toUtf8(labels_[k]->text());
    }
    values.commentsCaption = toUtf8(ui->commentsLabel->text());
    for (const QString& line : ui->commentMemo->visibleLines()) values.commentLines.push_back(toUtf8(line));
    grid_->read(values);
    values.matrixOrder = matrixOrder_;
    values.matrix = matrix_;
    values.directions = {ui->deficitHighXBox->isChecked(), ui->deficitHighYBox->isChecked()};
    return values;
}

void WorksheetWindow::showWorksheet(const WorksheetValues& values) {
    for (int k = 0; k < 8; ++k) fields_[k]->setText(fromUtf8(values.fields[k]));
    if (configuration_.gridMode) grid_->show(values);
    if (configuration_.matrixMode) matrix_ = values.matrix;
}

void WorksheetWindow::applyFieldVisibility() {
    for (int k = 1; k <= 8; ++k) {
        const bool visible = fieldInUse(k, configuration_.inputCount);
        fields_[k - 1]->setVisible(visible);
        labels_[k - 1]->setVisible(visible);
    }
}

void WorksheetWindow::onComputeClicked() {
    runHandler(messages_, [&] {
        try {
            ComputeOptions options;
            options.follows = results_ != nullptr && results_->lineCount() > 0;
            if (configuration_.matrixMode) options.matrixStage = [this](std::int32_t n) { return matrixStage(n); };
            showOutcome(computeWorksheet(readWorksheet(), configuration_, regionalDecimalSeparator(), options));
        } catch (...) {
            // The matrix stage has hidden the worksheet: without the results
            // window the user would be left with no window at all.
            if (results_ == nullptr || !results_->isVisible()) show();
            throw;
        }
    });
}

std::optional<CorrelationMatrixValues> WorksheetWindow::matrixStage(std::int32_t n) {
    // The form starts from the matrix the data file gave at start, or from
    // the identity.
    MatrixEntryForm form(seededMatrixBlock(n, matrix_, previousDataLoaded_), {n, n}, "Matrix Entry", "", "", true, this,
                         messages_);
    hide();
    const std::optional<MatrixBlock> entered = form.run();
    if (!entered) {
        show();
        return std::nullopt;
    }
    CorrelationMatrixValues matrix = matrix_;
    copyMatrixBlock(*entered, n, matrix);
    return matrix;
}

void WorksheetWindow::showOutcome(const WorksheetOutcome& outcome) {
    if (outcome.refusal) {
        messages_.warning(outcome.refusal->warning);
        focusField(*fields_[outcome.refusal->field]);
        return;
    }
    if (outcome.leftMatrixStage) return;
    if (outcome.matrix) {
        matrix_ = *outcome.matrix;
        matrixOrder_ = outcome.matrixOrder;
    }
    // Remembering the sample is a convenience: a sample that cannot be
    // stored is told, and the analysis goes on.
    if (outcome.dataFileContent) {
        try {
            writeDataFile(dataFile(), *outcome.dataFileContent, systemErrorWords(messages_));
        } catch (const InOutError& e) {
            messages_.error(std::string(e.what()) + ".");
        }
    }
    if (outcome.error) {
        if (results_ == nullptr || !results_->isVisible()) show();
        messages_.error(*outcome.error + ".");
        return;
    }
    for (const std::string& warning : outcome.warnings) messages_.warning(warning);
    if (results_ == nullptr) return;
    const std::size_t firstLine = showResults();
    for (const std::string& warning : outcome.reportWarnings) messages_.warning(warning);
    for (const std::string& line : outcome.reportLines) results_->appendLine(line);
    if (outcome.picture) results_->setLastCase(*outcome.picture);
    // The report just added is the one the user wants to read.
    results_->showLine(firstLine);
}

std::size_t WorksheetWindow::showResults() {
    results_->show();
    hide();
    results_->setWindowTitle(fromUtf8("Visualizzatore dei risultati: " + configuration_.title));
    // "Ritorna al foglio di lavoro" comes back to the worksheet of the report.
    results_->setWorksheet(this);
    return results_->lineCount();
}

void WorksheetWindow::onClearDataClicked() {
    runHandler(messages_, [&] {
        WorksheetValues values = readWorksheet();
        values.fields.fill("");
        for (auto& row : values.gridCells) row.assign(row.size(), "");
        values.matrix = {};
        showWorksheet(values);
        ui->commentMemo->clear();
        ui->deficitHighXBox->setChecked(false);
        ui->deficitHighYBox->setChecked(false);
        std::error_code ignored;  // a file that cannot be deleted stays; the next save replaces it
        std::filesystem::remove(dataFile(), ignored);
        fields_[0]->setFocus();
    });
}

void WorksheetWindow::onExitClicked() {
    runHandler(messages_, [&] {
        const std::optional<bool> settled = leaveCheck_ ? leaveCheck_() : std::nullopt;
        if (settled ? !*settled : !messages_.confirmation("Uscita dal programma?")) return;
        // Qt closes the windows on its way out: the user has answered,
        // and closing asks nothing more.
        leaving_ = true;
        emit programEnding();
        QCoreApplication::quit();
    });
}

void WorksheetWindow::onHelpClicked() {
    runHandler(messages_, [&] {
        ui->matrixHelpBox->show();
        ui->matrixHelpBox->move(12, 142);
        ui->matrixHelpBox->raise();
        ui->computeButton->hide();
        ui->clearDataButton->hide();
        ui->exitButton->hide();
        ui->returnButton->show();
    });
}

void WorksheetWindow::onReturnClicked() {
    runHandler(messages_, [&] {
        ui->returnButton->hide();
        ui->matrixHelpBox->hide();
        ui->computeButton->show();
        ui->clearDataButton->show();
        ui->exitButton->show();
    });
}

void WorksheetWindow::onShown() {
    QLineEdit* target = nullptr;
    if (fields_[0]->text().isEmpty()) {
        target = fields_[0];
    } else {
        raise();
        activateWindow();
        if (configuration_.savedInputCount >= 1 && configuration_.savedInputCount <= 7) {
            QLineEdit* next = fields_[configuration_.savedInputCount];
            target = next->isHidden() ? fields_[configuration_.savedInputCount - 1] : next;
        }
    }
    // The whole text is selected, so typing replaces the old value.
    if (target != nullptr) focusField(*target);
}

void WorksheetWindow::focusField(QLineEdit& field) {
    field.setFocus();
    field.selectAll();
}

void WorksheetWindow::sizeGrid() { grid_->fit(); }

void WorksheetWindow::setGridRows(std::int32_t rows) { grid_->setSize(grid_->columns(), rows); }

void WorksheetWindow::onDescriptionChanged() {
    const bool longText = ui->descriptionText->toPlainText().size() > descriptionScrollLength;
    ui->descriptionText->setVerticalScrollBarPolicy(longText ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

int WorksheetWindow::commentGrownHeight() const {
    // Over the top of the input panel, but short of its first row, which
    // stays in view while the comment is written.
    const QWidget* memo = ui->commentMemo;
    const int firstRow = std::min(fields_[0]->mapTo(form_, QPoint()).y(), labels_[0]->mapTo(form_, QPoint()).y());
    return std::clamp(firstRow - commentRowGap - memo->y(), commentShortHeight, commentTallHeight);
}

void WorksheetWindow::onCommentKeyReleased(int key) {
    if (ui->commentMemo->visibleLines().size() > 1 || key == Qt::Key_Return || key == Qt::Key_Enter) {
        ui->commentMemo->resize(ui->commentMemo->width(), commentGrownHeight());
    }
}

void WorksheetWindow::onCommentEntered() {
    if (ui->commentMemo->visibleLines().size() > 1) {
        ui->commentMemo->resize(ui->commentMemo->width(), commentGrownHeight());
    }
}

void WorksheetWindow::onCommentLeft() {
    ui->commentMemo->resize(ui->commentMemo->width(), commentShortHeight);
    // One line shows: the first, where the subject's name usually is.
    ui->commentMemo->verticalScrollBar()->setValue(0);
}

bool WorksheetWindow::eventFilter(QObject* watched, QEvent* event) {
    // The comment grows over the top of the input panel while it is written
    // and holds more than a line.
    if (watched == ui->commentMemo) {
        if (event->type() == QEvent::KeyRelease) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            runHandler(messages_, [&] { onCommentKeyReleased(key); });
        } else if (event->type() == QEvent::FocusIn) {
            runHandler(messages_, [&] { onCommentEntered(); });
        } else if (event->type() == QEvent::FocusOut) {
            runHandler(messages_, [&] { onCommentLeft(); });
        }
    }
    return QWidget::eventFilter(watched, event);
}

void WorksheetWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Shown by the program; a window restored from the task bar keeps its
    // focus and caret.
    if (!event->spontaneous()) runHandler(messages_, [&] { onShown(); });
}

void WorksheetWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        runHandler(messages_, [&] { grid_->onWindowActivated(); });
    }
}

void WorksheetWindow::closeEvent(QCloseEvent* event) {
    // The worksheet is the main window: closing it ends the program. With
    // reports in the results window, which would be lost, it first asks as
    // "Esci" does.
    if (leaving_) {
        QWidget::closeEvent(event);
        return;
    }
    bool leave = true;
    runHandler(messages_, [&] {
        const std::optional<bool> settled = leaveCheck_ ? leaveCheck_() : std::nullopt;
        if (settled) {
            leave = *settled;
        } else if (results_ != nullptr && results_->lineCount() > 0) {
            leave = messages_.confirmation("Uscita dal programma?");
        }
    });
    if (!leave) {
        event->ignore();
        return;
    }
    leaving_ = true;
    QWidget::closeEvent(event);
    emit programEnding();
    QCoreApplication::quit();
}
