#include "distrib/FloatingPoint.h"

#include "distrib/ArgumentError.h"

namespace {
constexpr int kFaults = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;
}

FloatingPointScope::FloatingPointScope() noexcept {
    std::fegetexceptflag(&saved_, FE_ALL_EXCEPT);
    std::feclearexcept(FE_ALL_EXCEPT);
}

FloatingPointScope::~FloatingPointScope() {
    std::fesetexceptflag(&saved_, FE_ALL_EXCEPT);
}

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
    if (raised & FE_INVALID) throw EMathError(EMathError::Kind::InvalidOperation);
    if (raised & FE_DIVBYZERO) throw EMathError(EMathError::Kind::DivisionByZero);
    throw EMathError(EMathError::Kind::Overflow);
}

void FloatingPointScope::Clear() noexcept { std::feclearexcept(FE_ALL_EXCEPT); }

void RaiseMathFault() {
    const int raised = std::fetestexcept(kFaults);
    std::feclearexcept(kFaults);
    if (raised & FE_DIVBYZERO) throw EMathError(EMathError::Kind::DivisionByZero);
    if (raised & FE_OVERFLOW) throw EMathError(EMathError::Kind::Overflow);
    throw EMathError(EMathError::Kind::InvalidOperation);
}
