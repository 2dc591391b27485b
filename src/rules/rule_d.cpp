// rule_d: the capital D (a straight stem on the left closed by one round
// bow on the right, one hole spanning the middle) and the small d (a bowl
// on the left of a stem that rises above it on the right).
#include <algorithm>

#include "pgm2asc/alternatives.h"
#include "rules/rule_family.h"
#include "rules/stem_probes.h"

namespace {

using namespace stem;

void capital_d(const rule_context& ctx, const glyph_view& g) {
    const int W = g.W, H = g.H, dy = g.dy;
    if (W < 3 || H < 4 || ctx.holes.num != 1) return;
    const hole_entry& h = ctx.holes.hole[0];
    if (h.y0 > H / 3 || h.y1 < dy - H / 3) return;
    const int ym = g.y0 + H / 2;
    if (!g.page_ink(g.x0, g.x0 + W / 3, ym, ym) || !g.page_ink(g.x1 - W / 3, g.x1, ym, ym)) return;
    if (g.page_ink(g.x1, g.x1, g.y0, g.y0 + H / 16)) return;  // the right corners are round
    if (!g.page_ink(g.x0 + W / 2, g.x1, g.y0 + H / 4, g.y0 + H / 4)) return;
    if (g.page_cross_col(g.x0 + W / 2, g.y0, g.y1) != 2 && g.page_cross_col(g.x1 - W / 3, g.y0, g.y1) != 2) return;
    if (g.page_cross_row(g.y0 + H / 3, g.x0, g.x1) != 2 || g.page_cross_row(g.y1 - H / 3, g.x0, g.x1) != 2) return;
    // The left side is a straight stem: going up, no row may step far to
    // the right of the leftmost point seen so far.
    for (int y = dy - H / 8 - 1, least = W; y >= H / 5; y--) {
        const int l = g.lm(y);
        if (l > least + W / 16 + 2) return;
        if (l < least) least = l;
    }
    // The bow starts at the top: the top bar reaches the right half (the
    // stem of a b rises alone above its bowl).
    if (!g.ink(W / 2, g.dx, 0, H / 8)) return;
    // The bow comes down to the foot (the bowl of a p ends higher).
    if (h.y1 < dy - H / 4) return;
    // The stem makes square corners on the left (an O is round there).
    const int lmid = g.lm(H / 2);
    if (g.lm(0) > lmid + W / 8 + 1 || g.lm(dy) > lmid + W / 8 + 1) return;
    // The right side is a bow: the right margin is smallest near the middle.
    const int mid = g.rm(H / 2);
    if (g.rm(H / 8) < mid || g.rm(dy - H / 8) < mid) return;
    if (g.rm(H / 8) + g.rm(dy - H / 8) <= 2 * mid) return;
    // A notch on the lower right: the bow steps inwards and out again.
    bool notched = false;
    for (int y = H / 2 + 1, prev = mid; y <= dy - H / 8; y++) {
        const int r = g.rm(y);
        if (r + 1 < prev) notched = true;
        if (r > prev) prev = r;
    }
    int w = notched ? 97 : 100;
    if (!g.black(0, 0) && !g.black(g.dx, dy) && g.lm(H / 4) <= 1) w = notched ? 93 : 96;
    if (g.b->dots > 0) w = penalise(w, 94);
    if (ctx.descends) w = penalise(w, 99);
    if (!ctx.ascends) w = penalise(w, 99);
    g.out.add('D', w);
}

void small_d(const rule_context& ctx, const glyph_view& g) {
    const int W = g.W, H = g.H, dx = g.dx, dy = g.dy;
    if (W < 3 || H < 4 || ctx.holes.num < 1) return;
    const int x0 = g.x0, x1 = g.x1, y0 = g.y0, y1 = g.y1;
    if (!g.page_ink(x0, x0 + W / 2, y1 - H / 6, y1 - H / 9)) return;
    const int y = y1 - H / 3;
    if (!g.page_ink(x0, x0 + W / 2 - 1, y, y) || !g.page_ink(x0 + W / 2, x1, y, y)) return;
    if (!g.page_ink(x1 - W / 4, x1, y0 + H / 8, y0 + H / 8)) return;  // top of the stem
    if (!g.page_ink(x0 + W / 2, x0 + W / 2, y1 - H / 4, y1)) return;
    // The bowl's bottom lies on the base line with the stem's foot (a 4's
    // bar stands above the foot of its stem).
    if (!g.ink(W / 2 - 1, W / 2 + 1, dy - H / 8, dy)) return;
    // The stem is on the right: the upper left is empty.
    if (g.page_ink(x0, x0 + W / 4, y0, y0 + (H > 19 ? H / 5 : H / 6))) return;
    if (!g.page_ink(x0, x0 + W / 4, y1 - H / 4, y1)) return;
    if (g.rm(3 * H / 4) + 1 < g.rm(H / 4)) return;
    // The columns of the bowl's left half cross its top and its bottom
    // (not those of a heavy bowl side, left of the hole, nor those under
    // a serif on top of the stem, right of the middle).
    const hole_entry& h = ctx.holes.hole[0];
    const int xa = std::max(W / 4, h.x0 + 1), xb = W / 2;
    int w = 100, failing = 0;
    for (int x = xa; x <= xb && x <= dx; x++)
        if (g.cross_col(x) != 2) failing++;
    if (failing > 1) return;
    if (failing == 1) w = 99;
    for (int yy = dy - H / 4; yy <= dy; yy++)
        if (g.cross_row(yy) > 3) {
            w = penalise(w, 98);
            break;
        }
    if (g.m3 != 0 && !ctx.ascends) w = penalise(w, 90);  // a d rises above the x-height
    if (ctx.descends) w = penalise(w, 98);
    g.out.add('d', w);
}

}  // namespace

std::uint16_t rule_d(const rule_context& ctx) {
    const glyph_view g(ctx);
    capital_d(ctx, g);
    small_d(ctx, g);
    return ctx.box->c;
}
