#pragma once
// The Italian text of an error the numeric core or the analysis raised, as
// the windows, the batch tool and the web page show it. The core's errors
// carry what went wrong (an identifier and a bound, a kind, a count of
// steps); the words are here, numbers with the separator the caller gives.

#include <exception>
#include <string>

// The warning for a percentage whose integral ran out of stages.
inline constexpr const char* exhaustedIntegralText = "Too many steps";

// The text of e without a closing full stop, a bound in it with separator
// for the point; an error that is none of the core's gives its own what().
std::string errorText(const std::exception& e, const std::string& separator);

struct CaseInputs;

// The same error worded for a row of a case series, for a clinician to act
// on: what about these values took the analysis past its limits (a score
// very far from the mean for so small an SD, values too large), not the
// numeric core's own terms. It goes into a file, so a number in it has a
// point.
std::string caseErrorText(const std::exception& e, const CaseInputs& inputs);
