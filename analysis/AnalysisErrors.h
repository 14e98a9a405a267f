#pragma once
// What the analysis raises when it cannot reach a result, beside the
// numeric core's ArgumentError and MathError. They carry what happened, not
// what to tell the user: the front ends word them.

#include <cstdint>
#include <stdexcept>

// The single-case test needs a control sample of at least two.
class SampleTooSmallError : public std::invalid_argument {
public:
    SampleTooSmallError() : std::invalid_argument("control sample smaller than 2") {}
};

// The search for a limit's non-centrality gave up: it found no bracket of
// the root, or the root-finder did not converge, after steps steps.
class NoncentralitySearchError : public std::runtime_error {
public:
    enum class Stage { Bracket, Convergence };
    NoncentralitySearchError(Stage stage, std::int32_t steps)
        : std::runtime_error(stage == Stage::Bracket ? "non-centrality search found no bracket"
                                                     : "non-centrality search did not converge"),
          stage_(stage),
          steps_(steps) {}
    Stage stage() const noexcept { return stage_; }
    std::int32_t steps() const noexcept { return steps_; }

private:
    Stage stage_;
    std::int32_t steps_;
};

// The analysis gave a value that is not finite: no result to show.
class NonFiniteResultError : public std::domain_error {
public:
    NonFiniteResultError() : std::domain_error("non-finite result") {}
};
