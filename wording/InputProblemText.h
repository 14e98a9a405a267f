#pragma once
// The Italian texts of a case whose values were refused: the worksheet's
// warning, which quotes the field's caption and what was typed, and the
// short reason the batch tool and the web page write beside a value's name.
// Texts are UTF-8; "\r" in the worksheet's is the carriage return that a
// message box shows as a line break.

#include <string>

#include "analysis/CaseCore.h"

// The warning the worksheet shows for problem in the field captioned label,
// a number in it with separator for the point.
std::string worksheetProblemText(const CaseInputProblem& problem, const std::string& label,
                                 const std::string& separator);

// What is wrong, without the value's name: "valore mancante".
std::string problemText(const CaseInputProblem& problem);
