/*
 * Parses the fields in order and stores each used value only once its checks pass, so after a
 * rejection the earlier members already hold new values while the rejected one and those after it
 * keep their old ones.
 */
#include "checks/ComputeInputs.h"

#include "checks/FieldChecks.h"

int ReadInputFields(const std::array<InputField, 8>& fields, std::int32_t inputCount, ComputeValues& values,
                    const std::string& separator) {
    for (int k = 1; k <= 8; ++k) {
        // A count of 9 reads fields 1 to 7 but not 8; a count of 0 reads none and returns -1, as
        // full acceptance does.
        const bool read = k <= 7 ? inputCount >= k : inputCount == 8;
        if (!read) continue;
        const InputField& field = fields[k - 1];
        const double value = ParseField(field.text, field.label);
        if (InputError) return k - 1;
        switch (k) {
        case 1:
            values.ControlMean = value;
            break;
        case 2:
            if (!CheckPositiveSD(field.label, value, separator)) return k - 1;
            values.ControlSD = value;
            break;
        case 3:
            if (!CheckSampleSize(field.label, value, separator)) return k - 1;
            values.ControlN = static_cast<std::int32_t>(value);
            break;
        case 4:
            values.SubjectScore = value;
            break;
        case 8:
            if (!CheckSampleSize(field.label, value, separator)) return k - 1;
            values.MatrixOrder = static_cast<std::int32_t>(value);
            break;
        default:
            break;  // fields 5 to 7 are read but not used
        }
    }
    return -1;
}
