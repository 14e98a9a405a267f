#pragma once
// The library's two error types: a parameter or argument outside what an
// operation accepts (ArgumentError, selected by a message identifier), and an
// invalid operation, division by zero or overflow met while computing
// (MathError). Underflow is not an error: it gives zero.

#include <stdexcept>
#include <string>

class ArgumentError : public std::runtime_error {
public:
    ArgumentError(int identifier, const std::string& message)
        : std::runtime_error(message), identifier_(identifier) {}

    // The message identifier that selected the text (1301..1363).
    int Identifier() const noexcept { return identifier_; }

private:
    int identifier_;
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

// The text of a message identifier; empty for identifiers without one.
std::string ArgumentMessageText(int identifier);
