/*
 * Drives the matrix entry form, first by itself and then from a worksheet set up for a matrix or a
 * grid, and checks cell texts, recorded messages, stored numbers, the data file and the report.
 * The form blocks its caller until it closes, so a test queues its clicks with whenFormOpens()
 * first and then starts the form through show() or the worksheet's compute button. Answers to
 * confirmations are queued in the recorder before the form opens. Results come back through the
 * test's Block and the returned flag, or through the worksheet's accessors.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "matrix/ui/MatrixEntry.h"
#include "results/ui/ResultsWindow.h"
#include "tests/gui/WindowFixture.h"
#include "text/Messages.h"
#include "ui_WorksheetWindow.h"
#include "worksheet/Configuration.h"
#include "worksheet/ControlSampleFile.h"
#include "worksheet/ui/WorksheetWindow.h"

namespace {

namespace fs = std::filesystem;
using Kind = MessageRecorder::Kind;
using Message = MessageRecorder::Message;

// The column comes first, then the row, both from 1: cell(form, 1, 3) finds "cell1x3", in row 3 of
// column 1. Where the form has no such cell, as above the diagonal, the result is nullptr.
QLineEdit* cell(QDialog* form, int column, int row) {
    return form->findChild<QLineEdit*>(QString("cell%1x%2").arg(column).arg(row));
}

// click() runs the button's handler before it returns, so a test can check the form on the next
// line. The form must have a button of that name.
void press(QDialog* form, const char* button) { form->findChild<QPushButton*>(button)->click(); }

// The matrix form on the screen, nullptr when none is.
QDialog* openMatrixForm() {
    // Visibility is tested as well as the name, because a closed form can still exist as a widget.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() == "matrixEntryForm" && window->isVisible()) return qobject_cast<QDialog*>(window);
    }
    return nullptr;
}

// Runs steps once the matrix form is open; if they leave it open, it is left
// with "Return to Worksheet", so that a failing test cannot hang.
void whenFormOpens(std::function<void(QDialog*)> steps) {
    // The timer cannot fire until an event loop runs, which happens once the form has been started
    // after this function returned. That is why steps is copied into the lambda. What the steps
    // themselves capture by reference must live until the form closes.
    QTimer::singleShot(0, [steps] {
        QDialog* form = openMatrixForm();
        if (form == nullptr) {
            ADD_FAILURE() << "the matrix form is not open";
            return;
        }
        steps(form);
        // The search is made afresh because steps may have closed the form; openMatrixForm() then
        // gives nullptr and nothing is pressed.
        if (openMatrixForm() == form) press(form, "returnButton");
    });
}

// An identity matrix of order n to start a form from: ones on the diagonal, indices from 1. Cells
// below the diagonal therefore begin as "0.000", the text that Continue asks about.
struct Block {
    explicit Block(int n) {
        for (int i = 1; i <= n; ++i) at(i, i) = 1.0;
    }
    // Takes the column first, like cell(): what is typed in cell(form, 1, 2) is read at (1, 2),
    // and (2, 1) is its mirror.
    double& at(int a, int b) { return values.at(a, b); }
    MatrixBlock values;
};

// Takes the row first, the reverse of cell(): question(3, 1) is the one asked about cell(form, 1,
// 3).
Message question(int row, int column) {
    return {Kind::Confirmation, "Do you want continue with cell (" + std::to_string(row) + "," +
                                    std::to_string(column) + ") set to the default value of '0.000'?"};
}

// Both bounds are excluded: "1" and "-1" bring this message, "0.999" and "-0.999" do not.
const Message outOfRange{Kind::Information, "Valid matrix values are BETWEEN -1 and 1. Please re-enter matrix values"};

// Runs the form without a worksheet. The recorder stands in for the message boxes, so no test
// waits for a user to answer one.
class MatrixForm : public ::testing::Test {
protected:
    // The form over block, as the worksheet shows it; block then holds what
    // the form held when it closed, and returned whether the form gave
    // nothing back.
    void show(Block& block, int order) {
        MatrixEntryForm form(block.values, {order, order}, "Matrix Entry", "", "", true, nullptr, recorder);
        // Blocks until the form closes; the steps queued by whenFormOpens() run inside this call.
        const std::optional<MatrixBlock> entered = form.run();
        returned = !entered.has_value();
        if (entered) {
            EXPECT_EQ(*entered, form.block());
        }
        // Copied even when the form gave nothing back, so that tests can see what a refused
        // Continue or a clear had already changed in it.
        block.values = form.block();
    }
    MessageRecorder recorder;
    bool returned = false;
};

TEST_F(MatrixForm, OrderFourFromTheIdentity) {
    Block block(4);
    // Order 4 has 4 * 3 / 2 = 6 cells below the diagonal, all left at "0.000", so Continue asks
    // six times.
    for (int k = 0; k < 6; ++k) recorder.answer(true);
    bool closed = false;
    whenFormOpens([&](QDialog* form) {
        EXPECT_EQ(form->objectName(), "matrixEntryForm");
        EXPECT_EQ(form->windowTitle(), "Matrix Entry");
        EXPECT_EQ(form->size(), QSize(800, 600));
        int cells = 0;
        // The bool counts as 0 or 1. Inside this loop cell is the line edit and hides the function
        // of that name. The prefix test keeps out line edits that are not matrix cells; the
        // diagonal and what lies below it make 4 + 6 = 10.
        for (QLineEdit* cell : form->findChildren<QLineEdit*>()) cells += cell->objectName().startsWith("cell");
        EXPECT_EQ(cells, 10);
        EXPECT_EQ(cell(form, 2, 1), nullptr);  // above the diagonal
        for (int i = 1; i <= 4; ++i) {
            QLineEdit* diagonal = cell(form, i, i);
            EXPECT_EQ(diagonal->text(), "1.000");
            EXPECT_TRUE(diagonal->isReadOnly());
            EXPECT_EQ(diagonal->palette().color(QPalette::Text), QColor(Qt::blue));
            // The Tab key passes over the diagonal, whose cells are read-only.
            EXPECT_FALSE(diagonal->focusPolicy() & Qt::TabFocus);
        }
        EXPECT_EQ(cell(form, 1, 3)->text(), "0.000");
        EXPECT_FALSE(cell(form, 1, 3)->isReadOnly());
        press(form, "closeButton");
        closed = !form->isVisible();
    });
    show(block, 4);
    EXPECT_TRUE(closed);
    EXPECT_FALSE(returned);
    // The questions show the order of reading: down column 1 from row 2 to row 4, then column 2,
    // then column 3.
    const std::vector<Message> expected = {question(2, 1), question(3, 1), question(4, 1),
                                           question(3, 2), question(4, 2), question(4, 3)};
    EXPECT_EQ(recorder.messages, expected);
    for (int i = 1; i <= 4; ++i) {
        for (int j = 1; j <= 4; ++j) EXPECT_EQ(block.at(i, j), i == j ? 1.0 : 0.0);
    }
}

// Order 2 has a single cell below the diagonal, so each text is judged alone and no other cell
// adds a message.
TEST_F(MatrixForm, ValueRules) {
    struct Case {
        QString text;
        bool accepted;
        std::vector<Message> messages;
        double stored;
    };
    const std::string invalid =
        "There is an invalid data entry, which will be highlighted once you click 'OK', please re-enter.";
    const Case cases[] = {
        {"1", false, {outOfRange}, 0},
        {"-1", false, {outOfRange}, 0},
        {"0.999", true, {}, 0.999},
        {"-0.999", true, {}, -0.999},
        {"0", true, {}, 0},       // not the text "0.000": no question
        {" 0.000", true, {}, 0},  // nor this one
        {"", true, {}, 0},        // an empty cell is 0
        {"0.5.1", false, {{Kind::Warning, invalid}}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // The recorder lives for the whole test, so the messages of the case before must go first.
        recorder.messages.clear();
        Block block(2);
        bool closed = false;
        whenFormOpens([&](QDialog* form) {
            cell(form, 1, 2)->setText(c.text);
            press(form, "closeButton");
            closed = !form->isVisible();
            if (!closed) {
                // A refused cell gets the focus, ready for correction. This asks the form for its
                // focus widget, which does not depend on the window being active.
                EXPECT_EQ(form->focusWidget(), cell(form, 1, 2));
            }
        });
        show(block, 2);
        EXPECT_EQ(closed, c.accepted);
        // After a refusal the form is still open, and whenFormOpens() leaves it with the return
        // button, hence nothing is given back.
        EXPECT_EQ(returned, !c.accepted);
        EXPECT_EQ(recorder.messages, c.messages);
        if (c.accepted) {
            EXPECT_EQ(block.at(1, 2), c.stored);
            EXPECT_EQ(block.at(2, 1), c.stored);  // mirrored
        }
    }
}

TEST_F(MatrixForm, DiagonalCellsAreNeverQuestionedButMustBeAboveMinusOne) {
    Block block(2);
    bool closed = false;
    whenFormOpens([&](QDialog* form) {
        // setText() works on a read-only cell, which is how the test gets a value there that a
        // user could not type. The 5 passes although it is above 1.
        cell(form, 1, 1)->setText("5");
        // Any value other than the default text will do here; it keeps the question about (2,1)
        // out of the messages.
        cell(form, 1, 2)->setText("0.1");
        press(form, "closeButton");
        closed = !form->isVisible();
    });
    show(block, 2);
    EXPECT_TRUE(closed);
    EXPECT_TRUE(recorder.messages.empty());
    EXPECT_EQ(block.at(1, 1), 5);

    // The block now holds 5 and 0.1 from the first form, so this one starts from them and the -1
    // is the sole cause of a message.
    whenFormOpens([&](QDialog* form) {
        cell(form, 2, 2)->setText("-1");
        press(form, "closeButton");
        closed = !form->isVisible();
    });
    show(block, 2);
    EXPECT_FALSE(closed);
    EXPECT_EQ(recorder.messages, std::vector<Message>{outOfRange});
}

TEST_F(MatrixForm, ContinueAgainRereadsFromTheFirstCellWithoutAskingTwice) {
    Block block(3);
    recorder.answer(true);  // (2,1)
    recorder.answer(true);  // (3,2), on the second Continue
    bool closed = false;
    whenFormOpens([&](QDialog* form) {
        // The first Continue asks about (2,1), gets a yes, then stops at this 2, which is out of
        // range. It never reaches (3,2), so its question is still to come.
        cell(form, 1, 3)->setText("2");
        press(form, "closeButton");
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(form->focusWidget(), cell(form, 1, 3));
        cell(form, 1, 3)->setText("0.5");
        // The second Continue begins at the first cell again. The yes for (2,1) still holds, 0.5
        // is in range, and (3,2) takes the second queued answer.
        press(form, "closeButton");
        closed = !form->isVisible();
    });
    show(block, 3);
    EXPECT_TRUE(closed);
    const std::vector<Message> expected = {question(2, 1), outOfRange, question(3, 2)};
    EXPECT_EQ(recorder.messages, expected);
    EXPECT_EQ(block.at(1, 3), 0.5);
    EXPECT_EQ(block.at(3, 1), 0.5);
}

// Continue stores cell by cell: 0.25 and its mirror are in the block before the 7 is refused, and
// the return does not undo them. The refused cell keeps its 0.
TEST_F(MatrixForm, ReturnAfterAPartialContinueKeepsWhatWasStored) {
    Block block(3);
    whenFormOpens([&](QDialog* form) {
        cell(form, 1, 2)->setText("0.25");
        cell(form, 1, 3)->setText("7");
        press(form, "closeButton");
        press(form, "returnButton");
    });
    show(block, 3);
    EXPECT_TRUE(returned);
    EXPECT_EQ(block.at(1, 2), 0.25);
    EXPECT_EQ(block.at(2, 1), 0.25);
    EXPECT_EQ(block.at(1, 3), 0);
}

// Only the form's buttons close it: Enter in a cell moves on to the next
// cell, Escape and a close from the window manager leave the form as
// "Return to Worksheet" does, and nothing typed in it is taken.
TEST_F(MatrixForm, NoKeyClosesTheFormBehindTheUsersBack) {
    // Both ways out must have the same result, so the same steps are run with each on a new block.
    const std::function<void(QDialog*)> leaves[] = {
        [](QDialog*) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); },
        [](QDialog* form) { form->close(); },
    };
    for (const auto& leave : leaves) {
        Block block(3);
        bool closed = false;
        whenFormOpens([&](QDialog* form) {
            form->activateWindow();
            // A failed ASSERT leaves this lambda alone, not the test; whenFormOpens() then still
            // closes the form.
            ASSERT_TRUE(QTest::qWaitForWindowActive(form));
            cell(form, 1, 2)->setFocus();
            QTest::keyClicks(cell(form, 1, 2), "0.5");
            // Enter goes down column 1, then to column 2, passing over the diagonal cell2x2. From
            // the last cell it reaches closeButton and focuses it without pressing it.
            for (const char* next : {"cell1x3", "cell2x3", "closeButton"}) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                EXPECT_TRUE(form->isVisible());
                EXPECT_EQ(QApplication::focusWidget()->objectName().toStdString(), next);
            }
            // Puts the focus back in a cell, since the Escape key is sent to whatever has the
            // focus and must be tried from there.
            cell(form, 2, 3)->setFocus();
            leave(form);
            closed = !form->isVisible();
        });
        show(block, 3);
        EXPECT_TRUE(closed);
        EXPECT_TRUE(returned);
        // The 0.5 was typed but Continue was never pressed, so the block still has its starting
        // zero.
        EXPECT_EQ(block.at(1, 2), 0.0);
        EXPECT_TRUE(recorder.messages.empty());
    }
}

// Enter on a focused button presses it, as Space does.
TEST_F(MatrixForm, EnterPressesTheFocusedButton) {
    Block block(2);
    // Meant for the question about (2,1) that Continue would ask. That no message is recorded
    // shows the key reached the focused return button and not Continue.
    recorder.answer(true);
    whenFormOpens([&](QDialog* form) {
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
        form->findChild<QPushButton*>("returnButton")->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    show(block, 2);
    EXPECT_TRUE(returned);
    EXPECT_TRUE(recorder.messages.empty());
}

TEST_F(MatrixForm, ClearDataZeroesTheCellsBelowTheDiagonalAfterAYes) {
    Block block(3);
    // Both halves are set, so that the test can tell which of them the clear touches.
    block.at(1, 2) = block.at(2, 1) = 0.5;
    recorder.answer(false);
    recorder.answer(true);
    whenFormOpens([&](QDialog* form) {
        EXPECT_EQ(cell(form, 1, 2)->text(), "0.500");
        press(form, "clearButton");  // No
        EXPECT_EQ(cell(form, 1, 2)->text(), "0.500");
        press(form, "clearButton");  // Yes
        EXPECT_EQ(cell(form, 1, 2)->text(), "0.000");
        EXPECT_EQ(cell(form, 2, 3)->text(), "0.000");
        EXPECT_EQ(cell(form, 2, 2)->text(), "1.000");
    });
    // The steps end with the form open and it is left with the return button, yet the zeros are in
    // the block: clearing changes it at once, without a Continue.
    show(block, 3);
    const Message question{Kind::Confirmation, "Clear data from matrix ?"};
    EXPECT_EQ(recorder.messages, std::vector<Message>(2, question));
    EXPECT_EQ(block.at(1, 2), 0.0);
    EXPECT_EQ(block.at(2, 1), 0.5);  // the mirror is left as it was
}

TEST_F(MatrixForm, ScrollBarsFromTwentyOneColumnsAndThirtyRows) {
    struct Case {
        int order;
        bool horizontal, vertical;
    };
    // Order 20 needs neither bar, 21 the horizontal one alone, 30 both. The form keeps its size of
    // 800 by 600 in all three cases, so a larger matrix has to scroll.
    for (const Case c : {Case{20, false, false}, Case{21, true, false}, Case{30, true, true}}) {
        Block block(c.order);
        whenFormOpens([&](QDialog* form) {
            const QScrollArea* area = form->findChild<QScrollArea*>();
            ASSERT_NE(area, nullptr);
            EXPECT_EQ(area->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOn, c.horizontal) << c.order;
            EXPECT_EQ(area->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn, c.vertical) << c.order;
            EXPECT_EQ(form->size(), QSize(800, 600));
        });
        show(block, c.order);
    }
}

TEST_F(MatrixForm, AnOrderBeyondTheBlockIsNotShown) {
    Block block(1);
    // No steps are queued here, so nothing would close a form that opened. run() has to come back
    // by itself with no matrix.
    show(block, 51);  // would hang if shown
    EXPECT_TRUE(returned);
    EXPECT_EQ(openMatrixForm(), nullptr);
}

// The worksheet configured for a matrix or a grid.
class MatrixAndGridWorksheet : public WindowFixture {
public:
    // Hides the fixture's own start(), so that the tests pass just the configuration.
    void start(const WorksheetConfiguration& configuration) { WindowFixture::start({}, configuration); }
    void fill(const std::vector<QString>& texts) {
        // Fields are numbered from 1 and the vector from 0: texts[7] goes to field 8.
        for (std::size_t k = 0; k < texts.size(); ++k) worksheet->field(static_cast<int>(k) + 1)->setText(texts[k]);
    }
    static WorksheetConfiguration matrixConfiguration() {
        WorksheetConfiguration configuration = singleCaseConfiguration();
        // All eight fields are shown and saved; the eighth takes the order of the matrix.
        configuration.inputCount = 8;
        configuration.savedInputCount = 8;
        configuration.matrixMode = true;
        return configuration;
    }
    static WorksheetConfiguration gridConfiguration() {
        WorksheetConfiguration configuration = singleCaseConfiguration();
        configuration.savedInputCount = 4;
        configuration.gridMode = true;
        return configuration;
    }
};

TEST_F(MatrixAndGridWorksheet, MatrixStageStoresTheMatrixSavesAndReportsIt) {
    start(matrixConfiguration());
    EXPECT_TRUE(worksheet->controls().helpButton->isVisibleTo(worksheet.get()));
    EXPECT_TRUE(worksheet->field(8)->isVisibleTo(worksheet.get()));
    fill({"50", "10", "10", "65", "1", "1", "1", "3"});
    bool worksheetHidden = false;
    whenFormOpens([&](QDialog* form) {
        // Noted while the form is open, since the state of the worksheet after the click would not
        // tell.
        worksheetHidden = !worksheet->isVisible();
        EXPECT_EQ(cell(form, 2, 2)->text(), "1.000");  // from the identity: no data file yet
        cell(form, 1, 2)->setText("0.25");
        cell(form, 1, 3)->setText("-0.5");
        cell(form, 2, 3)->setText("0.125");
        press(form, "closeButton");
    });
    // The click comes back once the form has closed and the report is written, so the checks can
    // follow directly.
    worksheet->controls().computeButton->click();
    EXPECT_TRUE(worksheetHidden);
    EXPECT_EQ(openMatrixForm(), nullptr);
    EXPECT_TRUE(recorder.messages.empty());
    EXPECT_TRUE(results->isVisible());
    EXPECT_EQ(worksheet->matrixOrder(), 3);
    // What was typed in row 2 of column 1 is found at [2][1] and at [1][2]: the worksheet keeps
    // both halves.
    EXPECT_EQ(worksheet->matrix()[2][1], 0.25);
    EXPECT_EQ(worksheet->matrix()[1][2], 0.25);
    EXPECT_EQ(worksheet->matrix()[3][2], 0.125);
    // The eight fields come first, then the diagonal and what is below it, row by row: 1.000, then
    // 0.250 1.000, then -0.500 0.125 1.000.
    EXPECT_EQ(fileBytes(dataFile()), "50 10 10 65 1 1 1 3  1.000 0.250 1.000 -0.500 0.125 1.000");
    const std::vector<std::string> lines = memoLines();
    const auto heading = std::find(lines.begin(), lines.end(), " Correlation matrix:");
    // Must stop the test if the heading is missing, because the lines below read on from this
    // iterator.
    ASSERT_NE(heading, lines.end());
    EXPECT_EQ(*(heading + 1), " 1:  1.000 ");
    EXPECT_EQ(*(heading + 2), " 2:  0.250  1.000 ");
    EXPECT_EQ(*(heading + 3), " 3: -0.500  0.125  1.000 ");

    // The next start reads the matrix back, and the form starts from it.
    start(matrixConfiguration());
    EXPECT_TRUE(worksheet->previousDataLoaded());
    EXPECT_EQ(worksheet->controls().computeButton->text(), "Continue");
    EXPECT_EQ(worksheet->field(8)->text(), "3");
    EXPECT_EQ(worksheet->matrix()[1][2], 0.25);
    EXPECT_EQ(worksheet->matrix()[2][3], 0.125);
    whenFormOpens([&](QDialog* form) {
        EXPECT_EQ(cell(form, 1, 2)->text(), "0.250");
        EXPECT_EQ(cell(form, 2, 3)->text(), "0.125");
        press(form, "returnButton");
    });
    worksheet->controls().computeButton->click();
}

TEST_F(MatrixAndGridWorksheet, ReturningFromTheMatrixFormChangesNothing) {
    start(matrixConfiguration());
    fill({"50", "10", "10", "65", "1", "1", "1", "3"});
    // Leaving the form gives up the whole step: no report, no data file, and the worksheet's order
    // stays 0 although field 8 says 3.
    whenFormOpens([&](QDialog* form) { press(form, "returnButton"); });
    worksheet->controls().computeButton->click();
    EXPECT_TRUE(worksheet->isVisible());
    EXPECT_FALSE(results->isVisible());
    EXPECT_EQ(openMatrixForm(), nullptr);
    EXPECT_FALSE(fs::exists(dataFile()));
    EXPECT_EQ(worksheet->matrix()[2][1], 0);
    EXPECT_EQ(worksheet->matrixOrder(), 0);
}

TEST_F(MatrixAndGridWorksheet, AnOrderAboveTwentyIsRefusedBeforeAnythingIsAllocated) {
    start(matrixConfiguration());
    fill({"50", "10", "10", "65", "1", "1", "1", "21"});
    // No steps are queued because the refusal has to come before the form. The warning names the
    // field and its value, and the focus goes to that field.
    worksheet->controls().computeButton->click();
    const std::vector<Message> expected = {
        {Kind::Warning, "Errore di input\r(  Input 8 :  21  )\rL'ordine della matrice non può superare 20."}};
    EXPECT_EQ(recorder.messages, expected);
    EXPECT_EQ(worksheet->focusWidget(), worksheet->field(8));
    EXPECT_EQ(openMatrixForm(), nullptr);
    EXPECT_TRUE(worksheet->isVisible());
    EXPECT_FALSE(fs::exists(dataFile()));
}

TEST_F(MatrixAndGridWorksheet, GridIsSavedReportedAndReadBack) {
    start(gridConfiguration());
    QTableWidget* grid = worksheet->controls().dataGrid;
    ASSERT_TRUE(grid->isVisibleTo(worksheet.get()));
    // Column 0 numbers the rows from 1, and columns 1 to 4 hold the data.
    ASSERT_EQ(grid->columnCount(), 5);
    ASSERT_EQ(grid->rowCount(), 7);
    EXPECT_EQ(grid->item(6, 0)->text(), "7");
    for (int r = 0; r < 7; ++r) {
        // Each cell gets its own number, so swapped rows and columns would show: row 6, column 4
        // holds 64.
        for (int m = 1; m <= 4; ++m) grid->item(r, m)->setText(QString::number(r * 10 + m));
    }
    fill({"4", "7", "10", "65"});
    worksheet->controls().computeButton->click();
    EXPECT_TRUE(recorder.messages.empty());
    // The comparison is exact down to the spaces: the four fields, a wider gap, then the cells row
    // by row with a space after each.
    std::string expected = "4 7 10 65     ";
    for (int r = 0; r < 7; ++r) {
        for (int m = 1; m <= 4; ++m) expected += std::to_string(r * 10 + m) + " ";
    }
    EXPECT_EQ(fileBytes(dataFile()), expected);
    const std::vector<std::string> lines = memoLines();
    const auto title = std::find(lines.begin(), lines.end(), std::string(18, ' ') + "Column names");
    ASSERT_NE(title, lines.end());
    EXPECT_EQ(*(title + 1), " Item    1       2       3       4    ");
    EXPECT_EQ(*(title + 2), "         _" + std::string(28, '_'));
    // The report counts the rows from 0, unlike the grid's own first column. Seven rows fill title
    // + 3 to title + 9, and an empty line ends the table.
    EXPECT_EQ(*(title + 3), "  0:   1.000   2.000   3.000   4.000");
    EXPECT_EQ(*(title + 9), "  6:  61.000  62.000  63.000  64.000");
    EXPECT_EQ(*(title + 10), "");

    start(gridConfiguration());
    // Fetched again after the second start(), so that the checks look at the grid now in use.
    grid = worksheet->controls().dataGrid;
    EXPECT_EQ(worksheet->field(1)->text(), "4");
    EXPECT_EQ(worksheet->field(4)->text(), "65");
    ASSERT_EQ(grid->rowCount(), 7);
    // The text is "1" as it was entered, not the report's "1.000".
    EXPECT_EQ(grid->item(0, 1)->text(), "1");
    EXPECT_EQ(grid->item(6, 4)->text(), "64");
}

TEST_F(MatrixAndGridWorksheet, SizeGridFollowsTheNumberOfRows) {
    start(gridConfiguration());
    struct Case {
        int rows, width, height;
    };
    // From 5 to 6 rows the height grows by 21, from 109 to 130. At 7 rows it stays at 130 and the
    // grid becomes 17 wider instead.
    for (const Case c : {Case{5, 273, 109}, Case{6, 273, 130}, Case{7, 290, 130}}) {
        worksheet->setGridRows(c.rows);
        worksheet->sizeGrid();
        const QTableWidget* grid = worksheet->controls().dataGrid;
        EXPECT_EQ(grid->width(), c.width) << c.rows;
        EXPECT_EQ(grid->height(), c.height) << c.rows;
        // The grid is centred on the window's outer width, so x has to change with the grid's
        // width.
        EXPECT_EQ(grid->x(), (worksheet->frameGeometry().width() - c.width) / 2);
    }
    EXPECT_TRUE(worksheet->controls().gridColumnLabel4->isVisibleTo(worksheet.get()));
    EXPECT_FALSE(worksheet->controls().gridColumnLabel5->isVisibleTo(worksheet.get()));
}

}  // namespace
