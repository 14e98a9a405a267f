/*
 * Decides from the input count alone whether a field takes part.
 */
#include "worksheet/WorksheetValues.h"

bool fieldInUse(int k, std::int32_t inputCount) { return k <= 7 ? k <= inputCount : inputCount == 8; }
