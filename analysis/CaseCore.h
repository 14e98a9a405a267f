#pragma once
// One case, from the four texts a user gave to every number a front end
// shows, with no messages and no state: the check says which value is wrong
// and how, the score holds the report's numbers and the same at full
// precision. Front ends word the problems and format the numbers.

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "analysis/ComputeCommand.h"
#include "checks/NumberText.h"

// The control sample's mean, standard deviation and size, and the score.
struct CaseInputs {
    double mean = 0;
    double sd = 0;
    std::int32_t n = 0;
    double score = 0;
};

// Why the texts are no case: which value (0 mean, 1 sd, 2 n, 3 score), what
// is wrong with it, and its text as given.
struct CaseInputProblem {
    enum class Kind {
        Missing,      // no digit at all
        NotANumber,   // digits, but not a number of the grammar
        OutOfRange,   // beyond what a double holds
        NotPositive,  // an SD not above 0
        NotASize,     // a size not a whole number above 2 (and within 32 bits)
    };
    Kind kind = Kind::Missing;
    std::size_t value = 0;
    std::string text;
};

struct CaseCheck {
    std::optional<CaseInputs> inputs;
    std::optional<CaseInputProblem> problem;
};

// The texts as numbers of the grammar given (a file's decimal point or
// comma, or either mark as on a command line or a web page), checked as the
// worksheet checks the control sample; the first problem in the order mean,
// sd, n, score, reading before checking.
CaseCheck CheckCaseInputs(const std::array<std::string, 4>& texts, DecimalMark mark);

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
    } precise;
};

// The analysis gave a value that is not finite: no result to show.
class NonFiniteResultError : public std::domain_error {
public:
    NonFiniteResultError() : std::domain_error("non-finite result") {}
};

// The analysis of checked inputs. Raises what the analysis raises when it
// cannot reach a result, and NonFiniteResultError.
CaseResult ScoreCase(const CaseInputs& inputs);
