// rule_p: p and P, a straight stem on the left with a closed bowl on its
// upper part and only the stem below.
#include <algorithm>
#include <cstdlib>

#include "rules/bowl_measures.h"
#include "rules/rule_family.h"

using namespace bowl;

std::uint16_t rule_p(const rule_context& ctx) {
    const glyph_view g(ctx);
    const int W = g.W, H = g.H, dx = g.dx;
    if (W < 3 || H < 4 || ctx.holes.num > 2) return g.b->c;

    if (!g.ink(0, W / 2, 3 * H / 4, 3 * H / 4) || !g.ink(0, W / 2, H / 2, H / 2)) return g.b->c;
    if (!g.ink(W / 4, dx, H / 4, H / 4)) return g.b->c;
    if (g.rm(3 * H / 4, outside::white) < W / 4) return g.b->c;  // only the stem below
    bool bowl = false;
    for (int x = g.x0 + W / 2 + 1; x <= g.x1 && !bowl; x++) bowl = g.page_cross_col(x, g.y0, g.y1 - 3 * H / 16) == 2;
    if (!bowl) return g.b->c;
    if (g.cross_row(7 * H / 8) != 1 && g.cross_row(7 * H / 8 - 1) != 1) return g.b->c;
    if (g.cross_row(H / 4) != 2) return g.b->c;

    int w = g.lm(3 * H / 8, outside::white) < W / 2 ? 100 : 90;
    // A straight stem: the left edge follows the line through rows 3H/8
    // and 7H/8 (one pixel of slack for the edge's own jitter).  Near the
    // top only a bulge to the right counts: a serif there reaches left.
    const int ya = 3 * H / 8, yb = 7 * H / 8, la = g.lm(ya, outside::white), lb = g.lm(yb, outside::white);
    for (int y = H / 8; y <= 7 * H / 8; y++) {
        const int expect = la + (lb - la) * (y - ya) / std::max(1, yb - ya);
        const int d = g.lm(y, outside::white) - expect;
        if (d > W / 16 + 1 || (y >= H / 4 && -d > W / 16 + 1)) return g.b->c;
    }
    // The bowl: its lowest row (last row crossing 2 from the top) and its
    // right side.
    int bowl_end = H / 4;
    while (bowl_end + 1 < H && g.cross_row(bowl_end + 1) >= 2) bowl_end++;
    int right = W;  // the bowl's smallest right margin
    for (int y = H / 4; y <= bowl_end; y++) right = std::min(right, g.rm(y, outside::white));
    if (W - right <= W / 2) return g.b->c;
    if (g.ink(3 * W / 4, dx, std::max(bowl_end + 2, 3 * H / 4), g.dy)) return g.b->c;

    const int S = g.page_holes(g.x0, g.x1, g.y0, g.y1 - H / 5);
    const int n = ctx.holes.num;
    if (n != 1) w = penalise(w, W > 7 ? 98 : 96);
    if (S == 0 && n == 0) w = penalise(w, 90);
    if (n > 1 || S > 1 || S < n) return g.b->c;
    // Deep white below the right part of the bowl: the bowl sits too high
    // (measured inside the bowl's right part, since below its outermost
    // column the white reaches up to the bowl's middle in every p).
    if (g.bm(3 * W / 4, outside::white) > H / 2) w = penalise(w, 80);

    if (ctx.ascends) {
        if (ctx.descends) w = penalise(w, 95), w = penalise(w, 98);
        return report(g, H > 13 && ctx.descends ? 'p' : 'P', w);
    }
    if (!ctx.descends) w = penalise(w, 95), w = penalise(w, 98);
    return report(g, 'p', w);
}
