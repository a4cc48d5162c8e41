#pragma once

#include <vector>

#include "soundRecipe.h"

namespace qmtools {

// Mono samples in [-1, 1], brought to the recipe's loudness (RMS level, the
// peak kept below full scale). Deterministic: noise comes from a generator
// seeded per event, so one recipe always gives the same samples.
std::vector<float> synthesize(const sSoundRecipe& recipe);

// RMS of the samples in dB below full scale (-inf for silence).
double rmsDecibels(const std::vector<float>& samples);

} // namespace qmtools
