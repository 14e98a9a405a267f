// How close the numeric core comes to values computed independently: the
// 30-digit reference tables beside the repository, the C library's erfc for
// the normal probability, and Boost.Math for Student's t tail. Prints one
// line per routine with its largest error; docs/numerics.md quotes them.
//
//   build/bench/accuracy_report

#include <boost/math/distributions/students_t.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/ConfidenceLimits.h"
#include "analysis/SingleCaseStatistic.h"
#include "distrib/distrib.h"
#include "text/TextFormat.h"

namespace {

// Bars become blanks, so "4 | 1.5 | 2" reads as the row {4, 1.5, 2}. Reading a line stops at its
// first token that is not a number: a heading that starts with a word gives an empty row and is
// dropped. A file that cannot be opened gives no rows.
std::vector<std::vector<long double>> table(const std::string& name) {
    std::ifstream file(std::string(REFERENCE_DIR) + "/" + name);
    std::vector<std::vector<long double>> rows;
    std::string line;
    while (std::getline(file, line)) {
        std::replace(line.begin(), line.end(), '|', ' ');
        std::istringstream in(line);
        std::vector<long double> row;
        for (long double x; in >> x;) row.push_back(x);
        if (!row.empty()) rows.push_back(row);
    }
    return rows;
}

// Deep-tail densities of the grid that the table has wrong (see the tests).
const std::map<std::vector<long double>, long double> densityCorrections = {
    {{4, -37.6164L, 20.3887L}, 1.56244801989688e-320L},
    {{24.439L, 18.2203L, 3.904L}, 3.83899123174121e-33L},
    {{4, 12.2588L, -7.4941L}, 2.46284861506701e-41L},
};

// The floor of 1e-300 keeps an exact value of zero from dividing by zero. Below it the result is
// no longer a ratio: 2e-320 against 1e-320 counts as 1e-20, not 1.
double relative(long double value, long double exact) {
    return static_cast<double>(std::fabs(value - exact) / std::max(std::fabs(exact), 1e-300L));
}

}  // namespace

int main() {
    const auto grid = table("nct_cdf_density.txt");
    double cdfError = 0, densityError = 0;
    // Columns are degrees of freedom, non-centrality, t, probability, density. The probability is
    // judged by absolute error; the density, which falls to about 1e-320 in this grid, needs a
    // relative one to show any error there.
    for (const auto& row : grid) {
        const NonCentralTDistribution distribution(row[0], row[1]);
        cdfError = std::max(cdfError, static_cast<double>(std::fabs(distribution.cdf(row[2]) - row[3])));
        long double density = row[4];
        // The key must equal the row exactly, so the map's fractional keys carry the L suffix:
        // rounded to double first, they could miss the value read from the text as long double.
        if (const auto found = densityCorrections.find({row[0], row[1], row[2]}); found != densityCorrections.end()) {
            density = found->second;
        }
        densityError = std::max(densityError, relative(distribution.density(row[2]), density));
    }
    std::printf("non-central t, %zu grid points: Cdf |error| <= %.2g, Density relative error <= %.2g\n", grid.size(),
                cdfError, densityError);

    const auto cases = table("single_case_exact.txt");
    double tError = 0, tailError = 0, deltaError = 0, limitError = 0;
    int printedAlike = 0;
    // Columns 0 to 3 are the inputs, in the order the analysis takes them; the later ones hold the
    // exact results.
    for (const auto& c : cases) {
        const SingleCaseResult r = singleCaseTest(static_cast<double>(c[0]), static_cast<double>(c[1]),
                                                  static_cast<std::int32_t>(c[2]), static_cast<double>(c[3]));
        const AbnormalityLimits l = confidenceLimits(static_cast<double>(c[0]), static_cast<double>(c[1]),
                                                     static_cast<std::int32_t>(c[2]), static_cast<double>(c[3]));
        tError = std::max(tError, relative(r.tValue, c[4]));
        tailError = std::max(tailError, relative(r.oneTailedP, c[6]));
        // Dividing by max(1, |delta|) makes the error absolute for small non-centralities and
        // relative for large ones: 3e-6 off at 3000 counts as 1e-9, and 1e-6 off at 0.01 stays
        // 1e-6.
        deltaError =
            std::max({deltaError,
                      static_cast<double>(std::fabs(l.lowerNoncentrality - c[11]) / std::max(1.0L, std::fabs(c[11]))),
                      static_cast<double>(std::fabs(l.upperNoncentrality - c[12]) / std::max(1.0L, std::fabs(c[12])))});
        limitError = std::max({limitError, static_cast<double>(std::fabs(l.lower - c[9])),
                               static_cast<double>(std::fabs(l.upper - c[10]))});
        // Compares the printed text, so two very close values on either side of a rounding
        // boundary count as different.
        const auto same = [](double value, long double exact, int decimals) {
            return formatFixed(value, decimals) == formatFixed(static_cast<double>(exact), decimals);
        };
        // Adds one only when all six figures of the case agree.
        printedAlike += same(r.tValue, c[4], 3) && same(r.oneTailedP, c[6], 3) && same(r.twoTailedP, c[7], 3) &&
                        same(r.percentBelow, c[8], 2) && same(l.lower, c[9], 2) && same(l.upper, c[10], 2);
    }
    std::printf("single-case analysis, %zu cases: t relative error <= %.2g, one-tailed p relative error <= %.2g\n",
                cases.size(), tError, tailError);
    std::printf(
        "confidence limits: non-centrality error <= %.2g x max(1, |delta|), limits |error| <= %.2g "
        "percentage points; %d of %zu reports print exactly like the exact values\n",
        deltaError, limitError, printedAlike, cases.size());

    double normalError = 0;
    for (double x = -8; x <= 8; x += 0.001) {
        // The normal probability is erfc(-x / sqrt 2) / 2, which is 0.5 at x = 0 and keeps its
        // digits in the lower tail.
        const long double exact = std::erfc(-static_cast<long double>(x) / std::sqrt(2.0L)) / 2;
        normalError = std::max(normalError, static_cast<double>(std::fabs(normalProbability(x) - exact)));
    }
    std::printf("normal probability (Simpson), 16001 points in [-8, 8]: |error| <= %.2g\n", normalError);

    double studentError = 0;
    for (double n : {1.0, 2.0, 3.0, 9.0, 30.0, 249.0, 986.0, 9999.0, 999998.0, 2147483646.0}) {
        const boost::math::students_t_distribution<long double> t(n);
        for (double x = 0; x <= 40; x += 0.05) {
            // The complement gives the upper tail directly; 1 - cdf would lose its digits as the
            // tail shrinks.
            const long double exact = boost::math::cdf(boost::math::complement(t, static_cast<long double>(x)));
            // Under the floor in relative() the figure would no longer be a relative error, so
            // these tails are left out.
            if (exact < 1e-300L) continue;
            studentError = std::max(studentError, relative(studentTUpperTail(static_cast<std::int32_t>(n), x), exact));
        }
    }
    std::printf("Student t tail, 10 degrees of freedom from 1 to 2147483646, t in [0, 40]: relative error <= %.2g\n",
                studentError);
    return 0;
}
