/*
 * Makes the two worksheets and the battery window on first request and swaps which one is visible.
 * Both open and openBattery get a missing worksheet from made, which connects its menu signals
 * back to those two methods. The results window and the worksheets share one leave check, which
 * asks the battery window.
 */
#include "worksheet/ui/Worksheets.h"

#include "battery/ui/BatteryWindow.h"
#include "results/ui/ResultsWindow.h"
#include "worksheet/ui/WorksheetWindow.h"

Worksheets::Worksheets(MessageSink& messages, std::string dataFolder, ResultsWindow& results)
    : messages_(messages), dataFolder_(std::move(dataFolder)), results_(results) {
    results_.setLeaveCheck([this] { return batteryLeaveCheck(); });
}

// The check set by the constructor captures this, so it is removed here; results_ must therefore
// outlive this object.
Worksheets::~Worksheets() { results_.setLeaveCheck({}); }

std::optional<bool> Worksheets::batteryLeaveCheck() {
    return battery_ != nullptr ? battery_->settleBeforeLeaving() : std::nullopt;
}

WorksheetWindow* Worksheets::window(Analysis analysis) const {
    return analysis == Analysis::Pair ? pair_.get() : single_.get();
}

WorksheetWindow& Worksheets::made(Analysis analysis) {
    // A reference to the member itself, so the assignment below fills pair_ or single_ and later
    // calls skip the wiring, which would otherwise connect the signals twice.
    std::unique_ptr<WorksheetWindow>& slot = analysis == Analysis::Pair ? pair_ : single_;
    if (slot == nullptr) {
        slot = std::make_unique<WorksheetWindow>(messages_, dataFolder_,
                                                 analysis == Analysis::Pair ? pairConfiguration()
                                                                            : singleCaseConfiguration());
        slot->setResultsWindow(&results_);
        connect(slot.get(), &WorksheetWindow::analysisChosen, this, [this](Analysis chosen) { open(chosen); });
        connect(slot.get(), &WorksheetWindow::batteryChosen, this, [this] { openBattery(); });
        // The battery's sitting is not lost by leaving from a worksheet.
        slot->setLeaveCheck([this] { return batteryLeaveCheck(); });
        if (onMade_) onMade_(*slot);
    }
    return *slot;
}

WorksheetWindow& Worksheets::open(Analysis analysis) {
    WorksheetWindow& next = made(analysis);
    // Looked up with window, not made, so switching never creates the other worksheet: opening
    // Pair first finds single_ null and simply shows the new one.
    WorksheetWindow* other = window(analysis == Analysis::Pair ? Analysis::SingleCase : Analysis::Pair);
    results_.setWorksheet(&next);
    if (other != nullptr && other->isVisible()) {
        // The two have one size: the new one takes the old one's place.
        next.move(other->pos());
        next.show();
        other->hide();
    } else {
        next.show();
    }
    return next;
}

BatteryWindow& Worksheets::openBattery() {
    WorksheetWindow* shown = single_ && single_->isVisible() ? single_.get()
                             : pair_ && pair_->isVisible()   ? pair_.get()
                                                             : nullptr;
    // A worksheet that exists but is hidden does not count: with only a hidden pair_, the battery
    // returns to the single test's.
    if (shown == nullptr) shown = &made(Analysis::SingleCase);
    if (battery_ == nullptr) battery_ = std::make_unique<BatteryWindow>(messages_, dataFolder_, results_);
    battery_->setReturnWindow(shown);
    shown->hide();
    battery_->show();
    return *battery_;
}
