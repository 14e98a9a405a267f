#pragma once
// The first stage of the compute command: the worksheet's fields parsed and
// checked in order, stopping at the first one rejected.

#include <array>
#include <cstdint>
#include <string>

struct InputField {
    std::string text;   // as typed
    std::string label;  // the caption beside the field
};

struct ComputeValues {
    double ControlMean = 0;
    double ControlSD = 0;
    std::int32_t ControlN = 0;
    double SubjectScore = 0;
    std::int32_t MatrixOrder = 0;
};

// Reads fields 1 to inputCount (field 8 only when inputCount is 8): each is
// parsed with ParseField, field 2 checked with CheckPositiveSD, fields 3 and 8
// with CheckSampleSize and truncated to whole numbers. Returns the index
// (0 for field 1) of the first field rejected, after its message, or -1 when
// all were accepted.
int ReadInputFields(const std::array<InputField, 8>& fields, std::int32_t inputCount, ComputeValues& values,
                    const std::string& decimalSeparator = ".");
