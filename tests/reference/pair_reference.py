#!/usr/bin/env python3
"""Reference values for the comparison of two tests (the dissociation
analysis), computed with mpmath at 30 digits from the formulas alone, not by
the project's code. Prints pair_exact.txt.

Per case (n, mean_x, sd_x, mean_y, sd_y, r, score_x, score_y, high_x, high_y;
high: a high score is the deficit):
- each test alone: t = (score - mean) / (sd sqrt(k)), k = (n+1)/n, and its
  p_deficit, P(T < t) (or P(T > t) for a high-is-deficit test), Student t
  with n - 1 degrees of freedom, from the regularised incomplete beta;
- the unstandardised difference test, on the difference as tested (a
  high-is-deficit test's score and mean negated, r negated when exactly one
  is): s_D = sqrt(sx^2 + sy^2 - 2 r sx sy), t, one-tailed P(T > |t|),
  100 P(T < t), the non-centralities deltaL, deltaU at which
  d = sqrt(n) (diff - mean diff) / s_D is the 97.5th and 2.5th percentile of
  the non-central t (its distribution function as the integral over the
  scaled chi variable, F = int_0^inf g(w) Phi(t w - delta) dw), the limits
  100 Phi(delta / sqrt(n)), and the effect size with its limits;
- the revised standardised difference test: c found by root finding on
  |psi(c)| = c (not the closed form), its two-tailed p and z_dcc.
"""
from mpmath import mp, mpf, sqrt, betainc, quad, exp, log, loggamma, erfc, findroot, inf

mp.dps = 30


def student_lower(t, df):
    x = df / (df + t * t)
    tail = betainc(df / 2, mpf(1) / 2, 0, x, regularized=True) / 2
    return tail if t < 0 else 1 - tail


def phi(x):
    return erfc(-x / sqrt(2)) / 2


def nct_cdf(t, nu, delta):
    logc = log(2) + (nu / 2) * log(nu / 2) - loggamma(nu / 2)

    def g(w):
        return exp(logc + (nu - 1) * log(w) - nu * w * w / 2)

    peak = sqrt((nu - 1) / nu) if nu > 1 else mpf(1) / 2
    return quad(lambda w: g(w) * phi(t * w - delta), [0, peak / 4, peak, 2 * peak, 4 * peak, inf])


def noncentrality(d, nu, p):
    return findroot(lambda delta: nct_cdf(d, nu, delta) - p, d + (-2 if p > 0.5 else 2))


def case(n, mx, sx, my, sy, r, x, y, hx, hy):
    n, mx, sx, my, sy, r, x, y = [mpf(v) for v in (n, mx, sx, my, sy, r, x, y)]
    k = (n + 1) / n
    df = n - 1
    out = []
    for mean, sd, score, high in ((mx, sx, x, hx), (my, sy, y, hy)):
        t = (score - mean) / (sd * sqrt(k))
        below = student_lower(t, df)
        out += [t, 1 - below if high else below]
    sgx = -1 if hx else 1
    sgy = -1 if hy else 1
    rr = -r if hx != hy else r
    sd_d = sqrt(sx ** 2 + sy ** 2 - 2 * rr * sx * sy)
    diff = sgx * x - sgy * y
    mdiff = sgx * mx - sgy * my
    t = (diff - mdiff) / (sd_d * sqrt(k))
    below = student_lower(t, df)
    d = sqrt(n) * (diff - mdiff) / sd_d
    dl = noncentrality(d, df, mpf('0.975'))
    du = noncentrality(d, df, mpf('0.025'))
    out += [t, min(below, 1 - below), 100 * below, dl, du, 100 * phi(dl / sqrt(n)), 100 * phi(du / sqrt(n)),
            (diff - mdiff) / sd_d, dl / sqrt(n), du / sqrt(n)]
    zx = sgx * (x - mx) / sx
    zy = sgy * (y - my) / sy
    dd = zx - zy
    one = 1 - rr * rr

    def psi(c):
        return dd / sqrt(k * ((2 - 2 * rr) + 2 * one / df + (5 + c * c) * one / (2 * df * df)
                              + rr * (1 + c * c) * one / (2 * df * df)))

    c = findroot(lambda c: abs(psi(c)) - c, abs(dd) / sqrt(2 - 2 * rr) if dd != 0 else mpf(0))
    c = c if dd >= 0 else -c
    p2 = 2 * (1 - student_lower(abs(c), df))
    out += [c, p2, dd / sqrt(2 - 2 * rr)]
    return out


CASES = [
    # n, mean_x, sd_x, mean_y, sd_y, r, score_x, score_y, high_x, high_y
    (20, 50, 10, 100, 15, 0.6, 25, 98, False, False),    # classical: X low, Y normal
    (5, 50, 10, 50, 10, 0.0, 20, 48, False, False),       # n = 5, r = 0
    (3, 50, 10, 50, 10, 0.5, 28, 47, False, False),       # n = 3
    (30, 100, 15, 100, 15, -0.4, 60, 130, False, False),  # r negative
    (25, 50, 10, 50, 10, 0.95, 30, 48, False, False),     # r near 1
    (15, 50, 10, 60, 12, 0.3, -200, 400, False, False),   # both far in the tail
    (20, 400, 80, 50, 10, 0.5, 800, 49, True, False),     # X a time: high is the deficit
    (20, 50, 10, 50, 10, 0.5, 0, 28, False, False),       # strong: both low, far apart
    (20, 50, 10, 50, 10, 0.5, 48, 51, False, False),      # none
    (40, 30, 5, 20, 4, -0.2, 29, 31, True, True),         # both high-is-deficit
]

if __name__ == '__main__':
    for c in CASES:
        values = case(*c)
        inputs = ' '.join(str(v) for v in c[:8]) + ' ' + ('alto' if c[8] else 'basso') + ' ' + \
            ('alto' if c[9] else 'basso')
        print(inputs + ' | ' + ' '.join(mp.nstr(v, 17) for v in values))
