// Recognising a box of a slanted (italic) line upright: the rules see a
// copy of the box whose rows are shifted so that its stems stand
// vertical, with its outline and guide lines moved alike.  Only the
// copy is sheared; the box keeps its page bounds, and what it takes back
// is the alternatives, the code and the modifier the rules gave
// (whatletter.cpp does the reading).
#pragma once

#include <cstdint>
#include <vector>

#include "core/box.h"
#include "image/pix.h"

// The image and box record of a box sheared upright.  The box points at
// the image, which holds only the box's own ink (white around it), with
// a margin of white columns and rows.
struct upright_copy {
    std::vector<unsigned char> pixels;
    pix image;
    box b;
};

// The phase at which the rows of a letter step over in time with its own
// pixel stairs, so that its stems come out straight rather than wobbling
// by a column: the one of eight (steps of SHEAR_ONE / 8) that piles the
// ink of own, whose top row is page row top, into the fewest columns
// (largest sum of squared column counts); the first of equals.
int upright_phase(const pix& own, int top, int m3, int shear, int threshold);

// Shears own (the box's own pixels, origin at b's top-left corner, b's
// size) by shear (layout/slant.h) into out.  out.b is b's record with
// page coordinates replaced by those of out.image and no alternative
// alternatives.
void make_upright_copy(const box& b, const pix& own, int shear, int threshold, upright_copy& out);

// Replaces to's alternatives, code and modifier by copies of from's.
void copy_alternatives(const box& from, box& to);
