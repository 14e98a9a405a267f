#include "matrix/ui/MatrixEntry.h"

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <array>
#include <functional>
#include <utility>

#include "checks/FieldChecks.h"
#include "text/Messages.h"
#include "text/TextFormat.h"
#include "ui/QtText.h"
#include "ui/RunHandler.h"
#include "ui/ScreenFit.h"
#include "ui/WindowInput.h"
#include "ui/WindowLook.h"
#include "wording/WorksheetText.h"

namespace {

// The form is always 800 x 600; its content scrolls when the cells do not
// fit.
constexpr int formWidth = 800;
constexpr int formHeight = 600;

// Cells: element (row i, column j) sits at (cellsLeft + (j-1) w, cellsTop + (i-1) h).
constexpr int cellWidth = 37;
constexpr int cellHeight = 16;
constexpr int cellsLeft = 33;
constexpr int cellsTop = 50;

// What the size rule adds to the cells: the margins beside them, and the
// rows of numbers, title and buttons (counted at their default height)
// around them.
constexpr int contentMarginWidth = 54;
constexpr int contentMarginHeight = 50;
constexpr int ruleButtonHeight = 25;
constexpr int scrolledContentBelow = 30;  // under the cells, when they scroll

// The raised panel behind the cells and the sunken strip of buttons below it.
constexpr QRect cellPanel{7, 5, 780, 483};
constexpr QRect buttonStrip{7, 500, 780, 49};

// The three buttons, left to right along the strip.
constexpr int buttonsLeft = 16;
constexpr int buttonsStep = 200;
constexpr int buttonsTop = 506;
constexpr int buttonWidth = 161;
constexpr int buttonHeight = 37;

// Labels on the cell panel: row numbers at its left, column numbers under
// the last row, the title at its top, the side text down its left edge.
constexpr int numberWidth = 15;
constexpr int labelHeight = 16;
constexpr int rowNumbersLeft = 7;
constexpr int columnNumbersLeft = 44;
constexpr int columnNumbersBelow = 10;  // below the last row of cells
constexpr int titleTop = 10;
constexpr int footerBelow = 30;  // from the row after the column numbers
constexpr int sideTextLeft = 10;
constexpr int sideTextTop = 36;
constexpr int sideLetterWidth = 9;

// Fonts in pixels: "-0.999" fits a 37-pixel cell at 10.
constexpr int formFontPixels = 11;
constexpr int cellFontPixels = 10;
constexpr int buttonFontPixels = 13;

// The legend of the rows' names under the column numbers: four names to a
// line, each cut to its column's width (the cells' tool tips say it whole).
constexpr int legendColumns = 4;
constexpr int legendBelow = 4;  // below the column numbers
constexpr int legendLeft = 7;
constexpr int legendWidth = 190;

const char* const confirmedProperty = "confirmed";

// Whether the screen's available area holds size of the window, framed as
// the program's windows on the screen are framed. Where none is framed (no
// window manager) the window needs no room for a frame.
bool screenHolds(const QWidget& window, QSize size) {
    const QScreen* screen = window.screen() != nullptr ? window.screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) return true;
    QMargins frame;
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        if (!other->isVisible() || other->windowHandle() == nullptr) continue;
        const QMargins margins = other->windowHandle()->frameMargins();
        if (!margins.isNull()) {
            frame = margins;
            break;
        }
    }
    const QSize room = screen->availableGeometry().size();
    const QSize framed = size.grownBy(frame);
    return framed.width() <= room.width() && framed.height() <= room.height();
}

// On a screen too small for it (a large scale factor) the form takes what
// the screen holds and its content scrolls, the focused cell or button
// always in view. What must fit is the panel and the strip of buttons: the
// blank margin beyond them may pass the screen's edge (cells beyond the
// panel scroll in the form's own area). Told when the form is shown, and
// again once the window manager has framed it, when its frame is known.
class FitWhenTooSmall : public QObject {
public:
    FitWhenTooSmall(QDialog& form, QScrollArea& area) : QObject(&form), form_(form), area_(area) {
        form.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const bool placed = event->type() == QEvent::Show || event->type() == QEvent::WindowActivate;
        if (watched == &form_ && placed && !fitted_ && !screenHolds(form_, face)) {
            fitted_ = true;
            new ScreenFit(form_, area_);
            centerOnScreen(form_);
        }
        return false;
    }

private:
    static constexpr QSize face{cellPanel.x() + cellPanel.width(), buttonStrip.y() + buttonStrip.height()};
    QDialog& form_;
    QScrollArea& area_;
    bool fitted_ = false;
};

// Enter in a cell moves on to the next cell, as Tab does; it must not press
// a button of the form, which only its buttons close. A cell the focus
// comes to other than by a click (the form opening, the focus put back on
// a refused cell) has its text selected, as Tab leaves it, so that what is
// typed replaces it.
class CellKeys : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn) {
            if (static_cast<QFocusEvent*>(event)->reason() != Qt::MouseFocusReason) {
                if (auto* cell = qobject_cast<QLineEdit*>(watched)) cell->selectAll();
            }
            return false;
        }
        if (event->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QApplication::sendEvent(watched, &tab);
        return true;
    }
};

QLabel* panelLabel(QWidget* panel, const QString& text, int left, int top, int width, int height) {
    auto* label = new QLabel(text, panel);
    label->setGeometry(left, top, width, height);
    return label;
}

// The raised panel that carries the numbers and titles, and the sunken
// strip under it; returns the panel.
QFrame* buildPanels(QWidget* content) {
    auto* panel = new QFrame(content);
    panel->setObjectName("cellPanel");
    panel->setFrameShape(QFrame::Panel);
    panel->setGeometry(cellPanel);
    auto* strip = new QFrame(content);
    strip->setFrameShape(QFrame::Panel);
    strip->setFrameShadow(QFrame::Sunken);
    strip->setGeometry(buttonStrip);
    return panel;
}

}  // namespace

MatrixEntryForm::MatrixEntryForm(const MatrixBlock& block, MatrixDimensions size, std::string caption,
                                 std::string footerText, std::string sideText, bool symmetric, QWidget* owner,
                                 MessageSink& messages)
    : block_(block),
      size_(size),
      caption_(std::move(caption)),
      footerText_(std::move(footerText)),
      sideText_(std::move(sideText)),
      symmetric_(symmetric),
      owner_(owner),
      messages_(messages) {}

std::optional<MatrixBlock> MatrixEntryForm::run() {
    // Larger orders would index past the block and the cell table: nothing
    // is entered, as after "Return to Worksheet".
    if (size_.cols < 0 || size_.rows < 0 || size_.cols > matrixBlockOrder || size_.rows > matrixBlockOrder) {
        return std::nullopt;
    }
    QDialog form(owner_, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    form.setObjectName("matrixEntryForm");
    form.setWindowTitle(fromUtf8(caption_));
    form.setFont(interfaceFont(formFontPixels));
    new FreshWindowClickGuard(form);
    form_ = &form;
    for (auto& column : cells_) column.fill(nullptr);
    build(form);
    form.setFixedSize(formWidth, formHeight);
    new FitWhenTooSmall(form, *form.findChild<QScrollArea*>());
    centerOnScreen(form);
    // Only Continue accepts the form. Escape, or a close from the window
    // manager, leaves it as "Return to Worksheet" does: nothing typed in the
    // form is taken.
    const bool accepted = form.exec() == QDialog::Accepted;
    form_ = nullptr;
    title_ = nullptr;
    for (auto& column : cells_) column.fill(nullptr);
    if (!accepted) return std::nullopt;
    return block_;
}

void MatrixEntryForm::continueClicked() {
    using Verdict = MatrixCellReading::Verdict;
    for (int j = 1; j <= size_.cols; ++j) {
        for (int i = 1; i <= size_.rows; ++i) {
            if (symmetric_ && i < j) continue;
            QLineEdit* cell = cells_[j][i];
            const bool confirmed = cell->property(confirmedProperty).toBool();
            const MatrixCellReading reading = readMatrixCell(toUtf8(cell->text()), i, j, confirmed);
            bool accepted = reading.verdict == Verdict::Accepted;
            switch (reading.verdict) {
            case Verdict::Accepted: break;
            case Verdict::NotANumber: messages_.warning(invalidCellText); break;
            case Verdict::OutOfRange: messages_.information(matrixRangeText); break;
            case Verdict::ZeroToConfirm:
                // Asked once per cell: a Yes is remembered while the form is open.
                accepted = messages_.confirmation(matrixZeroQuestion(i, j));
                if (accepted) cell->setProperty(confirmedProperty, true);
                break;
            }
            if (!accepted) {
                cell->setFocus();
                return;
            }
            block_.at(j, i) = reading.value;
            if (symmetric_) block_.at(i, j) = reading.value;
        }
    }
    form_->accept();
}

void MatrixEntryForm::clearClicked() {
    if (!messages_.confirmation(clearMatrixQuestion)) return;
    const int n = size_.cols;
    for (int j = 1; j <= n - 1; ++j) {
        for (int i = j + 1; i <= n; ++i) {
            if (QLineEdit* cell = cells_[j][i]) cell->setText("0.000");
            block_.at(j, i) = 0.0;
        }
    }
    // The title reset goes to the form's (hidden) title label.
    if (title_) title_->setText("Title:");
}

void MatrixEntryForm::build(QDialog& form) {
    QWidget* content = buildScrollingContent(form);
    QFrame* panel = buildPanels(content);
    buildCells(content);
    buildButtons(content);
    buildLabels(panel);
}

// The scrolling area that fills the form, and the content it scrolls: the
// content grows past the form from 21 columns or 30 rows of cells.
QWidget* MatrixEntryForm::buildScrollingContent(QDialog& form) const {
    auto* scroll = new QScrollArea(&form);
    scroll->setFrameShape(QFrame::NoFrame);
    // The area is no stop of the Tab key: the form opens on its first cell.
    scroll->setFocusPolicy(Qt::NoFocus);
    // The area fills the form, whatever size the screen leaves it.
    auto* frame = new QVBoxLayout(&form);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(scroll);
    auto* content = new QWidget;
    const int width = size_.cols * cellWidth + contentMarginWidth;
    const int height = (size_.rows + 3) * cellHeight + contentMarginHeight + ruleButtonHeight;
    const bool horizontal = width > formWidth;
    const bool vertical = height > formHeight;
    scroll->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    content->resize(horizontal ? width : formWidth,
                    vertical ? (size_.rows + 2) * cellHeight + contentMarginHeight + scrolledContentBelow : formHeight);
    scroll->setWidget(content);
    return content;
}

// One edit cell per element (the lower triangle when symmetric), named
// cell<column>x<row> and showing the block's value; the diagonal is blue and
// read-only, and Tab passes it by.
void MatrixEntryForm::buildCells(QWidget* content) {
    auto* cellKeys = new CellKeys(content);
    const QFont font = interfaceFont(cellFontPixels);
    for (int i = 1; i <= size_.rows; ++i) {
        for (int j = 1; j <= size_.cols; ++j) {
            if (symmetric_ && j > i) continue;
            auto* cell = new QLineEdit(content);
            cell->setObjectName(QString("cell%1x%2").arg(j).arg(i));
            cell->setGeometry(cellsLeft + (j - 1) * cellWidth, cellsTop + (i - 1) * cellHeight, cellWidth, cellHeight);
            // Cells are read back with the point the scan accepts, whatever the locale.
            cell->setText(fromUtf8(formatFixed(block_.at(j, i), 3, 5)));
            cell->setMaxLength(static_cast<int>(fieldCharacters));
            cell->setFont(font);
            cell->installEventFilter(cellKeys);
            if (static_cast<std::size_t>(std::max(i, j)) <= names_.size()) {
                const QString pair = fromUtf8(names_[i - 1] + " - " + names_[j - 1]);
                cell->setToolTip(pair);
                cell->setAccessibleName(pair);
            }
            if (i == j) {
                QPalette palette = cell->palette();
                palette.setColor(QPalette::Text, Qt::blue);
                cell->setPalette(palette);
                cell->setReadOnly(true);
                cell->setFocusPolicy(Qt::ClickFocus);
            }
            cells_[j][i] = cell;
        }
    }
}

// "Continue", "Clear Data" and "Return to Worksheet" along the strip.
void MatrixEntryForm::buildButtons(QWidget* content) {
    const QFont font = interfaceFont(buttonFontPixels, true);
    struct Button {
        const char* caption;
        const char* name;
        std::function<void()> click;
    };
    const Button buttons[3] = {
        {"Continue", "closeButton", [this] { continueClicked(); }},
        {"Clear Data", "clearButton", [this] { clearClicked(); }},
        // Leaves the form without reading it.
        {"Return to Worksheet", "returnButton", [this] { form_->reject(); }},
    };
    for (int b = 0; b < 3; ++b) {
        auto* button = new QPushButton(buttons[b].caption, content);
        button->setObjectName(buttons[b].name);
        button->setGeometry(buttonsLeft + buttonsStep * b, buttonsTop, buttonWidth, buttonHeight);
        button->setFont(font);
        QObject::connect(button, &QPushButton::clicked, button,
                         [this, click = buttons[b].click] { runHandler(messages_, click); });
    }
}

// Column and row numbers, the hidden title and footer, and the side text
// one letter per row.
void MatrixEntryForm::buildLabels(QFrame* panel) {
    const int cols = size_.cols, rows = size_.rows;
    for (int j = 1; j <= cols; ++j) {
        panelLabel(panel, QString::number(j), columnNumbersLeft + (j - 1) * cellWidth,
                   cellsTop + rows * cellHeight + columnNumbersBelow, numberWidth, labelHeight);
    }
    for (int i = rows; i >= 1; --i) {
        panelLabel(panel, QString::number(i), rowNumbersLeft, cellsTop + (i - 1) * cellHeight, numberWidth, labelHeight)
            ->setAlignment(Qt::AlignCenter);
    }
    title_ = panelLabel(panel, "Matrix title", 0, titleTop, 100, labelHeight);
    title_->adjustSize();
    title_->move(panel->width() / 2 - title_->width() / 2, titleTop);
    title_->hide();
    const int footerTop = (rows + 2) * cellHeight + footerBelow;
    QLabel* footer = panelLabel(panel, fromUtf8(footerText_), 0, footerTop, 10, labelHeight);
    footer->adjustSize();
    footer->move((cols * cellWidth) / 2 + columnNumbersLeft - footer->width() / 2, footerTop);
    footer->hide();
    const QString side = fromUtf8(sideText_);
    for (int k = 0; k < side.size(); ++k) {
        panelLabel(panel, side.mid(k, 1), sideTextLeft, sideTextTop + k * cellHeight, sideLetterWidth, labelHeight);
    }
    buildLegend(panel);
}

// "1 name", "2 name", ... in lines of four under the column numbers, so
// that the numbers say which test each row and column is.
void MatrixEntryForm::buildLegend(QFrame* panel) {
    const int top = cellsTop + size_.rows * cellHeight + columnNumbersBelow + labelHeight + legendBelow;
    const QFontMetrics metrics(panel->font());
    for (std::size_t k = 0; k < names_.size(); ++k) {
        const int line = static_cast<int>(k) / legendColumns, place = static_cast<int>(k) % legendColumns;
        const QString text = QString::number(k + 1) + "  " + fromUtf8(names_[k]);
        QLabel* label = panelLabel(panel, metrics.elidedText(text, Qt::ElideRight, legendWidth - 6),
                                   legendLeft + place * legendWidth, top + line * labelHeight, legendWidth,
                                   labelHeight);
        label->setObjectName(QString("legend%1").arg(k + 1));
        label->setToolTip(text);
    }
}
