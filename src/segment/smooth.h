// Smoothing the outlines of big, thick characters: isolated corner pixels
// (spikes and notches of one or two pixels) flip to the other class, which
// makes the later outline and stroke probes steadier.
#pragma once

#include <limits>

#include "core/box.h"
#include "main/job.h"

// Flips spike and notch pixels on the outlines of every non-picture box
// larger than 6 x 15 pixels whose strokes are thicker than 2 pixels.
// Returns 0.
int smooth_big_chars(job* j);

// Mean length of the first black run met going right from the box's left
// edge, over the interior rows, rounded to the nearest integer.  With a
// cap, the smaller of the mean and the cap: the rows are read only until
// the mean is sure to reach it, as the runs only add to the sum.
int mean_stroke_width(const job* j, const box* b, int cap = std::numeric_limits<int>::max());
