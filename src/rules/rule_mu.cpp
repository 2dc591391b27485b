// rule_mu: the micro sign, a u whose left stem runs on below the base line
// into a tail.
#include <algorithm>

#include "pgm2asc/alternatives.h"
#include "rules/rule_family.h"
#include "rules/stem_probes.h"

using namespace stem;

std::uint16_t rule_mu(const rule_context& ctx) {
    const glyph_view g(ctx);
    const int W = g.W, H = g.H, dx = g.dx, dy = g.dy;
    if (!ctx.descends || ctx.ascends) return g.b->c;
    if (W < 3 || H < 5 || ctx.holes.num > 1) return g.b->c;
    // Two stems above the base line.
    for (int y = g.y0 + H / 8; y <= g.m3 - H / 4; y++)
        if (g.page_cross_row(y, g.x0, g.x1) < 2) return g.b->c;
    if (!g.ink(W / 2, W / 2, 3 * H / 8, 7 * H / 8) || !g.ink(W / 2 + 1, dx, 3 * H / 8, 7 * H / 8)) return g.b->c;
    // Below, only the left stem goes on: the tail.
    bool tail = false;
    for (int y = H / 2; y <= dy && !tail; y++)
        if (g.rm(y) > 5 * W / 8) tail = true;
    if (!tail) return g.b->c;
    // The tail is the left stem going on straight down (a y's tail runs
    // in from the middle).
    const int yd = (g.m3 - g.y0 + dy) / 2;
    if (yd > dy || yd < H / 2) return g.b->c;
    if (g.lm(yd) > g.lm(H / 4) + W / 16 + 1 || g.cross_row(yd) != 1) return g.b->c;
    // The opening between the stems, reached from the top.
    int deepest = 0, xd = W / 2;
    for (int x = W / 4; x <= dx - W / 4; x++) {
        const int t = g.tm(x);
        if (t > deepest) deepest = t, xd = x;
    }
    if (deepest < H / 4 || deepest > dy) return g.b->c;
    if (!g.ink(0, xd, deepest - 1, deepest - 1) || !g.ink(xd, dx, deepest - 1, deepest - 1)) return g.b->c;
    // Two upright stems: the opening keeps its width down to the bowl and
    // the right stem stands straight (a y is a V).
    auto opening = [&](int y) { return g.run(xd, y, WHITE, LEFT, W) + g.run(xd, y, WHITE, RIGHT, W); };
    if (2 * opening(deepest - 1 - H / 16) < opening(H / 8)) return g.b->c;
    int least = W, most = 0;
    for (int y = H / 8; y <= g.m3 - g.y0 - H / 8 && y <= dy; y++) {
        least = std::min(least, g.rm(y));
        most = std::max(most, g.rm(y));
    }
    if (most - least > W / 8 + 1) return g.b->c;
    bool open = false;
    for (int x = g.x0 + W / 3; x <= g.x1 - W / 3 && !open; x++)
        if (!g.page_ink(x, x, g.y0, g.y0 + H / 3)) open = true;
    if (!open) return g.b->c;
    // The lower right is empty: only the tail (with its foot serif, which
    // can reach to the middle) comes down there.
    if (g.ink((dx + 3) / 2, dx, dy - 3 * H / 16 - 1, dy)) return g.b->c;
    if (g.cross_row(dy, 0, W / 2) != 1) return g.b->c;
    g.out.add(0xB5, 100);
    return g.b->c;
}
