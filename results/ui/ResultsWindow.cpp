#include "results/ui/ResultsWindow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QPalette>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QTextBlock>
#include <QTextCursor>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "results/ResultsFile.h"
#include "results/ui/ResultPictureWindow.h"
#include "text/Messages.h"
#include "text/TextFormat.h"
#include "text/WholeFile.h"
#include "ui/QtText.h"
#include "ui/RunHandler.h"
#include "ui/ScreenFit.h"
#include "ui/WindowInput.h"
#include "ui/WindowLook.h"
#include "ui_ResultsWindow.h"

namespace {

constexpr int windowFontPixels = 11;
constexpr int buttonFontPixels = 13;
constexpr int memoFontPixels = 12;

// Follows the name of the file refused.
const char* const dataFileRefusal =
    " è il file dei dati del programma, che conserva i dati del campione di controllo: i risultati non "
    "possono sostituirlo.\rScegliere un altro nome.";

}  // namespace

ResultsWindow::ResultsWindow(MessageSink& messages, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      ui(std::make_unique<Ui::ResultsWindow>()),
      messages_(messages) {
    ui->setupUi(this);
    // The menus open from the keyboard too: Alt and the underlined letter,
    // or F10 for the first menu, as desktop users expect.
    auto* menuKey = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(menuKey, &QShortcut::activated, this, [this] {
        const QList<QAction*> menus = ui->menuBar->actions();
        if (!menus.isEmpty()) ui->menuBar->setActiveAction(menus.first());
    });
    connect(ui->saveOutputButton, &QPushButton::clicked, this, &ResultsWindow::onSaveOutputClicked);
    connect(ui->clearResultsButton, &QPushButton::clicked, this, &ResultsWindow::onClearResultsClicked);
    connect(ui->returnButton, &QPushButton::clicked, this, &ResultsWindow::onReturnClicked);
    connect(ui->exitButton, &QPushButton::clicked, this, &ResultsWindow::onExitClicked);
    connect(ui->openResultsFileButton, &QPushButton::clicked, this, &ResultsWindow::onOpenPreviousFileClicked);
    connect(ui->printAllAction, &QAction::triggered, this, &ResultsWindow::onPrintAllTriggered);
    connect(ui->printSelectionAction, &QAction::triggered, this, &ResultsWindow::onPrintSelectionTriggered);
    connect(ui->showPictureAction, &QAction::triggered, this, &ResultsWindow::onShowPictureTriggered);
    // The selection stays shown while the print menu has the focus.
    QPalette palette = ui->reportsMemo->palette();
    palette.setColor(QPalette::Inactive, QPalette::Highlight, palette.color(QPalette::Active, QPalette::Highlight));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     palette.color(QPalette::Active, QPalette::HighlightedText));
    ui->reportsMemo->setPalette(palette);
    // Every font in pixels, so the fixed layout holds at any desktop font size.
    setFont(interfaceFont(windowFontPixels));
    for (QPushButton* button :
         {ui->saveOutputButton, ui->clearResultsButton, ui->returnButton, ui->exitButton, ui->openResultsFileButton}) {
        button->setFont(interfaceFont(buttonFontPixels, true));
        // Enter, like Space, presses the button that has the focus.
        button->setAutoDefault(true);
    }
    ui->reportsMemo->setFont(monospaceFont(memoFontPixels));
    // Tab moves on to the buttons instead of typing into the reports.
    ui->reportsMemo->setTabChangesFocus(true);
    new FreshWindowClickGuard(*this);
    // The stored layout, at its own size, in an area that scrolls only when
    // the screen cannot hold the window whole; the menu bar stays above it.
    QWidget* form = takeCentralWidget();
    form->setFixedSize(form->minimumSize());
    auto* area = new QScrollArea(this);
    area->setWidget(form);
    setCentralWidget(area);
    new ScreenFit(*this, *area, QSize(0, menuBar()->sizeHint().height()));
    centerOnScreen(*this);
    // Nothing to save and no picture while there are no reports; the text
    // stays editable, and what the user types there may be saved.
    connect(ui->reportsMemo, &QPlainTextEdit::textChanged, this, &ResultsWindow::onReportsChanged);
    setUp();
    onReportsChanged();
}

ResultsWindow::~ResultsWindow() = default;

QPlainTextEdit* ResultsWindow::reportsMemo() const { return ui->reportsMemo; }

void ResultsWindow::setUp() {
    ui->openResultsFileButton->hide();
    ui->reportsMemo->clear();
    ui->returnButton->setFocus();
}

void ResultsWindow::onShown() {
    raise();
    activateWindow();
}

void ResultsWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!event->spontaneous()) runHandler(messages_, [&] { onShown(); });
}

void ResultsWindow::closeEvent(QCloseEvent* event) {
    // The window manager's close button goes back to the worksheet, as
    // "Ritorna al foglio di lavoro" does; the reports stay.
    if (event->spontaneous()) {
        event->ignore();
        onReturnClicked();
    }
}

std::size_t ResultsWindow::lineCount() const {
    const QTextDocument* document = ui->reportsMemo->document();
    if (document->isEmpty()) return 0;
    std::size_t count = static_cast<std::size_t>(document->blockCount());
    if (document->lastBlock().text().isEmpty()) --count;
    return count;
}

void ResultsWindow::appendLine(const std::string& line) {
    // Every appended line ends with a line break, so the text ends with an
    // empty block; text the user typed after the last break gets its own.
    QTextCursor cursor(ui->reportsMemo->document());
    cursor.movePosition(QTextCursor::End);
    if (!ui->reportsMemo->document()->lastBlock().text().isEmpty()) cursor.insertText("\n");
    // A line feed inside a line (from a file where it did not end one) stays
    // inside it, as a line separator, and is saved back as a lone line feed.
    QString text = fromUtf8(line);
    text.replace('\n', QChar::LineSeparator);
    cursor.insertText(text + "\n");
}

void ResultsWindow::showLine(std::size_t line) {
    QPlainTextEdit* memo = ui->reportsMemo;
    const QTextBlock block = memo->document()->findBlockByNumber(static_cast<int>(line));
    if (!block.isValid()) return;
    // From the end back to the line: the line comes to the top when the
    // text below it fills the memo, and as near the top as it can otherwise.
    memo->moveCursor(QTextCursor::End);
    memo->ensureCursorVisible();
    QTextCursor cursor(block);
    memo->setTextCursor(cursor);
    memo->ensureCursorVisible();
}

std::string ResultsWindow::text() const {
    // The raw text, not the plain-text view of it, which turns no-break
    // spaces into spaces and line separators into line breaks.
    QString text = ui->reportsMemo->document()->toRawText();
    text.replace(QChar::LineSeparator, '\n');
    text.replace(QChar::ParagraphSeparator, "\r\n");
    return toUtf8(text);
}

void ResultsWindow::onSaveOutputClicked() {
    runHandler(messages_, [&] {
        std::optional<std::string> name;
        for (;;) {
            name = messages_.chooseSaveFile(saveDefaultName_, textFileFilters());
            if (!name) return;
            if (!isDataFile_ || !isDataFile_(*name)) break;
            // Results written over the control sample would lose it: the
            // next start could read no sample from them.
            messages_.warning("Il file " + *name + dataFileRefusal);
        }
        openDefaultName_ = *name;
        saveDefaultName_ = *name;
        // Whole or not at all: a failed save leaves the old file as it was.
        if (const auto failure = writeWholeFile(*name, utf8ToWindows1252(text()), systemErrorWords(messages_))) {
            throw std::runtime_error("Impossibile scrivere il file " + *name + ": " + *failure);
        }
    });
}

void ResultsWindow::onClearResultsClicked() {
    runHandler(messages_, [&] { ui->reportsMemo->clear(); });
}

void ResultsWindow::onReturnClicked() {
    runHandler(messages_, [&] {
        hide();
        if (worksheet_) worksheet_->show();
    });
}

void ResultsWindow::onExitClicked() {
    runHandler(messages_, [&] {
        const std::optional<bool> settled = leaveCheck_ ? leaveCheck_() : std::nullopt;
        if (settled ? !*settled : !messages_.confirmation("Uscita dal programma?")) return;
        emit programEnding();
        QCoreApplication::quit();
    });
}

void ResultsWindow::onPrintAllTriggered() {
    runHandler(messages_, [&] { messages_.print(toUtf8(ui->reportsMemo->toPlainText()), "Courier New", 8); });
}

void ResultsWindow::onPrintSelectionTriggered() {
    runHandler(messages_, [&] {
        const QTextCursor cursor = ui->reportsMemo->textCursor();
        if (!cursor.hasSelection()) {
            messages_.warning("Non è stato scelto alcun testo.");
            return;
        }
        QString selected = cursor.selectedText();
        selected.replace(QChar::ParagraphSeparator, '\n').replace(QChar::LineSeparator, '\n');
        messages_.print(toUtf8(selected), "Courier New", 8);
    });
}

void ResultsWindow::onOpenPreviousFileClicked() {
    runHandler(messages_, [&] {
        const auto name = messages_.chooseOpenFile(openDefaultName_);
        if (!name) return;
        ui->reportsMemo->clear();
        saveDefaultName_ = *name;
        openDefaultName_ = *name;
        std::ifstream file(*name, std::ios::binary);
        if (!file)
            throw std::runtime_error("Impossibile aprire il file " + *name + ": " + messages_.systemErrorText(errno));
        const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        const ResultsFileText text = splitResultsFile(bytes);
        for (const std::string& line : text.lines) appendLine(line);
        const bool wide = text.wide;
        if (wide) {
            ui->reportsMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
            ui->reportsMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        }
    });
}

void ResultsWindow::setLastCase(const PictureSubject& c) {
    lastCase_ = c;
    ui->showPictureAction->setEnabled(true);
    if (picture_ != nullptr) picture_->setSubject(c);
}

void ResultsWindow::onReportsChanged() {
    const bool empty = ui->reportsMemo->document()->isEmpty();
    ui->saveOutputButton->setEnabled(!empty);
    if (!empty) return;
    // The picture goes with the reports: its title may be a patient's name.
    lastCase_.reset();
    ui->showPictureAction->setEnabled(false);
    if (picture_ != nullptr) picture_->hide();
}

void ResultsWindow::onShowPictureTriggered() {
    runHandler(messages_, [&] {
        if (!lastCase_) return;
        if (picture_ == nullptr) picture_ = new ResultPictureWindow(messages_, this);
        picture_->setSubject(*lastCase_);
        // Placed on the screen's available area rather than over this
        // window, which on a small screen may reach past its bottom.
        if (!picture_->isVisible()) centerOnScreen(*picture_);
        picture_->show();
        picture_->raise();
        picture_->activateWindow();
    });
}
