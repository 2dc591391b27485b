// rule_y: y and Y, two arms that meet in a notch and go on as one stroke:
// a tail down to the lower left (y) or an upright stem (Y).
#include <algorithm>
#include <cstdlib>
#include <initializer_list>

#include "pgm2asc/alternatives.h"
#include "rules/rule_family.h"
#include "rules/stem_probes.h"

namespace {

using namespace stem;

struct notch {
    int x, y;  // first ink below the deepest white reached from the top
};

// The deepest white reached from the top over the middle columns.
notch find_notch(const glyph_view& g) {
    notch n{g.W / 2, -1};
    for (int x = g.W / 4; x <= g.W - g.W / 4; x++) {
        const int t = g.tm(x);
        if (t > n.y) n = {x, t};
    }
    return n;
}

// The arms converge into the notch like a V (a u or micro sign has a
// flat-bottomed opening of even width).
bool converges(const glyph_view& g, const notch& n) {
    const int yt = g.H / 8, yl = n.y - 1 - g.H / 16;
    if (yl <= yt) return true;
    auto opening = [&](int y) { return g.run(n.x, y, WHITE, LEFT, g.W) + g.run(n.x, y, WHITE, RIGHT, g.W); };
    return 2 * opening(yl) <= opening(yt) + 1;
}

// The left arm leans in toward the notch (the left stem of a micro sign
// or a u stands upright).
bool left_arm_leans(const glyph_view& g, const notch& n) {
    return g.lm(n.y - 1) >= g.lm(g.H / 8) + std::max(1, g.W / 8);
}

// The centre of the first (or last) black run of row y.
int first_centre(const glyph_view& g, int y) { return g.lm(y) + g.sw(y) / 2; }
int last_centre(const glyph_view& g, int y) { return g.dx - g.rm(y) - g.sw_right(y) / 2; }

bool straight(const glyph_view& g, int xa, int ya, int xb, int yb) {
    if (g.blocked(xa, ya, xb, yb) >= 95) return true;
    return g.blocked(xa + 1, ya, xb + 1, yb) >= 95 || g.blocked(xa - 1, ya, xb - 1, yb) >= 95;
}

void report(const rule_context& ctx, int w, bool by_height) {
    const glyph_view g(ctx);
    std::uint16_t code;
    if (by_height) {
        code = g.y0 < g.m2 - (g.m2 - g.m1) / 4 ? 'Y' : 'y';
        if (code == 'Y' && ctx.descends) w = penalise(w, 98);
    } else if (!ctx.descends) {
        code = ctx.ascends ? 'Y' : 'y';
        if (code == 'y') w = penalise(w, 98);
    } else if (ctx.ascends && g.H <= 13) {
        code = 'Y';
    } else {
        code = 'y';
        if (ctx.ascends) w = penalise(w, 98);
    }
    g.out.add(code, w);
}

// A V whose right arm runs on through the notch into a tail.
bool tailed_v(const rule_context& ctx, const glyph_view& g) {
    const int W = g.W, H = g.H, dy = g.dy;
    if (g.cross_row(H / 8) <= 1 && g.cross_row(1) <= 1) return false;
    if (g.cross_row(dy) != 1) return false;
    const notch n = find_notch(g);
    if (n.y < 3 * H / 8 || n.y > 12 * H / 16) return false;
    if (dy - n.y < H / 4 || !converges(g, n) || !left_arm_leans(g, n)) return false;
    // The tail: from the notch down to where the bottom row holds ink.
    const int xt = first_centre(g, dy);
    const int yt = dy - g.sw(dy) / 4;
    if (xt >= n.x - W / 8) return false;  // the tail runs down to the left
    // A tail that curls into a ball or hook at its end is straight above it:
    // there its stroke is the last run of the row.
    bool tail = straight(g, n.x, n.y + 1, xt, yt) || straight(g, n.x, n.y + 1, xt, dy - H / 16);
    for (int ye : {dy - H / 8, dy - H / 4})
        tail = tail || (ye > n.y + 1 && straight(g, n.x, n.y + 1, last_centre(g, ye), ye));
    if (!tail) return false;
    int w = 99;
    if (g.lm(dy) + g.sw(dy) <= W / 4 + 1) w++;  // the tail ends far out on the left
    if (ctx.holes.num > 0) w -= 3;
    report(ctx, w, false);
    return true;
}

// Three straight strokes: two arms and the tail below their meeting point.
void straight_y(const rule_context& ctx, const glyph_view& g) {
    const int W = g.W, H = g.H, dy = g.dy;
    if (!g.page_ink(g.x0, g.x0 + W / 2 - 1, g.y0 + H / 8, g.y0 + H / 8)) return;
    if (g.cross_row(H / 8) != 2 && g.cross_row(1) != 2) return;
    if (g.ink(W / 2, W / 2, 0, 1)) return;
    if (g.cross_row(dy) != 1 || g.cross_row(dy - 1) != 1) return;
    const notch n = find_notch(g);
    if (n.y < H / 4 || n.y > 5 * H / 8 || !converges(g, n)) return;  // an upright stem below (not a V)
    if (!left_arm_leans(g, n)) return;
    // Below the notch a stroke of its own, not the tip of a V tapering off.
    if (dy - n.y < H / 3 || 3 * g.sw(dy - 1) < 2 * g.sw((n.y + dy) / 2)) return;
    const int ya = H / 8, yv = n.y + 1;
    if (!straight(g, first_centre(g, ya), ya, n.x, yv)) return;
    if (!straight(g, last_centre(g, ya), ya, n.x, yv)) return;
    if (!straight(g, n.x, yv, first_centre(g, dy - 1), dy - 1)) return;
    int w = 100;
    if (std::abs(g.lm(ya) - g.rm(ya)) > W / 8 + 1) w = penalise(w, 98);
    if (!ctx.ascends && !ctx.descends) w = penalise(w, 98);
    // A small y whose tail stays above the base line is more likely the tip
    // of a v.
    if (g.m3 != 0 && !ctx.descends && g.y0 >= g.m2 - (g.m2 - g.m1) / 4) w = penalise(w, 90);
    report(ctx, w, true);
}

// A cursive y: a u whose right stem runs on below the base line into a
// tail turning back to the left.  Its arms do not converge, so the forms
// above do not take it; a micro sign hangs its stem on the left, a q and
// a g close their bowl at the top, and a u stands on the base line.
bool cursive_y(const rule_context& ctx, const glyph_view& g) {
    const int W = g.W, H = g.H, dy = g.dy;
    if (!ctx.descends || ctx.ascends || ctx.holes.num > 0 || g.m3 <= g.y0) return false;
    if (g.cross_row(H / 8) != 2 && g.cross_row(1) != 2) return false;
    const notch n = find_notch(g);
    const int base = g.m3 - g.y0;  // the base line, in box rows
    if (n.y < H / 4 || n.y > base) return false;
    if (!g.ink(0, n.x - 1, n.y - 1, n.y - 1) || !g.ink(n.x + 1, g.dx, n.y - 1, n.y - 1)) return false;
    // The left arm rises to the top; the left side of a g's bowl broken
    // open at the top curves in there.
    if (g.lm(1) > g.lm(n.y / 2) + std::max(1, W / 8)) return false;
    // Below the bowl one stroke, in the right half (on the base line
    // itself the bottom of the bowl may still pass).
    int stem_rows = 0;
    for (int y = base; y <= dy - H / 5; y++) {
        const bool right_stroke = g.cross_row(y) == 1 && 2 * g.lm(y) >= W;
        if (!right_stroke && y > base) return false;
        stem_rows += right_stroke;
    }
    if (stem_rows < 2) return false;
    // The tail turns back to the left at its end.
    if (!g.ink(0, W / 3, dy - H / 6, dy)) return false;
    report(ctx, 99, false);
    return true;
}

}  // namespace

std::uint16_t rule_y(const rule_context& ctx) {
    const glyph_view g(ctx);
    if (g.W < 3 || g.H < 4 || ctx.holes.num > 1) return g.b->c;
    if (!tailed_v(ctx, g) && !cursive_y(ctx, g)) straight_y(ctx, g);
    return g.b->c;
}
