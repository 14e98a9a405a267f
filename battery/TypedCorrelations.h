#pragma once
// A set's correlations typed in the square-matrix entry form rather than
// imported from a file: which tests the form offers for a group, the values
// it starts from, and the matrix entered checked by the rules of a
// correlations file before it replaces the group's.

#include <string>
#include <vector>

#include "analysis/BatteryAbnormality.h"
#include "battery/NormsStore.h"
#include "matrix/MatrixValues.h"

// The tests whose correlations are typed for group, in the set's order: the
// group's tests, or for "" (the matrix of every group without its own)
// every test of the set.
std::vector<std::string> correlationTestsOf(const KeptSet& set, const std::string& group);

// The block the form starts from for tests: the correlations the set holds
// for group (its own matrix, or the one of every group) where it holds
// them, the identity elsewhere.
MatrixBlock heldCorrelationBlock(const KeptSet& set, const std::string& group, const std::vector<std::string>& tests);

// The block entered for tests made the group's matrix, replacing its
// earlier one. Checked as a correlations file is: raises BatchInputError
// in the words of its refusal, naming the two tests, and leaves the set
// as it was.
void storeTypedCorrelations(KeptSet& set, const std::string& group, const std::vector<std::string>& tests,
                            const MatrixBlock& block);
