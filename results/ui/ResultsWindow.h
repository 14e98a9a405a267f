#pragma once
// The results window: the reports of the session pile up in its text area,
// from where the user saves, prints, clears them or returns to the worksheet.

#include <QMainWindow>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "wording/Report.h"
#include "results/ResultPicture.h"
#include "results/ui/ResultPictureWindow.h"

namespace Ui {
class ResultsWindow;
}
class MessageSink;
class QPlainTextEdit;

class ResultsWindow : public QMainWindow {
    Q_OBJECT

public:
    // Its messages, dialogs and printing go to messages, which outlives it.
    explicit ResultsWindow(MessageSink& messages, QWidget* parent = nullptr);
    ~ResultsWindow() override;

    // The window shown by "Ritorna al foglio di lavoro".
    void setWorksheet(QWidget* worksheet) { worksheet_ = worksheet; }
    // Asked before the program ends: about work another window holds and
    // has not saved. Nothing when there is none to ask about (the usual
    // question is asked), else true to leave, false to stay.
    void setLeaveCheck(std::function<std::optional<bool>()> check) { leaveCheck_ = std::move(check); }
    // Whether a name chosen for the results is the program's own data file,
    // which the results never replace.
    void setDataFileCheck(std::function<bool(const std::string& path)> isDataFile) {
        isDataFile_ = std::move(isDataFile);
    }

    // What the compute command uses: the number of lines in the text area
    // (a final empty line not counted), and one line appended at its end.
    std::size_t lineCount() const;
    void appendLine(const std::string& line);
    // Scrolls the text area so that line (counted from 0) is its top line,
    // or as near the top as the text allows, with the caret at its start.
    void showLine(std::size_t line);
    std::string text() const;  // lines separated by CR LF, as saved
    QPlainTextEdit* reportsMemo() const;
    // The most recent computation, a single test's or a pair's, for its
    // picture; enables "Grafico".
    void setLastCase(const PictureSubject& c);
    // The picture's window, once it has been opened (nullptr before).
    ResultPictureWindow* pictureWindow() const { return picture_; }

public slots:
    void onSaveOutputClicked();
    void onClearResultsClicked();
    void onReturnClicked();
    void onExitClicked();
    void onPrintAllTriggered();
    void onPrintSelectionTriggered();
    void onOpenPreviousFileClicked();
    void onShowPictureTriggered();

signals:
    // Emitted when the user confirms leaving the program, before it quits.
    void programEnding();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void setUp();
    void onShown();
    // "Salva l'Output" and the picture follow whether there are reports.
    void onReportsChanged();

    std::unique_ptr<Ui::ResultsWindow> ui;
    MessageSink& messages_;
    QWidget* worksheet_ = nullptr;
    std::function<bool(const std::string&)> isDataFile_;
    std::function<std::optional<bool>()> leaveCheck_;
    std::string saveDefaultName_ = "results.txt";
    std::string openDefaultName_ = "results.txt";
    std::optional<PictureSubject> lastCase_;
    ResultPictureWindow* picture_ = nullptr;
};

// The report sink the compute command writes into.
class ResultsMemo : public ReportSink {
public:
    explicit ResultsMemo(ResultsWindow& window) : window_(window) {}
    void appendLine(const std::string& line) override { window_.appendLine(line); }
    std::size_t lineCount() const override { return window_.lineCount(); }

private:
    ResultsWindow& window_;
};
