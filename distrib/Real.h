#pragma once
// The type the numeric core computes in.
//
// On the host it is the 80-bit extended real (long double on x86-64), which
// the hardware computes. In the page's WebAssembly long double is a 128-bit
// type computed in software, about ten times as slow as double (a case
// series ran at a fifteenth of vardolen-batch's pace, nine tenths of it in
// that arithmetic), and Emscripten's C library computes its long double
// functions in double precision anyway: there the core computes in double.
// The host builds that form too (VARDOLEN_REAL_DOUBLE), so that its tests
// hold it to the extended one.
//
// Values below a double's range, which the full-precision output prints,
// are not carried in this type: see numeric::expWide and the logarithmic
// tails of SingleCaseStatistic.h.

#if defined(__EMSCRIPTEN__) || defined(VARDOLEN_REAL_DOUBLE)
#define VARDOLEN_REAL_IS_DOUBLE 1
using real = double;
#else
using real = long double;
#endif

// A constant of the core's type, written once with an extended literal's
// digits: 0.975_r is 0.975L on the host and the double nearest it in the
// page.
constexpr real operator""_r(long double value) { return static_cast<real>(value); }
