// rule_F: the capital F, a stem down the left side with a bar at the top,
// a shorter arm in the middle and no foot.
#include <algorithm>

#include "rules/bowl_measures.h"
#include "rules/rule_family.h"

using namespace bowl;

std::uint16_t rule_F(const rule_context& ctx) {
    const glyph_view g(ctx);
    const int W = g.W, H = g.H, dx = g.dx, dy = g.dy;
    if (W < 3 || H < 5 || ctx.holes.num >= 2) return g.b->c;
    const int xc = (g.x0 + g.x1) / 2;
    if (!g.page_ink(xc, xc, g.y0, g.y0 + H / 8)) return g.b->c;
    if (!g.page_ink(g.x0, g.x0 + W / 4, g.y1 - H / 4, g.y1 - H / 4)) return g.b->c;
    if (!g.page_ink(g.x0, g.x0 + W / 2, g.y0 + H / 4, g.y0 + H / 4)) return g.b->c;

    // No foot: only the stem (and its serif) in the bottom quarter.
    int widest = 0;
    for (int y = dy - H / 4 + 1; y <= dy; y++) {
        const int r = g.rm(y, outside::white);
        if (r < 3 || 3 * r < W) return g.b->c;
        widest = std::max(widest, r);
    }
    if (widest < W / 2) return g.b->c;

    // The top bar.
    int bar = -1;
    for (int y = 0; y <= H / 4 && bar < 0; y++)
        if (g.sw(y) > W / 2) bar = y;
    if (bar < 0) return g.b->c;
    // The middle arm, longer than the stem is wide (in a narrow box by a
    // quarter of the width at least: the stem of an italic r read upright
    // wobbles out by a pixel here and there).
    const int stem_w = g.sw(3 * H / 4);
    const int need = std::max(W / 3, W > 8 ? 2 * stem_w : stem_w + std::max(1, W / 4));
    int arm = -1;
    for (int y = H / 3; y <= 2 * H / 3 && arm < 0; y++)
        if (g.lm(y, outside::white) <= W / 3 && g.sw(y) > need) arm = y;
    if (arm < 0) return g.b->c;
    int arm_end = arm;
    while (arm_end < dy && g.sw(arm_end + 1) > need) arm_end++;
    // An f read upright at a low resolution: its hook's top row starts
    // right of the stem's left edge on every row of the middle, and the
    // hook is narrower than the crossbar, which reaches out on both sides
    // of the stem.  (The corner of an F's top bar may be rounded off by a
    // pixel too, but the bar reaches as far as the arm at least.)
    int stem_left = 0;
    for (int y = H / 4; y <= 3 * H / 4; y++) stem_left = std::max(stem_left, g.lm(y, outside::white));
    if (g.lm(0, outside::white) > stem_left && std::max(g.sw(0), g.sw(1)) < g.sw(arm)) return g.b->c;

    for (int y = 1; y <= H / 2; y++)
        if (!g.ink(0, W / 2, y, y)) return g.b->c;
    for (int y = H / 2 + 1; y <= dy; y++)
        if (!g.ink(0, W / 3, y, y)) return g.b->c;

    int w;
    if (g.rm(dy, outside::white) > W / 3) {
        w = 100;
    } else if (g.rm(dy - H / 8, outside::white) > W / 3 && g.lm(dy - 1, outside::white) == 0) {
        w = 99;
    } else {
        return g.b->c;
    }
    // Nothing at the lower right below the arm, where an E has its foot
    // (the arm's serif may hang below it, the stem's foot serif reach
    // right of the middle).
    if (g.ink(2 * W / 3, dx, std::max(arm_end + 1 + H / 6, 3 * H / 4), dy)) return g.b->c;
    if (!g.ink(dx, dx, 0, H / 2)) return g.b->c;
    if (g.lm(3 * H / 4, outside::white) - 1 > g.lm(H / 4, outside::white)) return g.b->c;
    if (ctx.holes.num != 0) return g.b->c;
    bool arms = false;
    for (int x = W / 4 + 1; x <= dx && !arms; x++) arms = g.cross_col(x, 0, arm_end) >= 2;
    if (!arms) return g.b->c;

    if (g.rm(bar, outside::white) > W / 8) w = penalise(w, 98);  // a short top bar
    if (g.rm(arm, outside::white) <= W / 8 && g.rm(bar, outside::white) <= W / 8)
        w = penalise(w, 98);  // an arm as long as the bar
    const box* b = g.b;
    if (!ctx.ascends && H <= 8 * (b->m2 - g.y0) && g.cross_col(2 * W / 3) < 2) w = penalise(w, 90);
    if (ctx.descends) w = penalise(w, 99);
    return report(g, 'F', w);
}
