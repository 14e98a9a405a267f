#include "worksheet/ui/WorksheetWindow.h"

#include <QActionGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QHeaderView>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QTableWidget>
#include <QTextBlock>
#include <QTextLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>

#include "worksheet/ComputeCommand.h"
#include "checks/FieldChecks.h"
#include "matrix/MatrixValues.h"
#include "matrix/ui/MatrixEntry.h"
#include "results/ui/ResultsWindow.h"
#include "text/Messages.h"
#include "text/TextFormat.h"
#include "ui/PanelBorder.h"
#include "ui/QtText.h"
#include "ui/RunHandler.h"
#include "ui/ScreenFit.h"
#include "ui/WindowInput.h"
#include "ui/WindowLook.h"
#include "ui_WorksheetWindow.h"
#include "worksheet/ControlSampleFile.h"
#include "worksheet/DataFileIdentity.h"
#include "worksheet/PairCommand.h"

namespace {

constexpr int descriptionScrollLength = 550;
constexpr int commentShortHeight = 25;
constexpr int commentTallHeight = 70;
// What a grown comment leaves between itself and the first input row.
constexpr int commentRowGap = 2;
// The window's face in pixels: six bold digits fit a 56-pixel field.
constexpr int windowFontPixels = 13;
constexpr int memoFontPixels = 12;

const char* const worksheetDescription =
    "Questo programma è stato concesso ai suoi autori per l'uso con una batteria di test neuropsicologici "
    "per l'età evolutiva; il programma e il metodo su cui si basa sono stati pubblicati per la prima volta "
    "da Brenmoor e Hovrek (1998). Il programma calcola se il punteggio ottenuto da un soggetto a un test "
    "differisce in modo significativo da quello di un campione di controllo, noto soltanto attraverso la "
    "sua media, la sua deviazione standard e la sua numerosità, con un test t modificato per il confronto "
    "di un singolo caso con un piccolo campione. Fornisce inoltre una stima puntuale dell'anormalità del "
    "punteggio, cioè una stima della percentuale della popolazione che otterrebbe un punteggio più basso "
    "di quello del soggetto, insieme al suo intervallo di fiducia del 95%. I dati del campione di "
    "controllo vengono salvati in un file e riletti automaticamente ogni volta che il programma viene "
    "riavviato, in modo che l'analisi possa essere ripetuta con altri soggetti digitando soltanto il loro "
    "punteggio. Per inserire nuovi dati normativi è sufficiente fare clic su \"Cancella Dati\" e digitare "
    "i nuovi valori. Si ringraziano quanti hanno contribuito alla traduzione del programma in italiano.";

const char* const pairDescription =
    "Questa scheda confronta i punteggi di un soggetto in due test, X e Y, con un campione di controllo che ha "
    "svolto entrambi i test, noto attraverso la sua numerosità, la media e la deviazione standard di ciascun test "
    "e la correlazione tra i due. Ogni test è valutato da solo con il test t modificato per il caso singolo; la "
    "differenza tra i due punteggi è valutata con il test della differenza non standardizzata, che ha senso solo "
    "se i due test hanno la stessa scala, e con il test della differenza standardizzata rivisto, adatto anche a "
    "test con scale diverse. L'esito dice se il quadro è una dissociazione classica (un solo test mostra un "
    "deficit e la differenza è significativa), una dissociazione forte (entrambi i test mostrano un deficit e la "
    "differenza è significativa) o nessuna dissociazione. Per un test in cui il deficit è un punteggio alto "
    "(tempi, errori) spuntare \"Deficit se alto\". I dati del campione di controllo vengono salvati in un file e "
    "riletti automaticamente al successivo avvio, in modo che per un altro soggetto basti digitare i suoi due "
    "punteggi; per inserire nuovi dati normativi fare clic su \"Cancella Dati\". Il menu \"Analisi\" (Alt+A) "
    "riporta al confronto di un singolo punteggio con il campione di controllo.";

// The comparison's layout: the captions' width and the fields' left, so
// that "Deficit se alto" fits beside the scores.
constexpr int pairCaptionWidth = 380;
constexpr int pairFieldLeft = 494;

const char* const helpLines[] = {
    "The file containing the correlation matrix must have either an .mtx extension (this is the ",
    "extension that NUV uses when saving matrix files, or a  .txt extension (files created by ",
    "Microsoft Notepad have this extension).",
    "",
    "The correlation matrix must be a lower diagonal matrix with ones (1.000) in the leading ",
    "diagonal, and with a space between entries (the zero before the decimal point can be omitted).",
    "",
    "There is the option to have a single title line preceding the matrix. If using this option ",
    "then it should take the form below:"};

const char* const exampleLines[] = {"Title: A sample matrix with four variables", "1.000", "0.234 1.000",
                                     "0.435 0.346 1.000", "0.664 0.564 0.389 1.000"};

// Lines of a memo as it shows them, long text wrapped at its width; an
// empty last line is not counted.
std::vector<QString> visibleLines(const QPlainTextEdit* memo) {
    std::vector<QString> lines;
    for (QTextBlock block = memo->document()->begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        if (layout == nullptr || layout->lineCount() == 0) {
            lines.push_back(block.text());
            continue;
        }
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            lines.push_back(block.text().mid(line.textStart(), line.textLength()));
        }
    }
    if (!lines.empty() && lines.back().isEmpty()) lines.pop_back();
    return lines;
}

}  // namespace

WorksheetWindow::WorksheetWindow(MessageSink& messages, std::string dataFolder,
                                 const WorksheetConfiguration& configuration, QWidget* parent)
    : QWidget(parent),
      ui(std::make_unique<Ui::WorksheetWindow>()),
      messages_(messages),
      configuration_(configuration),
      gridColumns_(configuration.gridColumns),
      gridRows_(configuration.gridRows),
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
    labels_ = {ui->inputLabel1, ui->inputLabel2, ui->inputLabel3, ui->inputLabel4, ui->inputLabel5, ui->inputLabel6, ui->inputLabel7, ui->inputLabel8};
    for (QLineEdit* field : fields_) field->installEventFilter(this);
    ui->commentMemo->installEventFilter(this);
    ui->dataGrid->installEventFilter(this);
    for (const char* line : helpLines) ui->matrixHelpMemo->appendPlainText(line);
    for (const char* line : exampleLines) ui->matrixExampleMemo->appendPlainText(line);

    // Every font in pixels: the layout is fixed in pixels, whatever size the
    // desktop's font has. Controls that only ask for bold inherit the rest.
    setFont(interfaceFont(windowFontPixels));
    for (QPlainTextEdit* memo : std::initializer_list<QPlainTextEdit*>{ui->commentMemo, ui->matrixHelpMemo, ui->matrixExampleMemo}) {
        memo->setFont(monospaceFont(memoFontPixels));
        memo->setTabChangesFocus(true);  // Tab moves on from a memo, as from any other control
    }
    // Enter, like Space, presses the button that has the focus.
    for (QPushButton* button : {ui->computeButton, ui->clearDataButton, ui->exitButton, ui->helpButton, ui->returnButton}) {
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
    connect(ui->descriptionText, &QPlainTextEdit::textChanged, this, [this] { runHandler(messages_, [&] { onDescriptionChanged(); }); });
    // Typing past the comment's 250 characters is refused in the key filter;
    // text pasted or dropped into it keeps only what fits.
    connect(ui->commentMemo->document(), &QTextDocument::contentsChange, this,
            [this](int position, int, int added) { lastCommentInsertion_ = {position, position + added}; });
    connect(ui->commentMemo, &QPlainTextEdit::textChanged, this, [this] { cutCommentToItsLimit(); });

    // Fixed size; title bar with the system menu, minimise and close only.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // The menu bar stays above the area, as in the results window.
    new ScreenFit(*this, *area, QSize(0, menuBar_->sizeHint().height()));
    centerOnScreen(*this);
    runHandler(messages_, [&] { setUp(); });
}

WorksheetWindow::~WorksheetWindow() = default;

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
    connect(menu->addAction(fromUtf8("&Batteria di test...")), &QAction::triggered, this, &WorksheetWindow::batteryChosen);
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
    for (auto& row : correlationMatrix) row.fill(0.0);
    for (QLineEdit* field : fields_) field->clear();
    ui->gridTitleLabel->hide();
    for (QLabel* heading : {ui->gridColumnLabel1, ui->gridColumnLabel2, ui->gridColumnLabel3, ui->gridColumnLabel4, ui->gridColumnLabel5, ui->gridColumnLabel6, ui->gridItemsLabel}) {
        heading->hide();
    }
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
    ui->gridTitleLabel->setText("Column names");
    ui->helpButton->setVisible(configuration_.matrixMode);
    if (configuration_.gridMode) {
        ui->dataGrid->show();
        ui->dataGrid->move(ui->dataGrid->x(), 200);
        ui->dataGrid->setColumnCount(gridColumns_ + 1);
        ui->dataGrid->setRowCount(gridRows_);
        for (int r = 0; r < gridRows_; ++r) ui->dataGrid->setItem(r, 0, new QTableWidgetItem(QString::number(r + 1)));
    } else {
        ui->dataGrid->hide();
    }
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
    if (configuration_.gridMode) {
        gridColumns_ = values.gridColumns;
        gridRows_ = values.gridRows;
    }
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
    for (const QString& line : visibleLines(ui->commentMemo)) values.commentLines.push_back(toUtf8(line));
    values.gridTitle = toUtf8(ui->gridTitleLabel->text());
    values.gridColumns = gridColumns_;
    values.gridRows = gridRows_;
    values.gridCells.assign(static_cast<std::size_t>(std::max(gridRows_, 0)),
                            std::vector<std::string>(static_cast<std::size_t>(std::max(gridColumns_, 0))));
    for (int r = 0; r < gridRows_; ++r) {
        for (int m = 1; m <= gridColumns_; ++m) {
            if (const QTableWidgetItem* item = ui->dataGrid->item(r, m)) values.gridCells[r][m - 1] = toUtf8(item->text());
        }
    }
    values.matrixOrder = matrixSize.cols;
    values.matrix = correlationMatrix;
    return values;
}

void WorksheetWindow::showWorksheet(const WorksheetValues& values) {
    for (int k = 0; k < 8; ++k) fields_[k]->setText(fromUtf8(values.fields[k]));
    if (configuration_.gridMode) {
        ui->dataGrid->setColumnCount(values.gridColumns + 1);
        ui->dataGrid->setRowCount(values.gridRows);
        for (int r = 0; r < values.gridRows; ++r) {
            for (int m = 1; m <= values.gridColumns; ++m) {
                ui->dataGrid->setItem(r, m, new QTableWidgetItem(fromUtf8(gridCellText(values.gridCells, r, m))));
            }
        }
        sizeGrid();
    }
    if (configuration_.matrixMode) correlationMatrix = values.matrix;
}

void WorksheetWindow::applyFieldVisibility() {
    for (int k = 1; k <= 8; ++k) {
        const bool visible = fieldInUse(k, configuration_.inputCount);
        fields_[k - 1]->setVisible(visible);
        labels_[k - 1]->setVisible(visible);
    }
}

void WorksheetWindow::saveCurrentData() {
    if (configuration_.analysis == Analysis::Pair) {
        const DeficitDirections directions{ui->deficitHighXBox->isChecked(), ui->deficitHighYBox->isChecked()};
        writeDataFile(dataFile(), pairDataFileContent(readWorksheet(), directions), systemErrorWords(messages_));
        return;
    }
    writeDataFile(dataFile(),
                  dataFileContent(readWorksheet(), DataFileLayout{configuration_.savedInputCount, configuration_.gridMode,
                                                                  configuration_.matrixMode}),
                  systemErrorWords(messages_));
}

void WorksheetWindow::sizeGrid() {
    QTableWidget* grid = ui->dataGrid;
    const int w = 53, h = 20;
    grid->horizontalHeader()->setDefaultSectionSize(w);
    grid->verticalHeader()->setDefaultSectionSize(h);
    int width = (gridColumns_ + 1) * (w + 1) + 3;
    int height = gridRows_ >= 6 ? 6 * (h + 1) + 4 : (h + 1) * gridRows_ + 4;
    if (gridRows_ >= 7) width += 17;
    // Centred on the window's outer width as the layout has it, whether or
    // not a small screen makes it scroll.
    const int outerWidth = form_->width() + frameGeometry().width() - this->width();
    const int left = (outerWidth - width) / 2;
    grid->setGeometry(left, grid->y(), width, height);
    grid->viewport()->update();
    ui->gridTitleLabel->show();
    ui->gridTitleLabel->setGeometry(left, ui->gridTitleLabel->y(), width, ui->gridTitleLabel->height());
    QLabel* headings[6] = {ui->gridColumnLabel1, ui->gridColumnLabel2, ui->gridColumnLabel3, ui->gridColumnLabel4, ui->gridColumnLabel5, ui->gridColumnLabel6};
    const int top = grid->y() - ui->gridColumnLabel1->height();
    ui->gridTitleLabel->move(ui->gridTitleLabel->x(), top - ui->gridTitleLabel->height());
    ui->gridItemsLabel->move(left, top);
    ui->gridItemsLabel->show();
    for (int k = 1; k <= 6; ++k) {
        headings[k - 1]->move(left + k * (w + 1) + 2, top);
        headings[k - 1]->setVisible(k <= gridColumns_);
    }
    for (int r = 0; r < gridRows_; ++r) grid->setItem(r, 0, new QTableWidgetItem(QString::number(r + 1)));
}

void WorksheetWindow::onComputeClicked() {
    if (configuration_.analysis == Analysis::Pair) {
        runHandler(messages_, [&] { computePair(); });
        return;
    }
    runHandler(messages_, [&] {
        WorksheetCase values;
        const int rejected =
            readInputFields(readWorksheet(), configuration_.inputCount, values, messages_, regionalDecimalSeparator());
        if (rejected >= 0) {
            focusField(*fields_[rejected]);
            return;
        }
        if (configuration_.matrixMode && !matrixStage(values.matrixOrder)) return;
        try {
            runAnalysis(values);
        } catch (...) {
            // The matrix stage has hidden the worksheet: without the results
            // window the user would be left with no window at all.
            if (results_ == nullptr || !results_->isVisible()) show();
            throw;
        }
    });
}

bool WorksheetWindow::matrixStage(std::int32_t n) {
    if (!checkMatrixOrder(toUtf8(labels_[7]->text()), toUtf8(fields_[7]->text()), n, messages_)) {
        focusField(*fields_[7]);
        return false;
    }
    matrixSize.cols = n;
    matrixSize.rows = n;
    // The working block exists only during this stage, and is freed on
    // every path out of it.
    const auto block = std::make_unique<double[]>(matrixBlockOrder * matrixBlockOrder);
    struct Release {
        ~Release() { matrixBuffer = nullptr; }
    } release;
    matrixBuffer = block.get();
    seedMatrixBlock(block.get(), n, correlationMatrix, previousDataLoaded_);
    hide();
    showMatrixForm(block.get(), matrixSize, "Matrix Entry", "", "", this, true, messages_);
    if (matrixReturned) {
        matrixReturned = false;
        show();
        return false;
    }
    copyMatrixBlock(block.get(), n, correlationMatrix);
    return true;
}

void WorksheetWindow::runAnalysis(const WorksheetCase& values) {
    // Remembering the sample is a convenience: a sample that cannot be
    // stored is told, and the analysis goes on.
    try {
        saveCurrentData();
    } catch (const InOutError& e) {
        messages_.error(std::string(e.what()) + ".");
    }
    const CaseResult result = analyse(values, messages_);
    if (results_ == nullptr) return;
    const std::size_t firstLine = showResults();
    ResultsMemo memo(*results_);
    const WorksheetValues worksheet = readWorksheet();
    const std::string separator = regionalDecimalSeparator();
    const ReportSettings settings{configuration_.title, configuration_.inputCount, configuration_.gridMode,
                                  configuration_.matrixMode};
    for (const std::string& warning : gridCellWarnings(worksheet, settings)) messages_.warning(warning);
    writeComputeReport(memo, worksheet, settings, result, separator);
    results_->setLastCase(pictureCaseFor(values.inputs, result, worksheet.commentLines,
                                         fieldsInUse(worksheet, configuration_.inputCount), separator));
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

void WorksheetWindow::computePair() {
    const WorksheetValues worksheet = readWorksheet();
    const std::string separator = regionalDecimalSeparator();
    const PairFieldCheck check =
        readPairFields(worksheet, {ui->deficitHighXBox->isChecked(), ui->deficitHighYBox->isChecked()}, separator);
    if (!check.inputs) {
        messages_.warning(check.warning);
        focusField(*fields_[check.refusedField]);
        return;
    }
    // As for one test: a sample that cannot be stored is told, and the
    // analysis goes on.
    try {
        saveCurrentData();
    } catch (const InOutError& e) {
        messages_.error(std::string(e.what()) + ".");
    }
    const PairResult result = analysePair(*check.inputs, messages_);
    if (results_ == nullptr) return;
    const std::size_t firstLine = showResults();
    ResultsMemo memo(*results_);
    writePairComputeReport(memo, worksheet, result, separator);
    results_->setLastCase(pairPictureCaseFor(result, worksheet.commentLines, pairFields(worksheet), separator));
    results_->showLine(firstLine);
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
        if (!messages_.confirmation("Uscita dal programma?")) return;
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

void WorksheetWindow::cutCommentToItsLimit() {
    QPlainTextEdit* memo = ui->commentMemo;
    const int excess = static_cast<int>(memo->toPlainText().size()) - commentMaxLength;
    if (excess <= 0) return;
    // Drop the end of what was just inserted; the text around it and the
    // caret after it stay where they were.
    auto [start, end] = lastCommentInsertion_;
    const int length = memo->document()->characterCount() - 1;
    if (end > length || end - start < excess) {
        end = length;
        start = length - excess;
    } else {
        start = end - excess;
    }
    QTextCursor cut(memo->document());
    cut.setPosition(start);
    cut.setPosition(end, QTextCursor::KeepAnchor);
    cut.removeSelectedText();
}

bool WorksheetWindow::commentKeyWouldOverflow(const QKeyEvent& key) const {
    const QString typed = key.text();
    qsizetype inserted = 0;
    if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) {
        inserted = 1;
    } else if (!typed.isEmpty() && typed.front().isPrint()) {
        inserted = typed.size();
    } else {
        return false;  // Backspace, Delete, arrows and shortcuts add nothing by typing
    }
    const QTextCursor cursor = ui->commentMemo->textCursor();
    const qsizetype kept = ui->commentMemo->toPlainText().size() - (cursor.selectionEnd() - cursor.selectionStart());
    return kept + inserted > commentMaxLength;
}

void WorksheetWindow::onActivated() {
    if (ui->dataGrid->isHidden()) return;
    if (gridColumns_ >= 1) {
        ui->dataGrid->setCurrentCell(0, std::min(2, gridColumns_));
    } else if (gridRows_ >= 1) {
        ui->dataGrid->setCurrentCell(std::min(1, gridRows_ - 1), 1);
    }
}

void WorksheetWindow::onGridLeft() { ui->dataGrid->setCurrentCell(0, 1); }

void WorksheetWindow::onFirstFieldLeft() {
    if (!ui->dataGrid->isHidden()) ui->dataGrid->setCurrentCell(0, 1);
}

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
    if (visibleLines(ui->commentMemo).size() > 1 || key == Qt::Key_Return || key == Qt::Key_Enter) {
        ui->commentMemo->resize(ui->commentMemo->width(), commentGrownHeight());
    }
}

void WorksheetWindow::onCommentEntered() {
    if (visibleLines(ui->commentMemo).size() > 1) {
        ui->commentMemo->resize(ui->commentMemo->width(), commentGrownHeight());
    }
}

void WorksheetWindow::onCommentLeft() {
    ui->commentMemo->resize(ui->commentMemo->width(), commentShortHeight);
    // One line shows: the first, where the subject's name usually is.
    ui->commentMemo->verticalScrollBar()->setValue(0);
}

bool WorksheetWindow::refuseFieldKey(const QKeyEvent& key) {
    char32_t code = 0;
    switch (key.key()) {
    case Qt::Key_Backspace: code = 8; break;
    case Qt::Key_Tab: case Qt::Key_Backtab: code = 9; break;
    case Qt::Key_Return: case Qt::Key_Enter: code = 13; break;
    default: {
        const QString text = key.text();
        // Keys that type no character (arrows, Delete, Home...) are not filtered.
        if (text.isEmpty() || key.key() == Qt::Key_Delete) return false;
        code = text.toUcs4().value(0);
    }
    }
    return filterNumericKey(code, messages_) == 0;
}

void WorksheetWindow::onFieldKeyReleased(int k) {
    QLineEdit* field = fields_[k - 1];
    const std::string text = toUtf8(field->text());
    if (characterCount(text) > fieldCharacters) {
        field->setText(fromUtf8(limitFieldLength(text, messages_)));
        field->selectAll();
    }
}

bool WorksheetWindow::eventFilter(QObject* watched, QEvent* event) {
    for (int k = 1; k <= 8; ++k) {
        if (watched != fields_[k - 1]) continue;
        switch (event->type()) {
        case QEvent::KeyPress: {
            // The event's accepted flag is left alone: an accepted key that
            // came back ignored would go on to the panel behind the field,
            // and a Tab would move the focus twice.
            bool refused = false;
            runHandler(messages_, [&] { refused = refuseFieldKey(*static_cast<QKeyEvent*>(event)); });
            if (refused) return true;  // the keystroke reaches nothing; text and caret stay
            break;
        }
        case QEvent::KeyRelease:
            // A key held down repeats its press but is released once.
            if (!static_cast<QKeyEvent*>(event)->isAutoRepeat()) runHandler(messages_, [&] { onFieldKeyReleased(k); });
            break;
        case QEvent::FocusIn: {
            // Tabbing into a field selects its text, so typing replaces it.
            // Focus coming back to the window (after a message box, or from
            // another program) leaves the text and the caret as they were.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) fields_[k - 1]->selectAll();
            break;
        }
        case QEvent::FocusOut:
            if (k == 1) runHandler(messages_, [&] { onFirstFieldLeft(); });
            break;
        default:
            break;
        }
        return false;
    }
    if (watched == ui->commentMemo) {
        if (event->type() == QEvent::KeyPress && commentKeyWouldOverflow(*static_cast<QKeyEvent*>(event))) {
            return true;  // a full comment refuses the key; text and caret stay
        }
        if (event->type() == QEvent::KeyRelease) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            runHandler(messages_, [&] { onCommentKeyReleased(key); });
        } else if (event->type() == QEvent::FocusIn) {
            runHandler(messages_, [&] { onCommentEntered(); });
        } else if (event->type() == QEvent::FocusOut) {
            runHandler(messages_, [&] { onCommentLeft(); });
        }
    } else if (watched == ui->dataGrid && event->type() == QEvent::FocusOut) {
        runHandler(messages_, [&] { onGridLeft(); });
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
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) runHandler(messages_, [&] { onActivated(); });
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
        if (results_ != nullptr && results_->lineCount() > 0) leave = messages_.confirmation("Uscita dal programma?");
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
