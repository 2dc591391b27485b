// rule_s: s and S, a spine that runs from the upper left to the lower right
// between two bows, open on the right above and on the left below.
#include <algorithm>
#include <cstdlib>

#include "pgm2asc/alternatives.h"
#include "rules/rule_family.h"
#include "rules/stem_probes.h"

using namespace stem;

std::uint16_t rule_s(const rule_context& ctx) {
    const glyph_view g(ctx);
    const int W = g.W, H = g.H, dx = g.dx, dy = g.dy;
    if (W < 3 || H < 4 || ctx.holes.num > 1) return g.b->c;
    if (H > 4 && g.cross_col(W / 2) != 3 && g.cross(5 * W / 8, 0, 3 * W / 8, dy) != 3) return g.b->c;
    if (g.cross_row(H / 2) != 1 && g.cross_row(H / 2 - 1) != 1) return g.b->c;
    const int l4 = g.lm(H / 4);
    if (l4 > 3 * W / 8 || l4 + g.sw(H / 4) > 5 * W / 8) return g.b->c;
    const int y11 = 11 * H / 16;
    if (g.rm(y11) > W / 4) return g.b->c;
    if (g.sw_right(y11) > (W > 5 && H > 7 ? W / 2 : 3 * W / 4)) return g.b->c;
    bool open = false;
    for (int y = H / 8; y < H / 2 && !open; y++) open = g.rm(y) > W / 4;  // a 9 is closed there
    if (!open) return g.b->c;
    // A bar along the top out to the right edge is a 5 (the top of an S
    // is an arc, highest in the middle).  The bar of a 5 starts at its
    // stem; an s whose upper terminal turns down at the right edge (a
    // typewriter's serif, a serif italic's ball) reaches that edge too,
    // but its top row starts right of the bow below, rounded off.
    const bool rounded_top = !ctx.ascends && !ctx.descends && g.lm(0) > l4 + 1;
    if (g.rm(0) <= W / 16 && g.rm(1) <= W / 8 && !rounded_top) return g.b->c;
    // One spine joins the upper left bow and the lower right bow.
    const int ya = H / 4, yb = 3 * H / 4;
    const int xb = dx - g.rm(yb);
    if (!path_connects(g.img, l4, ya, xb, yb, g.thr) && !joined_within(g, l4, ya, xb, yb)) return g.b->c;
    if (ctx.holes.num == 1 && ctx.holes.hole[0].y0 > H / 4) return g.b->c;
    // The upper left bow bulges outwards (a 5 has a straight stem there).
    // In a small s of x-height the bow's outermost rows may lie a row off
    // the quarter height: it is its furthest point between the rows
    // compared.  (A 5 rises to the digits' height.)
    int bow = l4;
    if (!ctx.ascends && !ctx.descends)
        for (int y = H / 16 + 1; y < 7 * H / 16; y++) bow = std::min(bow, g.lm(y));
    const bool bulges = bow < g.lm(H / 16) && bow < g.lm(7 * H / 16);
    if (g.lm(H / 16) + g.lm(7 * H / 16) <= 2 * l4 + W / 32 && !bulges) return g.b->c;
    if (bow >= g.lm(H / 16)) return g.b->c;  // the bow bulges out below the top (an x's arm runs straight in)
    // A lower stroke heavier than the upper one (in an S both bows have
    // the same weight).
    const int top_stroke = g.run(W / 2, g.tm(W / 2), BLACK, DOWN, H),
              foot_stroke = g.run(W / 2, dy - g.bm(W / 2), BLACK, UP, H);
    const bool wide_foot = foot_stroke > top_stroke + 1 + H / 16;
    int w;
    if (4 * g.sw(H / 2) < 3 * W)
        w = wide_foot ? 98 : 100;
    else w = wide_foot ? 95 : 97;
    if (ctx.descends) w = penalise(w, 98);
    if (ctx.ascends) {
        // The two ends of an S mirror each other through the centre.
        if (std::abs(g.rm(H / 8) - g.lm(dy - H / 8)) > W / 8 + 1) w = penalise(w, 99);
        if (std::abs(g.rm(H / 4) - g.lm(dy - H / 4)) > W / 8 + 1) w = penalise(w, 99);
    }
    g.out.add(ctx.ascends ? 'S' : 's', w);
    return g.b->c;
}
