// rule_s: s and S, a spine that runs from the upper left to the lower right
// between two bows, open on the right above and on the left below.
#include <cstdlib>

#include "pgm2asc/alternatives.h"
#include "rules/rule_family.h"
#include "rules/stem_probes.h"

using namespace stem;

std::uint16_t rule_s(const rule_context& ctx) {
    const glyph g = glyph_of(ctx);
    const int W = g.W, H = g.H, dx = g.dx, dy = g.dy;
    if (W < 3 || H < 4 || ctx.holes.num > 1) return g.b->c;
    if (H > 4 && col_x(g, W / 2) != 3 && line_crossings(5 * W / 8, 3 * W / 8, 0, dy, g.img, g.th) != 3)
        return g.b->c;
    if (row_x(g, H / 2) != 1 && row_x(g, H / 2 - 1) != 1) return g.b->c;
    const int l4 = lm(g, H / 4);
    if (l4 > 3 * W / 8 || l4 + sw(g, H / 4) > 5 * W / 8) return g.b->c;
    const int y11 = 11 * H / 16;
    if (rm(g, y11) > W / 4) return g.b->c;
    if (sw_right(g, y11) > (W > 5 && H > 7 ? W / 2 : 3 * W / 4)) return g.b->c;
    bool open = false;
    for (int y = H / 8; y < H / 2 && !open; y++) open = rm(g, y) > W / 4;  // a 9 is closed there
    if (!open) return g.b->c;
    // A bar along the top out to the right edge is a 5 (the top of an S
    // is an arc, highest in the middle).
    if (rm(g, 0) <= W / 16 && rm(g, 1) <= W / 8) return g.b->c;
    // One spine joins the upper left bow and the lower right bow.
    const int ya = H / 4, yb = 3 * H / 4;
    const int xb = dx - rm(g, yb);
    if (!path_connects(g.img, l4, ya, xb, yb, g.th) && !joined_within(g, l4, ya, xb, yb)) return g.b->c;
    if (ctx.holes.num == 1 && ctx.holes.hole[0].y0 > H / 4) return g.b->c;
    // The upper left bow bulges outwards (a 5 has a straight stem there).
    if (lm(g, H / 16) + lm(g, 7 * H / 16) <= 2 * l4 + W / 32) return g.b->c;
    if (l4 >= lm(g, H / 16)) return g.b->c;  // the bow bulges out below the top (an x's arm runs straight in)
    // A lower stroke heavier than the upper one (in an S both bows have
    // the same weight).
    const int top_stroke = run(g, W / 2, tm(g, W / 2), H, BLACK, DOWN),
              foot_stroke = run(g, W / 2, dy - bm(g, W / 2), H, BLACK, UP);
    const bool wide_foot = foot_stroke > top_stroke + 1 + H / 16;
    int w;
    if (4 * sw(g, H / 2) < 3 * W) w = wide_foot ? 98 : 100;
    else w = wide_foot ? 95 : 97;
    if (ctx.descends) penalty(w, 98);
    if (ctx.ascends) {
        // The two ends of an S mirror each other through the centre.
        if (std::abs(rm(g, H / 8) - lm(g, dy - H / 8)) > W / 8 + 1) penalty(w, 99);
        if (std::abs(rm(g, H / 4) - lm(g, dy - H / 4)) > W / 8 + 1) penalty(w, 99);
    }
    g.out.add(ctx.ascends ? 'S' : 's', w);
    return g.b->c;
}
