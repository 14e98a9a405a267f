#pragma once
// The plain-text report of a comparison of two tests, appended to the
// results as a single test's report is (wording/Report.h): the inputs as
// typed, each number with its meaning in Italian, and the verdict with its
// reasons.

#include <string>
#include <vector>

#include "analysis/PairCore.h"
#include "wording/Report.h"

inline constexpr const char* pairTitle = "Confronto tra due test: la differenza tra i punteggi è anormale?";

struct PairReportContent {
    std::string title = pairTitle;
    std::string commentsCaption = "Note:";
    std::vector<std::string> commentLines;
    std::vector<ReportField> fields;  // the eight fields, in PairField's order
    PairResult result;
};

// The difference as the tests enter it: "X - Y", "-X - Y", "X + Y", "-X + Y".
std::string testedDifference(const PairResult& result);

// The verdict in words: the dissociation and the conditions it rests on, or
// which condition failed; numbers with separator for the point.
std::string verdictText(const PairResult& result, const std::string& separator);

// Appends the report to sink; numbers take separator for the point, field
// texts are copied as typed.
void writePairReport(ReportSink& sink, const PairReportContent& content, const std::string& separator);
