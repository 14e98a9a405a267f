#pragma once
// The probability-distribution library: numeric helpers and special
// functions, the distribution framework with its numeric quantile, and the
// normal, gamma, Student t and non-central t distributions.

#include "distrib/ArgumentError.h"
#include "distrib/FloatingPoint.h"
#include "distrib/NumericHelpers.h"
#include "distrib/tContinuous_distribution.h"
#include "distrib/tDistribution.h"
#include "distrib/tGamma_distribution.h"
#include "distrib/tNon_central_t_distribution.h"
#include "distrib/tNormal_distribution.h"
#include "distrib/tT_distribution.h"
