#pragma once
// The worksheet window: the labelled input fields of the template, the
// comment, the commands "Calcola", "Cancella Dati" and "Esci", the menu
// "Analisi" that chooses between one test and two, and (for the
// configurations that use them) the data grid and the matrix help panel and,
// for the comparison of two tests, the check boxes "Deficit se alto". The
// window wires its controls to computeWorksheet and shows what it gives; the
// fields' key filter (FieldKeyFilter), the comment's limit (CommentLimit)
// and the data grid (WorksheetGrid) are objects of their own.

#include <QWidget>
#include <array>
#include <memory>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "worksheet/ComputeCommand.h"
#include "worksheet/WorksheetValues.h"
#include "worksheet/Configuration.h"

namespace Ui {
class WorksheetWindow;
}
class QAction;
class QCheckBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenuBar;
class MessageSink;
class ResultsWindow;
class FieldKeyFilter;
class WorksheetGrid;

class WorksheetWindow : public QWidget {
    Q_OBJECT

public:
    // The data file lives in dataFolder; the configuration is the
    // single-case one unless a test gives another. Its messages go to
    // messages, which outlives it.
    WorksheetWindow(MessageSink& messages, std::string dataFolder,
                    const WorksheetConfiguration& configuration = singleCaseConfiguration(), QWidget* parent = nullptr);
    ~WorksheetWindow() override;

    // Asked before the program ends: about work another window holds and
    // has not saved. Nothing when there is none to ask about (the usual
    // question is asked), else true to leave, false to stay.
    void setLeaveCheck(std::function<std::optional<bool>()> check) { leaveCheck_ = std::move(check); }
    // The window the reports go to; it never saves them over the data file.
    void setResultsWindow(ResultsWindow* results);

    void loadPreviousData();
    // True when the data file was read at start (the matrix stage then
    // starts from its matrix).
    bool previousDataLoaded() const { return previousDataLoaded_; }
    // The correlation matrix the worksheet holds (matrix mode), and its
    // order once a matrix stage has run (0 before).
    const CorrelationMatrixValues& matrix() const { return matrix_; }
    std::int32_t matrixOrder() const { return matrixOrder_; }
    void sizeGrid();
    // The grid's number of rows, as the data file would set it (grid mode).
    void setGridRows(std::int32_t rows);

    Ui::WorksheetWindow& controls() { return *ui; }
    QLineEdit* field(int k) const { return fields_[k - 1]; }  // k = 1..8
    QLabel* label(int k) const { return labels_[k - 1]; }
    QMenuBar* menuBar() const { return menuBar_; }
    // "Deficit se alto" beside the score of test X (or Y): the comparison's.
    QCheckBox* highIsDeficitBox(bool testX) const;
    Analysis analysis() const { return configuration_.analysis; }

public slots:
    void onComputeClicked();
    void onClearDataClicked();
    void onExitClicked();
    void onHelpClicked();
    void onReturnClicked();

signals:
    // Emitted when the program is about to end ("Esci" confirmed, or the
    // window closed).
    void programEnding();
    // The user chose the other analysis in the menu "Analisi".
    void analysisChosen(Analysis analysis);
    // The user chose "Batteria di test..." in the menu "Analisi".
    void batteryChosen();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void setUp();
    void onShown();
    void onDescriptionChanged();
    void onCommentKeyReleased(int key);
    void onCommentEntered();
    void onCommentLeft();
    // The comment's height while it holds more than one line.
    int commentGrownHeight() const;
    void applyFieldVisibility();
    // Focus on a field with its whole text selected.
    void focusField(QLineEdit& field);
    // The matrix stage for order n: the form over the matrix held; what was
    // entered, or nothing when the user went back to the worksheet.
    std::optional<CorrelationMatrixValues> matrixStage(std::int32_t n);
    // What a compute gave, shown: a refused field's warning and the focus
    // on it; or the data file written, the warnings, the results window
    // with the report, and the picture's case.
    void showOutcome(const WorksheetOutcome& outcome);
    // The results window shown in place of the worksheet, with the caption
    // of this analysis; the first line the next report takes.
    std::size_t showResults();
    void setUpMenu();
    // The comparison's layout: narrower captions, the fields to their left,
    // so that the check boxes fit beside the scores.
    void layOutPairFields();
    std::string dataFile() const;
    // The one pair that moves values between the controls and the Qt-free
    // state: everything the worksheet shows, read; and the fields, the grid
    // and the matrix, shown (the grid sized to the values).
    WorksheetValues readWorksheet() const;
    void showWorksheet(const WorksheetValues& values);

    std::unique_ptr<Ui::WorksheetWindow> ui;
    MessageSink& messages_;
    // The stored layout's controls, at its fixed size.
    QWidget* form_ = nullptr;
    const WorksheetConfiguration configuration_;
    // The data grid, its size from the configuration, then from the data
    // file.
    WorksheetGrid* grid_ = nullptr;
    FieldKeyFilter* keys_ = nullptr;
    std::array<QLineEdit*, 8> fields_{};
    std::array<QLabel*, 8> labels_{};
    QMenuBar* menuBar_ = nullptr;
    ResultsWindow* results_ = nullptr;
    std::string dataFolder_;
    bool previousDataLoaded_ = false;
    // The correlation matrix of matrix mode, and its order after the stage.
    CorrelationMatrixValues matrix_{};
    std::int32_t matrixOrder_ = 0;
    // The user has confirmed leaving: the program is on its way out.
    bool leaving_ = false;
    std::function<std::optional<bool>()> leaveCheck_;
};
