#pragma once
// One case, from the four texts a user gave to every number a front end
// shows, with no messages and no state: the check says which value is wrong
// and how, the score holds the report's numbers and the same at full
// precision. Front ends word the problems and format the numbers.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "analysis/AnalysisErrors.h"
#include "analysis/ConfidenceLimits.h"
#include "analysis/SingleCaseStatistic.h"
#include "checks/NumberText.h"

// The control sample's mean, standard deviation and size, and the score.
struct CaseInputs {
    double mean = 0;
    double sd = 0;
    std::int32_t n = 0;
    double score = 0;
};

// Why the texts are no case: which value (field: 0 mean, 1 sd, 2 n,
// 3 score), what is wrong with it, its text as given and, for a value read
// but refused, the number read.
struct CaseInputProblem {
    enum class Kind {
        Missing,      // no digit at all
        NotANumber,   // digits, but not a number of the grammar
        OutOfRange,   // beyond what a double holds
        NotPositive,  // an SD not above 0
        NotASize,     // a size not a whole number above 2 (and within 32 bits)
        // Typed where either mark is read: a value that is one number with
        // a decimal point and another with thousands points (1.100).
        AmbiguousMark,
        NotACorrelation,  // a correlation not strictly between -1 and 1
    };
    Kind kind = Kind::Missing;
    std::size_t field = 0;
    std::string text;
    double number = 0;
};

struct CaseCheck {
    std::optional<CaseInputs> inputs;
    std::optional<CaseInputProblem> problem;
};

// The worksheet's own grammar (readWorksheetNumber): each field is read and
// checked in turn, so the first problem is the first field's that has one.
struct WorksheetGrammar {};
// The grammars texts come in: the worksheet's, or the written numbers of a
// file, a command line or a web page with the decimal mark given (read all
// four first, then checked).
using InputGrammar = std::variant<WorksheetGrammar, DecimalMark>;

// The texts as numbers of the grammar given, checked as the worksheet checks
// the control sample (an SD above 0, a size that isSampleSize).
CaseCheck checkCaseInputs(const std::array<std::string, 4>& texts, const InputGrammar& grammar);

// Every problem of the four texts read as written numbers with the decimal
// mark given, in the fields' order: each text read, then the SD and the size
// of those that read checked. Empty when they are a case. Where either mark
// is read (a value typed by hand), a text that reads as two numbers (1.100)
// is not guessed at.
std::vector<CaseInputProblem> caseInputProblems(const std::array<std::string, 4>& texts, DecimalMark mark);

// A whole number from 3 to 2147483647: a control sample's size (the matrix
// order of the worksheet's eighth field is held to it too).
bool isSampleSize(double value);

// The test and the limits, as the report prints them.
struct ComputeOutcome {
    SingleCaseResult result;
    AbnormalityLimits limits;
};

// The standardised difference (score - mean) / SD, and its 95% interval: the
// limits' non-centralities over sqrt(N).
struct StandardisedDifference {
    double z = 0;
    double lower = 0;
    double upper = 0;
};

struct CaseResult {
    ComputeOutcome analysis;            // the test and the limits, as the report prints them
    StandardisedDifference difference;  // z and its interval, from the report's non-centralities
    // Full precision: the non-centralities polished against an independent
    // non-central t (see CaseCore.cpp), and what follows from them: the
    // percentage's limits through the normal tail, which keeps its relative
    // accuracy (the report's rounded integration has a floor near 5e-8
    // percent), and z's interval.
    struct Precise {
        double lowerNoncentrality = 0;
        double upperNoncentrality = 0;
        double percentLower = 0;
        double percentUpper = 0;
        double zLower = 0;
        double zUpper = 0;
        // Where the double values underflow to 0 (a score hundreds of SDs
        // away), the same tails in extended precision: the one-tailed p, the
        // percentage below and the percentage's limits.
        long double oneTailedP = 0;
        long double percentBelow = 0;
        long double percentLowerExtended = 0;
        long double percentUpperExtended = 0;
    } precise;
};

// The analysis of checked inputs. Raises what the analysis raises when it
// cannot reach a result (AnalysisErrors.h, the numeric core's errors), and
// NonFiniteResultError.
CaseResult scoreCase(const CaseInputs& inputs);
