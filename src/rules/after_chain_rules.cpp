// The rarer characters tried after the chain, part one: the ligature ff,
// ae, AE, the euro sign, #, the bullet, the bar and the per cent sign
// (part two, on round letters, is after_chain_round.cpp).
// Each adds its alternative like a member and returns true when it is sure
// enough to end the dispatcher.
#include <algorithm>
#include <cstdlib>

#include "rules/bowl_measures.h"
#include "rules/probes.h"
#include "rules/rule_family.h"

using namespace bowl;

namespace {

// The zone flags of the rules after the chain: reaching the capital height
// (also for a round letter set low), and reaching below the middle of the
// descender zone.
bool tall(const glyph_view& g) {
    const box* b = g.b;
    return 2 * g.y0 <= b->m1 + b->m2 || g.ctx.ascends;
}

bool low(const glyph_view& g) {
    const box* b = g.b;
    return 2 * g.y1 >= b->m3 + b->m4;
}

}  // namespace

bool rule_ff_ligature(const rule_context& ctx) {
    const glyph_view g(ctx);
    const int W = g.W, H = g.H, dy = g.dy;
    if (W <= 4 || H <= 6 || ctx.holes.num >= 3) return false;
    // Two hooks at the top: a row near the top crosses 2.
    bool hooks = false;
    for (int y = 0; y <= H / 6 && !hooks; y++) hooks = g.cross_row(y) == 2;
    if (!hooks) return false;
    // The common crossbar, one run over most of the width.
    int bar = -1;
    for (int y = H / 6; y <= H / 2 && bar < 0; y++)
        if (g.cross_row(y) == 1 && g.sw(y) >= 2 * W / 3) bar = y;
    if (bar < 0) return false;
    int bar_end = bar;
    while (bar_end < dy && g.cross_row(bar_end + 1) == 1 && g.sw(bar_end + 1) >= 2 * W / 3) bar_end++;
    // The first f's stem curves away to the right at the top.
    if (g.lm(0, outside::white) <= W / 8) return false;
    // Below the bar the two stems stand apart and upright down to the feet
    // (serifs excepted): both their left edges keep their place.
    const int foot = dy - H / 8;
    const int l0 = g.lm(bar_end + 1, outside::white);
    const int s0 = l0 + g.sw(bar_end + 1);
    const int l1 = s0 + g.run(s0, bar_end + 1, WHITE, RIGHT, W);
    if (l1 < W / 3 || l0 > W / 4) return false;
    for (int y = bar_end + 1; y <= dy - H / 16; y++) {
        if (g.cross_row(y) != 2) return false;
        if (y > foot) continue;
        const int l = g.lm(y, outside::white), s = l + g.sw(y);
        const int r = s + g.run(s, y, WHITE, RIGHT, W);
        if (std::abs(l - l0) > 1 + W / 32 || std::abs(r - l1) > 1 + W / 32) return false;
        if (g.sw(y) > W / 3) return false;
    }
    if (g.page_holes(g.x0, g.x1, g.y0 + bar_end + 1, g.y1) != 0) return false;
    int w = g.lm(bar, outside::white) >= W / 8 ? 98 : 94;
    if (!tall(g)) w = penalise(w, 96);
    if (!low(g)) w = penalise(w, 99);
    report(g, 0xFB00, w);
    return false;
}

bool rule_ae(const rule_context& ctx) {
    const glyph_view g(ctx);
    const int W = g.W, H = g.H;
    if (W < 8 || H < 6 || ctx.holes.num >= 5 || ctx.holes.num < 2 || W <= H) return false;
    if (g.cross_row(3 * H / 16, W / 4, g.dx) != 2 && g.cross_row(3 * H / 16, 3 * W / 4, g.dx) != 1) return false;
    if (g.cross_row(3 * H / 4) < 2) return false;
    // The a's bowl on the left, the e's eye on the right.
    const hole_entry& h0 = ctx.holes.hole[0];
    const hole_entry& h1 = ctx.holes.hole[1];
    if ((h0.x0 + h0.x1 < W) == (h1.x0 + h1.x1 < W)) return false;
    if (g.page_holes(g.x0, g.x0 + 3 * W / 4, g.y0, g.y1) < 1) return false;
    if (g.page_holes(g.x0 + W / 2, g.x1, g.y0, g.y1 - H / 4) != 1) return false;
    // The e's mouth opens at the lower right.
    bool mouth = false;
    for (int y = H / 2; y <= g.dy - H / 8 && !mouth; y++)
        mouth = g.rm(y, outside::white) > W / 8 && g.rm(y, outside::white) > g.rm(H / 4, outside::white) + 1;
    if (!mouth) return false;
    report(g, 0xE6, 98);
    return false;
}

bool rule_AE(const rule_context& ctx) {
    const glyph_view g(ctx);
    const int W = g.W, H = g.H, dy = g.dy;
    if (W == 5 || W < 6 || H <= 6 || ctx.holes.num >= 3 || ctx.holes.num != 1) return false;
    // The E half: its stem in the right half and three arms to the right.
    bool arms = false;
    for (int x = 3 * W / 4; x <= g.dx && !arms; x++) arms = g.cross_col(x) == 3;
    if (!arms) return false;
    if (g.lm(0, outside::white) < W / 4 || g.sw(0) < W / 3) return false;  // the top bar starts at the apex
    // The slanted left leg: the left margin shrinks downwards.
    if (g.lm(H / 4, outside::white) <= g.lm(3 * H / 4, outside::white) + W / 8) return false;
    if (g.cross_row(dy) != 2 && g.cross_row(dy - 1) != 2) return false;
    if (g.page_holes(g.x0, g.x0 + 3 * W / 4, g.y0, g.y0 + 3 * H / 4) != 1) return false;
    report(g, 0xC6, 98);
    return false;
}

bool rule_euro(const rule_context& ctx) {
    const glyph_view g(ctx);
    const int W = g.W, H = g.H, dy = g.dy;
    if (H <= 6 || W < 5 || ctx.holes.num >= 2) return false;
    if (g.cross_col(W / 2) != 4) return false;
    if (g.cross_row(0) != 1 || g.cross_row(dy) != 1 || g.cross_row(H / 2) != 1) return false;
    // The two bars stick out to the left.
    int reach = W;
    for (int y = H / 4; y <= 3 * H / 4; y++) reach = std::min(reach, g.lm(y, outside::white));
    if (reach > W / 4) return false;
    bool open = false;
    for (int y = H / 3; y <= 2 * H / 3 && !open; y++) open = g.rm(y, outside::white) > W / 2;
    if (!open) return false;
    if (ctx.holes.num != 0) return false;
    report(g, 0x20AC, 98);
    return false;
}

bool rule_hash(const rule_context& ctx) {
    const glyph_view g(ctx);
    const int W = g.W, H = g.H;
    if (W < 5 || H < 5 || ctx.holes.num != 1) return false;
    // Between the bars two uprights (often slanted), left and right of the
    // uprights the two bars; the ends of all four strokes stick out.
    if (g.cross_row(H / 2) != 2) return false;
    if (g.cross_row(H / 8) != 2 || g.cross_row(g.dy - H / 8) != 2) return false;
    // The uprights run out through the top and bottom rows (a ring meets
    // each of them once).
    if (g.cross_row(0) != 2 && g.cross_row(1) != 2) return false;
    if (g.cross_row(g.dy) != 2 && g.cross_row(g.dy - 1) != 2) return false;
    bool left = false, right = false;  // the bars' ends, left and right of slanted uprights
    for (int x = 0; x <= W / 8 && !left; x++) left = g.cross_col(x) == 2;
    for (int x = g.dx - W / 8; x <= g.dx && !right; x++) right = g.cross_col(x) == 2;
    if (!left || !right) return false;
    // The two bars: a long run in each half.
    bool upper = false, lower = false;
    for (int y = H / 8; y < H / 2 && !upper; y++) upper = g.sw(y) >= 3 * W / 4;
    for (int y = H / 2; y <= g.dy - H / 8 && !lower; y++) lower = g.sw(y) >= 3 * W / 4;
    if (!upper || !lower) return false;
    const hole_entry& h = ctx.holes.hole[0];
    const int hx = h.x0 + h.x1, hy = h.y0 + h.y1;
    int w = 100;
    if (hx < W / 2 || hx > 3 * W / 2 || hy < H / 2 || hy > 3 * H / 2) w = penalise(w, 95);
    // The corners are open.
    if (g.black(0, 0) || g.black(g.dx, g.dy)) w = penalise(w, 98);
    report(g, '#', w);
    return w == 100;
}

bool rule_bullet(const rule_context& ctx) {
    const glyph_view g(ctx);
    const int W = g.W, H = g.H;
    if (H >= 2 * W || W < 3 || H < 3 || ctx.holes.num != 0) return false;
    // A solid round blob: no white inside the disc inscribed in the box,
    // and white corners (a solid rectangle is a block, not a bullet).
    if (g.black(0, 0) || g.black(g.dx, 0) || g.black(0, g.dy) || g.black(g.dx, g.dy)) return false;
    for (int y = 0; y <= g.dy; y++)
        for (int x = 0; x <= g.dx; x++) {
            const int p = (2 * x - g.dx) * 100 / W, q = (2 * y - g.dy) * 100 / H;
            if (p * p + q * q <= 4900 && !g.black(x, y)) return false;
        }
    report(g, 0x2022, low(g) && !tall(g) ? 76 : 96);
    return false;
}

bool rule_bar(const rule_context& ctx) {
    const glyph_view g(ctx);
    const int W = g.W, H = g.H;
    if (2 * W >= H) return false;
    const int xa = g.x0 + W / 8, xb = g.x1 - W / 8, ya = g.y0 + H / 9, yb = g.y1 - H / 9;
    if (g.page_white(xa, xb, ya, yb)) return false;
    int w = xa > g.x0 && g.page_white(g.x0, xa - 1, ya, yb) ? 98 : 99;
    if (xb < g.x1 && g.page_white(xb + 1, g.x1, ya, yb)) w = penalise(w, 99);
    if (g.page_white(xa, xb, g.y0, g.y0 + H / 8)) w = penalise(w, 99);
    if (g.page_white(xa, xb, g.y1 - H / 8, g.y1)) w = penalise(w, 99);
    if (H > 3 * W) w = penalise(w, 98);
    if (H > 4 * W) w = penalise(w, 99);
    const box* b = g.b;
    if (b->m2 != 0) {
        if (2 * g.y1 > b->m2 + b->m3) return false;
        if (3 * g.y1 > b->m3 + 2 * b->m2) w = penalise(w, 95);
    }
    if (!tall(g)) w = penalise(w, 98);
    report(g, '|', w);
    return false;
}

bool rule_percent(const rule_context& ctx) {
    const glyph_view g(ctx);
    const int W = g.W, H = g.H;
    if (W <= 5 || H < 8 || ctx.holes.num > 2) return false;
    // It stands as high as the digits: a box whose top stays at or under
    // the x-height of a line that tells its x-height from its capital
    // height (an italic u whose arms lean, read at a low resolution) is
    // none.
    if (!ctx.ascends && g.b->m1 < g.b->m2 && g.y0 >= g.b->m2) return false;
    if (g.cross_row(g.dy - H / 4) != 3 && g.cross_row(g.dy - H / 8) != 3) return false;
    if (g.page_cross(g.x0, g.y1, g.x1, g.y0) > 3) return false;  // along the slash
    if (W >= 8 && H >= 13) {
        if (g.page_holes(g.x0, g.x1, g.y0, g.y0 + H / 2) != 1) return false;
        if (g.page_holes(g.x0 + W / 3, g.x1, g.y0 + H / 2, g.y1) != 1) return false;
        if (ctx.holes.num != 2) return false;
    }
    for (int x = 0; x <= g.dx; x++)
        if (!g.any_white(x, x, H / 8, g.dy - H / 8)) return false;
    int w = g.page_cross(g.x0, g.y0, g.x1, g.y1) == 5 ? 100 : 99;
    if (W < 8 || H < 13) w = penalise(w, 98);
    if (!g.ink(g.dx - W / 8, g.dx, 0, H / 8)) w = penalise(w, 96);  // the slash's upper end
    if (!g.ink(0, W / 8, g.dy - H / 8, g.dy)) w = penalise(w, 96);  // and its lower end
    if (!low(g)) {
        report(g, '%', w);
        return w == 100;
    }
    w = penalise(w, 98);
    report(g, '%', w);
    return false;
}
