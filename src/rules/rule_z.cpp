// rule_z: the letters z and Z.  Two straight horizontal bars joined by a
// diagonal that turns at the right end of the top bar and at the left end
// of the bottom bar; judged on the outer outline and on the bar rows.
#include <algorithm>

#include "pgm2asc/alternatives.h"
#include "rules/outline_measures.h"
#include "rules/rule_family.h"

namespace {

// A row in rows ya..yb that is one stroke spanning nearly the whole width.
bool bar_row(const glyph_view& g, int ya, int yb) {
    for (int y = ya; y <= yb; y++)
        if (g.cross_row(y) == 1 && g.lm(y) + g.rm(y) <= g.W / 5) return true;
    return false;
}

// The top (or bottom) edge over the middle half of the width is level.
bool level_edge(const glyph_view& g, bool top) {
    const int tol = 1 + g.H / 16;
    int lo = g.H, hi = 0;
    for (int x = g.W / 4; x <= g.dx - g.W / 4; x++) {
        const int m = top ? g.tm(x) : g.bm(x);
        lo = m < lo ? m : lo;
        hi = m > hi ? m : hi;
    }
    return hi - lo <= tol;
}

// The swash z of the serif italics: a straight top bar, a diagonal from
// its right end down to the lower left, and a bottom stroke that loops or
// curls at its left end and swings up into a ball at its right, so that
// the bottom edge is neither straight nor level.
bool swash_z(const rule_context& ctx, const glyph_view& g) {
    const int W = g.W, H = g.H, dx = g.dx, dy = g.dy;
    if (W < 8 || H < 10 || g.holes() > 1) return false;
    // The top bar: one stroke from the left fifth to beyond two thirds.
    int bar_end = -1;
    for (int y = 0; y < H / 4 && bar_end < 0; y++)
        if (g.cross_row(y) == 1 && 5 * g.lm(y) <= W && 3 * (W - g.rm(y)) >= 2 * W) bar_end = g.dx - g.rm(y);
    if (bar_end < 0) return false;
    // ... whose top edge is level along the bar (the arch of a 2 or a ?
    // is round).
    int lo = H, hi = 0;
    for (int x = W / 4; x < bar_end; x++) lo = std::min(lo, g.tm(x)), hi = std::max(hi, g.tm(x));
    if (hi - lo > 1 + H / 16) return false;
    // One diagonal stroke from the upper right to the lower left, which
    // leaves the right side right under the bar (a 2 follows its shoulder
    // down there).
    for (int y = 3 * H / 8; y <= 5 * H / 8; y++)
        if (g.cross_row(y) != 1) return false;
    if (widest_run_centre(g, H / 3) - widest_run_centre(g, 2 * H / 3) < W / 5) return false;
    if (g.rm(3 * H / 8) < W / 6) return false;
    // Open below the bar on the left and above the bottom on the right.
    if (g.ink(0, W / 4, 3 * H / 8, H / 2) || g.ink(dx - W / 4, dx, H / 2, 5 * H / 8)) return false;
    // The bottom stroke reaches from the left fifth to the right fifth,
    // and swings: its lower edge is not level (the foot of a 2, a 1 or an
    // i is).
    if (!g.ink(0, W / 5, dy - H / 4, dy) || !g.ink(dx - W / 5, dx, dy - H / 4, dy)) return false;
    if (level_edge(g, false)) return false;
    int w = 98;
    if (ctx.descends) w = penalise(w, 98);
    g.out.add(ctx.ascends ? 'Z' : 'z', w);
    return true;
}

// The z and Z of straight bars.
void straight_z(const rule_context& ctx) {
    glyph_view g(ctx);
    const box* b = g.b;
    const int W = g.W, H = g.H;
    if (W < 4 || H < 4 || g.holes() > 1) return;
    const corner &TL = g.tl(), &BL = g.bl(), &BR = g.br(), &TR = g.tr();
    if (!g.spanned_by_corners()) return;
    if (TR.x - TL.x == 2) return;

    int w = 99;
    if (TR.y - b->y0 <= H / 8) w += 1;
    if (g.holes() == 1) w -= 2;
    if (TL.y - b->y0 > H / 8) w = penalise(w, 99);

    // Straight top and bottom edges.
    const int top = frame_max_deviation(b, TR.vector, TL.vector);
    const int bottom = frame_max_deviation(b, BL.vector, BR.vector);
    if (top < 0 || top > BOW_QUARTER_DIAGONAL || bottom < 0 || bottom > BOW_QUARTER_DIAGONAL) return;
    // The bars themselves: a full-width stroke near the top and the bottom
    // (a 2 or a 7 has a curve or nothing there).
    const int band = H / 4 > 1 ? H / 4 : 1;
    if (!bar_row(g, 0, band - 1) || !bar_row(g, H - band, H - 1)) return;

    if (!level_edge(g, true) || !level_edge(g, false)) return;
    // The diagonal runs from the upper right to the lower left (an I has a
    // straight stem, an S a bow the other way).
    if (widest_run_centre(g, H / 3) - widest_run_centre(g, 2 * H / 3) < W / 5) return;
    // ... and leaves the right side right under the top bar, where a 2
    // still follows its shoulder down.
    if (g.rm(3 * H / 8) < W / 6) return;

    // Upper turning point of the diagonal: under the right end of the top bar.
    const int up = frame_nearest_vector(b, TL.vector, BL.vector, b->x1, b->y0);
    if (up < 0) return;
    const int ux = b->frame_points[up][0] - b->x0, uy = b->frame_points[up][1] - b->y0;
    if (8 * uy >= 5 * H || 8 * ux < 3 * W) return;
    // A z is about as wide as tall; in a box less than half as wide as
    // tall, the "diagonal" is the stem of an italic i or l read upright a
    // little short of its slant, between its flag and its exit curl.
    if (2 * W < H) return;
    if (b->frame_points[up][0] - TL.x <= W / 3) w = penalise(w, 98);
    // Lower turning point: above the left end of the bottom bar.
    const int lo = frame_nearest_vector(b, BR.vector, TR.vector, b->x0, b->y1);
    if (lo < 0) return;
    const int lx = b->frame_points[lo][0] - b->x0, ly = b->frame_points[lo][1] - b->y0;
    if (8 * ly < 3 * H || 8 * lx > 5 * W) return;
    if (BR.x - b->frame_points[lo][0] <= W / 3) w = penalise(w, 98);
    // The diagonal: straight from the upper turning point down to the bottom
    // left, and from the lower turning point up to the top right.
    const int d1 = frame_max_deviation(b, up, BL.vector);
    const int d2 = frame_max_deviation(b, lo, TR.vector);
    if (d1 < 0 || d2 < 0 || d1 > BOW_QUARTER_DIAGONAL || d2 > BOW_QUARTER_DIAGONAL) return;
    if (d1 > BOW_QUARTER || d2 > BOW_QUARTER) w = penalise(w, 98);
    // The middle is one stroke.
    if (g.cross_row(H / 2) != 1) return;

    if (ctx.descends) w = penalise(w, 98);
    g.out.add(ctx.ascends ? 'Z' : 'z', w);
    return;
}

}  // namespace

std::uint16_t rule_z(const rule_context& ctx) {
    const int before = ctx.box->numac;
    straight_z(ctx);
    if (ctx.box->numac == before) swash_z(ctx, glyph_view(ctx));
    return ctx.box->c;
}
