// rule_a: the capital A (two straight legs from an apex with a crossbar),
// the small a (a closed bowl at the lower left of a right stem, under an
// arch or, in single-storey faces, under the stem's own top) and A with
// ogonek (an A with a hook at its lower right).
#include <algorithm>
#include <cstdlib>

#include "rules/bowl_measures.h"
#include "rules/rule_family.h"

using namespace bowl;

namespace {

constexpr std::uint16_t RING_ABOVE = 0x02DA;

// The weight of the A tests, 0 when the box is no A; bar_row gets the
// crossbar row.
int capital_a_shape(const glyph_view& g, int& bar_row) {
    const rule_context& ctx = g.ctx;
    const int W = g.W, H = g.H, dy = g.dy;
    if (W < 3 || H < 4 || ctx.holes.num > 2) return 0;
    if (g.ink(W / 2, W / 2, dy - H / 8, dy) && g.ink(W / 2 - 1, W / 2 - 1, dy - H / 8, dy)) return 0;
    int m = 0;
    if (g.b->mod != 0)
        while (m < dy && !g.ink(0, g.dx, m, m)) m++;
    if (g.cross_row(m + 1) != 1 && g.cross_row(m + H / 8) != 1 && g.cross_row(m + H / 16) != 1 &&
        g.cross_row(m + H / 8 + 1) != 1)
        return 0;
    if (g.cross_row(7 * H / 8) != 2 && g.cross_row(7 * H / 8 - 1) != 2) return 0;
    // A narrow apex (with its serif at most half the width, as in
    // typewriter faces) away from the right edge, and legs that spread to
    // both sides.
    if (W - g.lm(m, outside::white) - g.rm(m, outside::white) > W / 2 || g.rm(m, outside::white) <= W / 4) return 0;
    // The legs part below the apex; the crossbar joins them again above the
    // feet, and below it the legs stand apart down to 5H/6.
    int split = m + 1;
    while (split < H / 2 && g.cross_row(split) <= 1) split++;
    if (split >= H / 2) return 0;
    int bar = split;
    while (bar < 5 * H / 6 && g.cross_row(bar) != 1) bar++;
    if (bar >= 5 * H / 6) return 0;
    int bar_end = bar;
    while (bar_end < 5 * H / 6 && g.cross_row(bar_end + 1) == 1) bar_end++;
    if (bar_end - bar > H / 4) return 0;
    for (int y = bar_end + 1; y <= 5 * H / 6; y++)
        if (g.cross_row(y) < 2) return 0;
    // The hole is the triangle above the crossbar.
    const int want = g.b->mod == RING_ABOVE ? 2 : 1;
    if (ctx.holes.num != want) return 0;
    const int e = H - m;
    if (ctx.holes.hole[0].y1 > m + e - e / 4) return 0;

    // Straight legs: the margin in the middle of each leg lies on the line
    // between the margins a quarter from either end.
    const int ya = m + e / 4, yb = m + e / 2, yc = dy - e / 4;
    const int dr = std::abs(2 * g.rm(yb, outside::white) - g.rm(ya, outside::white) - g.rm(yc, outside::white));
    if (dr > W / 4) return 0;
    int w = 98;
    if (dr <= W / 8) w++;
    if (bar <= 3 * H / 4) w++;
    const int dl = std::abs(2 * g.lm(yb, outside::white) - g.lm(ya, outside::white) - g.lm(yc, outside::white));
    if (dl > W / 4) return 0;
    if (dl > W / 8) w = penalise(w, 98);
    if (g.lm(ya, outside::white) <= g.lm(yc, outside::white) + W / 16 ||
        g.rm(ya, outside::white) <= g.rm(yc, outside::white) + W / 16)
        return 0;
    // The legs spread steadily down to the feet (serifs below 7H/8 may
    // jump out).
    for (int y = m + 1; y < 7 * H / 8; y++) {
        if (g.lm(y, outside::white) - g.lm(y + 1, outside::white) > W / 16 + 1) return 0;
        if (g.rm(y, outside::white) - g.rm(y + 1, outside::white) > W / 16 + 1) return 0;
    }
    if (g.lm(dy - H / 8, outside::white) > g.lm(H / 2, outside::white)) w = penalise(w, 97);
    if (!ctx.ascends) w = penalise(w, 99);
    bar_row = bar;
    return w;
}

// The small a with an arch: the arch's end hangs at the upper left, the
// bowl closes at the lower left against the stem.
bool double_storey(const glyph_view& g) {
    const int W = g.W, H = g.H;
    const holes_list& hl = g.ctx.holes;
    if (hl.num < 1) return false;
    const hole_entry& h0 = hl.hole[0];
    if (h0.y0 < H / 3 || h0.y1 < H / 2) return false;  // the bowl lies low
    // Open at the upper left: between the arch and the bowl the left part
    // is white while the stem holds the right.
    for (int y = H / 4; y <= h0.y0; y++)
        if (g.lm(y, outside::white) > W / 3 && g.rm(y, outside::white) < W / 3) return true;
    return false;
}

// The single-storey a: a round bowl closed by a straight stem on the
// right that covers the bowl's height (the top right corner is inked,
// unlike an o).
//
// In an italic the stem ends in a stroke that curls out to the right at
// the foot; the box is then wider than the stem, and the stem's right
// edge is taken in the middle row: every row ends there down to where
// the curl begins, and the top corner is inked against it.  The curl may leave
// a second, small hole against the stem.
bool single_storey(const glyph_view& g) {
    const int W = g.W, H = g.H;
    const holes_list& hl = g.ctx.holes;
    if (hl.num < 1 || hl.num > 2) return false;
    const hole_entry& h0 = hl.hole[0];
    if (h0.y0 > H / 3 || h0.y1 < 2 * H / 3) return false;
    const int edge = g.rm(H / 2, outside::white);
    int foot = W;
    for (int y = g.dy - H / 4; y <= g.dy; y++) foot = std::min(foot, g.rm(y, outside::white));
    const bool exit_stroke = edge > W / 8 + 1 && foot + W / 8 < edge;
    if (hl.num == 2) {
        const hole_entry& h1 = hl.hole[1];
        const bool small_low = (h1.x1 - h1.x0 + 1) * 4 < W && h1.y0 > H / 2;
        if (!exit_stroke || !small_low) return false;
    }
    const int base = exit_stroke ? edge : 0;
    for (int y = H / 8; y <= 7 * H / 8; y++) {
        if (g.rm(y, outside::white) > base + W / 8 + 1) return false;
        if (g.rm(y, outside::white) + W / 8 + 1 < base) {
            if (y > H / 2) break;  // the curl begins
            return false;
        }
    }
    // Round on the left: the bowl's top lies well right of its middle.
    if (std::max(g.lm(H / 8, outside::white), g.lm(H / 16, outside::white)) <= g.lm(H / 2, outside::white) + W / 8)
        return false;
    return g.ink(g.dx - base - W / 8, g.dx - base, 0, H / 16);
}

// The arch a whose bowl does not close at the top (the hairline where the
// bowl meets the stem vanishes in small serif print): a stem on the right,
// the arch's end at the upper left, white between it and the bowl's left
// side below.
bool open_bowl(const glyph_view& g) {
    const int W = g.W, H = g.H, dy = g.dy;
    if (g.ctx.holes.num != 0 || H < 6) return false;
    for (int y = H / 8; y <= 7 * H / 8; y++)
        if (g.rm(y, outside::white) > W / 3) return false;
    int gap = -1;
    for (int y = H / 4; y <= H / 2 + H / 8 && gap < 0; y++)
        if (g.lm(y, outside::white) > W / 2) gap = y;
    if (gap < 0) return false;
    int side = 0;
    for (int y = gap + 1; y < dy; y++) side += g.lm(y, outside::white) <= W / 8 + 1 && g.cross_row(y) == 2;
    if (side < H / 8 + 1) return false;
    // The arch: its end hangs down at the left above the gap.
    return g.ink(0, W / 3, 1, gap - 1);
}

void small_a(const glyph_view& g) {
    const rule_context& ctx = g.ctx;
    const int W = g.W, H = g.H;
    if (W < 3 || H < 4 || ctx.holes.num > 2) return;
    // The a keeps to the x-height: a box that reaches up to the capitals
    // on a line that tells the two heights clearly apart is a d, its stem
    // rising from the bowl (an accent stands apart and is gone by now).
    if (ctx.ascends && g.heights_apart()) return;
    if (!g.page_ink(g.x0, g.x0 + W / 2, g.y1 - H / 3, g.y1 - H / 3)) return;
    if (!g.page_ink(g.x1 - W / 3, g.x1, g.y0 + H / 3, g.y0 + H / 3)) return;
    if (!g.page_ink(g.x1 - W / 3, g.x1, g.y0 + H / 4, g.y0 + H / 4)) return;
    const int xc = (g.x0 + g.x1) / 2;
    if (!g.page_ink(xc, xc, g.y1 - H / 3, g.y1) || !g.page_ink(xc, xc, g.y0, g.y0 + H / 3)) return;
    if (!g.page_ink(g.x0 + W / 3, g.x1 - W / 3, g.y0, g.y0)) return;
    if (!g.page_ink(g.x0, g.x0 + W / 2, g.y1 - H / 8, g.y1)) return;  // the bowl's bottom
    if (!g.page_ink(g.x0, g.x0 + W / 4, g.y0 + H / 2, g.y1)) return;  // its left side
    if (g.tm(3 * W / 8, outside::white) > 3 * H / 16) return;
    if (g.cross_row(H / 4) > 2) return;

    int w = 100;
    if (double_storey(g)) {
        // The arch comes down on the right into the stem, not a closed top.
        if (g.lm(H / 8, outside::white) < W / 8) w = penalise(w, 98);
        if (g.rm(H / 2, outside::white) > W / 4) w = penalise(w, 97);
    } else if (single_storey(g)) {
        if (g.rm(0, outside::white) > W / 4) w = penalise(w, 98);
    } else if (open_bowl(g)) {
        w = penalise(w, 97);
    } else {
        return;
    }
    if (ctx.descends) w = penalise(w, 96);
    report(g, 'a', w);
}

}  // namespace

std::uint16_t rule_a(const rule_context& ctx) {
    const glyph_view g(ctx);
    int bar = 0;
    const int wa = capital_a_shape(g, bar);
    if (wa > 0) report(g, 'A', wa);
    small_a(g);
    // A with ogonek: an A above a hook at its lower right, which makes
    // the box deeper than the legs.  The A tests run on the part above the
    // hook.
    if (wa == 0 && g.W != 4 && g.H > 3 && ctx.holes.num <= 2 && ctx.descends) {
        int foot = g.dy;
        while (foot > g.H / 2 && !g.ink(0, g.W / 4, foot, foot)) foot--;
        if (foot < g.dy - g.H / 16 && g.ink(g.W / 2, g.dx, foot + 1, g.dy) && !g.ink(0, g.W / 3, foot + 1, g.dy)) {
            glyph_view top = g;
            top.H = foot + 1, top.dy = foot, top.y1 = g.y0 + foot;
            if (capital_a_shape(top, bar) > 0) {
                int w = 99;
                if (bar <= 3 * top.H / 4) w++;
                if (!ctx.ascends) w -= 4;
                w = penalise(w, 98);
                report(g, 0x0104, w);
            }
        }
    }
    return g.b->c;
}
