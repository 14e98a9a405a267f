#pragma once
// The program's worksheets, one for each analysis, one shown at a time: the
// single test's and the comparison of two tests, which the menu "Analisi"
// switches between. Each keeps its own fields, comment and data file; both
// send their reports to the one results window. A worksheet is made the
// first time it is asked for, so that the comparison's data file is read
// only by a user who opens it.

#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "worksheet/Configuration.h"

class BatteryWindow;
class MessageSink;
class ResultsWindow;
class WorksheetWindow;

class Worksheets : public QObject {
    Q_OBJECT

public:
    // The worksheets' messages go to messages, which outlives them.
    Worksheets(MessageSink& messages, std::string dataFolder, ResultsWindow& results);
    ~Worksheets() override;

    // Shows the worksheet of analysis in place of the one shown, where that
    // one stood; made when first asked for. The results window returns to it.
    WorksheetWindow& open(Analysis analysis);
    // The window "Batteria", in place of the worksheet shown (the single
    // test's, made hidden when none is), to which it returns.
    BatteryWindow& openBattery();
    BatteryWindow* battery() const { return battery_.get(); }
    // The worksheet of analysis, or nullptr before it is first opened.
    WorksheetWindow* window(Analysis analysis) const;

    // Told of each worksheet as it is made (the program watches its windows).
    void setOnMade(std::function<void(WorksheetWindow&)> onMade) { onMade_ = std::move(onMade); }

private:
    WorksheetWindow& made(Analysis analysis);
    // Asked before the program ends: the battery's sitting not saved.
    std::optional<bool> batteryLeaveCheck();

    MessageSink& messages_;
    std::string dataFolder_;
    ResultsWindow& results_;
    std::unique_ptr<WorksheetWindow> single_;
    std::unique_ptr<WorksheetWindow> pair_;
    std::unique_ptr<BatteryWindow> battery_;
    std::function<void(WorksheetWindow&)> onMade_;
};
