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

std::string FileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

QLineEdit* Cell(QDialog* form, int column, int row) {
    return form->findChild<QLineEdit*>(QString("mat%1x%2").arg(column).arg(row));
}

void Press(QDialog* form, const char* button) { form->findChild<QPushButton*>(button)->click(); }

// Runs steps once the matrix form is open; if they leave it open, it is left
// with "Return to Worksheet", so that a failing test cannot hang.
void WhenFormOpens(std::function<void(QDialog*)> steps) {
    QTimer::singleShot(0, [steps] {
        QDialog* form = CurrentMatrixForm();
        if (form == nullptr) {
            ADD_FAILURE() << "the matrix form is not open";
            return;
        }
        steps(form);
        if (CurrentMatrixForm() == form && form->isVisible()) Press(form, "ReturnBtn");
    });
}

struct Block {
    explicit Block(int n) : values(kMatrixBlockOrder * kMatrixBlockOrder, 0.0) {
        for (int i = 1; i <= n; ++i) at(i, i) = 1.0;
    }
    double& at(int a, int b) { return BlockElement(values.data(), a, b); }
    std::vector<double> values;
};

Message Question(int row, int column) {
    return {Kind::Confirmation, "Do you want continue with cell (" + std::to_string(row) + "," +
                                    std::to_string(column) + ") set to the default value of '0.000'?"};
}

const Message kOutOfRange{Kind::Information, "Valid matrix values are BETWEEN -1 and 1. Please re-enter matrix values"};

class MatrixForm : public ::testing::Test {
protected:
    void SetUp() override { previous = SetMessageSink(&recorder); }
    void TearDown() override { SetMessageSink(previous); }
    void Show(Block& block, int order) {
        MatrixDimensions size{order, order};
        ShowMatrixForm(block.values.data(), size, "Matrix Entry", "", "", nullptr, true);
    }
    MessageRecorder recorder;
    MessageSink* previous = nullptr;
};

TEST_F(MatrixForm, OrderFourFromTheIdentity) {
    Block block(4);
    for (int k = 0; k < 6; ++k) recorder.Answer(true);
    bool closed = false;
    WhenFormOpens([&](QDialog* form) {
        EXPECT_EQ(form->objectName(), "SqMatFrm");
        EXPECT_EQ(form->windowTitle(), "Matrix Entry");
        EXPECT_EQ(form->size(), QSize(800, 600));
        int cells = 0;
        for (QLineEdit* cell : form->findChildren<QLineEdit*>()) cells += cell->objectName().startsWith("mat");
        EXPECT_EQ(cells, 10);
        EXPECT_EQ(Cell(form, 2, 1), nullptr);  // above the diagonal
        for (int i = 1; i <= 4; ++i) {
            QLineEdit* diagonal = Cell(form, i, i);
            EXPECT_EQ(diagonal->text(), "1.000");
            EXPECT_TRUE(diagonal->isReadOnly());
            EXPECT_EQ(diagonal->palette().color(QPalette::Text), QColor(Qt::blue));
            EXPECT_FALSE(diagonal->focusPolicy() & Qt::TabFocus);
        }
        EXPECT_EQ(Cell(form, 1, 3)->text(), "0.000");
        EXPECT_FALSE(Cell(form, 1, 3)->isReadOnly());
        Press(form, "CloseBtn");
        closed = !form->isVisible();
    });
    Show(block, 4);
    EXPECT_TRUE(closed);
    EXPECT_FALSE(MatrixReturned);
    const std::vector<Message> expected = {Question(2, 1), Question(3, 1), Question(4, 1),
                                           Question(3, 2), Question(4, 2), Question(4, 3)};
    EXPECT_EQ(recorder.messages, expected);
    for (int i = 1; i <= 4; ++i) {
        for (int j = 1; j <= 4; ++j) EXPECT_EQ(block.at(i, j), i == j ? 1.0 : 0.0);
    }
}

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
        {"1", false, {kOutOfRange}, 0},
        {"-1", false, {kOutOfRange}, 0},
        {"0.999", true, {}, 0.999},
        {"-0.999", true, {}, -0.999},
        {"0", true, {}, 0},        // not the text "0.000": no question
        {" 0.000", true, {}, 0},   // nor this one
        {"", true, {}, 0},         // an empty cell is 0
        {"0.5.1", false, {{Kind::Warning, invalid}}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        recorder.messages.clear();
        Block block(2);
        bool closed = false;
        WhenFormOpens([&](QDialog* form) {
            Cell(form, 1, 2)->setText(c.text);
            Press(form, "CloseBtn");
            closed = !form->isVisible();
            if (!closed) {
                EXPECT_EQ(form->focusWidget(), Cell(form, 1, 2));
            }
        });
        Show(block, 2);
        EXPECT_EQ(closed, c.accepted);
        EXPECT_EQ(MatrixReturned, !c.accepted);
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
    WhenFormOpens([&](QDialog* form) {
        Cell(form, 1, 1)->setText("5");
        Cell(form, 1, 2)->setText("0.1");
        Press(form, "CloseBtn");
        closed = !form->isVisible();
    });
    Show(block, 2);
    EXPECT_TRUE(closed);
    EXPECT_TRUE(recorder.messages.empty());
    EXPECT_EQ(block.at(1, 1), 5);

    WhenFormOpens([&](QDialog* form) {
        Cell(form, 2, 2)->setText("-1");
        Press(form, "CloseBtn");
        closed = !form->isVisible();
    });
    Show(block, 2);
    EXPECT_FALSE(closed);
    EXPECT_EQ(recorder.messages, std::vector<Message>{kOutOfRange});
}

TEST_F(MatrixForm, ContinueAgainRereadsFromTheFirstCellWithoutAskingTwice) {
    Block block(3);
    recorder.Answer(true);  // (2,1)
    recorder.Answer(true);  // (3,2), on the second Continue
    bool closed = false;
    WhenFormOpens([&](QDialog* form) {
        Cell(form, 1, 3)->setText("2");
        Press(form, "CloseBtn");
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(form->focusWidget(), Cell(form, 1, 3));
        Cell(form, 1, 3)->setText("0.5");
        Press(form, "CloseBtn");
        closed = !form->isVisible();
    });
    Show(block, 3);
    EXPECT_TRUE(closed);
    const std::vector<Message> expected = {Question(2, 1), kOutOfRange, Question(3, 2)};
    EXPECT_EQ(recorder.messages, expected);
    EXPECT_EQ(block.at(1, 3), 0.5);
    EXPECT_EQ(block.at(3, 1), 0.5);
}

TEST_F(MatrixForm, ReturnAfterAPartialContinueKeepsWhatWasStored) {
    Block block(3);
    WhenFormOpens([&](QDialog* form) {
        Cell(form, 1, 2)->setText("0.25");
        Cell(form, 1, 3)->setText("7");
        Press(form, "CloseBtn");
        Press(form, "ReturnBtn");
    });
    Show(block, 3);
    EXPECT_TRUE(MatrixReturned);
    EXPECT_EQ(block.at(1, 2), 0.25);
    EXPECT_EQ(block.at(2, 1), 0.25);
    EXPECT_EQ(block.at(1, 3), 0);
}

// Only the form's buttons close it: Enter in a cell moves on to the next
// cell, Escape and a close from the window manager leave the form as
// "Return to Worksheet" does, and nothing typed in it is taken.
TEST_F(MatrixForm, NoKeyClosesTheFormBehindTheUsersBack) {
    const std::function<void(QDialog*)> leaves[] = {
        [](QDialog*) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); },
        [](QDialog* form) { form->close(); },
    };
    for (const auto& leave : leaves) {
        Block block(3);
        bool closed = false;
        WhenFormOpens([&](QDialog* form) {
            form->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(form));
            Cell(form, 1, 2)->setFocus();
            QTest::keyClicks(Cell(form, 1, 2), "0.5");
            for (const char* next : {"mat1x3", "mat2x3", "CloseBtn"}) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                EXPECT_TRUE(form->isVisible());
                EXPECT_EQ(QApplication::focusWidget()->objectName().toStdString(), next);
            }
            Cell(form, 2, 3)->setFocus();
            leave(form);
            closed = !form->isVisible();
        });
        Show(block, 3);
        EXPECT_TRUE(closed);
        EXPECT_TRUE(MatrixReturned);
        EXPECT_EQ(block.at(1, 2), 0.0);
        EXPECT_TRUE(recorder.messages.empty());
    }
}

// Enter on a focused button presses it, as Space does.
TEST_F(MatrixForm, EnterPressesTheFocusedButton) {
    Block block(2);
    recorder.Answer(true);
    WhenFormOpens([&](QDialog* form) {
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
        form->findChild<QPushButton*>("ReturnBtn")->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    Show(block, 2);
    EXPECT_TRUE(MatrixReturned);
    EXPECT_TRUE(recorder.messages.empty());
}

TEST_F(MatrixForm, ClearDataZeroesTheCellsBelowTheDiagonalAfterAYes) {
    Block block(3);
    block.at(1, 2) = block.at(2, 1) = 0.5;
    recorder.Answer(false);
    recorder.Answer(true);
    WhenFormOpens([&](QDialog* form) {
        EXPECT_EQ(Cell(form, 1, 2)->text(), "0.500");
        Press(form, "ClearBtn");  // No
        EXPECT_EQ(Cell(form, 1, 2)->text(), "0.500");
        Press(form, "ClearBtn");  // Yes
        EXPECT_EQ(Cell(form, 1, 2)->text(), "0.000");
        EXPECT_EQ(Cell(form, 2, 3)->text(), "0.000");
        EXPECT_EQ(Cell(form, 2, 2)->text(), "1.000");
    });
    Show(block, 3);
    const Message question{Kind::Confirmation, "Clear data from matrix ?"};
    EXPECT_EQ(recorder.messages, std::vector<Message>(2, question));
    EXPECT_EQ(block.at(1, 2), 0.0);
    EXPECT_EQ(block.at(2, 1), 0.5);  // the mirror is left as it was
}

TEST_F(MatrixForm, ScrollBarsFromTwentyOneColumnsAndThirtyRows) {
    struct Case { int order; bool horizontal, vertical; };
    for (const Case c : {Case{20, false, false}, Case{21, true, false}, Case{30, true, true}}) {
        Block block(c.order);
        WhenFormOpens([&](QDialog* form) {
            const QScrollArea* area = form->findChild<QScrollArea*>();
            ASSERT_NE(area, nullptr);
            EXPECT_EQ(area->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOn, c.horizontal) << c.order;
            EXPECT_EQ(area->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn, c.vertical) << c.order;
            EXPECT_EQ(form->size(), QSize(800, 600));
        });
        Show(block, c.order);
    }
}

TEST_F(MatrixForm, AnOrderBeyondTheBlockIsNotShown) {
    Block block(1);
    MatrixDimensions size{51, 51};
    MatrixReturned = false;
    ShowMatrixForm(block.values.data(), size, "Matrix Entry", "", "", nullptr, true);  // would hang if shown
    EXPECT_TRUE(MatrixReturned);
    EXPECT_EQ(CurrentMatrixForm(), nullptr);
}

// The worksheet configured for a matrix or a grid.
class Template : public WindowFixture {
public:
    void Start(const WorksheetConfiguration& configuration) { WindowFixture::Start({}, configuration); }
    void Fill(const std::vector<QString>& texts) {
        for (std::size_t k = 0; k < texts.size(); ++k) worksheet->field(static_cast<int>(k) + 1)->setText(texts[k]);
    }
    static WorksheetConfiguration MatrixConfiguration() {
        WorksheetConfiguration configuration = SingleCaseConfiguration();
        configuration.inputCount = 8;
        configuration.savedInputCount = 8;
        configuration.matrixMode = true;
        return configuration;
    }
    static WorksheetConfiguration GridConfiguration() {
        WorksheetConfiguration configuration = SingleCaseConfiguration();
        configuration.savedInputCount = 4;
        configuration.gridMode = true;
        return configuration;
    }
};

TEST_F(Template, MatrixStageStoresTheMatrixSavesAndReportsIt) {
    Start(MatrixConfiguration());
    EXPECT_TRUE(worksheet->controls().helpButton->isVisibleTo(worksheet.get()));
    EXPECT_TRUE(worksheet->field(8)->isVisibleTo(worksheet.get()));
    Fill({"50", "10", "10", "65", "1", "1", "1", "3"});
    bool worksheetHidden = false;
    WhenFormOpens([&](QDialog* form) {
        worksheetHidden = !worksheet->isVisible();
        EXPECT_NE(MatrixBuffer, nullptr);
        EXPECT_EQ(Cell(form, 2, 2)->text(), "1.000");  // from the identity: no data file yet
        Cell(form, 1, 2)->setText("0.25");
        Cell(form, 1, 3)->setText("-0.5");
        Cell(form, 2, 3)->setText("0.125");
        Press(form, "CloseBtn");
    });
    worksheet->controls().computeButton->click();
    EXPECT_TRUE(worksheetHidden);
    EXPECT_EQ(MatrixBuffer, nullptr);
    EXPECT_TRUE(recorder.messages.empty());
    EXPECT_TRUE(results->isVisible());
    EXPECT_EQ(MatrixSize.Cols, 3);
    EXPECT_EQ(CorrelationMatrix[2][1], 0.25);
    EXPECT_EQ(CorrelationMatrix[1][2], 0.25);
    EXPECT_EQ(CorrelationMatrix[3][2], 0.125);
    EXPECT_EQ(FileBytes(DataFile()), "50 10 10 65 1 1 1 3  1.000 0.250 1.000 -0.500 0.125 1.000");
    const std::vector<std::string> lines = MemoLines();
    const auto heading = std::find(lines.begin(), lines.end(), " Correlation matrix:");
    ASSERT_NE(heading, lines.end());
    EXPECT_EQ(*(heading + 1), " 1:  1.000 ");
    EXPECT_EQ(*(heading + 2), " 2:  0.250  1.000 ");
    EXPECT_EQ(*(heading + 3), " 3: -0.500  0.125  1.000 ");

    // The next start reads the matrix back, and the form starts from it.
    CorrelationMatrix = {};
    Start(MatrixConfiguration());
    EXPECT_TRUE(PreviousDataLoaded);
    EXPECT_EQ(worksheet->controls().computeButton->text(), "Continue");
    EXPECT_EQ(worksheet->field(8)->text(), "3");
    EXPECT_EQ(CorrelationMatrix[1][2], 0.25);
    EXPECT_EQ(CorrelationMatrix[2][3], 0.125);
    WhenFormOpens([&](QDialog* form) {
        EXPECT_EQ(Cell(form, 1, 2)->text(), "0.250");
        EXPECT_EQ(Cell(form, 2, 3)->text(), "0.125");
        Press(form, "ReturnBtn");
    });
    worksheet->controls().computeButton->click();
}

TEST_F(Template, ReturningFromTheMatrixFormChangesNothing) {
    Start(MatrixConfiguration());
    Fill({"50", "10", "10", "65", "1", "1", "1", "3"});
    WhenFormOpens([&](QDialog* form) { Press(form, "ReturnBtn"); });
    worksheet->controls().computeButton->click();
    EXPECT_TRUE(worksheet->isVisible());
    EXPECT_FALSE(results->isVisible());
    EXPECT_FALSE(MatrixReturned);
    EXPECT_EQ(MatrixBuffer, nullptr);
    EXPECT_FALSE(fs::exists(DataFile()));
    EXPECT_EQ(CorrelationMatrix[2][1], 0);
}

TEST_F(Template, AnOrderAboveTwentyIsRefusedBeforeAnythingIsAllocated) {
    Start(MatrixConfiguration());
    Fill({"50", "10", "10", "65", "1", "1", "1", "21"});
    worksheet->controls().computeButton->click();
    const std::vector<Message> expected = {
        {Kind::Warning, "Errore di input\r(  Input 8 :  21  )\rL'ordine della matrice non può superare 20."}};
    EXPECT_EQ(recorder.messages, expected);
    EXPECT_EQ(worksheet->focusWidget(), worksheet->field(8));
    EXPECT_EQ(MatrixBuffer, nullptr);
    EXPECT_EQ(CurrentMatrixForm(), nullptr);
    EXPECT_TRUE(worksheet->isVisible());
    EXPECT_FALSE(fs::exists(DataFile()));
}

TEST_F(Template, GridIsSavedReportedAndReadBack) {
    Start(GridConfiguration());
    QTableWidget* grid = worksheet->controls().dataGrid;
    ASSERT_TRUE(grid->isVisibleTo(worksheet.get()));
    ASSERT_EQ(grid->columnCount(), 5);
    ASSERT_EQ(grid->rowCount(), 7);
    EXPECT_EQ(grid->item(6, 0)->text(), "7");
    for (int r = 0; r < 7; ++r) {
        for (int m = 1; m <= 4; ++m) grid->item(r, m)->setText(QString::number(r * 10 + m));
    }
    Fill({"4", "7", "10", "65"});
    worksheet->controls().computeButton->click();
    EXPECT_TRUE(recorder.messages.empty());
    std::string expected = "4 7 10 65     ";
    for (int r = 0; r < 7; ++r) {
        for (int m = 1; m <= 4; ++m) expected += std::to_string(r * 10 + m) + " ";
    }
    EXPECT_EQ(FileBytes(DataFile()), expected);
    const std::vector<std::string> lines = MemoLines();
    const auto title = std::find(lines.begin(), lines.end(), std::string(18, ' ') + "Column names");
    ASSERT_NE(title, lines.end());
    EXPECT_EQ(*(title + 1), " Item    1       2       3       4    ");
    EXPECT_EQ(*(title + 2), "         _" + std::string(28, '_'));
    EXPECT_EQ(*(title + 3), "  0:   1.000   2.000   3.000   4.000");
    EXPECT_EQ(*(title + 9), "  6:  61.000  62.000  63.000  64.000");
    EXPECT_EQ(*(title + 10), "");

    Start(GridConfiguration());
    grid = worksheet->controls().dataGrid;
    EXPECT_EQ(worksheet->field(1)->text(), "4");
    EXPECT_EQ(worksheet->field(4)->text(), "65");
    ASSERT_EQ(grid->rowCount(), 7);
    EXPECT_EQ(grid->item(0, 1)->text(), "1");
    EXPECT_EQ(grid->item(6, 4)->text(), "64");
}

TEST_F(Template, SizeGridFollowsTheNumberOfRows) {
    Start(GridConfiguration());
    struct Case { int rows, width, height; };
    for (const Case c : {Case{5, 273, 109}, Case{6, 273, 130}, Case{7, 290, 130}}) {
        worksheet->SetGridRows(c.rows);
        worksheet->SizeGrid();
        const QTableWidget* grid = worksheet->controls().dataGrid;
        EXPECT_EQ(grid->width(), c.width) << c.rows;
        EXPECT_EQ(grid->height(), c.height) << c.rows;
        EXPECT_EQ(grid->x(), (worksheet->frameGeometry().width() - c.width) / 2);
    }
    EXPECT_TRUE(worksheet->controls().gridColumnLabel4->isVisibleTo(worksheet.get()));
    EXPECT_FALSE(worksheet->controls().gridColumnLabel5->isVisibleTo(worksheet.get()));
}

}  // namespace
