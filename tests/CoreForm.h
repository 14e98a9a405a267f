#pragma once
// The numeric core's two forms (distrib/Real.h): extended on the host, and
// in double as the page computes, against which core_double_tests compiles
// the same tests. byForm gives a check its bound in each: where a double
// cannot hold what is checked (values below 1e-308, the C library's extended
// log-gamma, the rounding of 10^5 terms at shapes near 1e9) the double
// form's bound is its own (README, "Benchmark", says which printed digits
// that moves).

#include "distrib/Real.h"

#ifdef VARDOLEN_REAL_IS_DOUBLE
inline constexpr bool extendedCore = false;
#else
inline constexpr bool extendedCore = true;
#endif

constexpr double byForm(double extended, double inDouble) { return extendedCore ? extended : inDouble; }
