// rule_F: the capital F, a stem down the left side with a bar at the top,
// a shorter arm in the middle and no foot.
#include <algorithm>

#include "rules/bowl_measures.h"
#include "rules/rule_family.h"

using namespace bowl;

std::uint16_t rule_F(const rule_context& ctx) {
    const glyph g = make_glyph(ctx);
    const int W = g.W, H = g.H, dx = g.dx, dy = g.dy;
    if (W < 3 || H < 5 || ctx.holes.num >= 2) return g.b->c;
    const int xc = (g.x0 + g.x1) / 2;
    if (!page_black(g, xc, xc, g.y0, g.y0 + H / 8)) return g.b->c;
    if (!page_black(g, g.x0, g.x0 + W / 4, g.y1 - H / 4, g.y1 - H / 4)) return g.b->c;
    if (!page_black(g, g.x0, g.x0 + W / 2, g.y0 + H / 4, g.y0 + H / 4)) return g.b->c;

    // No foot: only the stem (and its serif) in the bottom quarter.
    int widest = 0;
    for (int y = dy - H / 4 + 1; y <= dy; y++) {
        const int r = rm(g, y);
        if (r < 3 || 3 * r < W) return g.b->c;
        widest = std::max(widest, r);
    }
    if (widest < W / 2) return g.b->c;

    // The top bar.
    int bar = -1;
    for (int y = 0; y <= H / 4 && bar < 0; y++)
        if (sw(g, y) > W / 2) bar = y;
    if (bar < 0) return g.b->c;
    // The middle arm, longer than the stem is wide.
    const int stem_w = sw(g, 3 * H / 4);
    const int need = std::max(W / 3, W > 8 ? 2 * stem_w : stem_w);
    int arm = -1;
    for (int y = H / 3; y <= 2 * H / 3 && arm < 0; y++)
        if (lm(g, y) <= W / 3 && sw(g, y) > need) arm = y;
    if (arm < 0) return g.b->c;
    int arm_end = arm;
    while (arm_end < dy && sw(g, arm_end + 1) > need) arm_end++;

    for (int y = 1; y <= H / 2; y++)
        if (!box_black(g, 0, W / 2, y, y)) return g.b->c;
    for (int y = H / 2 + 1; y <= dy; y++)
        if (!box_black(g, 0, W / 3, y, y)) return g.b->c;

    int w;
    if (rm(g, dy) > W / 3) {
        w = 100;
    } else if (rm(g, dy - H / 8) > W / 3 && lm(g, dy - 1) == 0) {
        w = 99;
    } else {
        return g.b->c;
    }
    // Nothing at the lower right below the arm, where an E has its foot
    // (the arm's serif may hang below it, the stem's foot serif reach
    // right of the middle).
    if (box_black(g, 2 * W / 3, dx, std::max(arm_end + 1 + H / 6, 3 * H / 4), dy)) return g.b->c;
    if (!box_black(g, dx, dx, 0, H / 2)) return g.b->c;
    if (lm(g, 3 * H / 4) - 1 > lm(g, H / 4)) return g.b->c;
    if (ctx.holes.num != 0) return g.b->c;
    bool arms = false;
    for (int x = W / 4 + 1; x <= dx && !arms; x++) arms = col_cross(g, x, 0, arm_end) >= 2;
    if (!arms) return g.b->c;

    if (rm(g, bar) > W / 8) penalty(w, 98);                    // a short top bar
    if (rm(g, arm) <= W / 8 && rm(g, bar) <= W / 8) penalty(w, 98);  // an arm as long as the bar
    const box* b = g.b;
    if (!ctx.ascends && H <= 8 * (b->m2 - g.y0) && col_cross(g, 2 * W / 3) < 2) penalty(w, 90);
    if (ctx.descends) penalty(w, 99);
    return report(g, 'F', w);
}
