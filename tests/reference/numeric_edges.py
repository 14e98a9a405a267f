# Reference values for the numeric core's edges, as quoted by
# NumericHelpersTest.cpp, SingleCaseStatisticTest.cpp, NonCentralTTest.cpp
# and CaseCoreTest.cpp. Not run by the tests; rerun with mpmath to
# regenerate (a few minutes):  python3 numeric_edges.py
#
# Every value is computed from its definition at 40 digits, independently of
# the program's methods: the non-central t's distribution function as the
# integral over the scaled chi variable W = sqrt(chi2_nu / nu),
#   F(t; nu, delta) = int_0^inf g(w) Phi(t w - delta) dw,
# with breakpoints around the step of Phi and the bell of g (also for
# Student's t's tails by betainc or, at large nu, by quadrature of its
# density; the incomplete gamma function by mpmath's gammainc; the limits'
# non-centralities by root finding on F. Inputs given as decimals are taken
# as the doubles the program reads (mpf(float(text))).
import mpmath as mp

mp.mp.dps = 40


def cdf(t, nu, delta):
    nu, t, delta = mp.mpf(nu), mp.mpf(t), mp.mpf(delta)
    c = mp.log(2) + (nu / 2) * mp.log(nu / 2) - mp.loggamma(nu / 2)
    g = lambda w: mp.exp(c + (nu - 1) * mp.log(w) - nu * w * w / 2)
    mode, s = mp.sqrt((nu - 1) / nu) if nu > 1 else mp.mpf(1) / 2, 1 / mp.sqrt(2 * nu)
    points = [mode - 40 * s, mode - 10 * s, mode - 3 * s, mode, mode + 3 * s, mode + 10 * s, mode + 40 * s]
    if t != 0:
        w0, width = delta / t, 1 / abs(t)
        points += [w0 + k * width for k in (-60, -8, -1, 0, 1, 8, 60)]
    points = sorted(set([mp.mpf(0)] + [p for p in points if p > 0]))
    return mp.quad(lambda w: g(w) * mp.ncdf(t * w - delta), points + [mp.inf])


def upper(t, nu, delta):
    # P(T > t) = int g(w) Phi(delta - t w) dw, the same integral mirrored: no
    # cancellation however small.
    return cdf(-t, nu, -delta)


def student_upper(t, nu):
    """P(T > t) for Student's t: by mpmath's betainc where it converges, else
    by quadrature of the density from t out (the mixture above misses the
    deep tails of Student's t at large nu)."""
    t, nu = mp.mpf(t), mp.mpf(nu)
    if nu <= 10 ** 7:
        tail = mp.betainc(nu / 2, mp.mpf(1) / 2, 0, nu / (nu + t * t), regularized=True) / 2
        return tail if t >= 0 else 1 - tail
    c = mp.loggamma((nu + 1) / 2) - mp.loggamma(nu / 2) - mp.log(nu * mp.pi) / 2
    density = lambda u: mp.exp(c - (nu + 1) / 2 * mp.log1p(u * u / nu))
    if t < 0:
        return 1 - student_upper(-t, nu)
    return mp.quad(density, [t + k for k in (0, 0.25, 0.5, 1, 2, 4, 8, 16, 40)])


def root(d, nu, p, near):
    f = lambda x: cdf(d, nu, x) - p
    h = mp.mpf('0.05') * max(1, mp.sqrt(abs(near)) / 100)
    a, b = near - h, near + h
    while f(a) * f(b) > 0:
        h *= 4
        a, b = near - h, near + h
    x = mp.findroot(f, (a, b), solver='anderson', tol=mp.mpf(10) ** -32, verify=False, maxsteps=200)
    assert abs(f(x)) < mp.mpf(10) ** -25, f(x)
    return x


def case(mean, sd, n, score, near_lower, near_upper):
    """The full-precision values of one case, as vardolen-batch prints them:
    t, one-tailed p, percent below, the limits' percentages, z and its limits,
    the limits' non-centralities."""
    mean, sd, score = (mp.mpf(float(v)) for v in (mean, sd, score))
    nn = mp.mpf(n)
    t = (score - mean) / (sd * mp.sqrt((nn + 1) / nn))
    z = (score - mean) / sd
    d = mp.sqrt(nn) * z
    p = student_upper(abs(t), n - 1)
    below = 100 * (1 - p) if t >= 0 else 100 * p
    lower = root(d, n - 1, mp.mpf('0.975'), mp.mpf(near_lower))
    upper_ = root(d, n - 1, mp.mpf('0.025'), mp.mpf(near_upper))
    root_n = mp.sqrt(nn)
    return [t, p, below, 100 * mp.ncdf(lower / root_n), 100 * mp.ncdf(upper_ / root_n), z, lower / root_n,
            upper_ / root_n, lower, upper_]


def show(*values):
    return ' '.join(mp.nstr(v, 20) for v in values)


print('# Student t upper tails at large n: n t P(T > t)')
for n, t in [(2147483646, '1.5'), (1000000000, '3'), (123456788, '0.5'), (2147483646, '6'), (20000000, '2')]:
    print(n, t, show(student_upper(mp.mpf(t), n)))

print('# incomplete gamma at large shapes: a x P(a, x) Q(a, x)')
# By quadrature of the gamma density about its peak (mpmath's gammainc does
# not converge at such shapes): nothing lies beyond 80 standard deviations.
for a, x in [('1e9', '1000030000'), ('2.1e9', '2099950000'), ('1e7', '10001000'), ('1e9', '1000200000')]:
    a, x = mp.mpf(a), mp.mpf(x)
    density = lambda t: mp.exp((a - 1) * mp.log(t) - t - mp.loggamma(a))
    sd = mp.sqrt(a)
    lo, hi = a - 80 * sd, a + 80 * sd
    marks = lambda u, v: sorted(set([u, v] + [a + k * sd for k in range(-10, 11) if u < a + k * sd < v]))
    P = mp.quad(density, marks(lo, x))
    Q = mp.quad(density, marks(x, hi))
    print(mp.nstr(a, 12), mp.nstr(x, 12), show(P, Q))

print('# incomplete beta at large shapes: y a b I_x(a, b) with x = 1 - y exactly')
# I_x(a, b) = 1 - I_y(b, a), the latter by quadrature of the beta density
# from 0 to y (with u = s^2 where the shape below is 1/2, whose density is
# infinite at 0); B(a, b) from loggamma.
for y, a, b in [('1e-9', '1e9', '0.5'), ('0.5001', '1e7', '1e7'), ('2e-7', '1e7', '3.5')]:
    y, a, b = mp.mpf(y), mp.mpf(a), mp.mpf(b)
    lnB = mp.loggamma(a) + mp.loggamma(b) - mp.loggamma(a + b)
    if b == mp.mpf('0.5'):
        J = mp.quad(lambda s: 2 * mp.exp((a - 1) * mp.log1p(-s * s) - lnB), [0, mp.sqrt(y) / 2, mp.sqrt(y)])
    else:
        spread = mp.sqrt(a * b) / ((a + b) * mp.sqrt(a + b + 1))
        mean = b / (a + b)
        lo = max(mp.mpf(0), mean - 80 * spread)
        points = sorted(set([lo, y] + [mean + k * spread for k in range(-10, 11) if lo < mean + k * spread < y]))
        J = mp.quad(lambda u: mp.exp((b - 1) * mp.log(u) + (a - 1) * mp.log1p(-u) - lnB), points)
    print(mp.nstr(y, 12), mp.nstr(a, 12), mp.nstr(b, 12), show(1 - J))

print('# non-central t upper tails: nu delta t P(T > t) (Boost.Math agrees to 1e-15 on the first four)')
for nu, delta, t in [(7, '0.4', 9), (5, 3, 40), (2, 10, 1000), (30, 5, 25), (3, 20000, 2000000)]:
    print(nu, delta, t, show(upper(mp.mpf(t), nu, mp.mpf(delta))))

print('# cases: mean sd n score | t p below lower upper z zLower zUpper deltaL deltaU')
cases = [
    ('50', '10', 20, '50.000000001', -8.76, 8.76),
    ('0.0001', '999999', 20, '0.0002', -8.76, 8.76),
    ('0', '1', 10, '948.6832980505138', 1643.28, 4361.51),
    ('0', '1', 3, '2886.751345948129', 795.58, 9603.23),
    ('0', '1', 3, '11547.00538379252', 3182.31, 38412.91),
    ('0', '1', 5, '-1000', -3732.17, -778.15),
    ('0', '1', 4, '1500', 804.60, 5295.77),
    ('0', '1', 200, '1000', 12753.01, 15529.51),
    ('0', '1', 1000000, '2', 1996.61, 2003.39),
    ('0', '1', 100000000, '0.5', 4997.92, 5002.08),
    ('0', '1', 1000000000, '-0.2', -6326.53, -6322.58),
    ('0', '1', 2147483647, '-1.5', -69514.28, -69508.57),
    ('0', '1', 2147483647, '0.3', 13900.28, 13904.29),
    ('30.395', '4.021922387794348', 1000, '-138.8039396393735', -1388.70, -1271.98),
    ('0.1234567890123', '2.5e-05', 30, '1e-07', -33962.2, -20121.1),
]
for mean, sd, n, score, near_lower, near_upper in cases:
    print(mean, sd, n, score, '|', show(*case(mean, sd, n, score, near_lower, near_upper)), flush=True)
