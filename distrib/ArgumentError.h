#pragma once
// The library's two error types: a parameter or argument outside what an
// operation accepts (ArgumentError, selected by a message identifier and
// carrying the bound it violated), and an invalid operation, division by
// zero or overflow met while computing (MathError). Underflow is not an
// error: it gives zero. They say what went wrong, not how to tell the user:
// the front ends word them.

#include <optional>
#include <stdexcept>

// The message identifiers of ArgumentError: each names a rule, and for the
// relations the comparison checkArgument makes. The numbers are the
// library's interface, fixed: the front ends map them to their texts.
namespace argumentRule {
// A distribution's parameter i (1 to 3) above its lower bound, at least it,
// below its upper bound, a whole number. A real parameter's upper bound is
// checked with parameterBelow whatever its place; a whole-number
// parameter's with the rule of its place.
inline constexpr int firstAbove = 1301;
inline constexpr int atLeast = 1302;  // also any argument at least its bound (a probability >= 0)
inline constexpr int parameterBelow = 1303;
inline constexpr int firstWhole = 1304;
inline constexpr int secondAbove = 1305;
inline constexpr int secondAtLeast = 1306;
inline constexpr int secondBelow = 1307;
inline constexpr int secondWhole = 1308;
inline constexpr int thirdAbove = 1309;
inline constexpr int thirdAtLeast = 1310;
inline constexpr int thirdBelow = 1311;
inline constexpr int thirdWhole = 1312;
// A probability at most 1.
inline constexpr int probabilityAtMost = 1315;
// An argument of the incomplete gamma function above 2147483647.
inline constexpr int gammaArgumentTooLarge = 1361;
// The distribution has no mean, no variance.
inline constexpr int noMean = 1362;
inline constexpr int noVariance = 1363;

// The rules of parameter i (1 to 3), by place.
struct ParameterRules {
    int above;  // value > lower bound
    int below;  // value < upper bound (a whole-number parameter)
    int whole;  // a whole number
};
inline constexpr ParameterRules parameterRules[3] = {
    {firstAbove, parameterBelow, firstWhole},
    {secondAbove, secondBelow, secondWhole},
    {thirdAbove, thirdBelow, thirdWhole},
};
}  // namespace argumentRule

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
