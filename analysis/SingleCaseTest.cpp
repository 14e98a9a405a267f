/*
 * Scores one subject against a small control sample with Student's t. SingleCaseTest forms t on
 * ControlN - 1 degrees of freedom, passes |t| to StudentTProbability and derives both tail
 * probabilities and the percentage below from that one value.
 */
#include "analysis/SingleCaseTest.h"

#include <cmath>
#include <stdexcept>

#include "distrib/FloatingPoint.h"

// P(T <= x) from the finite series in theta = atan(x/sqrt(n)), whose form depends on the parity of
// n. For n = 1 and x = 1, theta is pi/4, the sum 0.5 and the result 0.75.
double StudentTProbability(std::int32_t n, double x) {
    // 2/pi to nine decimals, as the classical tables use it.
    constexpr double kTwoOverPi = 0.636619772;
    FloatingPointScope scope;
    const double theta = std::atan(x / std::sqrt(static_cast<double>(n)));
    const double sinTheta = std::sin(theta);
    const double cosTheta = std::cos(theta);
    double sum = 0;
    if (n >= 2) {
        double term;
        std::int32_t i;
        if (n % 2 != 0) {
            term = cosTheta;
            i = 3;
        } else {
            term = 1;
            i = 2;
        }
        sum = term;
        // i and n have the same parity, so i + 2 never passes n + 1.
        while (i < n) {
            // Each pass adds two powers of the cosine: n = 5 sums cos + (2/3)cos^3.
            term = term * cosTheta * cosTheta * (i - 1) / i;
            sum += term;
            i += 2;
        }
        sum = sinTheta * sum;
    }
    if (n % 2 != 0) sum = (sum + theta) * kTwoOverPi;
    return static_cast<double>(scope.Check((1 + sum) * 0.5));
}

SingleCaseResult SingleCaseTest(double ControlMean, double ControlSD, std::int32_t ControlN,
                                double SubjectScore) {
    if (ControlN < 2) {
        throw std::invalid_argument("Il campione di controllo deve avere almeno 2 soggetti");
    }
    FloatingPointScope scope;
    SingleCaseResult result;
    const double n = ControlN;
    result.TValue = (SubjectScore - ControlMean) / (ControlSD * std::sqrt((n + 1) / n));
    result.DegreesOfFreedom = ControlN - 1;
    const double p = StudentTProbability(result.DegreesOfFreedom, std::fabs(result.TValue));
    result.TwoTailedP = (1 - p) * 2;
    result.OneTailedP = 1 - p;
    // OneTailedP lies beyond |t|, so it is already the share below when t is negative: 0.25 gives
    // 75 for t = 1, 25 for t = -1.
    result.PercentBelow = result.TValue >= 0 ? (1 - result.OneTailedP) * 100 : result.OneTailedP * 100;
    scope.Check(result.PercentBelow + result.TValue);
    return result;
}
