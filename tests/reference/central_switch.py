# Reference values for NonCentralT.BesideDeltaZeroTheSeriesMeetsTheCentralT
# (NonCentralTTest.cpp): Student's t distribution function, from mpmath's
# regularised incomplete beta function at 40 digits, and the normal's, at
# sizes either side of 1000 degrees of freedom, where the central t turns to
# the normal rule. Not run by the tests; rerun to regenerate:
#   python3 central_switch.py
import mpmath as mp

mp.mp.dps = 40


def tcdf(t, nu):
    t, nu = mp.mpf(t), mp.mpf(nu)
    tail = mp.betainc(nu / 2, mp.mpf(1) / 2, 0, nu / (nu + t * t), regularized=True) / 2
    return tail if t < 0 else 1 - tail


for nu, t in [(1000, '-2.5'), (1000, '1.96'), (1001, '-2.5'), (1001, '0.5'), (1001, '1.96'), (5000, '-2.5'),
              (1000000, '0.5'), (1000000, '1.96')]:
    print(nu, t, mp.nstr(tcdf(t, nu), 20), mp.nstr(mp.ncdf(mp.mpf(t)), 20))
