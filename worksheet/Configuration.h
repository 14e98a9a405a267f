#pragma once
// The program-wide values that configure the worksheet template. The program
// entry sets the title; the worksheet's creation sets the rest from a
// WorksheetConfiguration, the single-case one unless a test gives another.

#include <cstdint>
#include <string>

extern std::string ProgramTitle;
extern std::int32_t InputCount;
extern std::int32_t SavedInputCount;
extern bool MatrixMode;
extern bool GridMode;
extern std::int32_t GridColumns;
extern std::int32_t GridRows;

struct WorksheetConfiguration {
    std::int32_t inputCount = 4;
    std::int32_t savedInputCount = 3;
    bool matrixMode = false;
    bool gridMode = false;
    std::int32_t gridColumns = 4;
    std::int32_t gridRows = 7;
};

// The single-case analysis: mean, standard deviation and size of the control
// sample and the subject's score; no grid, no matrix.
inline WorksheetConfiguration SingleCaseConfiguration() { return {}; }

void ApplyConfiguration(const WorksheetConfiguration& configuration);
