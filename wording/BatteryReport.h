#pragma once
// A battery sitting as the clinician reads it: one table of the tests given
// (each scored by the single-test analysis, or refused with the worksheet's
// reason), the count of deficits, and how often healthy people show as many
// (from the tests' correlations, or with the tests taken as independent),
// with the whole profile's abnormality when the correlations are known.
// The report is appended to the results as the single test's is.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "analysis/BatteryAbnormality.h"
#include "analysis/PairCore.h"
#include "wording/Report.h"

// One test given in the sitting.
struct BatteryTestRow {
    std::string test;       // UTF-8
    std::string scoreText;  // as typed
    BatteryNorm norm;
    std::optional<SingleTestResult> scored;
    std::string refusal;  // the worksheet's reason, when the score was refused
};

struct BatteryOutcome {
    std::string code, note, setName, group, date;  // UTF-8
    std::vector<BatteryTestRow> rows;              // the tests given, in the set's order
    std::int32_t given = 0, scored = 0, deficits = 0;
    // How many healthy people show at least k deficits among the tests
    // given, k = 0..m: from the correlations when the set holds them for
    // these tests, else with the tests taken as independent. Only when every
    // test given was scored.
    std::optional<DeficitCounts> counts;
    std::optional<ProfileAbnormality> profile;  // with the correlations only
    // Why the figures are missing or taken as independent ("" when they are
    // from the correlations).
    std::string figuresNote;
};

// The report's title line.
inline constexpr const char* batteryReportTitle =
    "VARDOLEN.EXE: Batteria di test: i punteggi di un paziente confrontati con le norme";

// Appends the report to sink (a line of hyphens first when it holds
// reports); numbers with separator for the point, the report's
// decimals (those of the single test's report), scores as typed.
void writeBatteryReport(ReportSink& sink, const BatteryOutcome& outcome, const std::string& separator);

// The sentence that goes with the figure of independent tests.
inline constexpr const char* independenceCaveat =
    "Con test correlati positivamente questa stima esagera quanto spesso le persone sane mostrano almeno un "
    "deficit e sottostima quanto spesso ne mostrano diversi.";

// The count's line under the profile picture and in the report: "Deficit: 2 su 10 test dati".
std::string deficitCountText(const BatteryOutcome& outcome);
// The percentage of healthy people with at least as many deficits, in
// words, or empty when it is not known (no deficit, a test refused).
std::string healthyShareText(const BatteryOutcome& outcome, const std::string& separator);
