#pragma once

#include <memory>

#include "distrib/ContinuousDistribution.h"
#include "distrib/GammaDistribution.h"
#include "distrib/NormalDistribution.h"

// Student t distribution; parameter 1 is the degrees of freedom nu, a real
// number, not necessarily whole.
class StudentTDistribution : public ContinuousDistribution {
public:
    explicit StudentTDistribution(Real nu);
    ~StudentTDistribution() override;

    bool setParameters(Real p1, Real p2, Real p3) override;
    Real density(Real x) const override;
    Real cdf(Real x) const override;
    bool meanExists() const override;
    bool varianceExists() const override;
    Real mean() const override;
    Real variance() const override;
    Real randomValue() const override;

    Real df = 0;
    Real logNorm = 0;   // ln Gamma((nu+1)/2) - ln Gamma(nu/2) - ln(nu pi)/2
    Real rouLimit = 0;  // generator constant, see setParameters
    // Serve the random draws for fewer than one degree of freedom.
    std::unique_ptr<NormalDistribution> normalPart;
    std::unique_ptr<GammaDistribution> gammaPart;
};
