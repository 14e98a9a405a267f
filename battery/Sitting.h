#pragma once
// A patient's sitting: the norms set and group, the patient's code, a note,
// the date, and the scores as typed (an empty score: the test not given).
// Saved to a file whole and reopened from it; the file keeps the norms each
// score was given against, so that reopening it with norms that have
// changed since says which. Scored, each test given is the single-test
// analysis of its norms and score, exactly as the worksheet computes it.

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "analysis/BatteryAbnormality.h"
#include "battery/NormsStore.h"
#include "wording/BatteryReport.h"
#include "wording/PairReport.h"

struct SittingScore {
    std::string test;
    std::string score;  // as typed
    BatteryNorm norm;   // the norms it was given against
};

struct Sitting {
    std::string setId, setName, group, code, note, date;  // UTF-8
    std::vector<SittingScore> scores;                     // the tests given
};

// A sitting file that is none, or not whole.
class SittingFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Whether anything of the patient is typed in: a code, a note or a score.
bool holdsEntries(const Sitting& sitting);
// Whether two sittings hold the same entries: set, group, code, date,
// note and every score as typed (the norms aside).
bool sameEntries(const Sitting& a, const Sitting& b);

// The file's bytes: Windows-1252, CR LF.
std::string sittingFile(const Sitting& sitting);
// Raises SittingFileError.
Sitting readSittingFile(const std::string& bytes);

// The tests of the sitting whose norms in set differ from those it was
// given against, or which the set no longer has for its group, each in
// words, numbers with separator for the point ("Memoria di prosa: media
// 12,500 invece di 12,000"); empty when none has changed.
std::vector<std::string> changedNorms(const Sitting& sitting, const KeptSet& set, const std::string& separator);

// The sitting's scores against set's norms for its group, as now: each
// given test's norms taken from the set.
Sitting withNorms(Sitting sitting, const KeptSet& set);

// Every test given scored with the single-test analysis (its score read by
// the worksheet's grammar and checks; a refused score marked with the
// worksheet's reason, the others scored); the count of deficits; when every
// test given was scored, the percentages of healthy people with at least k
// deficits (from the set's correlations for these tests, else with the
// tests taken as independent) and, with the correlations, the profile's
// D^2 and its tail. The worksheet's reasons quote numbers with separator
// for the point.
BatteryOutcome scoreSitting(const Sitting& sitting, const KeptSet& set, const std::string& separator);

// The outcome as CSV in the given dialect, Windows-1252, CR LF: a row per
// test given with the batch's columns (id, group, test, score, the single
// test's columns at full precision, p_deficit, deficit, error), then a row
// "profilo" with the count and the figures.
std::string batteryCsv(const BatteryOutcome& outcome, char delimiter, char decimal);

// Two tests of the sitting compared with the two-test analysis, when the
// set says all its tests come from one control sample: its size, each
// test's norms, their correlation from the set's matrix for the group, the
// patient's two scores as typed (each test's direction its norms'). The
// report's content, its fields named after the tests; or, in words, why the
// two cannot be compared (no one control sample, no correlation between
// them, a score not given or refused).
// Why no two tests of set can be compared, in words; empty when they can
// (its tests come from one control sample).
std::string pairRefusalOf(const KeptSet& set);
struct SittingPair {
    std::optional<PairReportContent> report;
    std::string refusal;
};
SittingPair comparePair(const Sitting& sitting, const KeptSet& set, const std::string& testX, const std::string& testY,
                        const std::string& separator);

// Today's date as the report writes it (dd/mm/yyyy).
std::string todayText();
