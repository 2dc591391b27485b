// rule_r: the small r (a stem with a short arm at the top right) and the
// capital R (a stem, a closed bowl at the top right and a leg).
#include <algorithm>
#include <cstdlib>

#include "pgm2asc/alternatives.h"
#include "rules/rule_family.h"
#include "rules/stem_probes.h"

namespace {

using namespace stem;

void small_r(const rule_context& ctx, const glyph_view& g) {
    const int W = g.W, H = g.H, dx = g.dx, dy = g.dy;
    if (H <= 3 || W <= 1) return;
    if (ctx.holes.num > 1) return;
    if (ctx.holes.num == 1) {  // a hole only where a serif meets the arm
        const hole_entry& h = ctx.holes.hole[0];
        if (h.x1 >= W / 2 || h.y1 >= H / 2) return;
    }
    if (2 * H < g.m3 - g.m1) return;
    const int r2 = g.rm(H / 2);
    if (r2 <= W / 8 || (W > 4 && r2 <= W / 8 + 2)) return;  // the arm ends short of the right side
    int w = 99;
    if (r2 > W / 2) w++;
    if (g.tm(dx) > H / 8) w--;  // the arm's end hangs low
    for (int y = H / 2; y < H - H / 4; y++) {
        if (g.cross_row(y) != 1) return;
        const int l = g.lm(y);
        if (l > 3 * W / 8 || g.rm(y) < l) return;
    }
    // The arm.  At low resolution its hairline join to the stem can break
    // off, leaving the first column of the right half empty.
    for (int x = W / 2; x <= W - W / 8 - 1; x++)
        if (!g.ink(x, x, 0, H / 4) && !(x == W / 2 && W / 2 + 2 <= W - W / 8 - 1)) return;
    // An upright stem with nothing to its right below the arm (c, t, z
    // and E have strokes there), and an arm that reaches out to the right
    // much further than any serif to the left (I, T).
    const int l2 = g.lm(H / 2), s2 = g.sw(H / 2);
    if (std::abs(g.lm(dy - H / 4) - l2) > W / 8 + 1) return;
    if (g.ink(l2 + s2 + W / 4, dx, H / 2, dy - H / 6 - 1)) return;  // above a foot serif
    // The stem goes straight down to the foot (a c or C bends away to the
    // right); a foot reaching out right is a serif reaching out left as
    // well (a t ends in a hook to the right).
    // The foot is read over the last two rows, as a slightly rotated page
    // cuts one end off the last one.
    const int lf = std::min(g.lm(dy), g.lm(dy - 1)), rf = std::min(g.rm(dy), g.rm(dy - 1));
    if (std::min(lf, g.lm(dy - 2)) > l2 + 1 + W / 16) return;
    if (rf + W / 8 < r2 && lf + W / 16 >= l2) return;
    for (int y = H / 4 + 1; y < H / 2; y++)
        if (g.lm(y) + W / 8 + 1 < l2 || (g.lm(y) < l2 && g.sw(y) >= s2 + 2)) return;  // a crossbar: f, t
    int top_l = W, top_r = W;
    for (int y = 0; y <= H / 4; y++) top_l = std::min(top_l, g.lm(y)), top_r = std::min(top_r, g.rm(y));
    if (r2 - top_r <= l2 - top_l + W / 8) return;
    if (g.lm(dy) + 1 < g.lm(H / 2) || g.lm(0) + 1 < g.lm(H / 2)) w = penalise(w, 98);  // serifs
    if (g.cross_col(dx, 0, H / 2) > 1) w = penalise(w, 95);
    if (g.b->dots > 0) w = penalise(w, 98);
    if (ctx.ascends) w = penalise(w, 96);
    if (ctx.descends) w = penalise(w, 97);
    g.out.add('r', w);
}

void capital_r(const rule_context& ctx, const glyph_view& g) {
    const int W = g.W, H = g.H, dx = g.dx, dy = g.dy;
    if (W < 3 || H < 4 || ctx.holes.num > 2) return;
    if (g.page_cross_row(g.y1 - H / 8, g.x0, g.x1) < 2) return;  // two legs
    for (int y = g.y0 + H / 8; y <= g.y1 - H / 8; y++)
        if (!g.page_ink(g.x0, g.x0 + W / 2, y, y)) return;  // the stem
    if (!g.page_ink(g.x1 - W / 3, g.x1, g.y0, g.y0 + H / 4 - 1)) return;
    // The gap between the legs, seen from the bottom.
    int gap = 0;
    for (int x = W / 4; x <= dx - W / 4; x++) gap = std::max(gap, g.bm(x));
    if (gap <= H / 8) return;
    int w = gap >= H / 4 ? 100 : 80;
    // The bowl's top runs from the stem across to the right (the arms of
    // a K leave the stem apart).
    bool top_bar = false;
    for (int y = 0; y <= H / 8 && !top_bar; y++) top_bar = g.cross_row(y) == 1 && g.sw(y) >= W / 2;
    if (!top_bar) return;
    // A column crosses the bowl's top and bottom (a K's arms part there).
    bool found = false;
    for (int x = g.x0 + W / 3; x <= g.x1 - W / 8 && !found; x++)
        found = g.page_cross_col(x, g.y0, g.y1) == 2 && g.page_cross_col(x, g.y0, g.y0 + 5 * H / 8) == 2 &&
                g.tm(x - g.x0) <= H / 8;
    if (!found) return;
    found = false;
    for (int y = 0; y < 3 * H / 8 && !found; y++) found = g.cross_row(y) == 2;
    if (!found) return;
    // The bowl closes onto the stem somewhere in the middle third.
    found = false;
    for (int y = H / 3; y <= dy - H / 3 && !found; y++) found = g.cross_row(y) == 1;
    if (!found) w = penalise(w, 95);
    found = false;
    for (int y = dy - H / 4; y <= dy && !found; y++) found = g.cross_row(y) == 2;
    if (!found) return;
    // The bowl bulges right above the waist; the leg reaches out below it.
    const int r4 = g.rm(H / 4), r2 = g.rm(H / 2);
    if (r4 > W / 2 || r4 >= r2) return;
    if (g.rm(dy - H / 8) >= std::max({g.rm(5 * H / 8), g.rm(6 * H / 8), r2})) return;
    if (std::abs(g.lm(H / 4) + g.lm(dy - H / 4) - 2 * g.lm(H / 2)) > W / 16 + 1) return;
    if (ctx.holes.num == 0)
        w = penalise(w, 90);
    else if (ctx.holes.num == 1 && ctx.holes.hole[0].y1 >= 3 * H / 4)
        w = penalise(w, 95);
    if (!ctx.ascends) w = penalise(w, 98);
    if (ctx.descends) w = penalise(w, 98);
    g.out.add('R', w);
}

}  // namespace

std::uint16_t rule_r(const rule_context& ctx) {
    const glyph_view g(ctx);
    small_r(ctx, g);
    capital_r(ctx, g);
    return ctx.box->c;
}
