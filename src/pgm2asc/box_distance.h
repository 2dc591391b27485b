// How different two boxes look, pixel by pixel.
#pragma once

#include "core/box.h"
#include "image/pix.h"

// 0 for the same shape up to 100; 100 at once when the sizes differ by
// more than a sixteenth.
int box_distance(pix* image_a, const box* a, pix* image_b, const box* b, int threshold);
