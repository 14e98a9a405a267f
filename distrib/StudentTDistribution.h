#pragma once

#include <memory>

#include "distrib/ContinuousDistribution.h"
#include "distrib/GammaDistribution.h"
#include "distrib/NormalDistribution.h"

// Student t distribution; parameter 1 is the degrees of freedom nu, a real
// number, not necessarily whole.
class StudentTDistribution : public ContinuousDistribution {
public:
    explicit StudentTDistribution(long double df);
    ~StudentTDistribution() override;

    bool SetParameters(long double p1, long double p2, long double p3) override;
    long double Density(long double x) const override;
    long double Cdf(long double x) const override;
    bool MeanExists() const override;
    bool VarianceExists() const override;
    long double Mean() const override;
    long double Variance() const override;
    long double RandomValue() const override;

    long double Df = 0;
    long double LogNorm = 0;   // ln Gamma((nu+1)/2) - ln Gamma(nu/2) - ln(nu pi)/2
    long double RouLimit = 0;  // generator constant, see SetParameters
    // Serve the random draws for fewer than one degree of freedom.
    std::unique_ptr<NormalDistribution> NormalPart;
    std::unique_ptr<GammaDistribution> GammaPart;
};
