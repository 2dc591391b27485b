// The rarer characters tried after the chain, part two, all built on a
// round letter: C with cedilla, omega, O with stroke and the cent sign.
#include <algorithm>

#include "rules/bowl_shapes.h"
#include "rules/probes.h"
#include "rules/rule_family.h"

using namespace bowl;

namespace {

bool tall(const glyph_view& g) {
    const box* b = g.b;
    return 2 * g.y0 <= b->m1 + b->m2 || g.ctx.ascends;
}

// The width of the ink of a box-image row.
int ink_width(const glyph_view& g, int y) {
    const int l = g.lm(y, outside::white);
    return l >= g.W ? 0 : g.W - l - g.rm(y, outside::white);
}

}  // namespace

bool rule_c_cedilla(const rule_context& ctx) {
    const glyph_view g(ctx);
    const int W = g.W, H = g.H;
    if (W < 4 || H < 8) return false;
    // The cedilla: a thin neck below the C's lower arm, and its hook
    // widening again below the neck.
    int neck = -1, widest_below = 0;
    for (int y = g.dy; y >= g.dy - H / 3 && neck < 0; y--) {
        const int w = ink_width(g, y);
        if (w > 0 && w <= W / 5 && widest_below > w + 1) neck = y;
        widest_below = std::max(widest_below, w);
    }
    if (neck < 0) return false;
    int top = neck;
    while (top > H / 2 && ink_width(g, top) < W / 2) top--;
    if (g.dy - top < H / 8 || top <= H / 2) return false;
    // Everything below the C hangs from its middle.
    for (int y = top + 1; y <= g.dy; y++)
        if (ink_width(g, y) > 0 && (g.lm(y, outside::white) < W / 8 || g.rm(y, outside::white) < W / 8)) return false;
    // Nothing sticks out above the C: its top arc is wide at once.
    int top_width = 0;
    for (int y = 0; y <= H / 16 + 1; y++) top_width = std::max(top_width, ink_width(g, y));
    if (top_width < W / 3) return false;
    glyph_view c = g;
    c.H = top + 1, c.dy = top, c.y1 = g.y0 + top;
    bool capital_g = false;
    const int w = c_shape(c, capital_g);
    if (w <= 0 || capital_g) return false;
    report(g, tall(g) ? 0xC7 : 0xE7, 98);
    return false;
}

bool rule_omega(const rule_context& ctx) {
    const glyph_view g(ctx);
    const int W = g.W, H = g.H, dy = g.dy;
    if (W < 6 || H < 6 || ctx.holes.num != 0) return false;
    // A round top: the first row meets it once (the next may already show
    // both sides of a thin top at low resolution).
    if (g.cross_row(0) != 1 || g.cross_row(1) > 2) return false;
    if (g.lm(0, outside::white) <= W / 4 || g.rm(0, outside::white) <= W / 4) return false;  // the top is round
    if (g.cross_row(dy) != 2) return false;
    if (g.cross_col(0, H / 3, 2 * H / 3) != 1 && g.cross_col(1, H / 3, 2 * H / 3) != 1) return false;
    if (g.cross_col(g.dx, H / 3, 2 * H / 3) != 1 && g.cross_col(g.dx - 1, H / 3, 2 * H / 3) != 1) return false;
    // Open at the bottom in the middle, the feet flaring outward.
    if (g.ink(W / 2, W / 2, dy - H / 4, dy)) return false;
    if (g.lm(dy, outside::white) >= g.lm(dy - H / 4, outside::white) ||
        g.rm(dy, outside::white) >= g.rm(dy - H / 4, outside::white))
        return false;
    report(g, 0x3A9, tall(g) ? 99 : 59);
    return true;
}

bool rule_o_stroke(const rule_context& ctx) {
    const glyph_view g(ctx);
    const int W = g.W, H = g.H;
    if (W < 6 || H < 6 || ctx.holes.num != 2) return false;
    // A ring: round on all sides.
    if (g.cross_col(0, H / 3, 2 * H / 3) > 1 && g.cross_col(1, H / 3, 2 * H / 3) > 1) return false;
    // The slash from the lower left to the upper right is ink nearly all
    // the way, and the holes lie on either side of it.
    const int share = line_other_share(g.x0 + W / 6, g.y1 - H / 6, g.x1 - W / 6, g.y0 + H / 6, g.page, g.thr, 100);
    if (share < 80) return false;
    if (g.page_cross(g.x0, g.y0, g.x1, g.y1) < 3) return false;
    if (g.cross_col(W / 2) != 3 && g.cross_col(W / 2 - 1) != 3) return false;
    if (g.lm(0, outside::white) <= W / 8 && g.lm(1, outside::white) <= W / 8) return false;  // a round top left
    const hole_entry& a = ctx.holes.hole[0];
    const hole_entry& b = ctx.holes.hole[1];
    const bool sides = (a.x0 + a.x1 < b.x0 + b.x1) == (a.y0 + a.y1 < b.y0 + b.y1);
    if (!sides) return false;
    report(g, tall(g) ? 0xD8 : 0xF8, 99);
    return false;
}

bool rule_cent(const rule_context& ctx) {
    const glyph_view g(ctx);
    const int W = g.W, H = g.H;
    if (W < 4 || H < 8 || ctx.holes.num > 2) return false;
    // The stroke stands out above and below the c.
    int xs = -1;
    for (int x = W / 3; x <= 2 * W / 3 && xs < 0; x++)
        if (g.tm(x, outside::white) <= H / 8 && g.bm(x, outside::white) <= H / 8) xs = x;
    if (xs < 0) return false;
    int top = 0;
    while (top < g.dy && ink_width(g, top) < W / 3) top++;
    int bottom = g.dy;
    while (bottom > top && ink_width(g, bottom) < W / 3) bottom--;
    // The stroke's ends: a few thin rows above and below the c.
    const int ends = std::max(2, H / 12);
    if (top < ends || bottom > g.dy - ends || bottom - top < H / 2) return false;
    for (int y = 0; y < top; y++)
        if (ink_width(g, y) > W / 5 + 1) return false;
    for (int y = bottom + 1; y <= g.dy; y++)
        if (ink_width(g, y) > W / 5 + 1) return false;
    // The c: its middle row meets the left side and the stroke, its right
    // side is open.
    const int mid = (top + bottom) / 2;
    if (g.cross_row(mid) > 2 || g.rm(mid, outside::white) < W / 4) return false;
    if (g.lm(mid, outside::white) + W / 8 >= g.lm(top, outside::white) ||
        g.lm(mid, outside::white) + W / 8 >= g.lm(bottom, outside::white))
        return false;  // round
    if (g.cross_row(top) > 2 || g.cross_row(bottom) > 2) return false;
    // Both arms reach out to the right past the stroke.
    if (g.dx - g.rm(top, outside::white) <= xs + W / 8 || g.dx - g.rm(bottom, outside::white) <= xs + W / 8)
        return false;
    // The stroke runs through the c or, in some faces, shows only above
    // and below it.
    if (g.cross_col(xs) > 3) return false;
    int w = 98;
    for (int y = 0; y < top; y++)
        if (g.lm(y, outside::white) < W / 4 || g.rm(y, outside::white) < W / 8) w = penalise(w, 96);
    report(g, 0xA2, w);
    return w == 100;
}
