/*
 * Copies a battery's outcome into the plain values and ready wording its profile picture draws,
 * keeping the order of the rows; a scored row gets its percentage, limits and deficit flag, an
 * unscored one its refusal.
 */
#include "results/BatteryPicture.h"

#include "wording/BatteryReport.h"
#include "wording/PictureText.h"

BatteryPictureCase batteryPictureCaseFor(const BatteryOutcome& outcome, const std::string& separator) {
    BatteryPictureCase c;
    c.separator = separator;
    c.code = outcome.code;
    c.date = outcome.date;
    c.setName = outcome.setName;
    c.group = outcome.group;
    for (const BatteryTestRow& row : outcome.rows) {
        BatteryPictureRow r;
        r.test = batteryTestNameText(row.test, row.norm.highIsDeficit);
        if (row.scored) {
            const CaseResult& result = row.scored->result;
            r.scored = true;
            r.percent = result.analysis.result.percentBelow;
            r.lower = result.analysis.limits.lower;
            r.upper = result.analysis.limits.upper;
            r.deficit = row.scored->deficit;
        } else {
            r.refusal = row.refusal;
        }
        c.rows.push_back(r);
    }
    c.count = deficitCountText(outcome);
    c.share = healthyShareText(outcome, separator);
    // Only the method that takes the tests as independent needs the caveat, and without a share
    // there is nothing for it to qualify.
    if (outcome.counts && outcome.counts->method == DeficitCounts::Method::Independent && !c.share.empty()) {
        c.caveat = independenceCaveat;
    }
    return c;
}
