#pragma once

#include <memory>

#include "distrib/tContinuous_distribution.h"
#include "distrib/tGamma_distribution.h"
#include "distrib/tNormal_distribution.h"

// Student t distribution; parameter 1 is the degrees of freedom nu, a real
// number, not necessarily whole.
class tT_distribution : public tContinuous_distribution {
public:
    explicit tT_distribution(long double df);
    ~tT_distribution() override;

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
    std::unique_ptr<tNormal_distribution> NormalPart;
    std::unique_ptr<tGamma_distribution> GammaPart;
};
