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
constexpr int kFormWidth = 800;
constexpr int kFormHeight = 600;

// Cells: element (row i, column j) sits at (kCellsLeft + (j-1) w, kCellsTop + (i-1) h).
constexpr int kCellWidth = 37;
constexpr int kCellHeight = 16;
constexpr int kCellsLeft = 33;
constexpr int kCellsTop = 50;

// What the size rule adds to the cells: the margins beside them, and the
// rows of numbers, title and buttons (counted at their default height)
// around them.
constexpr int kContentMarginWidth = 54;
constexpr int kContentMarginHeight = 50;
constexpr int kRuleButtonHeight = 25;
constexpr int kScrolledContentBelow = 30;  // under the cells, when they scroll

// The raised panel behind the cells and the sunken strip of buttons below it.
constexpr QRect kCellPanel{7, 5, 780, 483};
constexpr QRect kButtonStrip{7, 500, 780, 49};

// The three buttons, left to right along the strip.
constexpr int kButtonsLeft = 16;
constexpr int kButtonsStep = 200;
constexpr int kButtonsTop = 506;
constexpr int kButtonWidth = 161;
constexpr int kButtonHeight = 37;

// Labels on the cell panel: row numbers at its left, column numbers under
// the last row, the title at its top, the side text down its left edge.
constexpr int kNumberWidth = 15;
constexpr int kLabelHeight = 16;
constexpr int kRowNumbersLeft = 7;
constexpr int kColumnNumbersLeft = 44;
constexpr int kColumnNumbersBelow = 10;  // below the last row of cells
constexpr int kTitleTop = 10;
constexpr int kFooterBelow = 30;  // from the row after the column numbers
constexpr int kSideTextLeft = 10;
constexpr int kSideTextTop = 36;
constexpr int kSideLetterWidth = 9;

// Fonts in pixels: "-0.999" fits a 37-pixel cell at 10.
constexpr int kFormFontPixels = 11;
constexpr int kCellFontPixels = 10;
constexpr int kButtonFontPixels = 13;

// The one entry form and what its buttons need.
QDialog* g_form = nullptr;
bool g_symmetric = false;
MatrixDimensions* g_size = nullptr;
std::array<std::array<QLineEdit*, kMatrixBlockOrder + 1>, kMatrixBlockOrder + 1> g_cells{};  // [column][row]
QLabel* g_title = nullptr;

const char* const kConfirmed = "confirmed";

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

QLabel* PanelLabel(QWidget* panel, const QString& text, int left, int top, int width, int height) {
    auto* label = new QLabel(text, panel);
    label->setGeometry(left, top, width, height);
    return label;
}

}  // namespace

MatrixFormButton::MatrixFormButton(const QString& caption, QWidget* form) : QPushButton(caption, form) {
    connect(this, &QPushButton::clicked, this, [this] { RunHandler([&] { Click(); }); });
}

void MatrixButton::Click() {
    const int cols = g_size->Cols, rows = g_size->Rows;
    for (int j = 1; j <= cols; ++j) {
        for (int i = 1; i <= rows; ++i) {
            if (g_symmetric && i < j) continue;
            QLineEdit* cell = g_cells[j][i];
            bool confirmed = cell->property(kConfirmed).toBool();
            double value = 0;
            const bool accepted = ReadMatrixCell(ToUtf8(cell->text()), i, j, confirmed, value);
            cell->setProperty(kConfirmed, confirmed);
            if (!accepted) {
                cell->setFocus();
                return;
            }
            BlockElement(MatrixBuffer, j, i) = value;
            if (g_symmetric) BlockElement(MatrixBuffer, i, j) = value;
        }
    }
    g_form->accept();
}

void ClearMatrixButton::Click() {
    if (!AskConfirmation("Clear data from matrix ?")) return;
    const int n = g_size->Cols;
    for (int j = 1; j <= n - 1; ++j) {
        for (int i = j + 1; i <= n; ++i) {
            if (QLineEdit* cell = g_cells[j][i]) cell->setText("0.000");
            BlockElement(MatrixBuffer, j, i) = 0.0;
        }
    }
    // The title reset goes to the form's (hidden) title label.
    if (g_title) g_title->setText("Title:");
}

void ReturnMatrixButton::Click() {
    MatrixReturned = true;
    g_form->reject();
}

namespace {

// The scrolling area that fills the form, and the content it scrolls: the
// content grows past the form from 21 columns or 30 rows of cells.
QWidget* BuildScrollingContent(QDialog& form, const MatrixDimensions& size) {
    auto* scroll = new QScrollArea(&form);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setGeometry(0, 0, kFormWidth, kFormHeight);
    auto* content = new QWidget;
    const int width = size.Cols * kCellWidth + kContentMarginWidth;
    const int height = (size.Rows + 3) * kCellHeight + kContentMarginHeight + kRuleButtonHeight;
    const bool horizontal = width > kFormWidth;
    const bool vertical = height > kFormHeight;
    scroll->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    content->resize(horizontal ? width : kFormWidth,
                    vertical ? (size.Rows + 2) * kCellHeight + kContentMarginHeight + kScrolledContentBelow
                             : kFormHeight);
    scroll->setWidget(content);
    return content;
}

// The raised panel that carries the numbers and titles, and the sunken
// strip under it; returns the panel.
QFrame* BuildPanels(QWidget* content) {
    auto* panel = new QFrame(content);
    panel->setObjectName("CellPanel");
    panel->setFrameShape(QFrame::Panel);
    panel->setGeometry(kCellPanel);
    auto* strip = new QFrame(content);
    strip->setFrameShape(QFrame::Panel);
    strip->setFrameShadow(QFrame::Sunken);
    strip->setGeometry(kButtonStrip);
    return panel;
}

// One edit cell per element (the lower triangle when symmetric), named
// mat<column>x<row> and showing the block's value; the diagonal is blue and
// read-only, and Tab passes it by.
void BuildCells(QWidget* content, double* block, const MatrixDimensions& size, bool symmetric) {
    auto* cellKeys = new CellKeys(content);
    const QFont font = InterfaceFont(kCellFontPixels);
    for (int i = 1; i <= size.Rows; ++i) {
        for (int j = 1; j <= size.Cols; ++j) {
            if (symmetric && j > i) continue;
            auto* cell = new QLineEdit(content);
            cell->setObjectName(QString("mat%1x%2").arg(j).arg(i));
            cell->setGeometry(kCellsLeft + (j - 1) * kCellWidth, kCellsTop + (i - 1) * kCellHeight, kCellWidth,
                              kCellHeight);
            // Cells are read back with the point the scan accepts, whatever the locale.
            cell->setText(FromUtf8(FormatFixed(BlockElement(block, j, i), 3, 5)));
            cell->setMaxLength(static_cast<int>(kFieldCharacters));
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
void BuildButtons(QWidget* content) {
    const QFont font = InterfaceFont(kButtonFontPixels, true);
    MatrixFormButton* buttons[3] = {new MatrixButton("Continue", content), new ClearMatrixButton("Clear Data", content),
                                    new ReturnMatrixButton("Return to Worksheet", content)};
    const char* names[3] = {"CloseBtn", "ClearBtn", "ReturnBtn"};
    for (int b = 0; b < 3; ++b) {
        buttons[b]->setObjectName(names[b]);
        buttons[b]->setGeometry(kButtonsLeft + kButtonsStep * b, kButtonsTop, kButtonWidth, kButtonHeight);
        buttons[b]->setFont(font);
    }
}

// Column and row numbers, the hidden title and footer, and the side text
// one letter per row.
void BuildLabels(QFrame* panel, const MatrixDimensions& size, const std::string& footerText, const std::string& sideText) {
    const int cols = size.Cols, rows = size.Rows;
    for (int j = 1; j <= cols; ++j) {
        PanelLabel(panel, QString::number(j), kColumnNumbersLeft + (j - 1) * kCellWidth,
                   kCellsTop + rows * kCellHeight + kColumnNumbersBelow, kNumberWidth, kLabelHeight);
    }
    for (int i = rows; i >= 1; --i) {
        PanelLabel(panel, QString::number(i), kRowNumbersLeft, kCellsTop + (i - 1) * kCellHeight, kNumberWidth,
                   kLabelHeight)
            ->setAlignment(Qt::AlignCenter);
    }
    g_title = PanelLabel(panel, "Matrix title", 0, kTitleTop, 100, kLabelHeight);
    g_title->adjustSize();
    g_title->move(panel->width() / 2 - g_title->width() / 2, kTitleTop);
    g_title->hide();
    const int footerTop = (rows + 2) * kCellHeight + kFooterBelow;
    QLabel* footer = PanelLabel(panel, FromUtf8(footerText), 0, footerTop, 10, kLabelHeight);
    footer->adjustSize();
    footer->move((cols * kCellWidth) / 2 + kColumnNumbersLeft - footer->width() / 2, footerTop);
    footer->hide();
    const QString side = FromUtf8(sideText);
    for (int k = 0; k < side.size(); ++k) {
        PanelLabel(panel, side.mid(k, 1), kSideTextLeft, kSideTextTop + k * kCellHeight, kSideLetterWidth,
                   kLabelHeight);
    }
}

}  // namespace

void ShowMatrixForm(double* block, MatrixDimensions& size, const std::string& caption, const std::string& footerText,
                    const std::string& sideText, QWidget* owner, bool symmetric) {
    // Larger orders would index past the block and the cell table: nothing
    // is entered, as after "Return to Worksheet".
    if (size.Cols < 0 || size.Rows < 0 || size.Cols > kMatrixBlockOrder || size.Rows > kMatrixBlockOrder) {
        MatrixReturned = true;
        return;
    }
    QDialog form(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    form.setObjectName("SqMatFrm");
    form.setWindowTitle(FromUtf8(caption));
    form.setFont(InterfaceFont(kFormFontPixels));
    new FreshWindowClickGuard(form);
    MatrixReturned = false;
    g_symmetric = symmetric;
    MatrixBuffer = block;
    g_size = &size;
    g_form = &form;
    for (auto& column : g_cells) column.fill(nullptr);

    QWidget* content = BuildScrollingContent(form, size);
    QFrame* panel = BuildPanels(content);
    BuildCells(content, block, size, symmetric);
    BuildButtons(content);
    BuildLabels(panel, size, footerText, sideText);

    form.setFixedSize(kFormWidth, kFormHeight);
    CenterOnScreen(form);
    // Only Continue accepts the form. Escape, or a close from the window
    // manager, leaves it as "Return to Worksheet" does: nothing typed in the
    // form is taken.
    if (form.exec() != QDialog::Accepted) MatrixReturned = true;
    g_form = nullptr;
    g_title = nullptr;
    for (auto& column : g_cells) column.fill(nullptr);
}

QDialog* CurrentMatrixForm() { return g_form; }
