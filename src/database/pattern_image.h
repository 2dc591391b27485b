// The images of the database's patterns: an image of its own for every
// pattern box, cut out of the page for a box that is learned, and released
// with the pattern.
#pragma once

#include <cstdint>

#include "core/box.h"
#include "image/pix.h"

// A new pattern box over the whole of image (which it then owns): x0 = y0
// = 0, x1 and y1 the last column and row, reference pixel (1, 1), line -1,
// no guide lines, no outlines, no meaning yet.  Null when out of memory.
box* new_pattern_box(pix* image);

// A new image of b's rectangle cut out of b's image: grey values without
// marks, white outside the image.  Null when out of memory or when the
// rectangle is empty or too large.
pix* cut_box_image(const box* b);

// Frees an image made by the reader or by cut_box_image, with its pixels.
void free_pattern_image(pix* p);
