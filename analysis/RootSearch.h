#pragma once
// The two stages of the non-centrality search after Newton's method, for any
// function f falling through zero (the Cdf less its target, as the
// non-centrality grows): widening a bracket until f changes sign, then
// Brent's method within it. Each raises NoncentralitySearchError, naming its
// stage and its cap, when it reaches its cap of steps: an unconverged root
// must not reach the report.

#include <algorithm>
#include <cmath>
#include <limits>

#include "analysis/AnalysisErrors.h"
#include "distrib/Real.h"

// From a, f(a) = fa and a first point b, f(b) = fb, both on the same side of
// the root, towards it in direction (+1 or -1): widens [a, b] until f(b) has
// the other sign or is 0, leaving the last two points in a, fa, b, fb. A
// secant through the last two points, half as far again, for the first
// secantSteps steps where it points onwards; otherwise, or when the two
// values give no usable slope (on a tail flattening towards p = 0 or 1 the
// secant's steps grow only linearly), a step four times the last, which
// reaches the end of the non-centrality's range in a few dozen steps.
template <class F>
void bracketRoot(F&& f, real& a, real& fa, real& b, real& fb, real direction, int secantSteps, int maxSteps) {
    for (int steps = 0; (fb > 0) == (fa > 0) && fb != 0; ++steps) {
        if (steps == maxSteps) throw NoncentralitySearchError(NoncentralitySearchError::Stage::Bracket, maxSteps);
        real next = b + direction * 4 * std::fabs(b - a);
        if (fb != fa && steps < secantSteps) {
            const real secant = -fb * (b - a) / (fb - fa);
            if (secant * direction > 0) next = b + 1.5_r * secant;
        }
        a = b;
        fa = fb;
        b = next;
        fb = f(b);
    }
}

// Brent's method (Brent 1973, "zeroin") for f(a) = fa and f(b) = fb of
// opposite signs: the root to tolerance relative to |root| (absolute below
// 1). It at least halves the bracket every other step, so a bracket of any
// width needs far fewer than maxSteps.
template <class F>
real brent(F&& f, real a, real fa, real b, real fb, real tolerance, int maxSteps) {
    constexpr real eps = std::numeric_limits<real>::epsilon();
    real c = a, fc = fa, d = b - a, e = d;
    for (int step = 0; step < maxSteps; ++step) {
        if ((fb > 0) == (fc > 0)) {
            c = a;
            fc = fa;
            d = e = b - a;
        }
        if (std::fabs(fc) < std::fabs(fb)) {
            a = b;
            b = c;
            c = a;
            fa = fb;
            fb = fc;
            fc = fa;
        }
        const real tol = 2 * eps * std::fabs(b) + 0.5_r * tolerance * std::max(1.0_r, std::fabs(b));
        const real m = 0.5_r * (c - b);
        if (std::fabs(m) <= tol || fb == 0) return b;
        if (std::fabs(e) >= tol && std::fabs(fa) > std::fabs(fb)) {
            // Secant or inverse quadratic interpolation.
            real p, q, r;
            const real s = fb / fa;
            if (a == c) {
                p = 2 * m * s;
                q = 1 - s;
            } else {
                q = fa / fc;
                r = fb / fc;
                p = s * (2 * m * q * (q - r) - (b - a) * (r - 1));
                q = (q - 1) * (r - 1) * (s - 1);
            }
            if (p > 0) q = -q;
            else p = -p;
            if (2 * p < std::min(3 * m * q - std::fabs(tol * q), std::fabs(e * q))) {
                e = d;
                d = p / q;
            } else {
                d = e = m;
            }
        } else {
            d = e = m;
        }
        a = b;
        fa = fb;
        b += std::fabs(d) > tol ? d : (m > 0 ? tol : -tol);
        fb = f(b);
    }
    throw NoncentralitySearchError(NoncentralitySearchError::Stage::Convergence, maxSteps);
}
