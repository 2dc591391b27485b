// rule_v: the letters v and V, the model of the rule family's anatomy.
// Two arms meet in one foot: a notch opens from the top down to at least
// a quarter of the height, the sides slant inward, the lower corners are
// empty, and the box neither widens again at the bottom (y) nor has a
// second notch (w).  A v is never certain (99 at most), so the chain goes
// on to the members after it.
#include "rules/rule_family.h"

#include "pgm2asc/alternatives.h"
#include "rules/glyph_view.h"

namespace {

// The cursive italic v: two arms standing upright from the top, joined by
// a round bottom like a u's bowl, but the right arm curves into the bowl
// above the foot instead of coming down to it as a stem (u), and nothing
// stands between the arms (w) or closes them at the top (o).
bool round_v(const rule_context& ctx, const glyph_view& g) {
    const int W = g.W, H = g.H, dx = g.dx, dy = g.dy;
    if (W < 6 || H < 10 || ctx.ascends || ctx.descends || g.holes() > 0) return false;
    if (g.cross_row(H / 8) < 2) return false;
    // The opening from the top goes down past the middle.
    int deepest = -1, xd = W / 2;
    for (int x = W / 4; x <= dx - W / 4; x++) {
        const int t = g.tm(x);
        if (t > deepest) deepest = t, xd = x;
    }
    if (deepest < H / 2 || deepest > dy) return false;
    // Two arms from a third of the height (above, an entry stroke may curl
    // in) down to the bottom of the opening (a hairline arm may break on a
    // few rows), and no third stroke.
    int broken = 0;
    for (int y = H / 3; y < deepest - 1; y++) {
        const int n = g.cross_row(y);
        if (n > 2 || (n < 2 && ++broken > H / 8)) return false;
    }
    if (!g.ink(0, xd - 1, deepest - 1, deepest - 1) || !g.ink(xd + 1, dx, deepest - 1, deepest - 1)) return false;
    // One foot in the middle, clear of the lower corners.
    if (g.cross_row(dy) != 1) return false;
    const int foot = g.lm(dy) + g.sw(dy) / 2;
    if (3 * foot < W || 3 * foot > 2 * W) return false;
    if (g.ink(0, W / 8, dy - H / 16 - 1, dy)) return false;
    // The right arm, a hairline beside the left one (the stems of a u
    // without a spur are alike), ends above the foot.
    if (4 * g.sw_right(H / 2) > 3 * g.sw(H / 2)) return false;
    const int xr = dx - g.rm(H / 2) - g.sw_right(H / 2) + 1;
    if (g.ink(xr, dx, dy - H / 16 - 1, dy)) return false;
    g.out.add('v', 98);
    return true;
}

// The v and V of pointed arms.
std::uint16_t angled_v(const rule_context& ctx) {
    const glyph_view g(ctx);
    const box* b = g.b;
    const int x0 = g.x0, x1 = g.x1, y0 = g.y0, y1 = g.y1;
    const int W = g.W, H = g.H, dx = g.dx, dy = g.dy;

    if (W < 3 || H < 4 || g.holes() > 1) return b->c;

    // The notch: from the top middle (past the stroke standing there) down
    // through white.
    int xa = W / 2 + g.run(W / 2, 0, BLACK, RIGHT);
    const int r = g.run(xa, 0, WHITE, DOWN, (dy + 2) / 2);
    if (xa > (3 * W) / 4 || r - 1 < H / 4) return b->c;

    // Both arms beside the notch bottom, ink below it, and open to the top.
    const int xv = x0 + xa, yv = y0 + r - 1;
    if (!g.page_ink(x0, xv, yv, yv) || !g.page_ink(xv, x1, yv, yv) || !g.page_ink(xv, xv, y1 - H / 2, y1)) return b->c;
    if (g.page_ink(xv, xv, y0, y0 + H / 3) && g.page_ink(xv + 1, xv + 1, y0, y0 + H / 3)) return b->c;

    // Upper arms: one stroke on at least one side near the top.
    if (g.cross_row(H / 8, 0, W / 2 + 1) != 1 && g.cross_row(H / 16, 0, W / 2 + 1) != 1 &&
        g.cross_row(H / 8, W / 2 + 1, dx) != 1)
        return b->c;
    // One foot.
    if (g.cross_row(dy - H / 8) > 1 && g.cross_row(dy) > 1) return b->c;
    // Empty lower corners.
    if (g.ink(0, W / 8, dy - H / 6, dy) || g.ink(dx - W / 8, dx, dy - H / 6, dy)) return b->c;
    // The left side slants inward going down.
    if (H > 6 && g.lm(H / 6) >= g.lm(dy - H / 3)) return b->c;
    // The box does not widen again at the bottom.
    if (g.lm(dy - H / 3) > g.lm(dy - H / 8) && g.rm(dy - H / 3) > g.rm(dy - H / 8)) return b->c;

    int w = (g.lm(dy - H / 3) < g.lm(dy - H / 8) || g.rm(dy - H / 3) < g.rm(dy - H / 8)) ? 100 : 99;

    if (H > 6 && g.rm(H / 6) >= g.rm(dy - H / 3)) return b->c;
    // A narrow foot, not the wide base of a triangle.
    if (W > 14 && W < 2 * g.sw(dy)) return b->c;
    // Not a w: no second notch.
    if (g.cross_row(H / 4, 0, W / 2) == 2 && g.cross_row(H - H / 4, W - W / 2, dx) == 2) return b->c;

    if (y0 < g.m2) {
        // Serifs: thick ends at top and bottom belong to other letters; a
        // stroke that thickens toward the foot is a y's tail.
        const int s0 = g.sw(0) > g.sw(1) ? g.sw(0) : g.sw(1);
        const int sq = g.sw(H / 4), sb = g.sw(dy);
        const int lim = W / 32 + 2;
        if (s0 - sq > lim && sb - sq > lim) return b->c;
        if (s0 - sq <= W / 32 + 1 && g.cross_row(dy - H / 4) == 1) {
            const int s = g.sw(dy - H / 4);
            if (s <= sq) return b->c;
            if (s == sq + 1) w = penalise(w, 99);
        }
    }

    w = penalise(w, 99);
    if (g.lm(dy - H / 4) > g.lm(dy)) w = penalise(w, 96);
    if (ctx.descends) w = penalise(w, 99);
    g.out.add(ctx.ascends ? 'V' : 'v', w);
    return b->c;
}

}  // namespace

std::uint16_t rule_v(const rule_context& ctx) {
    const int before = ctx.box->numac;
    angled_v(ctx);
    if (ctx.box->numac == before) round_v(ctx, glyph_view(ctx));
    return ctx.box->c;
}
