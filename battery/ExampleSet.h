#pragma once
// The example norms set, built into the program from battery/esempio: its
// norms and its tests' correlations as CSV (semicolons, decimal commas).
// Invented numbers for trying the program, never real norms.

extern const char* const exampleNormsCsv;
extern const char* const exampleCorrelationsCsv;
