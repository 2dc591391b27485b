// Named measures of the stem and arch letter rules (d, u, mu, r, m, n, t,
// l, s, w, y, M, H, K): white margins, stroke widths and crossings of the
// rows and columns of a box, on the box image or on the page, so that the
// members read as their shape tests and not as probe arithmetic.  All are
// thin wrappers around the shape probes of probes.h.
#pragma once

#include "rules/probes.h"
#include "rules/rule_context.h"

namespace stem {

// The box under recognition and its measures W, H, dx = W - 1, dy = H - 1.
struct glyph {
    const box* b;
    alternatives_out out;  // where the member adds its alternatives
    pix* img;   // box image, origin at the box's top-left corner
    pix* page;  // the page the box lies in
    int th;
    int x0, x1, y0, y1;
    int W, H, dx, dy;
    int m1, m2, m3, m4;
};

inline glyph glyph_of(const rule_context& ctx) {
    const box* b = ctx.box;
    glyph g{b, ctx.out, ctx.box_image, b->image, ctx.threshold, b->x0, b->x1, b->y0, b->y1, 0, 0,
            0, 0,       b->m1,         b->m2,    b->m3,         b->m4};
    g.W = b->x1 - b->x0 + 1;
    g.H = b->y1 - b->y0 + 1;
    g.dx = g.W - 1;
    g.dy = g.H - 1;
    return g;
}

// White from the left edge of row y rightwards (W when the row is empty).
inline int lm(const glyph& g, int y) { return run_length(g.img, 0, y, g.W, g.th, WHITE, RIGHT); }
// White from the right edge of row y leftwards.
inline int rm(const glyph& g, int y) { return run_length(g.img, g.dx, y, g.W, g.th, WHITE, LEFT); }
// Width of the first black run of row y.
inline int sw(const glyph& g, int y) { return run_length(g.img, lm(g, y), y, g.W, g.th, BLACK, RIGHT); }
// Width of the last black run of row y.
inline int sw_right(const glyph& g, int y) { return run_length(g.img, g.dx - rm(g, y), y, g.W, g.th, BLACK, LEFT); }
// White from the top of column x downwards, and from its bottom upwards.
inline int tm(const glyph& g, int x) { return run_length(g.img, x, 0, g.H, g.th, WHITE, DOWN); }
inline int bm(const glyph& g, int x) { return run_length(g.img, x, g.dy, g.H, g.th, WHITE, UP); }
// A run of colour from a point of the box image in a direction.
inline int run(const glyph& g, int x, int y, int max_len, int colour, int dir) {
    return run_length(g.img, x, y, max_len, g.th, colour, dir);
}
// Strokes crossed by row y (columns xa..xb) and by column x (rows ya..yb).
inline int row_x(const glyph& g, int y) { return line_crossings(0, g.dx, y, y, g.img, g.th); }
inline int row_x(const glyph& g, int y, int xa, int xb) { return line_crossings(xa, xb, y, y, g.img, g.th); }
inline int col_x(const glyph& g, int x) { return line_crossings(x, x, 0, g.dy, g.img, g.th); }
inline int col_x(const glyph& g, int x, int ya, int yb) { return line_crossings(x, x, ya, yb, g.img, g.th); }
// Any black in a rectangle of the box image / of the page.
inline bool ink(const glyph& g, int xa, int xb, int ya, int yb) {
    return rect_colours(xa, xb, ya, yb, g.img, g.th, ANY_BLACK) == ANY_BLACK;
}
inline bool page_ink(const glyph& g, int xa, int xb, int ya, int yb) {
    return rect_colours(xa, xb, ya, yb, g.page, g.th, ANY_BLACK) == ANY_BLACK;
}
// Strokes crossed by a row or column of the page (page coordinates).
inline int page_row_x(const glyph& g, int y, int xa, int xb) { return line_crossings(xa, xb, y, y, g.page, g.th); }
inline int page_col_x(const glyph& g, int x, int ya, int yb) { return line_crossings(x, x, ya, yb, g.page, g.th); }
// Share (percent) of the pixels of a line of the box image that are ink or
// run along a stroke edge: 95 or more means the line follows a stroke.
inline int blocked(const glyph& g, int xa, int ya, int xb, int yb) {
    return line_blocked_share(xa, ya, xb, yb, g.img, g.th, 100);
}
inline bool is_black(const glyph& g, int x, int y) { return run_length(g.img, x, y, 1, g.th, BLACK, RIGHT) == 1; }

// Whether black (xa, ya) and (xb, yb) of the box image are joined by ink
// inside the rectangle they span, pixels touching at a corner counting as
// joined: thin strokes of light faces and small sizes often hang together
// only diagonally, which the wall-following walk of path_connects cannot
// pass.
bool joined_within(const glyph& g, int xa, int ya, int xb, int yb);

// Whether the box stands on its line's base line as the letters do (true
// for a box on no line): a tilde or a dash that looks like a small arch
// floats above it.
inline bool on_base_line(const glyph& g) {
    const int xh = g.m3 - g.m2;
    return xh <= 0 || (4 * (g.m3 - g.y1) <= xh && 2 * g.H >= xh);
}

// w = w * p / 100, as the weights are kept in integers.
inline void penalty(int& w, int p) { w = w * p / 100; }

}  // namespace stem
