// Whole-letter shape tests of the bowl letters that other rules reuse on a
// part of a box (a C above its cedilla, a c behind the stroke of a cent
// sign, an O under its slash).
#pragma once

#include "rules/bowl_measures.h"

namespace bowl {

// The weight the c tests give the glyph, 0 when it is no c; capital_g is
// set when the opening sits so low that the shape reads as G.
int c_shape(const glyph_view& g, bool& capital_g);

}  // namespace bowl
