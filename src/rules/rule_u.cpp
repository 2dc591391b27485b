// rule_u: u and U, two stems open at the top and joined by a round bowl at
// the bottom (the small u often with a spur on the right stem).
#include "pgm2asc/alternatives.h"
#include "rules/rule_family.h"
#include "rules/stem_probes.h"

using namespace stem;

std::uint16_t rule_u(const rule_context& ctx) {
    const glyph g = glyph_of(ctx);
    const int W = g.W, H = g.H, dx = g.dx, dy = g.dy;
    if (W < 3 || H < 4 || ctx.holes.num > 1) return g.b->c;
    if (!on_base_line(g)) return g.b->c;
    for (int y = g.y0 + H / 4; y <= g.y1 - H / 4 - 1; y++)
        if (page_row_x(g, y, g.x0, g.x1) < 2) return g.b->c;
    if (!ink(g, W / 2, W / 2, H / 2, dy) || !ink(g, W / 2, dx, H / 2, H / 2)) return g.b->c;

    // The opening between the stems, reached from the top.
    int deepest = 0, xd = W / 2;
    for (int x = 3 * W / 8; x <= W - W / 4 - 1; x++) {
        const int t = tm(g, x);
        if (t > deepest) deepest = t, xd = x;
    }
    if (deepest < H / 4 || deepest > dy) return g.b->c;
    if (!ink(g, 0, xd, deepest - 1, deepest - 1) || !ink(g, xd, dx, deepest - 1, deepest - 1)) return g.b->c;

    // The left stem: one stroke in the left part of each row.
    int w = 100, budget = 2;
    for (int y = H / 8; y <= H - (dy + 3) / 4; y++) {
        const int n = row_x(g, y, 0, W / 2);
        if (n == 1) continue;
        if (y < H / 2) return g.b->c;
        if (--budget < 0) return g.b->c;
        penalty(w, 95);
    }

    // Open at the top, closed at the bottom.
    bool open = false;
    for (int x = g.x0 + W / 3; x <= g.x1 - W / 3 && !open; x++)
        if (!page_ink(g, x, x, g.y0, g.y0 + H / 3)) open = true;
    if (!open) return g.b->c;
    int last_open = -1;
    for (int x = W / 3; x <= dx - W / 3; x++)
        if (!ink(g, x, x, dy - H / 3, dy)) {
            penalty(w, 98);
            last_open = x;
        }
    if (last_open >= 0 && !ink(g, last_open, last_open, dy - H / 2, dy)) return g.b->c;

    // The outline: no foot spreading left, no top flaring right, not an
    // O-like ring, and the stems meet in a bowl narrower than the box.
    if (lm(g, dy - H / 16) < lm(g, dy - H / 8)) return g.b->c;
    if (H > 15 && rm(g, H / 16) > rm(g, H / 8) + W / 32 + 1) return g.b->c;
    if (ctx.ascends && H > 7 && row_x(g, dy) == 1 && lm(g, dy) == 0 && rm(g, dy) == 0 && lm(g, H / 2) > W / 16 &&
        rm(g, H / 2) > W / 16 && lm(g, 3 * H / 4) > W / 16 && rm(g, 3 * H / 4) > W / 16)
        return g.b->c;
    const int O = lm(g, dy - H / 8 - 1), E = rm(g, dy - H / 8 - 1);
    if (O > W / 4 && E > W / 4) {
        if (O + E >= W / 2) return g.b->c;
    } else if (O + E >= W / 2) {
        penalty(w, 97);
    }
    if (row_x(g, H / 2) != 2) penalty(w, 96);
    if (bm(g, W / 2) > 0) penalty(w, 98);

    if (w == 100) w = 99;
    if (ctx.descends) penalty(w, 98);
    if (g.b->dots > 0) penalty(w, 99);
    g.out.add(ctx.ascends ? 'U' : 'u', w);
    return g.b->c;
}
