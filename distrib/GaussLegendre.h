#pragma once
// The N-point Gauss-Legendre rule on [-1, 1]: exact for polynomials of degree
// up to 2N - 1. Its nodes are the roots of the Legendre polynomial P_N,
// found by Newton's method from the usual cosine estimate (Numerical
// Recipes' gauleg), P_N and its derivative by the three-term recurrence; the
// weights are 2 / ((1 - x^2) P_N'(x)^2). From that start Newton converges in
// four or five steps for any N up to 256, to a step below 1e-19 (the
// spacing of extended reals near 1 is 1.1e-19): nodes and weights to about
// 1e-19. Built on each use, a few microseconds for N = 16: the library keeps
// no state beyond the generator's seeds.

#include <array>
#include <cmath>
#include <numbers>

#include "distrib/NumericHelpers.h"

template <int N>
struct GaussLegendre {
    // Newton steps a node may take; far above the four or five it needs, so
    // that only a tolerance that cannot be met reaches it, and raises MathError
    // NoConvergence rather than leave a node unconverged.
    static constexpr long maxNodeSteps = 20;
    // Near the double's resolution in the page's build, whose core computes
    // in double.
#ifdef VARDOLEN_REAL_IS_DOUBLE
    static constexpr real nodeTolerance = 1e-15;
#else
    static constexpr real nodeTolerance = 1e-19L;
#endif

    std::array<real, N> node{};
    std::array<real, N> weight{};

    explicit GaussLegendre(real tolerance = nodeTolerance) {
        for (int i = 0; i < N; ++i) {
            real x = std::cos(std::numbers::pi_v<real> * (i + 0.75_r) / (N + 0.5_r));
            real derivative = 1;
            IterationCap cap(maxNodeSteps);
            for (;;) {
                cap.step();
                real p0 = 1, p1 = x;
                for (int k = 2; k <= N; ++k) {
                    const real p2 = ((2 * k - 1) * x * p1 - (k - 1) * p0) / k;
                    p0 = p1;
                    p1 = p2;
                }
                derivative = N * (x * p1 - p0) / (x * x - 1);
                const real dx = p1 / derivative;
                x -= dx;
                if (std::fabs(dx) < tolerance) break;
            }
            node[i] = x;
            weight[i] = 2 / ((1 - x * x) * derivative * derivative);
        }
    }
};
