// rule_K: the capital K, an upright stem on the left with two straight arms
// that meet it (or each other) near the middle and reach out to the top
// right and the bottom right.
#include <algorithm>

#include "pgm2asc/alternatives.h"
#include "rules/rule_family.h"
#include "rules/stem_probes.h"

namespace {

using namespace stem;

bool straight(const glyph_view& g, int xa, int ya, int xb, int yb) {
    for (int s = -1; s <= 1; s++)
        if (g.blocked(xa + s, ya, xb + s, yb) >= 95) return true;
    return false;
}

}  // namespace

std::uint16_t rule_K(const rule_context& ctx) {
    const glyph_view g(ctx);
    const int W = g.W, H = g.H, dx = g.dx, dy = g.dy;
    if (W < 3 || H < 4 || ctx.holes.num > 1) return g.b->c;
    for (int y = H / 8; y <= H - H / 8 - 1; y++)
        if (!g.ink(0, W / 2, y, y)) return g.b->c;
    int deepest = 0, gap = 0;
    for (int x = W / 4; x <= dx - W / 4; x++) {
        const int t = g.tm(x);
        if (t > 3 * H / 4) return g.b->c;
        deepest = std::max(deepest, t);
        gap = std::max(gap, g.bm(x));
    }
    if (deepest < H / 4 || gap <= H / 8) return g.b->c;
    int w = gap >= H / 4 ? 100 : 80;
    int least = W, most = 0;
    for (int y = H / 8; y <= dy - H / 8; y++) least = std::min(least, g.lm(y)), most = std::max(most, g.lm(y));
    if (most - least > W / 8 + 1 || g.lm(H / 2) > W / 6 + 1) return g.b->c;  // an upright stem at the left (not x or X)
    bool found = false;
    for (int x = 0; x <= dx && !found; x++) found = g.cross_col(x) == 2;
    if (!found) return g.b->c;
    found = false;
    for (int y = 0; y <= H / 4 && !found; y++) found = g.cross_row(y) == 2;
    if (!found) return g.b->c;
    found = false;
    for (int y = dy - H / 4; y <= dy && !found; y++) found = g.cross_row(y) == 2;
    if (!found) return g.b->c;
    if (!g.ink(dx - W / 3, dx, 0, H / 8 - 1 < 0 ? 0 : H / 8 - 1)) return g.b->c;
    // The arms reach out at the top and the bottom and come in to the middle.
    const int rt = g.rm(H / 4), rb = g.rm(dy - H / 4);
    if (rt > W / 2 || rt >= std::max(g.rm(H / 2), g.rm(3 * H / 8))) return g.b->c;
    if (rb > W / 2 || rb >= std::max(g.rm(H / 2), g.rm(dy - 3 * H / 8))) return g.b->c;
    // They meet well inside, a third of the width in from the right at
    // least: the right stem of a bold italic u or n read upright bows in
    // by a few columns only between its top and its exit stroke.
    if (std::max({g.rm(H / 2), g.rm(3 * H / 8), g.rm(dy - 3 * H / 8)}) < W / 3) return g.b->c;
    // Stem and arms are straight strokes.
    const int ya = H / 8, yb = dy - H / 8, ym = H / 2;
    if (!straight(g, g.lm(ya) + g.sw(ya) / 2, ya, g.lm(yb) + g.sw(yb) / 2, yb)) return g.b->c;
    const int xm = dx - g.rm(ym) - g.sw_right(ym) / 2;  // where the arms meet
    const int xt = dx - g.rm(ya) - g.sw_right(ya) / 2;
    const int xb = dx - g.rm(yb) - g.sw_right(yb) / 2;
    if (!straight(g, xt, ya, xm, ym) && !straight(g, xt, ya, g.lm(ym) + g.sw(ym) - 1, ym)) return g.b->c;
    if (!straight(g, xb, yb, xm, ym) && !straight(g, xb, yb, g.lm(ym) + g.sw(ym) - 1, ym)) return g.b->c;
    if (rb <= W / 8) w = penalise(w, 99);
    if (g.m3 != 0) {
        if (!ctx.ascends) w = penalise(w, 99);
        if (ctx.descends) w = penalise(w, 99);
    }
    g.out.add('K', w);
    return g.b->c;
}
