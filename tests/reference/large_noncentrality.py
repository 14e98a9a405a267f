# Reference non-centralities of the 95% limits for large observed d, as used
# by findNoncentrality.LargeNoncentralitiesToTheReferenceRoots. Not run by the
# tests; rerun with mpmath to regenerate:  python3 large_noncentrality.py
#
# F(t; nu, delta) = P((Z + delta) / W <= t) = int_0^inf g(w) Phi(t w - delta) dw
# with g the density of W = sqrt(chi2_nu / nu), integrated at 40 digits with
# breakpoints around the step of Phi (width 1/t) and the bell of g.
import mpmath as mp

mp.mp.dps = 40


def cdf(t, nu, delta):
    nu, t, delta = mp.mpf(nu), mp.mpf(t), mp.mpf(delta)
    c = mp.log(2) + (nu / 2) * mp.log(nu / 2) - mp.loggamma(nu / 2)
    g = lambda w: mp.exp(c + (nu - 1) * mp.log(w) - nu * w * w / 2)
    w0, mode, s = delta / t, mp.sqrt((nu - 1) / nu), 1 / mp.sqrt(2 * nu)
    points = [w0 - 60 / t, w0 - 8 / t, w0 - 1 / t, w0, w0 + 1 / t, w0 + 8 / t, w0 + 60 / t,
              mode - 10 * s, mode, mode + 10 * s, mode + 40 * s]
    points = sorted(set([mp.mpf(0)] + [p for p in points if p > 0]))
    return mp.quad(lambda w: g(w) * mp.ncdf(t * w - delta), points + [mp.inf])


def root(d, nu, p, near):
    near = mp.mpf(near)
    return mp.findroot(lambda x: cdf(d, nu, x) - p, (near * (1 - mp.mpf('1e-4')), near * (1 + mp.mpf('1e-4'))),
                       solver='anderson', tol=mp.mpf(10) ** -30)


# (N, d, lower and upper roots to start from: any value within 1e-4)
cases = [(3, '86602.54037844386', 13779.82, 166332.79), (3, 20000, 3182.31, 38412.91),
         (3, 30000, 4773.47, 57619.37), (3, 1e6, 159115.71, 1920645.58), (4, 40000, 10728.04, 70610.31),
         (5, 20000, 6960.02, 33381.56), (10, 12000, 6573.14, 17446.04), (20, 1e5, 68466.34, 131494.10),
         (30, 11000, 8182.60, 13812.04), (100, 10500, 9038.67, 11958.91), (1000, 10100, 9657.07, 10542.67),
         (1000000, 10050, 10035.93, 10064.07)]
for n, d, lower, upper in cases:
    d = mp.mpf(d)
    print(n, d, mp.nstr(root(d, n - 1, 0.975, lower), 22), mp.nstr(root(d, n - 1, 0.025, upper), 22))
