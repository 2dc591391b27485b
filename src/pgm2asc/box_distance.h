// How different two boxes look, pixel by pixel.
#pragma once

#include "core/box.h"
#include "image/pix.h"

// 0 for the same shape up to 100; 100 at once when the sizes differ by
// more than a sixteenth.
int box_distance(pix* image_a, const box* a, pix* image_b, const box* b, int threshold);

// box_distance when it is at most limit (0 .. 99), else some value above
// limit, found sooner: the comparison stops once the pixels seen cannot
// bring the distance down to limit.  The trace of small distances is the
// same as box_distance's for every limit of at least 9.
int box_distance_within(pix* image_a, const box* a, pix* image_b, const box* b, int threshold, int limit);
