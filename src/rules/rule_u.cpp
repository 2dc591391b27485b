// rule_u: u and U, two stems open at the top and joined by a round bowl at
// the bottom (the small u often with a spur on the right stem).
#include <algorithm>

#include "pgm2asc/alternatives.h"
#include "rules/rule_family.h"
#include "rules/stem_probes.h"

using namespace stem;

std::uint16_t rule_u(const rule_context& ctx) {
    const glyph_view g(ctx);
    const int W = g.W, H = g.H, dx = g.dx, dy = g.dy;
    if (W < 3 || H < 4 || ctx.holes.num > 1) return g.b->c;
    if (!on_base_line(g)) return g.b->c;
    for (int y = g.y0 + H / 4; y <= g.y1 - H / 4 - 1; y++)
        if (g.page_cross_row(y, g.x0, g.x1) < 2) return g.b->c;
    if (!g.ink(W / 2, W / 2, H / 2, dy) || !g.ink(W / 2, dx, H / 2, H / 2)) return g.b->c;

    // The opening between the stems, reached from the top.
    int deepest = 0, xd = W / 2;
    for (int x = 3 * W / 8; x <= W - W / 4 - 1; x++) {
        const int t = g.tm(x);
        if (t > deepest) deepest = t, xd = x;
    }
    if (deepest < H / 4 || deepest > dy) return g.b->c;
    if (!g.ink(0, xd, deepest - 1, deepest - 1) || !g.ink(xd, dx, deepest - 1, deepest - 1)) return g.b->c;
    // The opening is wide at the top, where ink first stands on both sides
    // of it: an o or an a whose hairline on top is broken leaves a slit
    // there a pixel wide.
    int top = 0;
    while (top < deepest && !(g.ink(0, xd - 1, top, top) && g.ink(xd + 1, dx, top, top))) top++;
    if (g.run(xd, top, WHITE, LEFT, W) + g.run(xd, top, WHITE, RIGHT, W) - 1 < std::max(2, W / 6)) return g.b->c;

    // The left stem: one stroke in the left part of each row.
    int w = 100, budget = 2;
    for (int y = H / 8; y <= H - (dy + 3) / 4; y++) {
        const int n = g.cross_row(y, 0, W / 2);
        if (n == 1) continue;
        // The entry stroke of a cursive u curls in from the left edge
        // in the top third, crossing its rows once more.
        if (n == 2 && y < H / 3 && g.lm(y) <= W / 8) continue;
        if (y < H / 2) return g.b->c;
        if (--budget < 0) return g.b->c;
        w = penalise(w, 95);
    }

    // Open at the top, closed at the bottom.
    bool open = false;
    for (int x = g.x0 + W / 3; x <= g.x1 - W / 3 && !open; x++)
        if (!g.page_ink(x, x, g.y0, g.y0 + H / 3)) open = true;
    if (!open) return g.b->c;
    int last_open = -1;
    for (int x = W / 3; x <= dx - W / 3; x++)
        if (!g.ink(x, x, dy - H / 3, dy)) {
            w = penalise(w, 98);
            last_open = x;
        }
    if (last_open >= 0 && !g.ink(last_open, last_open, dy - H / 2, dy)) return g.b->c;

    // The outline: no foot spreading left, no top flaring right, not an
    // O-like ring, and the stems meet in a bowl narrower than the box.
    if (g.lm(dy - H / 16) < g.lm(dy - H / 8)) return g.b->c;
    if (H > 15 && g.rm(H / 16) > g.rm(H / 8) + W / 32 + 1) return g.b->c;
    if (ctx.ascends && H > 7 && g.cross_row(dy) == 1 && g.lm(dy) == 0 && g.rm(dy) == 0 && g.lm(H / 2) > W / 16 &&
        g.rm(H / 2) > W / 16 && g.lm(3 * H / 4) > W / 16 && g.rm(3 * H / 4) > W / 16)
        return g.b->c;
    const int O = g.lm(dy - H / 8 - 1), E = g.rm(dy - H / 8 - 1);
    if (O > W / 4 && E > W / 4) {
        if (O + E >= W / 2) return g.b->c;
    } else if (O + E >= W / 2) {
        w = penalise(w, 97);
    }
    // The right stem of a small u comes down to the foot; the right arm
    // of a round-bottomed italic v, a hairline beside its left arm,
    // curves into the bowl above it.
    if (!ctx.ascends && H > 7 && g.cross_row(H / 2) == 2 && 4 * g.sw_right(H / 2) <= 3 * g.sw(H / 2)) {
        const int xs = dx - g.rm(H / 2) - g.sw_right(H / 2) + 1;
        if (!g.ink(xs, dx, dy - H / 16 - 1, dy)) return g.b->c;
    }
    if (g.cross_row(H / 2) != 2) w = penalise(w, 96);
    if (g.bm(W / 2) > 0) w = penalise(w, 98);

    if (w == 100) w = 99;
    if (ctx.descends) w = penalise(w, 98);
    if (g.b->dots > 0) w = penalise(w, 99);
    g.out.add(ctx.ascends ? 'U' : 'u', w);
    return g.b->c;
}
