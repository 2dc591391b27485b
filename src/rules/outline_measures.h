// Measures of the outline-based members of the rule family and the digit
// rules beyond the glyph view: the widest run of a row, and walks along the
// outer outline between two of its vectors (extreme vertices, steps).
#pragma once

#include <cstdlib>
#include <initializer_list>

#include "rules/glyph_view.h"

// Start and length of the widest black run of box row y (length 0 when
// the row is white).
void widest_run(const glyph_view& g, int y, int& start, int& length);
// Centre of the widest black run of row y, -1 for a white row.
int widest_run_centre(const glyph_view& g, int y);

// Which coordinate an extreme vertex maximises or minimises.
enum class extreme { max_x, min_x, max_y, min_y };

// The vector with the largest or smallest coordinate on the walk along the
// outer outline from i0 (included) to i1 (excluded); ties keep the later
// vector.  i0 itself when the walk is empty; -1 without outline.
int outline_extreme(const glyph_view& g, int i0, int i1, extreme which);
// Vectors passed on the walk from i0 to i1 along the outer outline.
int outline_steps(const glyph_view& g, int i0, int i1);
// Box rows (from the top) of the holes: true when some hole of the box
// lies wholly in rows ya..yb.
bool hole_within(const glyph_view& g, int xa, int xb, int ya, int yb);
