// rule_g: the small g (a bowl above a descender that turns back to the
// left, closed into a loop or left open) and the capital G (an open bowl
// with a spur coming in from the right below the opening).
#include <algorithm>

#include "rules/bowl_measures.h"
#include "rules/probes.h"
#include "rules/rule_family.h"

using namespace bowl;

namespace {

bool upper_bowl_g(const glyph_view& g) {
    const rule_context& ctx = g.ctx;
    const int W = g.W, H = g.H, dx = g.dx;
    if (H <= 4 || W < 3 || ctx.holes.num > 3) return false;
    // A g hangs below the base line; standing on it, the same strokes make
    // an 8, a B or an e.
    if (!hangs_below_base(g)) return false;
    const int xc = (g.x0 + g.x1) / 2;
    if (!g.page_ink(xc, xc, g.y1 - H / 2, g.y1) || !g.page_ink(xc, xc, g.y0, g.y0 + H / 2)) return false;
    if (!g.page_ink(g.x1 - W / 4, g.x1, g.y1 - H / 4, g.y1)) return false;
    if (g.page_cross_col(xc, g.y0, g.y1) <= 2 && g.page_cross_col(g.x1 - W / 2, g.y0, g.y1) <= 2) return false;
    bool high_hole = false;
    for (int i = 0; i < ctx.holes.num && i < 3; i++)
        high_hole |= ctx.holes.hole[i].y1 <= 5 * H / 8 && ctx.holes.hole[i].y0 <= H / 4;  // the bowl at the top
    if (!high_hole) return false;
    bool two = false;
    for (int y = H / 4 + 1; y < H && !two; y++) two = g.cross_row(y) == 2;
    if (!two) return false;
    if (!g.ink(0, W / 2, 7 * H / 8, 7 * H / 8)) return false;

    int w = 100;
    if (g.cross_col(dx, H / 2, g.dy) > 1) {
        w = 98;
        if (g.cross_col(dx, 0, H / 2) == 0) {
            w = 94;
            if (g.cross_col(dx - 1, 0, H / 2) == 0) w = penalise(w, 95);
        }
    }
    // Strokes at the very top besides the bowl (the ear of a g sits a few
    // rows lower and crosses there only once more).
    for (int y = 0; y <= H / 16; y++)
        if (g.cross_row(y) > 2) {
            w = penalise(w, 90);
            break;
        }
    for (int y = 5 * H / 8; y <= g.dy; y++)
        if (g.cross_row(y, 0, W / 2) > 2) {
            w = penalise(w, 90);
            break;
        }
    if (g.cross_row(H / 2) > 2) w = penalise(w, 99);
    if (g.b->m4 == 0) w = penalise(w, 98);
    if (ctx.ascends) w = penalise(w, 96);
    if (!ctx.descends) w = penalise(w, 96);
    w = penalise(w, 98);
    report(g, 'g', w);
    return true;
}

bool capital_g(const glyph_view& g) {
    const rule_context& ctx = g.ctx;
    const int W = g.W, H = g.H;
    if (W < 4 || H < 5 || ctx.holes.num >= 2) return false;
    // A capital: a box whose top stays at or under the x-height of a line
    // that tells its x-height from its capital height is a c whose lower
    // terminal turns up into a spur (a bold italic c).
    if (!ctx.ascends && g.b->m1 < g.b->m2 && g.y0 >= g.b->m2) return false;
    if (!g.page_ink(g.x0, g.x0 + W / 2, g.y0 + H / 3, g.y0 + H / 3)) return false;
    if (!g.page_ink(g.x0, g.x0 + W / 2, g.y1 - H / 3, g.y1 - H / 3)) return false;
    if (!g.page_ink(g.x0 + W / 2, g.x1, g.y0, g.y0 + H / 4)) return false;
    const int xc = (g.x0 + g.x1) / 2;
    if (!g.page_ink(xc, xc, g.y1 - H / 4, g.y1)) return false;
    // The opening on the right.
    int open = -1;
    for (int y = g.y0 + H / 4; y <= g.y1 - H / 3 && open < 0; y++)
        if (!g.page_ink(g.x0 + W / 2 + 1, g.x1, y, y)) open = y;
    if (open < 0) return false;
    if (g.page_cross_col(xc, g.y0, open) != 1) return false;
    // The spur: below the opening, the first row where a walk from the
    // right edge meets ink; walking on across that ink must lead well into
    // the bowl.
    int spur_row = -1, spur_end = g.x1;
    for (int y = open + 1; y <= g.y1 - H / 4 && spur_row < 0; y++) {
        int x = g.x1, yy = y;
        guided_walk(g.page, x, yy, g.x0 + W / 2, g.x1, y, y, g.thr, LEFT, STOP);
        if (x < g.x0 + W / 2) continue;  // still open on this row
        if (x < g.x1 - W / 4) return false;  // the first ink from the right is no spur
        guided_walk(g.page, x, yy, g.x0, g.x1, y, y, g.thr, STOP, LEFT);
        spur_row = y, spur_end = x;
    }
    if (spur_row < 0) return false;
    // The spur reaches well into the bowl but stays clear of its left side
    // (joined to it, it is the arm of an E or an F).
    // (Printed G bars end about a third of the width from the right edge,
    // so the spur's last pixel need only lie left of x1 - W/4.)
    if (spur_end + 1 > g.x1 - W / 4 || spur_end <= g.x0 + W / 8) return false;
    // A round left side.
    if (g.lm(H / 2, outside::white) >= g.lm(H / 8, outside::white) ||
        g.lm(H / 2, outside::white) >= g.lm(g.dy - H / 8, outside::white))
        return false;
    if (spur_row < g.y0 + 3 * H / 8 || spur_row > g.y1 - H / 4) return false;
    if (ctx.holes.num != 0) return false;

    int w = 100;
    if (!(W == 4 || H < 7)) {
        // Below the spur the right side comes down as a stem beside the
        // bowl: rows crossing 2 there.
        int twos = 0;
        for (int y = spur_row - g.y0 + 1; y < g.dy - H / 8; y++) twos += g.cross_row(y) == 2;
        if (twos < H / 16) w = penalise(w, 95);
        int above = 0;
        for (int y = 0; y < open - g.y0; y++) above += g.cross_row(y) == 2;
        if (above > H / 4) w = penalise(w, 95);
    }
    if (!ctx.ascends) w = penalise(w, 98);
    if (ctx.descends) w = penalise(w, 98);
    report(g, 'G', w);
    return true;
}

// A wide opening from the top over the middle columns, a quarter of the
// height deep.
bool opens_from_top(const glyph_view& g) {
    int deepest = -1, xd = g.W / 2;
    for (int x = g.W / 4; x <= g.dx - g.W / 4; x++) {
        const int t = g.tm(x);
        if (t > deepest) deepest = t, xd = x;
    }
    if (deepest < g.H / 4) return false;
    const int y = 1;
    const int wide = g.run(xd, y, WHITE, LEFT, g.W) + g.run(xd, y, WHITE, RIGHT, g.W);
    return wide >= g.W / 3;
}

void open_tail_g(const glyph_view& g) {
    const rule_context& ctx = g.ctx;
    const int W = g.W, H = g.H;
    if (H <= 4 || W < 3 || ctx.holes.num > 2) return;
    if (!hangs_below_base(g)) return;
    bool three = g.cross_col(W / 2) == 3;
    for (int x = W / 4; x <= g.dx - W / 4 && !three; x++) three = g.cross_col(x) == 3;
    if (!three) return;
    // The bowl: some row of the upper half crosses its two sides (the stem
    // of a dotless italic j under its entry stroke crosses one).
    bool bowl = false;
    for (int y = H / 8; y <= H / 2 && !bowl; y++) bowl = g.cross_row(y) >= 2;
    if (!bowl) return;
    // The bowl is closed at the top.  A cursive y (two arms opening from
    // the top into a round bottom, the right one running on into the tail)
    // crosses the same three strokes in a column; its opening is wide at
    // the top and reaches a quarter of the way down, where a g's bowl
    // broken at a hairline shows a gap of a column or two.
    if (ctx.holes.num == 0 && opens_from_top(g)) return;
    // The hook: ink at the lower left below the bowl, joined to the right
    // side by the bottom of the tail.
    if (!g.ink(0, W / 3, g.dy - H / 6, g.dy)) return;
    // The stem comes down on the right from the bowl into the tail (a
    // cedilla hangs from the middle instead).
    for (int y = H / 2; y <= g.dy - H / 4; y++)
        if (g.rm(y, outside::white) > W / 3) return;
    // The tail turns back to the left at the stem's foot: its bottom rows
    // reach no further right than the stem (a q's foot serif, or a swash
    // foot, spreads out on both sides of it).
    int stem_right = W;
    for (int y = H / 2; y <= g.dy - H / 4; y++) stem_right = std::min(stem_right, g.rm(y, outside::white));
    for (int y = g.dy - H / 8; y <= g.dy; y++)
        if (g.rm(y, outside::white) + 1 < stem_right) return;
    // Nor does its bottom row step out to the right of the stroke just
    // above it, as a q's foot serif does under a leaning stem.
    for (int y = g.dy - H / 8; y <= g.dy; y++)
        if (g.cross_row(y - 1) == 1 && g.rm(y, outside::white) < g.rm(y - 1, outside::white)) return;
    // Between the bowl and the hook the left side is open.
    bool open_left = false;
    for (int y = H / 2; y <= g.dy - H / 8 && !open_left; y++) open_left = g.lm(y, outside::white) > W / 3;
    if (!open_left) return;
    int w = 100;
    for (int y = g.dy - H / 4; y <= g.dy; y++)
        if (g.cross_row(y) >= 3) {
            w = 90;
            break;
        }
    if (g.b->m4 == 0) w = penalise(w, 98);
    if (ctx.ascends) w = penalise(w, 96);
    if (!ctx.descends) w = penalise(w, 96);
    if (w == 100) w = 99;
    report(g, 'g', w);
}

}  // namespace

std::uint16_t rule_g(const rule_context& ctx) {
    const glyph_view g(ctx);
    if (upper_bowl_g(g)) return g.b->c;
    if (capital_g(g)) return g.b->c;
    open_tail_g(g);
    return g.b->c;
}
