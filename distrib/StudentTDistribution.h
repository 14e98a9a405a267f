#pragma once

#include <memory>

#include "distrib/ContinuousDistribution.h"
#include "distrib/GammaDistribution.h"
#include "distrib/NormalDistribution.h"

// Student t distribution; parameter 1 is the degrees of freedom nu, a real
// number, not necessarily whole.
class StudentTDistribution : public ContinuousDistribution {
public:
    explicit StudentTDistribution(long double nu);
    ~StudentTDistribution() override;

    bool setParameters(long double p1, long double p2, long double p3) override;
    long double density(long double x) const override;
    long double cdf(long double x) const override;
    bool meanExists() const override;
    bool varianceExists() const override;
    long double mean() const override;
    long double variance() const override;
    long double randomValue() const override;

    long double df = 0;
    long double logNorm = 0;   // ln Gamma((nu+1)/2) - ln Gamma(nu/2) - ln(nu pi)/2
    long double rouLimit = 0;  // generator constant, see setParameters
    // Serve the random draws for fewer than one degree of freedom.
    std::unique_ptr<NormalDistribution> normalPart;
    std::unique_ptr<GammaDistribution> gammaPart;
};
