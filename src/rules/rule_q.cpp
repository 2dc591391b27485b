// rule_q: Q, a ring with a tail at its lower right, and q, a bowl on the
// left of a straight stem that runs down into the descender zone.
#include <algorithm>

#include "rules/bowl_measures.h"
#include "rules/rule_family.h"

using namespace bowl;

namespace {

// The ring's bottom and the tail: a ring alone has its lowest ink in the
// middle and its bottom rows opening to both sides; the tail puts ink at
// the lower right (below the ring or through it).  Returns the weight
// factor chain for the tail, 0 when there is no tail.
int q_tail(const glyph_view& g) {
    const int W = g.W, H = g.H, dy = g.dy;
    // Ink of the bottom row, centred right of the middle.
    const int l = g.lm(dy, outside::white), r = g.rm(dy, outside::white);
    const bool low_right = l + g.dx - r > g.dx + W / 4 || l > W / 2;
    // A row in the lower part crossing 3 strokes: the tail crosses the ring.
    bool crosses = false;
    for (int y = H / 2; y <= dy && !crosses; y++) crosses = g.cross_row(y) >= 3 && g.rm(y, outside::white) < W / 4;
    // A tail hanging below the ring: going down the middle from the hole,
    // the ring's bottom stroke ends above the box bottom.
    const hole_entry& h0 = g.ctx.holes.hole[0];
    int ring_bottom = h0.y1 + 1;
    while (ring_bottom <= dy && !g.black(W / 2, ring_bottom)) ring_bottom++;
    while (ring_bottom < dy && g.black(W / 2, ring_bottom + 1)) ring_bottom++;
    const bool hangs = ring_bottom < dy - H / 16;
    // A tail spreading out under the ring (typewriter faces): going down
    // the bottom quarter the ink suddenly widens.
    bool spreads = false;
    for (int y = 3 * H / 4; y <= dy && !spreads; y++) {
        const int above =
            g.lm(y - 1, outside::white) >= W ? 0 : W - g.lm(y - 1, outside::white) - g.rm(y - 1, outside::white);
        const int here = g.lm(y, outside::white) >= W ? 0 : W - g.lm(y, outside::white) - g.rm(y, outside::white);
        spreads = here >= above + W / 8 + 1;
    }
    if (!low_right && !crosses && !hangs && !spreads) return 0;
    // Whatever its form, the tail ends at the bottom right or the middle;
    // a hook to the bottom left belongs to a 9.
    if (l + g.dx - r < g.dx - 1) return 0;
    int w = 100;
    if (!hangs && !crosses && !spreads) w = penalise(w, 94);
    if (!low_right) w = penalise(w, 99);
    return w;
}

std::uint16_t capital_q(const glyph_view& g) {
    const rule_context& ctx = g.ctx;
    const int W = g.W, H = g.H;
    if (H <= 4 || W < 3 || ctx.holes.num > 2 || ctx.holes.num < 1) return UNKNOWN;
    const int xc = (g.x0 + g.x1) / 2, yt = g.y0 + H / 3;
    if (!g.page_ink(g.x0, g.x0 + W / 3, yt, yt) || !g.page_ink(g.x1 - W / 3, g.x1, yt, yt)) return UNKNOWN;
    if (!g.page_ink(xc, xc, g.y1 - H / 3, g.y1) || !g.page_ink(xc, xc, g.y0, g.y0 + H / 4)) return UNKNOWN;
    if (g.page_ink(xc, xc, yt, g.y1 - H / 2)) return UNKNOWN;
    if (g.page_ink(g.x1, g.x1, g.y0, g.y0)) return UNKNOWN;
    if (g.page_cross_col(xc, g.y0, g.y1) <= 1) return UNKNOWN;
    // A round top and a round left side: the top row and the left column
    // each meet the ring once, away from the corners.
    if (g.cross_row(0) != 1 && g.cross_row(1) != 1) return UNKNOWN;
    if (g.lm(0, outside::white) < W / 8) return UNKNOWN;
    if (g.cross_col(0, H / 4, 3 * H / 4) != 1 && g.cross_col(1, H / 4, 3 * H / 4) != 1) return UNKNOWN;
    if (g.tm(0, outside::white) < H / 8) return UNKNOWN;
    // The ring is closed: its hole spans the middle.
    const hole_entry& h0 = ctx.holes.hole[0];
    if (h0.y0 > H / 3 || h0.y1 < H / 2) return UNKNOWN;
    if (g.cross_row(H / 2) != 2) return UNKNOWN;  // nothing inside the ring
    // Round on both sides: the margins a little below the top and at the
    // hole's bottom are wider than in the middle of the ring.
    const int mid = (h0.y0 + h0.y1) / 2;
    if (g.lm(H / 8, outside::white) <= g.lm(mid, outside::white) + W / 16 ||
        g.lm(h0.y1, outside::white) <= g.lm(mid, outside::white))
        return UNKNOWN;
    if (g.rm(H / 8, outside::white) <= g.rm(mid, outside::white) + W / 16) return UNKNOWN;
    int w = q_tail(g);
    if (w == 0) return UNKNOWN;
    if (!ctx.ascends) w = penalise(w, 98);
    if (ctx.descends) w = penalise(w, 98);
    report(g, 'Q', w);
    return 'Q';
}

void small_q(const glyph_view& g) {
    const rule_context& ctx = g.ctx;
    const int W = g.W, H = g.H, dy = g.dy;
    if (W < 3 || H < 5 || ctx.holes.num > 2) return;
    if (!hangs_below_base(g)) return;  // the stem goes down into the descender zone
    int first2 = -1;
    for (int y = 0; y < H && first2 < 0; y++)
        if (g.cross_row(y) == 2) first2 = y;
    if (first2 < 0 || first2 >= H / 2) return;
    // The bowl's bottom, then the stem alone below it.
    int y = first2;
    while (y < dy && g.cross_row(y + 1) >= 2) y++;
    // With a closed bowl its hole tells where the bowl ends (a notch at the
    // stem's top may cross 2 for a row or two above it).
    if (ctx.holes.num > 0) y = std::max(y, ctx.holes.hole[0].y1);
    const int bowl_end = y;
    int stem_row = -1;
    for (int r = bowl_end + 1; r <= dy && stem_row < 0; r++)
        if (g.cross_row(r) == 1 && g.lm(r, outside::white) > W / 2) stem_row = r;
    if (stem_row < 0) return;
    int widest = 0;
    for (int r = H / 3; r <= dy - H / 8; r++) widest = std::max(widest, g.lm(r, outside::white));
    if (widest < W / 2 || widest >= W) return;
    // The stem: the right edge runs straight from the bowl's top down.
    int rmin = W, rmax = 0;
    for (int r = first2; r <= dy - H / 8; r++)
        rmin = std::min(rmin, g.rm(r, outside::white)), rmax = std::max(rmax, g.rm(r, outside::white));
    if (rmax - rmin > W / 8 + 1) return;
    // The bowl is round at the lower left (a 4 has its bar there): under
    // the bowl, or for a bowl of x-height at the latest on the row above
    // the stem alone, its bottom has come in from the left.  (A bold
    // bowl's bottom runs into the stem as one stroke and rounds off over
    // several rows; a 4's bar reaches out left on every row down to the
    // stem; a ring of capital height whose tail hangs below is a Q.)
    const int bowl_mid = (first2 + bowl_end) / 2;
    int rounded = g.lm(bowl_end + 1, outside::white);
    if (!ctx.ascends) rounded = std::max(rounded, g.lm(stem_row - 1, outside::white));
    if (rounded <= g.lm(bowl_mid, outside::white) + W / 16) return;
    // No hook to the left at the bottom (that is a g or a 9), unless the
    // stroke there is a foot spreading out on both sides of the stem.
    int stem_right = W;
    for (int r = stem_row; r <= std::max(stem_row, dy - H / 4); r++) stem_right = std::min(stem_right, g.rm(r, outside::white));
    bool foot_right = false;
    for (int r = dy - H / 8; r <= dy; r++) foot_right |= g.rm(r, outside::white) + 1 < stem_right;
    if (g.ink(0, W / 3, dy - H / 8, dy) && !foot_right) return;

    int w = dy - bowl_end < H / 4 ? 96 : 100;
    // Ink below the bowl's middle other than the stem (below the bowl's
    // bottom stroke).
    int below = bowl_end + 1;
    while (below < dy && g.black(W / 3, below)) below++;
    if (below + H / 8 < dy && g.ink(W / 4, W / 2, below + 1, below + H / 8)) w = penalise(w, 96);
    // A stem that reaches the left half in the upper part (a d or an a).
    if (g.lm(first2 + 1, outside::white) < W / 8 && g.rm(first2 + 1, outside::white) < W / 8 &&
        g.lm(0, outside::white) < W / 4)
        w = penalise(w, 96);
    // A serif across the foot of the stem.
    if (g.sw(dy) > 2 * g.sw((bowl_end + dy) / 2) + 1) {
        if (ctx.ascends || !ctx.descends) return;
        w = penalise(w, 97);
    }
    if (g.ink(0, W / 4, dy - H / 4, dy - H / 8)) w = penalise(w, 99);
    if (ctx.holes.num != 1) {
        if (W > 15) return;
        w = penalise(w, 98);
    }
    if (!ctx.descends) w = penalise(w, 99);
    if (ctx.ascends) w = penalise(w, 99);
    report(g, 'q', w);
}

}  // namespace

std::uint16_t rule_q(const rule_context& ctx) {
    const glyph_view g(ctx);
    capital_q(g);
    small_q(g);
    return g.b->c;
}
