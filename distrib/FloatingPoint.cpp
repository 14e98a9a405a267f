#include "distrib/FloatingPoint.h"

#include <cmath>

#include "distrib/ArgumentError.h"

#if defined(FE_INVALID) && defined(FE_DIVBYZERO) && defined(FE_OVERFLOW)

namespace {
constexpr int faultFlags = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

// Reading the flags is cheap; clearing or setting them rewrites the whole x87
// environment, so that is done only when a fault flag is actually set.
void setFaultFlags(int wanted) {
    const int now = std::fetestexcept(faultFlags);
    if (now == wanted) return;
    if (now & ~wanted) std::feclearexcept(now & ~wanted);
    if (wanted & ~now) std::feraiseexcept(wanted & ~now);
}

[[noreturn]] void throwFault(int raised) {
    if (raised & FE_INVALID) throw MathError(MathError::Kind::InvalidOperation);
    if (raised & FE_DIVBYZERO) throw MathError(MathError::Kind::DivisionByZero);
    throw MathError(MathError::Kind::Overflow);
}

}  // namespace

FloatingPointScope::FloatingPointScope() noexcept : saved_(std::fetestexcept(faultFlags)) {
    if (saved_ != 0) std::feclearexcept(faultFlags);
}

FloatingPointScope::~FloatingPointScope() { setFaultFlags(saved_); }

bool FloatingPointScope::faulted(long double value) const noexcept {
    // The volatile store orders the computation of value before the test.
    volatile long double sink = value;
    (void)sink;
    return std::fetestexcept(faultFlags) != 0;
}

long double FloatingPointScope::check(long double value) {
    volatile long double sink = value;
    const int raised = std::fetestexcept(faultFlags);
    if (raised == 0) return sink;
    std::feclearexcept(faultFlags);
    throwFault(raised);
}

void raiseMathFault() {
    const int raised = std::fetestexcept(faultFlags);
    std::feclearexcept(faultFlags);
    if (raised & FE_DIVBYZERO) throw MathError(MathError::Kind::DivisionByZero);
    if (raised & FE_OVERFLOW) throw MathError(MathError::Kind::Overflow);
    throw MathError(MathError::Kind::InvalidOperation);
}

#else

// WebAssembly keeps no floating-point flags: a fault shows only in the value
// it leaves, which is what is checked. A fault that a later step turned back
// into a finite value goes unseen here.

FloatingPointScope::FloatingPointScope() noexcept : saved_(0) {}

FloatingPointScope::~FloatingPointScope() = default;

bool FloatingPointScope::faulted(long double value) const noexcept { return !std::isfinite(value); }

long double FloatingPointScope::check(long double value) {
    if (std::isnan(value)) throw MathError(MathError::Kind::InvalidOperation);
    if (std::isinf(value)) throw MathError(MathError::Kind::Overflow);
    return value;
}

void raiseMathFault() { throw MathError(MathError::Kind::InvalidOperation); }

#endif
