#pragma once
// Floating-point faults as exceptions.
//
// The hardware keeps sticky flags for invalid operations, divisions by zero and
// overflows instead of trapping. A FloatingPointScope clears them on entry;
// check() raises MathError when one of the three was set inside the scope; the
// destructor puts back the flags that were set before the scope, so scopes nest
// (an outer scope still sees nothing that an inner one has already handled).
// Underflow and inexact results are ignored.

#include <cfenv>

class FloatingPointScope {
public:
    FloatingPointScope() noexcept;
    ~FloatingPointScope();
    FloatingPointScope(const FloatingPointScope&) = delete;
    FloatingPointScope& operator=(const FloatingPointScope&) = delete;

    // True when a fault has been flagged since the scope began. The value is
    // passed in so that the computation producing it is complete before the
    // flags are read (the function is not inline).
    bool faulted(long double value) const noexcept;

    // Raises MathError for a flagged fault, naming the first of invalid
    // operation, division by zero, overflow; otherwise returns value.
    long double check(long double value);

private:
    int saved_;  // fault flags set before the scope
};

// Runs f() and raises MathError if it flagged a fault.
template <class F>
auto checked(F&& f) {
    FloatingPointScope scope;
    auto result = f();
    scope.check(static_cast<long double>(result));
    return result;
}

// Raises the MathError that matches the flags now set (invalid operation
// when none is set): for loops that meet a non-finite value and must stop.
[[noreturn]] void raiseMathFault();
