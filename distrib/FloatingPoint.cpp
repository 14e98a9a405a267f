#include "distrib/FloatingPoint.h"

#include "distrib/ArgumentError.h"

namespace {
constexpr int kFaults = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

// Reading the flags is cheap; clearing or setting them rewrites the whole x87
// environment, so that is done only when a fault flag is actually set.
void SetFaultFlags(int wanted) {
    const int now = std::fetestexcept(kFaults);
    if (now == wanted) return;
    if (now & ~wanted) std::feclearexcept(now & ~wanted);
    if (wanted & ~now) std::feraiseexcept(wanted & ~now);
}

[[noreturn]] void Throw(int raised) {
    if (raised & FE_INVALID) throw MathError(MathError::Kind::InvalidOperation);
    if (raised & FE_DIVBYZERO) throw MathError(MathError::Kind::DivisionByZero);
    throw MathError(MathError::Kind::Overflow);
}

}  // namespace

FloatingPointScope::FloatingPointScope() noexcept : saved_(std::fetestexcept(kFaults)) {
    if (saved_ != 0) std::feclearexcept(kFaults);
}

FloatingPointScope::~FloatingPointScope() { SetFaultFlags(saved_); }

bool FloatingPointScope::Faulted(long double value) const noexcept {
    // The volatile store orders the computation of value before the test.
    volatile long double sink = value;
    (void)sink;
    return std::fetestexcept(kFaults) != 0;
}

long double FloatingPointScope::Check(long double value) {
    volatile long double sink = value;
    const int raised = std::fetestexcept(kFaults);
    if (raised == 0) return sink;
    std::feclearexcept(kFaults);
    Throw(raised);
}

void RaiseMathFault() {
    const int raised = std::fetestexcept(kFaults);
    std::feclearexcept(kFaults);
    if (raised & FE_DIVBYZERO) throw MathError(MathError::Kind::DivisionByZero);
    if (raised & FE_OVERFLOW) throw MathError(MathError::Kind::Overflow);
    throw MathError(MathError::Kind::InvalidOperation);
}
