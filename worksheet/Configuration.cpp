/*
 * Copies the worksheet's field counts, modes and grid size from one configuration value into
 * program-wide variables, which hold zero or false until ApplyConfiguration is called.
 */
#include "worksheet/Configuration.h"

std::string ProgramTitle;
std::int32_t InputCount = 0;
std::int32_t SavedInputCount = 0;
bool MatrixMode = false;
bool GridMode = false;
std::int32_t GridColumns = 0;
std::int32_t GridRows = 0;

void ApplyConfiguration(const WorksheetConfiguration& configuration) {
    InputCount = configuration.inputCount;
    SavedInputCount = configuration.savedInputCount;
    MatrixMode = configuration.matrixMode;
    GridMode = configuration.gridMode;
    GridColumns = configuration.gridColumns;
    GridRows = configuration.gridRows;
}
