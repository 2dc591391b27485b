// Operations on the geometry of boxes that keep their outline data
// consistent: merging, trimming to a narrowed rectangle, thinning the
// outline points, and comparing two boxes' pixels.
#pragma once

#include "core/box.h"
#include "image/pix.h"

// Glues other into target (rectangle, counters, outlines); other keeps its
// data apart from thinning and is removed and freed by the caller.
int merge_boxes(box* target, box* other);
// Trims the box's outlines to its current (narrowed) rectangle.
int cut_box(box* b);
// Removes the least significant outline point; only count 1 is supported.
int thin_outline(box* b, int count);
// Distance 0 (same) .. 100 of box a in image_a from box b in image_b.
int pattern_distance(pix* image_a, box* a, pix* image_b, box* b, int threshold);
