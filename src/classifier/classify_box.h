// The trained second opinion on boxes that the rules and the pattern
// database leave uncertain: a small network over the box's features that
// adds its best guesses as alternatives.
#pragma once

#include <cstdint>

#include "core/box.h"

// Operation mode bit that switches the classifier off.
constexpr int CLASSIFIER_OFF = 512;

// Adds the classifier's best alternatives to a box that is not certain,
// weighted so that a confident answer reaches the job's certainty and a
// doubtful one stays below it (never 100).  A certain box is left as it
// is.  Returns the box's code afterwards.
std::uint16_t classify_box(box* b, int threshold);
