// Recognising one box: tight bounds, the accent split off, a private copy
// of its own pixels, and the rules on that copy.
#pragma once

#include <cstdint>

#include "core/box.h"

// Returns the recognised code (UNKNOWN when nothing is known) and adds
// alternatives to the box; its bounds are the same after the call.
std::uint16_t whatletter(box* b, int threshold);

// The private image of the box rectangle l..r x t..b of page (the caller
// frees its pixels): grey values without marks, with the ink that reaches
// in across the top, left or right edge erased unless it is connected to
// the start pixel (sx, sy, page coordinates).  False when memory runs out.
bool copy_own_pixels(pix* page, int l, int t, int r, int b, int sx, int sy, int threshold, pix& copy);
