#include "worksheet/ui/WorksheetWindow.h"

#include <QCloseEvent>
#include <QFocusEvent>
#include <QHeaderView>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTableWidget>
#include <QTextBlock>
#include <QTextLayout>
#include <filesystem>

#include "worksheet/ComputeCommand.h"
#include "checks/FieldChecks.h"
#include "matrix/MatrixValues.h"
#include "matrix/ui/MatrixEntry.h"
#include "results/ui/ResultsWindow.h"
#include "text/Messages.h"
#include "text/TextFormat.h"
#include "ui/QtText.h"
#include "ui/RunHandler.h"
#include "ui/WindowInput.h"
#include "ui/WindowLook.h"
#include "ui_WorksheetWindow.h"
#include "worksheet/ControlSampleFile.h"

namespace {

constexpr int kDescriptionScrollLength = 550;
constexpr int kCommentMaxLength = 250;
constexpr int kCommentShortHeight = 25;
constexpr int kCommentTallHeight = 70;
// The window's face in pixels: six bold digits fit a 56-pixel field.
constexpr int kWindowFontPixels = 13;
constexpr int kMemoFontPixels = 12;

const char* const kCaptions[8] = {
    "Media del campione di controllo :", "Deviazione standard del campione di controllo :",
    "Numerosità del campione di controllo:", "Punteggio del soggetto :", "Input 5", "Input 6 :", "Input 7 :",
    "Input 8 :"};

const char* const kDescription =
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

const char* const kHelpLines[] = {
    "The file containing the correlation matrix must have either an .mtx extension (this is the ",
    "extension that NUV uses when saving matrix files, or a  .txt extension (files created by ",
    "Microsoft Notepad have this extension).",
    "",
    "The correlation matrix must be a lower diagonal matrix with ones (1.000) in the leading ",
    "diagonal, and with a space between entries (the zero before the decimal point can be omitted).",
    "",
    "There is the option to have a single title line preceding the matrix. If using this option ",
    "then it should take the form below:"};

const char* const kExampleLines[] = {"Title: A sample matrix with four variables", "1.000", "0.234 1.000",
                                     "0.435 0.346 1.000", "0.664 0.564 0.389 1.000"};

// Lines of a memo as it shows them, long text wrapped at its width; an
// empty last line is not counted.
std::vector<QString> VisibleLines(const QPlainTextEdit* memo) {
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

WorksheetWindow::WorksheetWindow(std::string dataFolder, const WorksheetConfiguration& configuration, QWidget* parent)
    : QWidget(parent),
      ui(std::make_unique<Ui::WorksheetWindow>()),
      configuration_(configuration),
      gridColumns_(configuration.gridColumns),
      gridRows_(configuration.gridRows),
      dataFolder_(std::move(dataFolder)) {
    ui->setupUi(this);
    fields_ = {ui->inputField1, ui->inputField2, ui->inputField3, ui->inputField4,
               ui->inputField5, ui->inputField6, ui->inputField7, ui->inputField8};
    labels_ = {ui->inputLabel1, ui->inputLabel2, ui->inputLabel3, ui->inputLabel4, ui->inputLabel5, ui->inputLabel6, ui->inputLabel7, ui->inputLabel8};
    for (QLineEdit* field : fields_) field->installEventFilter(this);
    ui->commentMemo->installEventFilter(this);
    ui->dataGrid->installEventFilter(this);
    for (const char* line : kHelpLines) ui->matrixHelpMemo->appendPlainText(line);
    for (const char* line : kExampleLines) ui->matrixExampleMemo->appendPlainText(line);

    // Every font in pixels: the layout is fixed in pixels, whatever size the
    // desktop's font has. Controls that only ask for bold inherit the rest.
    setFont(InterfaceFont(kWindowFontPixels));
    for (QPlainTextEdit* memo : {ui->commentMemo, ui->matrixHelpMemo, ui->matrixExampleMemo}) {
        memo->setFont(MonospaceFont(kMemoFontPixels));
        memo->setTabChangesFocus(true);  // Tab moves on from a memo, as from any other control
    }
    // Enter, like Space, presses the button that has the focus.
    for (QPushButton* button : {ui->computeButton, ui->clearDataButton, ui->exitButton, ui->helpButton, ui->returnButton}) {
        button->setAutoDefault(true);
    }
    new FreshWindowClickGuard(*this);

    connect(ui->computeButton, &QPushButton::clicked, this, &WorksheetWindow::onComputeClicked);
    connect(ui->clearDataButton, &QPushButton::clicked, this, &WorksheetWindow::onClearDataClicked);
    connect(ui->exitButton, &QPushButton::clicked, this, &WorksheetWindow::onExitClicked);
    connect(ui->helpButton, &QPushButton::clicked, this, &WorksheetWindow::onHelpClicked);
    connect(ui->returnButton, &QPushButton::clicked, this, &WorksheetWindow::onReturnClicked);
    connect(ui->descriptionText, &QPlainTextEdit::textChanged, this, [this] { RunHandler([&] { onDescriptionChanged(); }); });
    // Typing past the comment's 250 characters is refused in the key filter;
    // text pasted or dropped into it keeps only what fits.
    connect(ui->commentMemo->document(), &QTextDocument::contentsChange, this,
            [this](int position, int, int added) { lastCommentInsertion_ = {position, position + added}; });
    connect(ui->commentMemo, &QPlainTextEdit::textChanged, this, [this] { CutCommentToItsLimit(); });

    // Fixed size; title bar with the system menu, minimise and close only.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(792, 573);
    CenterOnScreen(*this);
    RunHandler([&] { setUp(); });
}

WorksheetWindow::~WorksheetWindow() = default;

void WorksheetWindow::setUp() {
    ui->matrixHelpBox->hide();
    ui->returnButton->hide();
    ui->commentMemo->clear();
    for (auto& row : CorrelationMatrix) row.fill(0.0);
    for (QLineEdit* field : fields_) field->clear();
    ui->gridTitleLabel->hide();
    for (QLabel* heading : {ui->gridColumnLabel1, ui->gridColumnLabel2, ui->gridColumnLabel3, ui->gridColumnLabel4, ui->gridColumnLabel5, ui->gridColumnLabel6, ui->gridItemsLabel}) {
        heading->hide();
    }
    setWindowTitle(FromUtf8(configuration_.title));
    ui->descriptionText->setPlainText(FromUtf8(kDescription));
    for (int k = 0; k < 8; ++k) labels_[k]->setText(FromUtf8(kCaptions[k]));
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
    LoadPreviousData();
}

void WorksheetWindow::LoadPreviousData() {
    WorksheetValues values = ReadWorksheet();
    const DataFileLayout layout{configuration_.savedInputCount, configuration_.gridMode, configuration_.matrixMode};
    const LoadOutcome outcome = ::LoadPreviousData(dataFolder_, layout, values);
    if (configuration_.gridMode) {
        gridColumns_ = values.gridColumns;
        gridRows_ = values.gridRows;
    }
    ShowWorksheet(values);
    if (configuration_.matrixMode && outcome.loaded) ui->computeButton->setText("Continue");
    ApplyFieldVisibility();
    if (!outcome.error.empty()) ShowError(outcome.error + ".");
}

WorksheetValues WorksheetWindow::ReadWorksheet() const {
    WorksheetValues values;
    for (int k = 0; k < 8; ++k) {
        values.fields[k] = ToUtf8(fields_[k]->text());
        values.labels[k] = ToUtf8(labels_[k]->text());
    }
    values.commentsCaption = ToUtf8(ui->commentsLabel->text());
    for (const QString& line : VisibleLines(ui->commentMemo)) values.commentLines.push_back(ToUtf8(line));
    values.gridTitle = ToUtf8(ui->gridTitleLabel->text());
    values.gridColumns = gridColumns_;
    values.gridRows = gridRows_;
    values.gridCells.assign(static_cast<std::size_t>(std::max(gridRows_, 0)),
                            std::vector<std::string>(static_cast<std::size_t>(std::max(gridColumns_, 0))));
    for (int r = 0; r < gridRows_; ++r) {
        for (int m = 1; m <= gridColumns_; ++m) {
            if (const QTableWidgetItem* item = ui->dataGrid->item(r, m)) values.gridCells[r][m - 1] = ToUtf8(item->text());
        }
    }
    values.matrixOrder = MatrixSize.Cols;
    values.matrix = CorrelationMatrix;
    return values;
}

void WorksheetWindow::ShowWorksheet(const WorksheetValues& values) {
    for (int k = 0; k < 8; ++k) fields_[k]->setText(FromUtf8(values.fields[k]));
    if (configuration_.gridMode) {
        ui->dataGrid->setColumnCount(values.gridColumns + 1);
        ui->dataGrid->setRowCount(values.gridRows);
        for (int r = 0; r < values.gridRows; ++r) {
            for (int m = 1; m <= values.gridColumns; ++m) {
                ui->dataGrid->setItem(r, m, new QTableWidgetItem(FromUtf8(GridCellText(values.gridCells, r, m))));
            }
        }
        SizeGrid();
    }
    if (configuration_.matrixMode) CorrelationMatrix = values.matrix;
}

void WorksheetWindow::ApplyFieldVisibility() {
    for (int k = 1; k <= 8; ++k) {
        const bool visible = FieldInUse(k, configuration_.inputCount);
        fields_[k - 1]->setVisible(visible);
        labels_[k - 1]->setVisible(visible);
    }
}

void WorksheetWindow::SaveCurrentData() {
    ::SaveCurrentData(dataFolder_, ReadWorksheet(), DataFileLayout{configuration_.savedInputCount, configuration_.gridMode, configuration_.matrixMode});
}

void WorksheetWindow::SizeGrid() {
    QTableWidget* grid = ui->dataGrid;
    const int w = 53, h = 20;
    grid->horizontalHeader()->setDefaultSectionSize(w);
    grid->verticalHeader()->setDefaultSectionSize(h);
    int width = (gridColumns_ + 1) * (w + 1) + 3;
    int height = gridRows_ >= 6 ? 6 * (h + 1) + 4 : (h + 1) * gridRows_ + 4;
    if (gridRows_ >= 7) width += 17;
    const int left = (frameGeometry().width() - width) / 2;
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
    RunHandler([&] {
        WorksheetCase values;
        const int rejected = ReadInputFields(ReadWorksheet(), configuration_.inputCount, values);
        if (rejected >= 0) {
            FocusField(*fields_[rejected]);
            return;
        }
        if (configuration_.matrixMode && !MatrixStage(values.matrixOrder)) return;
        try {
            RunAnalysis(values);
        } catch (...) {
            // The matrix stage has hidden the worksheet: without the results
            // window the user would be left with no window at all.
            if (results_ == nullptr || !results_->isVisible()) show();
            throw;
        }
    });
}

bool WorksheetWindow::MatrixStage(std::int32_t n) {
    if (!CheckMatrixOrder(ToUtf8(labels_[7]->text()), ToUtf8(fields_[7]->text()), n)) {
        FocusField(*fields_[7]);
        return false;
    }
    MatrixSize.Cols = n;
    MatrixSize.Rows = n;
    // The working block exists only during this stage, and is freed on
    // every path out of it.
    const auto block = std::make_unique<double[]>(kMatrixBlockOrder * kMatrixBlockOrder);
    struct Release {
        ~Release() { MatrixBuffer = nullptr; }
    } release;
    MatrixBuffer = block.get();
    SeedMatrixBlock(block.get(), n, CorrelationMatrix, PreviousDataLoaded);
    hide();
    ShowMatrixForm(block.get(), MatrixSize, "Matrix Entry", "", "", this, true);
    if (MatrixReturned) {
        MatrixReturned = false;
        show();
        return false;
    }
    CopyMatrixBlock(block.get(), n, CorrelationMatrix);
    return true;
}

void WorksheetWindow::RunAnalysis(const WorksheetCase& values) {
    // Remembering the sample is a convenience: a sample that cannot be
    // stored is told, and the analysis goes on.
    try {
        SaveCurrentData();
    } catch (const InOutError& e) {
        ShowError(std::string(e.what()) + ".");
    }
    const CaseResult result = Analyse(values);
    if (results_ == nullptr) return;
    results_->show();
    hide();
    results_->setWindowTitle(FromUtf8("Visualizzatore dei risultati: " + configuration_.title));
    ResultsMemo memo(*results_);
    const std::size_t firstLine = memo.LineCount();
    const WorksheetValues worksheet = ReadWorksheet();
    WriteComputeReport(memo, worksheet, ReportSettings{configuration_.title, configuration_.inputCount, configuration_.gridMode, configuration_.matrixMode}, result);
    std::vector<std::pair<std::string, std::string>> fields;
    for (const ReportField& field : FieldsInUse(worksheet, configuration_.inputCount)) fields.emplace_back(field.caption, field.text);
    results_->SetLastCase(PictureCaseFor(values.inputs, result, worksheet.commentLines, std::move(fields)));
    // The report just added is the one the user wants to read.
    results_->ShowLine(firstLine);
}

void WorksheetWindow::onClearDataClicked() {
    RunHandler([&] {
        WorksheetValues values = ReadWorksheet();
        values.fields.fill("");
        for (auto& row : values.gridCells) row.assign(row.size(), "");
        values.matrix = {};
        ShowWorksheet(values);
        ui->commentMemo->clear();
        std::error_code ignored;  // a file that cannot be deleted stays; the next save replaces it
        std::filesystem::remove(DataFilePath(dataFolder_, DataFileName), ignored);
        fields_[0]->setFocus();
    });
}

void WorksheetWindow::onExitClicked() {
    RunHandler([&] {
        if (!AskConfirmation("Uscita dal programma?")) return;
        emit programEnding();
        QCoreApplication::quit();
    });
}

void WorksheetWindow::onHelpClicked() {
    RunHandler([&] {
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
    RunHandler([&] {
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
    if (target != nullptr) FocusField(*target);
}

void WorksheetWindow::FocusField(QLineEdit& field) {
    field.setFocus();
    field.selectAll();
}

void WorksheetWindow::CutCommentToItsLimit() {
    QPlainTextEdit* memo = ui->commentMemo;
    const int excess = static_cast<int>(memo->toPlainText().size()) - kCommentMaxLength;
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

bool WorksheetWindow::CommentKeyWouldOverflow(const QKeyEvent& key) const {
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
    return kept + inserted > kCommentMaxLength;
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
    const bool longText = ui->descriptionText->toPlainText().size() > kDescriptionScrollLength;
    ui->descriptionText->setVerticalScrollBarPolicy(longText ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

void WorksheetWindow::onCommentKeyReleased(int key) {
    if (VisibleLines(ui->commentMemo).size() > 1 || key == Qt::Key_Return || key == Qt::Key_Enter) {
        ui->commentMemo->resize(ui->commentMemo->width(), kCommentTallHeight);
    }
}

void WorksheetWindow::onCommentEntered() {
    if (VisibleLines(ui->commentMemo).size() > 1) {
        ui->commentMemo->resize(ui->commentMemo->width(), kCommentTallHeight);
    }
}

void WorksheetWindow::onCommentLeft() { ui->commentMemo->resize(ui->commentMemo->width(), kCommentShortHeight); }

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
    return FilterNumericKey(code) == 0;
}

void WorksheetWindow::onFieldKeyReleased(int k) {
    QLineEdit* field = fields_[k - 1];
    const std::string text = ToUtf8(field->text());
    if (CharacterCount(text) > kFieldCharacters) {
        field->setText(FromUtf8(LimitFieldLength(text)));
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
            RunHandler([&] { refused = refuseFieldKey(*static_cast<QKeyEvent*>(event)); });
            if (refused) return true;  // the keystroke reaches nothing; text and caret stay
            break;
        }
        case QEvent::KeyRelease:
            // A key held down repeats its press but is released once.
            if (!static_cast<QKeyEvent*>(event)->isAutoRepeat()) RunHandler([&] { onFieldKeyReleased(k); });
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
            if (k == 1) RunHandler([&] { onFirstFieldLeft(); });
            break;
        default:
            break;
        }
        return false;
    }
    if (watched == ui->commentMemo) {
        if (event->type() == QEvent::KeyPress && CommentKeyWouldOverflow(*static_cast<QKeyEvent*>(event))) {
            return true;  // a full comment refuses the key; text and caret stay
        }
        if (event->type() == QEvent::KeyRelease) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            RunHandler([&] { onCommentKeyReleased(key); });
        } else if (event->type() == QEvent::FocusIn) {
            RunHandler([&] { onCommentEntered(); });
        } else if (event->type() == QEvent::FocusOut) {
            RunHandler([&] { onCommentLeft(); });
        }
    } else if (watched == ui->dataGrid && event->type() == QEvent::FocusOut) {
        RunHandler([&] { onGridLeft(); });
    }
    return QWidget::eventFilter(watched, event);
}

void WorksheetWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Shown by the program; a window restored from the task bar keeps its
    // focus and caret.
    if (!event->spontaneous()) RunHandler([&] { onShown(); });
}

void WorksheetWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) RunHandler([&] { onActivated(); });
}

void WorksheetWindow::closeEvent(QCloseEvent* event) {
    // The worksheet is the main window: closing it ends the program. With
    // reports in the results window, which would be lost, it first asks as
    // "Esci" does.
    bool leave = true;
    RunHandler([&] {
        if (results_ != nullptr && results_->LineCount() > 0) leave = AskConfirmation("Uscita dal programma?");
    });
    if (!leave) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
    emit programEnding();
    QCoreApplication::quit();
}
