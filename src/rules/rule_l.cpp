// rule_l: the capital L (a stem on the left with a foot to the right) and
// the small l (one upright stem of even width, perhaps with serifs or a
// hook at the foot).
#include <algorithm>

#include "pgm2asc/alternatives.h"
#include "rules/rule_family.h"
#include "rules/stem_probes.h"

namespace {

using namespace stem;

void capital_l(const rule_context& ctx, const glyph_view& g) {
    const int W = g.W, H = g.H, dy = g.dy;
    if (W < 3 || H < 5 || ctx.holes.num > 1) return;
    // The foot: a stroke over most of the width near the bottom.
    int foot = -1, widest = 0;
    for (int y = dy - H / 4; y <= dy; y++) {
        const int s = g.sw(y);
        if (s > widest) widest = s, foot = y;
    }
    if (foot < 0 || widest < 3 * W / 4) return;
    const int lm2 = g.lm(H / 2), sw2 = g.sw(H / 2);
    if (lm2 + sw2 > W / 2) return;
    // The arm reaches out right of the stem a quarter of the height at
    // least; the exit stroke of an italic l curls out by a stroke's width.
    if (4 * (W - lm2 - sw2) < H) return;
    // No flag: the top of an L's stem is cut square or has serifs on both
    // sides; a top standing out to the left alone is the flag of an l (a
    // typewriter l's foot curls out right as far as an L's arm).
    int top_left = W, top_right = 0;
    for (int y = 0; y <= std::max(1, H / 16); y++)
        top_left = std::min(top_left, g.lm(y)), top_right = std::max(top_right, g.dx - g.rm(y));
    if (top_left + 1 < lm2 && top_right < lm2 + sw2) return;
    for (int y = H / 8; y <= dy - H / 4; y++)
        if (g.lm(y) > lm2 + 1 + W / 16) return;  // the stem follows the left edge
    if (g.cross_row(dy - H / 2) != 1 || g.cross_row(H / 3) != 1 || g.cross_row(H / 8) != 1) return;
    // Nothing right of the stem in the upper part (the serif at the end of
    // the foot may rise far up, at the right end) and no middle bar (E).
    if (g.ink(lm2 + sw2 + 1 + W / 8, g.dx, H / 8, 2 * H / 5)) return;
    if (g.ink(lm2 + sw2 + 1 + W / 8, 3 * W / 4 - 1, 2 * H / 5, foot - H / 8 - 1)) return;
    int w = g.rm(H / 2) < sw2 ? 98 : 100;
    // A foot whose lower edge bends up toward its end (a curl, not a serif
    // standing on the end of a straight foot) looks less like L.
    const int bend = g.bm(g.dx - W / 8) - g.bm(W / 2);
    if (bend > std::max(1, H / 16)) w = bend > H / 8 ? 94 : 96;
    const int x = W / 4;
    const int white = g.run(x, foot - 1 - g.run(x, foot, BLACK, UP, H), WHITE, UP, H);
    if (white > H / 16 + 1 && g.lm(H / 2) + sw2 > x) w = penalise(w, 99);
    if (ctx.descends) w = penalise(w, 98);
    if (!ctx.ascends) w = penalise(w, 99);
    if (2 * H > 5 * W && g.lm(dy) > W / 4) w = penalise(w, 99);
    g.out.add('L', w);
}

void small_l(const rule_context& ctx, const glyph_view& g) {
    const int W = g.W, H = g.H, dy = g.dy;
    if (H <= W || H <= 4 || H == 5 || g.b->dots != 0) return;
    if (ctx.holes.num > 0) return;
    if (g.cross_row(H / 2) != 1 || g.cross_row(H / 4) != 1) return;
    int thin = W, thick = 0;
    for (int y = H / 4; y <= 3 * H / 4; y++) {
        if (g.cross_row(y) != 1) return;
        const int s = g.sw(y);
        thin = std::min(thin, s);
        thick = std::max(thick, s);
    }
    if (2 * thin < thick) return;
    int least = W, most = 0;
    for (int y = H / 6; y <= 3 * H / 4; y++) {
        const int s = g.sw(y);
        if (2 * s < thick) return;
        least = std::min(least, g.lm(y));
        most = std::max(most, g.lm(y));
    }
    if (most - least > W / 8 + 1) return;  // the stem is upright
    int w = H <= g.m3 - g.m2 ? 94 : 100;
    if (g.m2 - g.m1 > 1 && g.y0 >= g.m2) w = penalise(w, 94);
    // Serifs and hooks.  A flag at the top left (as on l and 1 of many
    // faces) must be balanced by a foot reaching both ways or a hook to
    // the right, else it is a one.
    const int l2 = g.lm(H / 2), r2 = g.rm(H / 2);
    // The reach of the top and foot serifs: the least margins of the top
    // and bottom rows.
    int lt = W, rt = W;
    for (int y = 0; y <= std::max(1, H / 16); y++) lt = std::min(lt, g.lm(y)), rt = std::min(rt, g.rm(y));
    const bool flag = lt + 1 < l2 && rt + 1 >= r2 && lt < l2 - W / 8;
    if (l2 <= W / 8 && r2 > W / 2) return;  // a stem on the left with a foot or arm: L, F
    if (r2 <= W / 8 && l2 > W / 2) return;  // a stem on the right: J
    if (lt + 1 < l2 - W / 8 && rt + 1 < r2 - W / 8) return;  // serifs both ways on top: I, T
    if (rt + 1 < r2 - W / 4 && lt + 1 >= l2) return;  // an arm to the right on top: r, 7
    const int lb = g.lm(dy), rb = g.rm(dy);
    // A plain bar without serifs or hooks is at least twice as tall as wide
    // (a squat block is a blot or a bar sign, not a letter).
    const bool plain = lt + 1 >= l2 && rt + 1 >= r2 && lb + 1 >= l2 && rb + 1 >= r2;
    if (plain && H < 2 * W) return;
    // The hook of an italic l curls out to the right of the stem above
    // its bottom row (a closing bracket bows out as far in the middle).
    int reach = W;
    for (int y = dy - H / 4; y <= dy; y++) reach = std::min(reach, g.rm(y));
    const bool hook = reach + W / 8 < r2;
    if (flag && !hook && (rb > 3 * W / 8 || (lb > 3 * W / 8 && rb > W / 8))) return;
    if (rt + 1 < r2 - W / 8 && lt + 1 >= l2) w = penalise(w, 96);  // a flag to the right only: rather a 7 or f
    if (lb + 1 < l2 - W / 8 && rb + 1 >= r2) w = penalise(w, 98);  // a foot to the left only
    if (!flag && (lt + 1 < l2 || lb + 1 < l2 || rb + 1 < r2)) w = penalise(w, 99);
    w = std::min(w, 99);
    if (!ctx.ascends) w = penalise(w, 99);
    if (ctx.descends) w = penalise(w, 99);
    g.out.add('l', w);
}

}  // namespace

std::uint16_t rule_l(const rule_context& ctx) {
    const glyph_view g(ctx);
    capital_l(ctx, g);
    small_l(ctx, g);
    return ctx.box->c;
}
