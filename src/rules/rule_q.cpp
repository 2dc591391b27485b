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
int q_tail(const glyph& g) {
    const int W = g.W, H = g.H, dy = g.dy;
    // Ink of the bottom row, centred right of the middle.
    const int l = lm(g, dy), r = rm(g, dy);
    const bool low_right = l + g.dx - r > g.dx + W / 4 || l > W / 2;
    // A row in the lower part crossing 3 strokes: the tail crosses the ring.
    bool crosses = false;
    for (int y = H / 2; y <= dy && !crosses; y++)
        crosses = row_cross(g, y) >= 3 && rm(g, y) < W / 4;
    // A tail hanging below the ring: the bottom rows hold ink only right of
    // the centre while the ring's bottom lies higher.
    int ring_bottom = g.dy;
    while (ring_bottom > H / 2 && !is_black(g, W / 3, ring_bottom)) ring_bottom--;
    const bool hangs = ring_bottom < dy - H / 16 && lm(g, dy) > W / 3;
    if (!low_right && !crosses && !hangs) return 0;
    int w = 100;
    if (!hangs && !crosses) penalty(w, 94);
    if (!low_right) penalty(w, 99);
    return w;
}

std::uint16_t capital_q(const glyph& g) {
    const rule_context& ctx = g.ctx;
    const int W = g.W, H = g.H;
    if (H <= 4 || W < 3 || ctx.holes.num > 2 || ctx.holes.num < 1) return UNKNOWN;
    const int xc = (g.x0 + g.x1) / 2, yt = g.y0 + H / 3;
    if (!page_black(g, g.x0, g.x0 + W / 3, yt, yt) || !page_black(g, g.x1 - W / 3, g.x1, yt, yt)) return UNKNOWN;
    if (!page_black(g, xc, xc, g.y1 - H / 3, g.y1) || !page_black(g, xc, xc, g.y0, g.y0 + H / 4)) return UNKNOWN;
    if (page_black(g, xc, xc, yt, g.y1 - H / 2)) return UNKNOWN;
    if (page_black(g, g.x1, g.x1, g.y0, g.y0)) return UNKNOWN;
    if (page_col_cross(g, xc, g.y0, g.y1) <= 1) return UNKNOWN;
    // A round top and a round left side: the top row and the left column
    // each meet the ring once, away from the corners.
    if (row_cross(g, 0) != 1 && row_cross(g, 1) != 1) return UNKNOWN;
    if (lm(g, 0) < W / 8) return UNKNOWN;
    if (col_cross(g, 0, H / 4, 3 * H / 4) != 1 && col_cross(g, 1, H / 4, 3 * H / 4) != 1) return UNKNOWN;
    if (tm(g, 0) < H / 8) return UNKNOWN;
    // The ring is closed: its hole spans the middle.
    const hole_entry& h0 = ctx.holes.hole[0];
    if (h0.y0 > H / 3 || h0.y1 < H / 2) return UNKNOWN;
    if (row_cross(g, H / 2) != 2) return UNKNOWN;  // nothing inside the ring
    // Round on both sides: the margins a little below the top and at the
    // hole's bottom are wider than in the middle of the ring.
    const int mid = (h0.y0 + h0.y1) / 2;
    if (lm(g, H / 8) <= lm(g, mid) + W / 16 || lm(g, h0.y1) <= lm(g, mid)) return UNKNOWN;
    if (rm(g, H / 8) <= rm(g, mid) + W / 16) return UNKNOWN;
    int w = q_tail(g);
    if (w == 0) return UNKNOWN;
    if (!ctx.ascends) penalty(w, 98);
    if (ctx.descends) penalty(w, 98);
    report(g, 'Q', w);
    return 'Q';
}

void small_q(const glyph& g) {
    const rule_context& ctx = g.ctx;
    const int W = g.W, H = g.H, dy = g.dy;
    if (W < 3 || H < 5 || ctx.holes.num > 2) return;
    if (!hangs_below_base(g)) return;  // the stem goes down into the descender zone
    int first2 = -1;
    for (int y = 0; y < H && first2 < 0; y++)
        if (row_cross(g, y) == 2) first2 = y;
    if (first2 < 0 || first2 >= H / 2) return;
    // The bowl's bottom, then the stem alone below it.
    int y = first2;
    while (y < dy && row_cross(g, y + 1) >= 2) y++;
    // With a closed bowl its hole tells where the bowl ends (a notch at the
    // stem's top may cross 2 for a row or two above it).
    if (ctx.holes.num > 0) y = std::max(y, ctx.holes.hole[0].y1);
    const int bowl_end = y;
    int stem_row = -1;
    for (int r = bowl_end + 1; r <= dy && stem_row < 0; r++)
        if (row_cross(g, r) == 1 && lm(g, r) > W / 2) stem_row = r;
    if (stem_row < 0) return;
    int widest = 0;
    for (int r = H / 3; r <= dy - H / 8; r++) widest = std::max(widest, lm(g, r));
    if (widest < W / 2 || widest >= W) return;
    // The stem: the right edge runs straight from the bowl's top down.
    int rmin = W, rmax = 0;
    for (int r = first2; r <= dy - H / 8; r++) rmin = std::min(rmin, rm(g, r)), rmax = std::max(rmax, rm(g, r));
    if (rmax - rmin > W / 8 + 1) return;
    // The bowl is round at the lower left (a 4 has its bar there).
    const int bowl_mid = (first2 + bowl_end) / 2;
    if (lm(g, bowl_end) <= lm(g, bowl_mid) + W / 16) return;
    // No hook to the left at the bottom (that is a g or a 9).
    if (box_black(g, 0, W / 3, dy - H / 8, dy)) return;

    int w = dy - bowl_end < H / 4 ? 96 : 100;
    // Ink below the bowl's middle other than the stem.
    if (box_black(g, W / 4, W / 2, bowl_end + 2, bowl_end + 2 + H / 8) && bowl_end + 2 + H / 8 < dy) penalty(w, 96);
    // A stem that reaches the left half in the upper part (a d or an a).
    if (lm(g, first2 + 1) < W / 8 && rm(g, first2 + 1) < W / 8 && lm(g, 0) < W / 4) penalty(w, 96);
    // A serif across the foot of the stem.
    if (sw(g, dy) > 2 * sw(g, (bowl_end + dy) / 2) + 1) {
        if (ctx.ascends || !ctx.descends) return;
        penalty(w, 97);
    }
    if (box_black(g, 0, W / 4, dy - H / 4, dy - H / 8)) penalty(w, 99);
    if (ctx.holes.num != 1) {
        if (W > 15) return;
        penalty(w, 98);
    }
    if (!ctx.descends) penalty(w, 99);
    if (ctx.ascends) penalty(w, 99);
    report(g, 'q', w);
}

}  // namespace

std::uint16_t rule_q(const rule_context& ctx) {
    const glyph g = make_glyph(ctx);
    capital_q(g);
    small_q(g);
    return g.b->c;
}
