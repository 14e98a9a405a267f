#pragma once
// A battery's patients scored against a norms set: a patients file with a
// patient's code, optionally the group (an age band, a grade), any other
// columns about the patient, and a column per test named as in the norms
// set. The output has one row per patient and test given, in the input's
// order: the patient's columns, the test, the score, the single-test
// analysis's columns exactly as for the same four numbers, p_deficit, the
// deficit mark and the error.

#include <functional>
#include <istream>
#include <string>
#include <vector>

#include "batch/BatchRun.h"
#include "batch/CorrelationFile.h"
#include "batch/NormsFile.h"

struct BatteryRunNotes {
    // Columns that are neither the code, the group nor a test of the set
    // (a misspelt test?): copied as the patient's, named once.
    std::vector<std::string> unknownColumns;
};

// Raises BatchInputError (no code column, no test column) and
// DecimalMarkQuestion; options as for scoreSeries (threads, report digits,
// the patients' decimal mark, the output's, a workbook's sheet). With the
// tests' correlations, each patient's lines are followed by a line "profilo":
// the count of deficits, the percentage of healthy people with at least as
// many, the profile's Mahalanobis distance and its tail; with a matrix per
// group, the patient's group's (or the one for every group).
BatchSummary scoreBattery(std::istream& patients, const NormsSet& norms,
                          const std::function<bool(const std::string&)>& write, const BatchOptions& options,
                          BatteryRunNotes& notes, const CorrelationSet& correlations);
// One matrix for every group, or none.
BatchSummary scoreBattery(std::istream& patients, const NormsSet& norms,
                          const std::function<bool(const std::string&)>& write, const BatchOptions& options,
                          BatteryRunNotes& notes, const TestCorrelations* correlations = nullptr);
