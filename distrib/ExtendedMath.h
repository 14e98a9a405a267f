#pragma once
// The elementary functions of long double that the tails below a double's
// range need (a score hundreds of SDs away has a one-tailed p such as
// 4e-1283): exp, log, log1p, sqrt and erfc, and ldexp to build such a value.
//
// The host's C library computes them in its 80-bit long double. WebAssembly's
// computes them in double for its 128-bit long double (expl(-2953) is 0,
// sqrtl(2) has 53 bits), so that every such tail came out 0 in the page. The
// portable forms compute them in long double arithmetic itself, which is
// exact to its own precision there: by range reduction to powers of two and
// short series, erfc by its continued fraction where it is below a double's
// range. The page's form uses them; the host's form is the C library's, and
// the host's tests hold the two together (tests/PortableFormsTest.cpp).

#include <cmath>

#include "distrib/Real.h"

namespace portable {
long double extendedExp(long double x);
long double extendedLog(long double x);
long double extendedLog1p(long double x);
long double extendedSqrt(long double x);
// erfc(x): the C library's in double where that is a normal double (x below
// 26), the continued fraction beyond.
long double extendedErfc(long double x);
// x 2^exponent, exactly where the result is a normal long double.
long double extendedLdexp(long double x, int exponent);
}  // namespace portable

#ifdef VARDOLEN_PAGE_FORM
inline long double extendedExp(long double x) { return portable::extendedExp(x); }
inline long double extendedLog(long double x) { return portable::extendedLog(x); }
inline long double extendedLog1p(long double x) { return portable::extendedLog1p(x); }
inline long double extendedSqrt(long double x) { return portable::extendedSqrt(x); }
inline long double extendedErfc(long double x) { return portable::extendedErfc(x); }
#else
inline long double extendedExp(long double x) { return std::exp(x); }
inline long double extendedLog(long double x) { return std::log(x); }
inline long double extendedLog1p(long double x) { return std::log1p(x); }
inline long double extendedSqrt(long double x) { return std::sqrt(x); }
inline long double extendedErfc(long double x) { return std::erfc(x); }
#endif

// The same by the type of the argument: double's own functions for double,
// the extended ones for long double (for code written once for both).
inline double expOf(double x) { return std::exp(x); }
inline double logOf(double x) { return std::log(x); }
inline double log1pOf(double x) { return std::log1p(x); }
inline long double expOf(long double x) { return extendedExp(x); }
inline long double logOf(long double x) { return extendedLog(x); }
inline long double log1pOf(long double x) { return extendedLog1p(x); }
