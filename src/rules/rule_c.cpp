// rule_c: the open bowl c and C (and a C whose opening sits so low that
// it reads as G).  Ink down the left side, arms at top and bottom, and an
// opening on the right through the middle with nothing inside the bowl.
#include <algorithm>

#include "rules/bowl_measures.h"
#include "rules/bowl_shapes.h"
#include "rules/probes.h"
#include "rules/rule_family.h"

using namespace bowl;

namespace {

// A white pixel with black to its right, above and above right: the inner
// corner where a crossbar meets the right side (as in e or G).
bool concave_corner(const glyph_view& g) {
    for (int y = g.H / 2; y <= g.dy - g.H / 8; y++)
        for (int x = g.W / 2; x < g.dx; x++)
            if (!g.black(x, y) && g.black(x + 1, y) && g.black(x, y - 1) && g.black(x + 1, y - 1)) return true;
    return false;
}

}  // namespace

namespace bowl {

int c_shape(const glyph_view& g, bool& capital_g) {
    const rule_context& ctx = g.ctx;
    capital_g = false;
    const int W = g.W, H = g.H, dx = g.dx, dy = g.dy;
    if (W < 3 || H < 3 || ctx.holes.num > 1) return 0;

    const int xc = (g.x0 + g.x1) / 2, ym = g.y0 + H / 2;
    if (!g.page_ink(g.x0, g.x0 + W / 3, ym, ym)) return 0;
    if (!g.page_ink(xc, xc, g.y1 - H / 3, g.y1) || !g.page_ink(xc, xc, g.y0, g.y0 + H / 3)) return 0;
    if (g.page_cross_row(ym, g.x0, g.x0 + W / 2) > 1) return 0;
    // Round at the lower left: a stem going down to the bottom (p, b, h)
    // puts ink into the bottom row's left corner.
    if (g.lm(dy, outside::white) < W / 8) return 0;

    // The opening on the right.
    int open = -1;
    for (int y = g.y0 + H / 4; y <= g.y0 + 3 * H / 4; y++)
        if (!g.page_ink(g.x0 + W / 2, g.x1, y, y)) {
            open = y;
            break;
        }
    if (open < 0) return 0;
    const int s = g.sw(H / 2);
    if (s > W / 2) return 0;
    int open_end = open;
    while (open_end + 1 <= g.y1 && !g.page_ink(g.x0 + W / 2, g.x1, open_end + 1, open_end + 1)) open_end++;
    if (open_end - open + 1 < H / 6) return 0;
    if (open_end < g.y0 + 5 * H / 8 - s / 2) return 0;
    if (g.page_cross_col(g.x1 - W / 4, g.y0, open - 1) < 1) return 0;  // the upper arm

    int w = concave_corner(g) ? 95 : 100;
    const int mid = g.lm(H / 2, outside::white);
    for (int y = 0; y < H / 2; y++)
        if (g.lm(y, outside::white) < mid - W / 32 - 1) return 0;  // the leftmost point is the middle
    // Round on the left: the arms bend away from the leftmost point (a
    // stem, as in t, keeps its margin).
    const int bend = std::max(1, W / 8);
    if (g.lm(H / 8, outside::white) < mid + bend || g.lm(dy - H / 8, outside::white) < mid + bend) return 0;

    // Nothing inside the bowl: the centre column meets only the two arms.
    if (!ctx.ascends && g.page_cross_col(xc, g.y0, g.y1) > 2) return 0;
    if (3 * W < H && ctx.descends) return 0;  // a bracket
    if (ctx.ascends && H > 16 && 3 * W < H && 2 * mid >= g.lm(dy - H / 16, outside::white) && g.cross_row(H / 4) <= 1)
        return 0;

    if (H > 15 && W > 7 && open - g.y0 > 9 * H / 16 && g.run(5 * W / 8, open - g.y0, WHITE, DOWN, H) > H / 4) {
        capital_g = true;
        return 90;
    }

    if (2 * W < H) w = penalise(w, 99);
    if (g.rm(H / 2, outside::white) < 6 * W / 8) w = penalise(w, 98);
    // An empty corner on the right while the middle is deep: the arms do
    // not come round (a bracket rather than a c).
    const bool deep = g.rm(H / 2, outside::white) > W - W / 4;
    if (deep && !g.ink(dx - W / 4, dx, dy - H / 8, dy)) w = penalise(w, 95);
    if (deep && !g.ink(dx - W / 4, dx, 0, H / 8)) w = penalise(w, 95);
    if (g.lm(dy - H / 8, outside::white) >= 3 * W / 4) w = penalise(w, 98);
    if (g.lm(dy - H / 8, outside::white) >= (W + 1) / 2) w = penalise(w, 98);
    if (g.lm(H / 8, outside::white) >= W / 2) w = penalise(w, 98);
    if (ctx.descends) w = penalise(w, 98);
    return w;
}

}  // namespace bowl

std::uint16_t rule_c(const rule_context& ctx) {
    const glyph_view g(ctx);
    bool capital_g = false;
    const int w = c_shape(g, capital_g);
    if (w <= 0) return g.b->c;
    return report(g, capital_g ? 'G' : ctx.ascends ? 'C' : 'c', w);
}
