#pragma once
// The reals the numeric core computes in.
//
// On the desktop and the command line they are x86-64's 80-bit extended
// long double, which the processor computes. WebAssembly has no such type:
// there long double is a 128-bit type done in software, and it made the
// page's case series four to fifteen times as slow as the command line. The
// page's build computes in double instead: its report digits are the
// desktop's, and of its ten significant digits a tenth differs in a row or
// so in 100 000 typical ones (docs/numerics.md). VARDOLEN_DOUBLE_FORM gives
// the host the page's form, for the test that holds the two together
// (tests/DoubleFormTest.cpp).
//
// Values below a double's range (a score hundreds of SDs from the mean has
// tails such as 4e-1283) are computed in long double in both forms, with the
// elementary functions of ExtendedMath.h.

#if defined(__EMSCRIPTEN__) || defined(VARDOLEN_DOUBLE_FORM)
#define VARDOLEN_PAGE_FORM 1
using Real = double;
#else
using Real = long double;
#endif
