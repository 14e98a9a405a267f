#pragma once
// The library's two error types: a parameter or argument outside what an
// operation accepts (ArgumentError, selected by a message identifier and
// carrying the bound it violated), and an invalid operation, division by
// zero or overflow met while computing (MathError). Underflow is not an
// error: it gives zero. They say what went wrong, not how to tell the user:
// the front ends word them.

#include <optional>
#include <stdexcept>

class ArgumentError : public std::runtime_error {
public:
    explicit ArgumentError(int identifier, std::optional<long double> bound = std::nullopt);

    // The message identifier of the rule broken (1301..1363).
    int identifier() const noexcept { return identifier_; }
    // The bound of a relation broken (1301..1315); none for the other rules.
    std::optional<long double> bound() const noexcept { return bound_; }

private:
    int identifier_;
    std::optional<long double> bound_;
};

class MathError : public std::runtime_error {
public:
    // NoConvergence: an iterative routine reached its cap of steps without
    // converging, which only arguments outside its domain (a NaN) lead to.
    enum class Kind { InvalidOperation, DivisionByZero, Overflow, NoConvergence };

    explicit MathError(Kind kind);

    Kind kind() const noexcept { return kind_; }

private:
    Kind kind_;
};
