/*
 * Shows a modal form of edit cells over a caller's block of doubles and writes the accepted
 * numbers back into it. ShowMatrixForm checks the order, sets the file-level pointers, builds the
 * widgets and blocks in exec(); the button handlers reach the block, the size and the cells
 * through those same pointers. Continue moves cell texts into the block and accepts the form,
 * Clear Data zeroes cells and block together, and the return button rejects. Since this state is
 * shared, one form can be open at a time, and callers read MatrixReturned afterwards to learn how
 * it ended.
 */
#include "matrix/MatrixEntry.h"

#include <QApplication>
#include <QDialog>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QScrollArea>
#include <array>

#include "analysis/Messages.h"
#include "analysis/TextFormat.h"
#include "checks/FieldChecks.h"
#include "results/QtInteraction.h"
#include "results/WindowInput.h"

// Set by ShowMatrixForm to the caller's block, which stays the caller's property; closing the form
// does not reset it.
double* MatrixBuffer = nullptr;
// True after a form that ended without Continue, and also when the order was refused and no form
// opened.
bool MatrixReturned = false;

namespace {

constexpr int kCellWidth = 37;
constexpr int kCellHeight = 16;
constexpr int kFormWidth = 800;
constexpr int kFormHeight = 600;
constexpr int kButtonHeight = 25;  // the default height the size rule counts with
// Fonts in pixels: "-0.999" fits a 37-pixel cell at 10.
constexpr int kFormFontPixels = 11;
constexpr int kCellFontPixels = 10;
constexpr int kButtonFontPixels = 13;

// The one entry form and what its buttons need.
QDialog* g_form = nullptr;
bool g_symmetric = false;
// Points at the caller's size object, so that object must outlive the open form.
TMatrixSize* g_size = nullptr;
// One extra slot per dimension lets rows and columns count from 1. An entry is null where the form
// has no cell, as above the diagonal in symmetric mode.
std::array<std::array<QLineEdit*, kMatrixBlockOrder + 1>, kMatrixBlockOrder + 1> g_cells{};  // [column][row]
QLabel* g_title = nullptr;

// Name of the dynamic property that marks a cell whose "0.000" the user has already agreed to.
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
        // The Tab passes through this filter again, but its key fails the test above, so it
        // reaches the cell and moves the focus. Returning true then swallows the Enter before the
        // dialog can use it to press a default button.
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
    // Click() is virtual and is looked up when the button is pressed, so the derived class's
    // version runs.
    connect(this, &QPushButton::clicked, this, [this] { RunHandler([&] { Click(); }); });
}

// Works down each column in turn and stops at the first refused cell, giving it the focus. Cells
// are stored one at a time as they pass, and the form closes after the last one.
void MatrixButton::Click() {
    const int cols = g_size->Cols, rows = g_size->Rows;
    for (int j = 1; j <= cols; ++j) {
        for (int i = 1; i <= rows; ++i) {
            // These cells were not created in symmetric mode, so their table entries are null and
            // must be skipped before use.
            if (g_symmetric && i < j) continue;
            QLineEdit* cell = g_cells[j][i];
            const std::string text = ToUtf8(cell->text());
            const double value = ParseCell(text);
            // ParseCell reports failure through InputError, so the flag has to be tested before
            // value is used.
            if (InputError) {
                cell->setFocus();
                return;
            }
            // The diagonal is exempt from the upper limit so that its 1.000 passes; off the
            // diagonal 1 is refused, and -1 is refused everywhere.
            if ((i != j && value >= 1) || value <= -1) {
                ShowInformation("Valid matrix values are BETWEEN -1 and 1. Please re-enter matrix values");
                cell->setFocus();
                return;
            }
            // The text is compared, not the number: a cell typed as "0" or "0.00" passes without
            // the question.
            if (i != j && text == "0.000" && !cell->property(kConfirmed).toBool()) {
                if (!AskConfirmation("Do you want continue with cell (" + std::to_string(i) + "," + std::to_string(j) +
                                     ") set to the default value of '0.000'?")) {
                    cell->setFocus();
                    return;
                }
                // Kept on the widget, so another Continue in the same form does not ask about this
                // cell again.
                cell->setProperty(kConfirmed, true);
            }
            BlockElement(MatrixBuffer, j, i) = value;
            if (g_symmetric) BlockElement(MatrixBuffer, i, j) = value;
        }
    }
    g_form->accept();
}

// Visits just the elements below the diagonal: for n = 3, column 1 rows 2 and 3, then column 2 row
// 3. The diagonal keeps its values. In symmetric mode the mirrored elements are rewritten when
// Continue stores the cells.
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

// The shared pointers are set before any widget is built and the form pointers are cleared after
// exec() returns. The block supplies the starting texts and receives the results in place.
void ShowMatrixForm(double* block, TMatrixSize& size, const std::string& caption, const std::string& footerText,
                    const std::string& sideText, QWidget* owner, bool symmetric) {
    // Larger orders would index past the block and the cell table: nothing
    // is entered, as after "Return to Worksheet".
    if (size.Cols < 0 || size.Rows < 0 || size.Cols > kMatrixBlockOrder || size.Rows > kMatrixBlockOrder) {
        MatrixReturned = true;
        return;
    }
    // The hints leave a title bar without a close button. The form lives on the stack, so its
    // child widgets go with it on return.
    QDialog form(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    form.setObjectName("SqMatFrm");
    form.setFont(InterfaceFont(kFormFontPixels));
    new FreshWindowClickGuard(form);
    auto* cellKeys = new CellKeys(&form);
    MatrixReturned = false;
    g_symmetric = symmetric;
    MatrixBuffer = block;
    g_size = &size;
    g_form = &form;
    for (auto& column : g_cells) column.fill(nullptr);
    const int cols = size.Cols, rows = size.Rows;

    // The form is always 800 x 600; its content scrolls horizontally from 21
    // columns and vertically from 30 rows.
    auto* scroll = new QScrollArea(&form);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setGeometry(0, 0, kFormWidth, kFormHeight);
    // Has no parent yet; setWidget below hands it to the scroll area, which then owns it.
    auto* content = new QWidget;
    // 20 columns need 20 * 37 + 54 = 794 pixels and fit in 800, while 21 need 831. For the height,
    // 29 rows give 32 * 16 + 75 = 587 and 30 give 603, past 600.
    const int width = cols * kCellWidth + 54;
    const int height = (rows + 3) * kCellHeight + 50 + kButtonHeight;
    const bool horizontal = width > kFormWidth;
    const bool vertical = height > kFormHeight;
    scroll->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    content->resize(horizontal ? cols * kCellWidth + 24 + 30 : kFormWidth,
                    vertical ? (rows + 2) * kCellHeight + 50 + 30 : kFormHeight);

    // Sibling widgets stack in order of creation, so the panel and strip must come before the
    // cells and buttons that lie over them.
    auto* panel = new QFrame(content);
    panel->setObjectName("CellPanel");
    panel->setFrameShape(QFrame::Panel);
    panel->setGeometry(7, 5, 780, 483);
    auto* strip = new QFrame(content);
    strip->setFrameShape(QFrame::Panel);
    strip->setFrameShadow(QFrame::Sunken);
    strip->setGeometry(7, 500, 780, 49);

    form.setWindowTitle(FromUtf8(caption));
    // Creation order is also the Tab order, so the focus runs along each row, although Continue
    // checks by column.
    for (int i = 1; i <= rows; ++i) {
        for (int j = 1; j <= cols; ++j) {
            if (symmetric && j > i) continue;
            auto* cell = new QLineEdit(content);
            cell->setObjectName(QString("mat%1x%2").arg(j).arg(i));
            cell->setGeometry((j - 1) * kCellWidth + 33, (i - 1) * kCellHeight + 50, kCellWidth, kCellHeight);
            // Continue parses this text again, so what it stores comes from the displayed digits,
            // not from the original double.
            cell->setText(FromUtf8(FormatFixed(BlockElement(block, j, i), 3, 5)));
            cell->setMaxLength(static_cast<int>(kFieldCharacters));
            cell->setFont(InterfaceFont(kCellFontPixels));
            cell->installEventFilter(cellKeys);
            if (i == j) {
                QPalette palette = cell->palette();
                palette.setColor(QPalette::Text, Qt::blue);
                cell->setPalette(palette);
                cell->setReadOnly(true);
                // Click focus alone takes the diagonal out of the Tab chain, so Enter and Tab skip
                // it.
                cell->setFocusPolicy(Qt::ClickFocus);
            }
            g_cells[j][i] = cell;
        }
    }
    const QFont buttonFont = InterfaceFont(kButtonFontPixels, true);
    MatrixFormButton* buttons[3] = {new MatrixButton("Continue", content), new ClearMatrixButton("Clear Data", content),
                                    new ReturnMatrixButton("Return to Worksheet", content)};
    const char* names[3] = {"CloseBtn", "ClearBtn", "ReturnBtn"};
    for (int b = 0; b < 3; ++b) {
        buttons[b]->setObjectName(names[b]);
        buttons[b]->setGeometry(16 + 200 * b, 506, 161, 37);
        buttons[b]->setFont(buttonFont);
    }
    for (int j = 1; j <= cols; ++j) {
        // Label positions are relative to the panel, which sits at (7, 5) in the content: column
        // 1's number starts at 44 + 7 = 51, inside the cell spanning 33 to 70.
        PanelLabel(panel, QString::number(j), (j - 1) * kCellWidth + 44, rows * kCellHeight + 60, 15, 16);
    }
    for (int i = rows; i >= 1; --i) {
        PanelLabel(panel, QString::number(i), 7, (i - 1) * kCellHeight + 50, 15, 16)->setAlignment(Qt::AlignCenter);
    }
    g_title = PanelLabel(panel, "Matrix title", 0, 10, 100, 16);
    g_title->adjustSize();
    // Centring needs the width that adjustSize has just set from the text.
    g_title->move(panel->width() / 2 - g_title->width() / 2, 10);
    g_title->hide();
    QLabel* footer = PanelLabel(panel, FromUtf8(footerText), 0, (rows + 2) * kCellHeight + 30, 10, 16);
    footer->adjustSize();
    footer->move((cols * kCellWidth) / 2 + 44 - footer->width() / 2, (rows + 2) * kCellHeight + 30);
    footer->hide();
    const QString side = FromUtf8(sideText);
    for (int k = 0; k < side.size(); ++k) PanelLabel(panel, side.mid(k, 1), 10, k * kCellHeight + 36, 9, 16);

    scroll->setWidget(content);
    form.setFixedSize(kFormWidth, kFormHeight);
    CenterOnScreen(form);
    // Only Continue accepts the form. Escape, or a close from the window
    // manager, leaves it as "Return to Worksheet" does: nothing typed in the
    // form is taken.
    if (form.exec() != QDialog::Accepted) MatrixReturned = true;
    // From here CurrentMatrixForm returns null, before the form itself is destroyed at the end of
    // the function.
    g_form = nullptr;
    g_title = nullptr;
    for (auto& column : g_cells) column.fill(nullptr);
}

QDialog* CurrentMatrixForm() { return g_form; }
