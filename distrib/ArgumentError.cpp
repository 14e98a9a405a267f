/*
 * Words the two error types: each constructor formats its what() text for the runtime_error base,
 * then keeps the identifier and bound, or the kind, as data.
 */
#include "distrib/ArgumentError.h"

#include <string>

namespace {

const char* mathErrorWhat(MathError::Kind kind) {
    switch (kind) {
    case MathError::Kind::InvalidOperation: return "invalid floating-point operation";
    case MathError::Kind::DivisionByZero: return "floating-point division by zero";
    case MathError::Kind::Overflow: return "floating-point overflow";
    case MathError::Kind::NoConvergence: return "no convergence";
    }
    return "floating-point error";
}

std::string argumentWhat(int identifier, std::optional<long double> bound) {
    std::string text = "argument error " + std::to_string(identifier);
    // Six decimals: rule 1302 with bound 0 gives "argument error 1302 (bound 0.000000)". Narrowing
    // to double affects this text only; bound_ keeps the long double.
    if (bound) text += " (bound " + std::to_string(static_cast<double>(*bound)) + ")";
    return text;
}

}  // namespace

ArgumentError::ArgumentError(int identifier, std::optional<long double> bound)
    : std::runtime_error(argumentWhat(identifier, bound)), identifier_(identifier), bound_(bound) {}

MathError::MathError(Kind kind) : std::runtime_error(mathErrorWhat(kind)), kind_(kind) {}
