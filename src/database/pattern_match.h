// The distance of the matcher: the same value as pattern_distance (box
// geometry), computed so that a pattern that cannot beat the best one so
// far is given up early.
#pragma once

#include "core/box.h"
#include "image/pix.h"

// pattern_distance(image_a, a, image_b, b, threshold) when that is at most
// limit; otherwise some value above limit, found as soon as the samples
// seen so far prove the distance exceeds it.  A pattern of very different
// shape thus costs only the size arithmetic.
int bounded_pattern_distance(pix* image_a, const box* a, pix* image_b, const box* b, int threshold, int limit);
