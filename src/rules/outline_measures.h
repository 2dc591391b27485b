// Measures shared by the outline-based members of the rule family and the
// digit rules: the box's size, white margins, stroke widths and crossings
// on the private box image, and walks along the outer outline between
// two of its vectors (extreme vertices, straightness).
#pragma once

#include <cstdlib>
#include <initializer_list>

#include "rules/probes.h"
#include "rules/rule_context.h"

struct glyph_view {
    const rule_context& ctx;
    const box* b;
    alternatives_out out;  // where the member adds its alternatives
    pix* im;  // the box image, box coordinates
    int thr;
    int W, H, dx, dy;

    explicit glyph_view(const rule_context& c)
        : ctx(c),
          b(c.box),
          out(c.out),
          im(c.box_image),
          thr(c.threshold),
          W(c.box->x1 - c.box->x0 + 1),
          H(c.box->y1 - c.box->y0 + 1),
          dx(W - 1),
          dy(H - 1) {}

    bool black(int x, int y) const { return run_length(im, x, y, 1, thr, BLACK, RIGHT) > 0; }
    // White margin of row y from the left / right, of column x from the top / bottom.
    int lm(int y) const { return run_length(im, 0, y, W, thr, WHITE, RIGHT); }
    int rm(int y) const { return run_length(im, dx, y, W, thr, WHITE, LEFT); }
    int tm(int x) const { return run_length(im, x, 0, H, thr, WHITE, DOWN); }
    int bm(int x) const { return run_length(im, x, dy, H, thr, WHITE, UP); }
    // Width of the first black run of row y.
    int sw(int y) const { return run_length(im, lm(y), y, W, thr, BLACK, RIGHT); }
    // Runs of WHITE or BLACK from a point, UP, DOWN, RIGHT or LEFT, at most across the box.
    int run(int x, int y, int colour, int dir) const {
        return run_length(im, x, y, (dir == UP || dir == DOWN) ? H : W, thr, colour, dir);
    }
    int cross_row(int y) const { return line_crossings(0, dx, y, y, im, thr); }
    int cross_row(int y, int xa, int xb) const { return line_crossings(xa, xb, y, y, im, thr); }
    int cross_col(int x) const { return line_crossings(x, x, 0, dy, im, thr); }
    int cross_col(int x, int ya, int yb) const { return line_crossings(x, x, ya, yb, im, thr); }
    int cross(int xa, int ya, int xb, int yb) const { return line_crossings(xa, xb, ya, yb, im, thr); }
    // Any black pixel in the rectangle (box coordinates, inclusive).
    bool ink(int xa, int xb, int ya, int yb) const {
        return rect_colours(xa, xb, ya, yb, im, thr, ANY_BLACK) == ANY_BLACK;
    }

    int holes() const { return ctx.holes.num; }
    const corner& tl() const { return ctx.corners[TOP_LEFT]; }
    const corner& bl() const { return ctx.corners[BOTTOM_LEFT]; }
    const corner& br() const { return ctx.corners[BOTTOM_RIGHT]; }
    const corner& tr() const { return ctx.corners[TOP_RIGHT]; }
    // The gate of the members drawn between their four corners: every box
    // corner has an outline vector within about a third of the box size,
    // and those vectors span at least half the box across and down.
    bool spanned_by_corners() const {
        for (const corner& c : ctx.corners)
            if (c.dist > 2048) return false;
        const corner &TL = tl(), &BL = bl(), &BR = br(), &TR = tr();
        return TR.x - TL.x >= W / 2 && BR.x - BL.x >= W / 2 && BL.y - TL.y >= H / 2 && BR.y - TR.y >= H / 2;
    }
    // Number of vectors of the outer outline (0 without outline).
    int outer() const { return b->num_frames > 0 ? b->frame_end[0] : 0; }
    // Box coordinates of vector k.
    int vx(int k) const { return b->frame_points[k][0] - b->x0; }
    int vy(int k) const { return b->frame_points[k][1] - b->y0; }
};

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

// w × p / 100 in integers: the penalty every rule applies.
constexpr int penalise(int w, int percent) { return w * percent / 100; }
