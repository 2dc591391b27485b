// rule_t: the capital T (a level bar on top of one centred stem) and the
// small t (a stem crossed in its upper half by a short bar, usually with a
// hook to the right at the foot).
#include <algorithm>
#include <cstdlib>

#include "pgm2asc/alternatives.h"
#include "rules/rule_family.h"
#include "rules/stem_probes.h"

namespace {

using namespace stem;

// Returns true when the answer is certain.
bool capital_t(const rule_context& ctx, const glyph_view& g) {
    const int W = g.W, H = g.H, dx = g.dx, dy = g.dy;
    if (W < 3 || H < 4 || ctx.holes.num > 1) return false;
    if (g.within_x_height()) return false;  // a T stands as high as the capitals: a heavy r is none
    const int tl = g.tm(W / 8), tr = g.tm(dx - W / 8);
    if (tl > H / 4 || tr > H / 4 || std::abs(tl - tr) > H / 16 + 1) return false;  // a level bar
    if (!g.ink(0, dx, H / 2, H / 2)) return false;
    int top = 0;
    for (int y = 0; y <= H / 8; y++) top = std::max(top, g.sw(y));
    if (4 * top < 3 * W) return false;  // the bar spans the top
    if (4 * g.sw(dy) > 3 * W) return false;  // a foot as wide as the bar: an I
    if (g.ink(0, W / 8, H / 2, dy - H / 8)) return false;
    if (g.ink(0, 3 * W / 16, H / 2, dy - H / 4) || g.ink(dx - W / 4, dx, H / 2, dy - H / 4)) return false;
    // One stem over the middle half; in the upper half beak serifs may hang
    // down from the ends of the bar along the sides.
    for (int y = H / 4; y <= 3 * H / 4; y++) {
        const int n = g.cross_row(y);
        if (n == 1) continue;
        if (n == 3 && 2 * y < H && g.lm(y) <= W / 8 && g.rm(y) <= W / 8) continue;
        return false;
    }
    // The stem is upright (a 7 leans); between beaks it is the middle run.
    int least = W, most = 0;
    for (int y = H / 4; y <= dy - H / 8; y++) {
        int x = g.lm(y);
        if (g.cross_row(y) == 3) x += g.sw(y), x += g.run(x, y, WHITE, RIGHT, W);
        least = std::min(least, x);
        most = std::max(most, x);
    }
    if (most - least > W / 16 + 1) return false;
    if (g.cross_row(dy) != 1 || g.cross_row(dy - 1) != 1 || g.cross_row(2 * H / 3) != 1) return false;
    int w = 100;
    if (ctx.descends && !g.black(0, 0) && !g.black(0, dy)) w = 96;
    if (ctx.descends) w = penalise(w, 98);
    if (g.lm(dy) <= W / 8) w = penalise(w, 99);
    const int centre2 = 2 * g.lm(H / 2) + g.sw(H / 2);  // twice the stem's centre
    if (centre2 < dx - W / 8) {
        g.out.add('T', penalise(w, 95));
        return false;
    }
    g.out.add('T', w);
    return w == 100;
}

void small_t(const rule_context& ctx, const glyph_view& g) {
    const int W = g.W, H = g.H, dy = g.dy;
    if (W < 3 || H < 4 || ctx.holes.num > 1) return;
    if (H < g.m3 - g.m2 - 1) return;
    int w = H <= g.m3 - g.m2 + 1 ? 96 : 100;
    // The crossbar: the widest first stroke between about H/5 and 5H/8.
    int bar = -1, widest = 0;
    for (int y = 3 * H / 16 + H / 32; y <= 5 * H / 8; y++) {
        const int s = g.sw(y);
        if (s > widest) widest = s, bar = y;
    }
    if (bar < 0 || 2 * bar > H) return;
    if (2 * widest < W) w = penalise(w, 95);
    // Below the bar a single stem down to the foot, with the bar reaching
    // out to its right.
    const int ys = (bar + dy) / 2;
    const int stem = g.sw(ys);
    if (g.cross_row(ys) != 1 || widest < stem + 2) return;
    if (g.rm(bar) >= g.rm(ys)) return;
    // (the end of the hook may curl up as far as a third of the height)
    for (int y = bar + 1 + H / 16; y <= dy - H / 3; y++)
        if (g.cross_row(y) != 1) return;
    // Above the bar the stem alone rises: narrower than the bar.
    const int ya = bar / 2;
    if (g.cross_row(ya) != 1 || 2 * g.sw(ya) > widest + 1) return;
    for (int y = 0; y < bar - 1 - H / 16; y++)
        if (2 * g.sw(y) > widest + stem + 1 || g.rm(y) + 1 < g.rm(ys)) return;   // a bar or arc on top: E, F, f
    if (g.lm(ya) + g.sw(ya) > g.lm(ys) + stem + W / 8 + 1) w = penalise(w, 96);  // top leans to the right
    if (g.lm(bar) >= g.lm(ys)) w = penalise(w, 99);                              // no bar to the left of the stem
    // The foot turns right into a hook (or ends plain).
    if (g.rm(dy) > g.rm(ys) + 1)
        w = penalise(w, 90);
    else if (g.rm(dy - H / 8) >= g.rm(ys) && g.rm(dy) >= g.rm(ys))
        w = penalise(w, 99);
    if (!ctx.ascends) w = penalise(w, 99);
    if (g.y0 >= g.m2 - (g.m2 - g.m1) / 4) w = penalise(w, 99);
    if (ctx.holes.num > 0) w = penalise(w, 95);
    if (ctx.descends) w = penalise(w, 99);
    if (g.b->dots > 0) w = penalise(w, 90);
    g.out.add('t', w);
}

}  // namespace

std::uint16_t rule_t(const rule_context& ctx) {
    const glyph_view g(ctx);
    if (capital_t(ctx, g)) return ctx.box->c;
    small_t(ctx, g);
    return ctx.box->c;
}
