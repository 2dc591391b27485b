// Measures of the stem and arch letter rules (d, u, mu, r, m, n, t, l, s,
// w, y, M, H, K) beyond the glyph view: whether two points are joined by
// ink, and whether the box stands on its base line.
#pragma once

#include "rules/glyph_view.h"

namespace stem {

// Whether black (xa, ya) and (xb, yb) of the box image are joined by ink
// inside the rectangle they span, pixels touching at a corner counting as
// joined: thin strokes of light faces and small sizes often hang together
// only diagonally, which the wall-following walk of path_connects cannot
// pass.
bool joined_within(const glyph_view& g, int xa, int ya, int xb, int yb);

// Whether the box stands on its line's base line as the letters do (true
// for a box on no line): a tilde or a dash that looks like a small arch
// floats above it.
inline bool on_base_line(const glyph_view& g) {
    const int xh = g.m3 - g.m2;
    return xh <= 0 || (4 * (g.m3 - g.y1) <= xh && 2 * g.H >= xh);
}

}  // namespace stem
