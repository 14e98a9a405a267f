#pragma once

#include <memory>

#include "distrib/ContinuousDistribution.h"
#include "distrib/GammaDistribution.h"
#include "distrib/NormalDistribution.h"

// Student t distribution; parameter 1 is the degrees of freedom nu, a real
// number, not necessarily whole.
class StudentTDistribution : public ContinuousDistribution {
public:
    explicit StudentTDistribution(real nu);
    ~StudentTDistribution() override;

    bool setParameters(real p1, real p2, real p3) override;
    real density(real x) const override;
    real cdf(real x) const override;
    bool meanExists() const override;
    bool varianceExists() const override;
    real mean() const override;
    real variance() const override;
    real randomValue() const override;

    real df = 0;
    real logNorm = 0;   // ln Gamma((nu+1)/2) - ln Gamma(nu/2) - ln(nu pi)/2
    real rouLimit = 0;  // generator constant, see setParameters
    // Serve the random draws for fewer than one degree of freedom.
    std::unique_ptr<NormalDistribution> normalPart;
    std::unique_ptr<GammaDistribution> gammaPart;
};
