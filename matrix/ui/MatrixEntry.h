#pragma once
// The square-matrix entry form, built at run time for the order at hand: one
// small edit cell per element (the lower triangle when symmetric), row and
// column numbers, and the buttons "Continue", "Clear Data" and "Return to
// Worksheet". The form works on a block of its own (matrix/MatrixValues.h),
// a copy of the one it is given, and gives it back when the user continues;
// nothing of it outlives the object.

#include <QString>
#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "matrix/MatrixValues.h"

class MessageSink;
class QDialog;
class QFrame;
class QLabel;
class QLineEdit;
class QWidget;

class MatrixEntryForm {
public:
    // A form for size.cols columns and size.rows rows of cells over a copy
    // of block, with its caption, and its footer and side texts. Symmetric:
    // only the lower triangle with the diagonal has cells, each written to
    // its mirror element too. The form is shown over owner; its messages go
    // to messages.
    MatrixEntryForm(const MatrixBlock& block, MatrixDimensions size, std::string caption, std::string footerText,
                    std::string sideText, bool symmetric, QWidget* owner, MessageSink& messages);
    MatrixEntryForm(const MatrixEntryForm&) = delete;
    MatrixEntryForm& operator=(const MatrixEntryForm&) = delete;

    // Shows the form modally until it closes: the block with every cell
    // read, checked and stored, after "Continue"; nothing after "Return to
    // Worksheet", Escape or a close from the window manager, and nothing at
    // once (the form never shown) for an order beyond the block.
    std::optional<MatrixBlock> run();

    // Names the rows and columns, from the first: a legend under the column
    // numbers gives each number its name, and each cell says its two names
    // (its tool tip, and what a screen reader reads). Without names the form
    // shows only the numbers.
    void setNames(std::vector<std::string> names) { names_ = std::move(names); }

    // The block as the form holds it, with what a "Continue" that stopped
    // at a refused cell stored before it.
    const MatrixBlock& block() const { return block_; }

private:
    // The buttons' actions.
    void continueClicked();
    void clearClicked();

    void build(QDialog& form);
    QWidget* buildScrollingContent(QDialog& form) const;
    void buildCells(QWidget* content);
    void buildButtons(QWidget* content);
    void buildLabels(QFrame* panel);
    void buildLegend(QFrame* panel);

    MatrixBlock block_;
    const MatrixDimensions size_;
    const std::string caption_, footerText_, sideText_;
    const bool symmetric_;
    QWidget* const owner_;
    MessageSink& messages_;
    std::vector<std::string> names_;
    // While run() shows the form: the form, its cells [column][row] and its
    // hidden title.
    QDialog* form_ = nullptr;
    std::array<std::array<QLineEdit*, matrixBlockOrder + 1>, matrixBlockOrder + 1> cells_{};
    QLabel* title_ = nullptr;
};
