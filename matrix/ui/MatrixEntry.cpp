#include "matrix/ui/MatrixEntry.h"

#include <QApplication>
#include <QDialog>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QScrollArea>
#include <array>

#include "checks/FieldChecks.h"
#include "text/Messages.h"
#include "text/TextFormat.h"
#include "ui/QtText.h"
#include "ui/RunHandler.h"
#include "ui/WindowInput.h"
#include "ui/WindowLook.h"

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

// The one entry form and what its buttons need.
QDialog* g_form = nullptr;
bool g_symmetric = false;
MatrixDimensions* g_size = nullptr;
std::array<std::array<QLineEdit*, matrixBlockOrder + 1>, matrixBlockOrder + 1> g_cells{};  // [column][row]
QLabel* g_title = nullptr;
MessageSink* g_messages = nullptr;

const char* const confirmedProperty = "confirmed";

// Enter in a cell moves on to the next cell, as Tab does; it must not press
// a button of the form, which only its buttons close.
class CellKeys : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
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

}  // namespace

MatrixFormButton::MatrixFormButton(const QString& caption, QWidget* form) : QPushButton(caption, form) {
    connect(this, &QPushButton::clicked, this, [this] { runHandler(*g_messages, [&] { click(); }); });
}

void MatrixButton::click() {
    const int cols = g_size->cols, rows = g_size->rows;
    for (int j = 1; j <= cols; ++j) {
        for (int i = 1; i <= rows; ++i) {
            if (g_symmetric && i < j) continue;
            QLineEdit* cell = g_cells[j][i];
            bool confirmed = cell->property(confirmedProperty).toBool();
            double value = 0;
            const bool accepted = readMatrixCell(toUtf8(cell->text()), i, j, confirmed, value, *g_messages);
            cell->setProperty(confirmedProperty, confirmed);
            if (!accepted) {
                cell->setFocus();
                return;
            }
            blockElement(matrixBuffer, j, i) = value;
            if (g_symmetric) blockElement(matrixBuffer, i, j) = value;
        }
    }
    g_form->accept();
}

void ClearMatrixButton::click() {
    if (!g_messages->confirmation("Clear data from matrix ?")) return;
    const int n = g_size->cols;
    for (int j = 1; j <= n - 1; ++j) {
        for (int i = j + 1; i <= n; ++i) {
            if (QLineEdit* cell = g_cells[j][i]) cell->setText("0.000");
            blockElement(matrixBuffer, j, i) = 0.0;
        }
    }
    // The title reset goes to the form's (hidden) title label.
    if (g_title) g_title->setText("Title:");
}

void ReturnMatrixButton::click() {
    matrixReturned = true;
    g_form->reject();
}

namespace {

// The scrolling area that fills the form, and the content it scrolls: the
// content grows past the form from 21 columns or 30 rows of cells.
QWidget* buildScrollingContent(QDialog& form, const MatrixDimensions& size) {
    auto* scroll = new QScrollArea(&form);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setGeometry(0, 0, formWidth, formHeight);
    auto* content = new QWidget;
    const int width = size.cols * cellWidth + contentMarginWidth;
    const int height = (size.rows + 3) * cellHeight + contentMarginHeight + ruleButtonHeight;
    const bool horizontal = width > formWidth;
    const bool vertical = height > formHeight;
    scroll->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    content->resize(horizontal ? width : formWidth,
                    vertical ? (size.rows + 2) * cellHeight + contentMarginHeight + scrolledContentBelow
                             : formHeight);
    scroll->setWidget(content);
    return content;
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

// One edit cell per element (the lower triangle when symmetric), named
// mat<column>x<row> and showing the block's value; the diagonal is blue and
// read-only, and Tab passes it by.
void buildCells(QWidget* content, double* block, const MatrixDimensions& size, bool symmetric) {
    auto* cellKeys = new CellKeys(content);
    const QFont font = interfaceFont(cellFontPixels);
    for (int i = 1; i <= size.rows; ++i) {
        for (int j = 1; j <= size.cols; ++j) {
            if (symmetric && j > i) continue;
            auto* cell = new QLineEdit(content);
            cell->setObjectName(QString("cell%1x%2").arg(j).arg(i));
            cell->setGeometry(cellsLeft + (j - 1) * cellWidth, cellsTop + (i - 1) * cellHeight, cellWidth,
                              cellHeight);
            // Cells are read back with the point the scan accepts, whatever the locale.
            cell->setText(fromUtf8(formatFixed(blockElement(block, j, i), 3, 5)));
            cell->setMaxLength(static_cast<int>(fieldCharacters));
            cell->setFont(font);
            cell->installEventFilter(cellKeys);
            if (i == j) {
                QPalette palette = cell->palette();
                palette.setColor(QPalette::Text, Qt::blue);
                cell->setPalette(palette);
                cell->setReadOnly(true);
                cell->setFocusPolicy(Qt::ClickFocus);
            }
            g_cells[j][i] = cell;
        }
    }
}

// "Continue", "Clear Data" and "Return to Worksheet" along the strip.
void buildButtons(QWidget* content) {
    const QFont font = interfaceFont(buttonFontPixels, true);
    MatrixFormButton* buttons[3] = {new MatrixButton("Continue", content), new ClearMatrixButton("Clear Data", content),
                                    new ReturnMatrixButton("Return to Worksheet", content)};
    const char* names[3] = {"closeButton", "clearButton", "returnButton"};
    for (int b = 0; b < 3; ++b) {
        buttons[b]->setObjectName(names[b]);
        buttons[b]->setGeometry(buttonsLeft + buttonsStep * b, buttonsTop, buttonWidth, buttonHeight);
        buttons[b]->setFont(font);
    }
}

// Column and row numbers, the hidden title and footer, and the side text
// one letter per row.
void buildLabels(QFrame* panel, const MatrixDimensions& size, const std::string& footerText, const std::string& sideText) {
    const int cols = size.cols, rows = size.rows;
    for (int j = 1; j <= cols; ++j) {
        panelLabel(panel, QString::number(j), columnNumbersLeft + (j - 1) * cellWidth,
                   cellsTop + rows * cellHeight + columnNumbersBelow, numberWidth, labelHeight);
    }
    for (int i = rows; i >= 1; --i) {
        panelLabel(panel, QString::number(i), rowNumbersLeft, cellsTop + (i - 1) * cellHeight, numberWidth,
                   labelHeight)
            ->setAlignment(Qt::AlignCenter);
    }
    g_title = panelLabel(panel, "Matrix title", 0, titleTop, 100, labelHeight);
    g_title->adjustSize();
    g_title->move(panel->width() / 2 - g_title->width() / 2, titleTop);
    g_title->hide();
    const int footerTop = (rows + 2) * cellHeight + footerBelow;
    QLabel* footer = panelLabel(panel, fromUtf8(footerText), 0, footerTop, 10, labelHeight);
    footer->adjustSize();
    footer->move((cols * cellWidth) / 2 + columnNumbersLeft - footer->width() / 2, footerTop);
    footer->hide();
    const QString side = fromUtf8(sideText);
    for (int k = 0; k < side.size(); ++k) {
        panelLabel(panel, side.mid(k, 1), sideTextLeft, sideTextTop + k * cellHeight, sideLetterWidth,
                   labelHeight);
    }
}

}  // namespace

void showMatrixForm(double* block, MatrixDimensions& size, const std::string& caption, const std::string& footerText,
                    const std::string& sideText, QWidget* owner, bool symmetric, MessageSink& messages) {
    // Larger orders would index past the block and the cell table: nothing
    // is entered, as after "Return to Worksheet".
    if (size.cols < 0 || size.rows < 0 || size.cols > matrixBlockOrder || size.rows > matrixBlockOrder) {
        matrixReturned = true;
        return;
    }
    QDialog form(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    form.setObjectName("matrixEntryForm");
    form.setWindowTitle(fromUtf8(caption));
    form.setFont(interfaceFont(formFontPixels));
    new FreshWindowClickGuard(form);
    matrixReturned = false;
    g_symmetric = symmetric;
    matrixBuffer = block;
    g_size = &size;
    g_form = &form;
    g_messages = &messages;
    for (auto& column : g_cells) column.fill(nullptr);

    QWidget* content = buildScrollingContent(form, size);
    QFrame* panel = buildPanels(content);
    buildCells(content, block, size, symmetric);
    buildButtons(content);
    buildLabels(panel, size, footerText, sideText);

    form.setFixedSize(formWidth, formHeight);
    centerOnScreen(form);
    // Only Continue accepts the form. Escape, or a close from the window
    // manager, leaves it as "Return to Worksheet" does: nothing typed in the
    // form is taken.
    if (form.exec() != QDialog::Accepted) matrixReturned = true;
    g_form = nullptr;
    g_title = nullptr;
    for (auto& column : g_cells) column.fill(nullptr);
}

QDialog* currentMatrixForm() { return g_form; }
