#pragma once
// The probability-distribution library: numeric helpers and special
// functions, the distribution framework with its numeric quantile, and the
// normal, gamma, Student t and non-central t distributions.

#include "distrib/ArgumentError.h"
#include "distrib/FloatingPoint.h"
#include "distrib/NumericHelpers.h"
#include "distrib/ContinuousDistribution.h"
#include "distrib/Distribution.h"
#include "distrib/GammaDistribution.h"
#include "distrib/NonCentralTDistribution.h"
#include "distrib/NormalDistribution.h"
#include "distrib/StudentTDistribution.h"
