#!/usr/bin/env python3
"""Reference values for a battery's own abnormality, computed from the
formulas alone, not by the project's code. Prints battery_exact.txt.

Needs Debian's python3-scipy and python3-mpmath (or mpmath from pip):
run with the Python that has both.

A test is a deficit for a healthy person when z is below
-t(0.95; n - 1) sqrt((n + 1)/n) (above its mirror for a high-is-deficit
test); t is found by mpmath's root finding on the Student upper tail.

- "count": the percentage of healthy people with at least k deficits among
  the m tests, k = 1..m, for z multivariate normal with the matrix given.
  Equal non-negative correlations rho: z_i = sqrt(rho) F + sqrt(1 - rho) e_i
  makes the tests independent given F, so each percentage is a
  one-dimensional integral over F of the Poisson-binomial tail (mpmath
  quadrature, 20 digits). The same holds for one factor with a loading of
  its own for each test, r_ij = l_i l_j (negative loadings included): z_i =
  l_i F + sqrt(1 - l_i^2) e_i; a battery of twenty tests is held to that
  integral. Otherwise: every pattern of deficits is an orthant
  probability of the multivariate normal, after negating the scores of the
  tests counted above their threshold (SciPy's multivariate_normal.cdf,
  Genz's method, absolute error about 1e-5 with the tolerances below), and
  the percentages their sums.
- "profile": D^2 = z' R^-1 z (mpmath, 30 digits) and its upper tail, chi
  square with m degrees of freedom, or F with (m, n - m) for one control
  sample of size n: F = ((n - m)/(m (n - 1))) (n/(n + 1)) D^2.
"""
import itertools

import mpmath
import numpy
from mpmath import mp, mpf
from scipy.stats import multivariate_normal

mp.dps = 30


def t_quantile(df):
    tail = lambda t: mpmath.betainc(mpf(df) / 2, mpf(1) / 2, 0, df / (df + t * t), regularized=True) / 2
    return mpmath.findroot(lambda t: tail(t) - mpf('0.05'), 1.7)


def threshold(n, high):
    z = t_quantile(n - 1) * mpmath.sqrt(mpf(n + 1) / n)
    return z if high else -z


def phi(x):
    return mpmath.erfc(-x / mpmath.sqrt(2)) / 2


def equal_correlation(ns, highs, rho):
    return one_factor(ns, highs, [mpmath.sqrt(rho)] * len(ns))


def one_factor(ns, highs, loadings):
    thresholds = [threshold(n, h) for n, h in zip(ns, highs)]
    m = len(ns)

    def tails(f):
        ps = []
        for a, h, l in zip(thresholds, highs, loadings):
            x = (a - l * f) / mpmath.sqrt(1 - l * l)
            ps.append(1 - phi(x) if h else phi(x))
        exactly = [mpf(1)] + [mpf(0)] * m
        for p in ps:
            for k in range(m, 0, -1):
                exactly[k] = exactly[k] * (1 - p) + exactly[k - 1] * p
            exactly[0] *= 1 - p
        return [sum(exactly[k:]) for k in range(1, m + 1)]

    # Each test's conditional probability turns from 0 to 1 about F =
    # threshold / loading, over a width sqrt(1 - l^2) / |l|: where that is
    # narrow (a correlation near 1) the quadrature is split there, or the
    # turn is missed (at rho = 0.999 it was 4e-5 points off without).
    points = [-mpmath.inf, 0, mpmath.inf]
    for a, l in zip(thresholds, loadings):
        width = mpmath.sqrt(1 - l * l) / abs(l) if l != 0 else mpmath.inf
        if width < 0.5:
            points += [a / l + k * width for k in (-8, -3, -1, 0, 1, 3, 8)]
    points.sort()
    return [100 * mpmath.quad(lambda f: mpmath.npdf(f) * tails(f)[k], points) for k in range(m)]


def orthant_sums(ns, highs, matrix):
    m = len(ns)
    thresholds = [float(threshold(n, h)) for n, h in zip(ns, highs)]
    r = numpy.array(matrix, dtype=float)
    exactly = [0.0] * (m + 1)
    for pattern in itertools.product([0, 1], repeat=m):
        # Test i in deficit (1) or not (0): w_i = s_i z_i below s_i c_i, with
        # s_i = +1 for "z below c", -1 for "z above c".
        signs = []
        for i in range(m):
            below = (pattern[i] == 1) != highs[i]
            signs.append(1.0 if below else -1.0)
        s = numpy.array(signs)
        cov = r * numpy.outer(s, s)
        upper = s * numpy.array(thresholds)
        p = multivariate_normal.cdf(upper, mean=numpy.zeros(m), cov=cov, abseps=1e-7, releps=1e-7, maxpts=4000000)
        exactly[sum(pattern)] += p
    return [100 * sum(exactly[k:]) for k in range(1, m + 1)]


def profile(z, matrix, n=None):
    r = mpmath.matrix(matrix)
    zv = mpmath.matrix(z)
    d2 = (zv.T * mpmath.inverse(r) * zv)[0]
    m = len(z)
    if n is not None and n > m:
        f = (mpf(n - m) / (m * (n - 1))) * (mpf(n) / (n + 1)) * d2
        x = mpf(n - m) / (n - m + m * f)
        p = mpmath.betainc(mpf(n - m) / 2, mpf(m) / 2, 0, x, regularized=True)
    else:
        p = mpmath.gammainc(mpf(m) / 2, d2 / 2, mpmath.inf, regularized=True)
    return d2, p


SIX = [[1.0, 0.45, 0.30, -0.20, 0.10, 0.00],
       [0.45, 1.0, 0.50, -0.10, 0.20, 0.15],
       [0.30, 0.50, 1.0, -0.30, 0.05, 0.25],
       [-0.20, -0.10, -0.30, 1.0, -0.40, 0.10],
       [0.10, 0.20, 0.05, -0.40, 1.0, 0.35],
       [0.00, 0.15, 0.25, 0.10, 0.35, 1.0]]


def line(kind, ns, highs, values):
    return kind + ' ' + ','.join(str(n) for n in ns) + ' ' + ''.join('h' if h else 'l' for h in highs) + ' | ' + \
        ' '.join(mpmath.nstr(mpf(v), 15) if abs(v) > mpf('1e-300') else '0' for v in values)


if __name__ == '__main__':
    out = []
    # One test: its own rate.
    out.append(line('single', [20], [False], [100 * phi(threshold(20, False))]))
    # Equal non-negative correlations: the one-dimensional integral.
    out.append(line('equal0.3', [30] * 5, [False] * 5, equal_correlation([30] * 5, [False] * 5, mpf('0.3'))))
    out.append(line('equal0.6', [15, 40, 25, 60], [False, True, False, False],
                    equal_correlation([15, 40, 25, 60], [False, True, False, False], mpf('0.6'))))
    # A correlation near 1: each test's probability turns within 0.003 SD.
    out.append(line('equal0.99999', [15, 40, 25, 60], [False, True, False, False],
                    equal_correlation([15, 40, 25, 60], [False, True, False, False], mpf('0.99999'))))
    # Twenty tests on one factor, three of them timed (high is the deficit,
    # negative loadings), samples from 18 to 200: the simulation's case.
    ns20 = [40, 25, 60, 18, 100, 45, 30, 200, 75, 50, 120, 22, 35, 150, 80, 64, 28, 90, 110, 55]
    highs20 = [False] * 14 + [True, True, False, True, False, False]
    loadings20 = ['0.75', '0.7', '0.65', '0.6', '0.55', '0.5', '0.45', '0.8', '0.7', '0.65', '0.6', '0.5',
                  '0.45', '0.4', '-0.7', '-0.65', '0.6', '-0.55', '0.5', '0.4']
    out.append(line('factor20', ns20, highs20, one_factor(ns20, highs20, [mpf(l) for l in loadings20])))
    # Two tests: the bivariate normal.
    out.append(line('two-0.4', [25, 40], [False, True],
                    orthant_sums([25, 40], [False, True], [[1, -0.4], [-0.4, 1]])))
    # Six tests, mixed and negative correlations, different sizes, one time.
    ns6 = [20, 35, 50, 28, 60, 15]
    highs6 = [False, False, True, False, False, False]
    out.append(line('six', ns6, highs6, orthant_sums(ns6, highs6, SIX)))
    # The profile: chi-square, and F for one control sample of 40.
    z6 = [-2.1, -1.4, 0.3, 0.8, -0.2, -2.6]
    for n in (None, 40):
        d2, p = profile(z6, SIX, n)
        out.append('profile ' + (str(n) if n else '-') + ' | ' + mpmath.nstr(d2, 20) + ' ' + mpmath.nstr(p, 20))
    print('\n'.join(out))
