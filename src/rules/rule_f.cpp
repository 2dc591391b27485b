// rule_f: the small f.  A stem in the left half, a crossbar at about the
// x-height that sticks out on both sides of it, and a hook curving from
// the top of the stem over to the top right; below the crossbar the right
// side of the box is empty.
#include "pgm2asc/alternatives.h"
#include "rules/outline_measures.h"
#include "rules/rule_family.h"

namespace {

// The descending italic f: a hook at the top right, a crossbar at the
// x-height sticking out on both sides of the stem, and the stem running on
// below the base line into a hook at the bottom left.  Its box is wide at
// the top and the bottom and empty at the other two corners, which the
// upright form's corner gate refuses.  A j has no crossbar, a long s none
// either, a t no descender and a y or g no single stem above the base line.
bool descending_f(const rule_context& ctx, const glyph_view& g) {
    const int W = g.W, H = g.H, dx = g.dx, dy = g.dy;
    if (W < 6 || H < 12 || g.holes() > 0 || !ctx.ascends || !ctx.descends) return false;
    if (g.m2 <= g.y0 || g.m3 <= g.m2 || g.m3 >= g.y1) return false;
    const int xh = g.m2 - g.y0, base = g.m3 - g.y0;
    // Empty corners: top left and bottom right.
    if (g.ink(0, W / 3, 0, H / 6) || g.ink(dx - W / 3, dx, dy - H / 4, dy)) return false;
    // The hooks: ink at the top right and the bottom left.
    if (!g.ink(dx - W / 4, dx, 0, H / 8) || !g.ink(0, W / 4, dy - H / 8, dy)) return false;
    // The stem: one stroke from under the bar down to the base line, its
    // width steady.
    const int ys = (xh + base) / 2;
    if (g.cross_row(ys) != 1) return false;
    const int stem = g.sw(ys);
    for (int y = xh + (base - xh) / 4; y <= base; y++)
        if (g.cross_row(y) != 1 || g.sw(y) > stem + stem / 2 + 1) return false;
    // The crossbar: near the x-height a row of one stroke at least twice
    // the stem's width, out on both sides of it: on the right by over half
    // the stem, on the left at all (the bar of a calligraphic f is short
    // there, a pixel past the stem).
    bool bar = false;
    const int sl = g.lm(ys), sr = sl + stem;
    for (int y = xh - H / 10; y <= xh + H / 10 && !bar; y++) {
        if (g.cross_row(y) != 1) continue;
        const int l = g.lm(y), r = l + g.sw(y);
        bar = r - l >= 2 * stem && l < sl && r > sr + stem / 2;
    }
    if (!bar) return false;
    g.out.add('f', 98);
    return true;
}

}  // namespace

std::uint16_t rule_f(const rule_context& ctx) {
    if (descending_f(ctx, glyph_view(ctx))) return ctx.box->c;
    glyph_view g(ctx);
    const box* b = g.b;
    const int W = g.W, H = g.H;
    if (H <= 5 || W < 3 || g.holes() > 1) return b->c;
    if (g.tr().dist > CORNER_QUARTER || g.tl().dist > CORNER_QUARTER_DIAGONAL) return b->c;

    // The stem below the crossbar: one stroke in the left part of the box.
    const int ys = 3 * H / 4;
    if (g.cross_row(ys) != 1 || g.cross_row((ys + H) / 2) != 1) return b->c;
    const int sl = g.lm(ys), sr = sl + g.sw(ys);  // stem from sl to sr - 1
    if (sl + sr > W + 1) return b->c;  // its middle lies in the left half
    if (g.rm(ys) < W / 3) return b->c;
    // The bottom of the stem, found on the outline, lies under the stem.
    const int foot = frame_nearest_vector(b, g.bl().vector, g.br().vector, b->x0 + (sl + sr) / 2, b->y1);
    if (foot < 0 || g.vy(foot) < H - 1 - H / 8) return b->c;

    // The crossbar: the widest row between a sixth and the middle of the
    // height, reaching out on both sides of the stem.
    int bar = -1, bar_l = 0, bar_len = 0;
    for (int y = H / 6; y <= H / 2; y++) {
        int start, length;
        widest_run(g, y, start, length);
        if (length > bar_len) {
            bar = y;
            bar_l = start;
            bar_len = length;
        }
    }
    if (bar < 0) return b->c;
    const int bar_r = bar_l + bar_len;
    if (bar_l > sl || bar_r <= sr) return b->c;
    if (bar_r - sr < 1 + W / 10) return b->c;
    // The bar's ends on the outline: the vectors nearest its left and right
    // end lie at the bar's height.
    const int left_end = frame_nearest_vector(b, g.tl().vector, g.bl().vector, b->x0 + bar_l, b->y0 + bar);
    const int right_end = frame_nearest_vector(b, g.br().vector, g.tr().vector, b->x0 + bar_r, b->y0 + bar);
    if (left_end < 0 || right_end < 0) return b->c;
    if (std::abs(g.vy(left_end) - bar) > H / 8 + 1 || std::abs(g.vy(right_end) - bar) > H / 6 + 1) return b->c;

    // The hook: ink at the top right, right of the stem, with white under
    // it down to the crossbar.
    const int xh = (sr + W) / 2 < W ? (sr + W) / 2 : g.dx;
    const int hook = g.tm(xh);
    if (hook > H / 5) return b->c;
    const int under_hook = g.run(xh, hook + g.run(xh, hook, BLACK, DOWN), WHITE, DOWN);
    if (under_hook < 1) return b->c;
    // The hook lies wholly above the crossbar, which sits well below the
    // top (a t or an r has its bar or arm at the top instead).
    if (bar < H / 5 || hook + g.run(xh, hook, BLACK, DOWN) >= bar) return b->c;
    // On a line the hook reaches well up into the ascender zone.
    if (b->m2 > b->m1 && b->m1 > 0 && b->y0 > b->m2 - (b->m2 - b->m1) / 3) return b->c;
    // No second stem: the region right of the stem under the bar is white.
    const int bar_low = bar + g.run(bar_r - 1, bar, BLACK, DOWN);
    // The bar's right end is a stroke of its own, with white above it (the
    // shoulder of an r rises from there instead).
    const int end_up = g.run(bar_r - 1, bar, BLACK, UP);
    if (bar - end_up < 0 || g.run(bar_r - 1, bar - end_up, WHITE, UP) < 1) return b->c;
    if (end_up > H / 6 + 1) return b->c;
    // Any foot at the bottom spreads to both sides of the stem alike (the
    // bowl of an e only to the right).
    int foot_l = 0, foot_r = 0;
    for (int y = ys; y < H; y++) {
        const int l = sl - g.lm(y), r = (W - g.rm(y)) - sr;
        foot_l = l > foot_l ? l : foot_l;
        foot_r = r > foot_r ? r : foot_r;
    }
    if (foot_r > 2 * foot_l + 1 + W / 8) return b->c;
    if (g.ink(sr + 1 + W / 16, g.dx, bar_low + 1 + H / 16, ys)) return b->c;
    // The hook is the top of the glyph over the stem: the stem itself runs
    // up to it without a gap.
    if (ys + 1 - g.run((sl + sr) / 2, ys, BLACK, UP) > H / 6 + 1) return b->c;
    // The stem is upright from under the bar to above the foot (the round
    // side of an e is not).
    // The bar's lower edge may step down to the left (an italic f read
    // upright): the stem starts at the first row no wider than it.
    int from = bar_low + 1;
    while (from < H - 1 - H / 5 && g.sw(from) > sr - sl + 2) from++;
    int lo = W, hi = 0;
    for (int y = from; y <= H - 1 - H / 5; y++) {
        lo = g.lm(y) < lo ? g.lm(y) : lo;
        hi = g.lm(y) > hi ? g.lm(y) : hi;
    }
    if (hi - lo > 1 + W / 16) return b->c;

    int w = 100;
    if (bar_r - sr < W / 4 || sl - bar_l < 1 + W / 16) w = penalise(w, 98);
    if (bar_l == sl) w = penalise(w, 98);
    if (g.lm(H / 16) < sl && g.ink(0, sl - 1, 0, bar - 2)) w = penalise(w, 95);
    if (g.rm(0) == 0 && g.lm(0) == 0) w = penalise(w, 98);
    if (!ctx.ascends) w = penalise(w, 98);
    if (ctx.descends && w <= 98 && 8 * b->y1 >= 7 * b->m4 + b->m3) w += 1;
    g.out.add('f', w);
    return b->c;
}
