// rule_n: the small n, two stems joined by one arch at the top and open at
// the bottom; a tiny box of this shape may also be an m.
#include <algorithm>

#include "pgm2asc/alternatives.h"
#include "rules/rule_family.h"
#include "rules/stem_probes.h"

namespace {

using namespace stem;

// The arch closes the gap x = a .. b - 1 (found on row y) at the top and
// the gap opens to the bottom.
bool arch_over(const glyph_view& g, int a, int b, int limit) {
    if (b <= a) return false;
    const int q = (b - a) / 4;
    for (int x = a + q; x < b - q; x++)
        if (g.tm(x) >= limit) return false;
    // Below the arch the gap is open: its middle column meets no bowl
    // (p, q, A, P, R close it).
    if (g.cross_col((a + b) / 2) != 1) return false;
    for (int x = a; x < b; x++)
        if (g.bm(x) > g.H / 4) return true;
    return false;
}

}  // namespace

std::uint16_t rule_n(const rule_context& ctx) {
    const glyph_view g(ctx);
    const int W = g.W, H = g.H, dx = g.dx, dy = g.dy;
    if (W < 3 || H < 4 || ctx.holes.num > 1) return g.b->c;
    if (!on_base_line(g)) return g.b->c;
    const int n4 = g.cross_row(H / 4), n2 = g.cross_row(H / 2), n28 = g.cross_row(H / 2 - H / 8);
    if (!(n4 == 2 || n4 == 3 || n2 == 2)) return g.b->c;
    if (ctx.ascends && g.tm(W / 2) > H / 8) return g.b->c;
    int w = 0;
    const int y = H / 2;
    const int a = g.lm(y);
    const int b = a + g.run(a, y, BLACK, RIGHT, W);  // first stem ends
    const int c = b + g.run(b, y, WHITE, RIGHT, W);  // gap ends
    const int d = c + g.run(c, y, BLACK, RIGHT, W);  // second stem ends
    if (n28 == 2 && n2 == 2) {
        if (a > W / 4 || b > W / 2 || c < W / 2 || d < 3 * W / 4) return g.b->c;
        // The left stem rises to the top (an entry flag stands out further
        // left); a side that curves in over the top rows is the bowl of an
        // italic a whose bottom hairline broke.
        int stem_left = W;
        for (int r = H / 4; r <= 3 * H / 4; r++) stem_left = std::min(stem_left, g.lm(r));
        if (std::min(g.lm(0), g.lm(1)) > stem_left + 1 && g.lm(H / 8 + 1) > stem_left) return g.b->c;
        const int limit = g.cross_row(13 * H / 16, W / 2, dx) == 2 ? 3 * H / 8 : H / 4;
        if (!arch_over(g, b, c, limit)) return g.b->c;
        w = 100;
        if (H > 7) {
            const int yb = dy - H / 8;
            // The feet spread no further than the stems stand apart; an
            // italic exit stroke leaving the right foot, standing apart
            // from the stem on that row, is no spreading foot.
            int rb = g.rm(yb);
            if (g.cross_row(yb) == 3) {
                const int x = dx - rb - g.sw_right(yb);
                rb += g.sw_right(yb) + g.run(x, yb, WHITE, LEFT, W);
            }
            const int spread = std::max(0, g.lm(y) - g.lm(yb)) + std::max(0, g.rm(y) - rb);
            if (spread > W / 8 + 1) w = 90;
        }
        if (W > 7 && g.rm(y) == 0 && g.rm(dy) > W / 4) w = penalise(w, 98);
    } else if (n2 == 3 || n28 == 3) {
        // A stem split by a narrow slit (a spur, or a serif bent in): two
        // of the three white gaps are a real gap and a slit.
        const int yy = n2 == 3 ? y : H / 2 - H / 8;
        const int p = g.lm(yy);
        const int q1 = p + g.run(p, yy, BLACK, RIGHT, W);
        const int q2 = q1 + g.run(q1, yy, WHITE, RIGHT, W);
        const int q3 = q2 + g.run(q2, yy, BLACK, RIGHT, W);
        const int q4 = q3 + g.run(q3, yy, WHITE, RIGHT, W);
        const int g1 = q2 - q1, g2 = q4 - q3;
        const int slit = std::min(g1, g2), gap = std::max(g1, g2);
        if (slit > W / 8 + 1 || gap < W / 4) return g.b->c;
        const bool first = g1 >= g2;
        if (!arch_over(g, first ? q1 : q3, first ? q2 : q4, H / 4)) return g.b->c;
        w = 100;
    } else {
        return g.b->c;
    }
    // The right arch: right of the right stem nothing rises above the middle.
    const int r2 = g.rm(y);
    if (r2 > 5 && g.ink(dx - r2 / 2, dx - r2 / 2, 0, H / 2)) return g.b->c;
    if (g.b->dots > 0 && g.page_ink(g.x0 + W / 2, g.x1, g.y0 - H / 2, g.y0 - 1) &&
        (g.cross_row(0) > 2 || g.cross_row(1) > 2))
        return g.b->c;

    if (n4 > 2) w = penalise(w, 98);
    if (ctx.ascends || 2 * g.y0 < g.m1 + g.m2) w = penalise(w, 96);
    if (ctx.descends) w = penalise(w, 96);
    if (W <= 4) {
        w = penalise(w, 99);
        if (g.cross_row(H / 8) > 1) w = penalise(w, 97);
    }
    if (ctx.ascends && !g.black(0, dy) && !g.black(0, dy - 1) && !g.black(0, 1) && !g.black(0, 2))
        return g.b->c;  // a left stem that ends short at top and bottom: rather an h
    g.out.add('n', w);
    if (H == 4) g.out.add('m', 97);
    return g.b->c;
}
