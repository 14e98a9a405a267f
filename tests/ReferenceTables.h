#pragma once
// Readers for the tables of reference values computed independently at 30
// significant digits (mpmath quadrature and root finding).

#include <cstdint>
#include <string>
#include <vector>

struct NctPoint {
    long double nu, delta, t, cdf, density;
    std::string text;  // the line, for failure messages
};

struct SingleCaseCase {
    double mean, sd;
    std::int32_t n;
    double score;
    double t;
    std::int32_t df;
    double oneTailed, twoTailed, percent, lower, upper, deltaL, deltaU;
    std::string text;
};

std::vector<NctPoint> ReadNctReference();
std::vector<SingleCaseCase> ReadSingleCaseReference();
