// rule_p: p and P, a straight stem on the left with a closed bowl on its
// upper part and only the stem below.
#include <algorithm>
#include <cstdlib>

#include "rules/bowl_measures.h"
#include "rules/rule_family.h"

using namespace bowl;

std::uint16_t rule_p(const rule_context& ctx) {
    const glyph g = make_glyph(ctx);
    const int W = g.W, H = g.H, dx = g.dx;
    if (W < 3 || H < 4 || ctx.holes.num > 2) return g.b->c;

    if (!box_black(g, 0, W / 2, 3 * H / 4, 3 * H / 4) || !box_black(g, 0, W / 2, H / 2, H / 2)) return g.b->c;
    if (!box_black(g, W / 4, dx, H / 4, H / 4)) return g.b->c;
    if (rm(g, 3 * H / 4) < W / 4) return g.b->c;  // only the stem below
    bool bowl = false;
    for (int x = g.x0 + W / 2 + 1; x <= g.x1 && !bowl; x++)
        bowl = page_col_cross(g, x, g.y0, g.y1 - 3 * H / 16) == 2;
    if (!bowl) return g.b->c;
    if (row_cross(g, 7 * H / 8) != 1 && row_cross(g, 7 * H / 8 - 1) != 1) return g.b->c;
    if (row_cross(g, H / 4) != 2) return g.b->c;

    int w = lm(g, 3 * H / 8) < W / 2 ? 100 : 90;
    // A straight stem: the left edge follows the line through rows 3H/8
    // and 7H/8 (one pixel of slack for the edge's own jitter).
    const int ya = 3 * H / 8, yb = 7 * H / 8, la = lm(g, ya), lb = lm(g, yb);
    for (int y = H / 8; y <= 7 * H / 8; y++) {
        const int expect = la + (lb - la) * (y - ya) / std::max(1, yb - ya);
        if (std::abs(lm(g, y) - expect) > W / 16 + 1) return g.b->c;
    }
    // The bowl: its lowest row (last row crossing 2 from the top) and its
    // right side.
    int bowl_end = H / 4;
    while (bowl_end + 1 < H && row_cross(g, bowl_end + 1) >= 2) bowl_end++;
    int right = W;
    for (int y = H / 4; y <= bowl_end; y++) right = std::min(right, rm(g, y));
    if (W - right <= W / 2) return g.b->c;
    if (box_black(g, 3 * W / 4, dx, std::max(bowl_end + 2, 3 * H / 4), g.dy)) return g.b->c;

    const int S = page_holes(g, g.x0, g.x1, g.y0, g.y1 - H / 5);
    const int n = ctx.holes.num;
    if (n != 1) penalty(w, W > 7 ? 98 : 96);
    if (S == 0 && n == 0) penalty(w, 90);
    if (n > 1 || S > 1 || S < n) return g.b->c;
    // Deep white below the bowl's right edge: the bowl sits too high.
    if (bm(g, W - right - 1) > H / 2) penalty(w, 80);

    if (ctx.ascends) {
        if (ctx.descends) penalty(w, 95), penalty(w, 98);
        return report(g, H > 13 && ctx.descends ? 'p' : 'P', w);
    }
    if (!ctx.descends) penalty(w, 95), penalty(w, 98);
    return report(g, 'p', w);
}
