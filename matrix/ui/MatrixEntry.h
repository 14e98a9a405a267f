#pragma once
// The square-matrix entry form, built at run time for the order at hand: one
// small edit cell per element (the lower triangle when symmetric), row and
// column numbers, and the buttons "Continue", "Clear Data" and "Return to
// Worksheet". The form works on a 50 x 50 block of doubles that its caller
// owns; the values and their rules are in matrix/MatrixValues.h.

#include <QPushButton>
#include <string>

#include "matrix/MatrixValues.h"

class QDialog;

// A button of the entry form; its click runs click().
class MatrixFormButton : public QPushButton {
    Q_OBJECT

public:
    MatrixFormButton(const QString& caption, QWidget* form);
    virtual void click() = 0;
};

// "Continue": reads and checks the cells column by column and stores them.
class MatrixButton : public MatrixFormButton {
    Q_OBJECT

public:
    using MatrixFormButton::MatrixFormButton;
    void click() override;
};

// "Clear Data": after a confirmation, zeroes the cells below the diagonal.
class ClearMatrixButton : public MatrixFormButton {
    Q_OBJECT

public:
    using MatrixFormButton::MatrixFormButton;
    void click() override;
};

// "Return to Worksheet": leaves the form without reading it.
class ReturnMatrixButton : public MatrixFormButton {
    Q_OBJECT

public:
    using MatrixFormButton::MatrixFormButton;
    void click() override;
};

// Builds the form SqMatFrm for size.Cols columns and size.Rows rows of cells
// over block, shows it modally and destroys it when it has closed; its
// messages go to messages.
void showMatrixForm(double* block, MatrixDimensions& size, const std::string& caption, const std::string& footerText,
                    const std::string& sideText, QWidget* owner, bool symmetric, MessageSink& messages);

// The form while it is open (nullptr otherwise).
QDialog* currentMatrixForm();
