// Recognising one box: tight bounds, the accent split off, a private copy
// of its own pixels, and the rules on that copy.
#pragma once

#include <cstdint>

#include "core/box.h"
#include "pgm2asc/upright_box.h"

// Returns the recognised code (UNKNOWN when nothing is known) and adds
// alternatives to the box; its bounds are the same after the call.
std::uint16_t whatletter(box* b, int threshold);

// The private image of the box rectangle l..r x t..b of page (the caller
// frees its pixels): grey values without marks, with the ink that reaches
// in across the top, left or right edge erased unless it is connected to
// the start pixel (sx, sy, page coordinates).  False when memory runs out.
bool copy_own_pixels(pix* page, int l, int t, int r, int b, int sx, int sy, int threshold, pix& copy);

// Reads b as it stands, whatever the slant of its line: for a box that is
// itself a copy sheared upright (or a piece of one).
std::uint16_t whatletter_as_it_stands(box* b, int threshold);

// The copy of b sheared upright by shear (layout/slant.h) that a box of a
// slanted line is read as: b's own ink, trimmed, in an image of its own.
// False when memory runs out.
bool upright_copy_of(box* b, int threshold, int shear, upright_copy& u);
