// rule_h: the small h.  A stem reaching up into the ascender zone on the
// left, an arch from its middle over to the right leg, and both legs
// standing on the base line with the gap between them open at the bottom.
// The top right of the box is empty, which tells it from n and from H.
#include <cstdlib>

#include "pgm2asc/alternatives.h"
#include "rules/outline_measures.h"
#include "rules/rule_family.h"

std::uint16_t rule_h(const rule_context& ctx) {
    glyph_view g(ctx);
    const box* b = g.b;
    const int W = g.W, H = g.H;
    if (H <= 3 || W < 3 || g.holes() > 1) return b->c;
    if (g.tr().dist < CORNER_EIGHTH_DIAGONAL) return b->c;
    if (g.tl().dist > CORNER_QUARTER || g.bl().dist > CORNER_QUARTER || g.br().dist > CORNER_QUARTER) return b->c;
    if (g.holes() == 1 && 2 * g.ctx.holes.hole[0].y0 < H) return b->c;

    // The ascender: the upper rows hold only the stem, in the left half.
    const int ya = H / 8, yb = H / 5;
    for (int y : {ya, yb}) {
        if (g.cross_row(y) != 1) return b->c;
        if (g.lm(y) > W / 4 || g.lm(y) + g.sw(y) > W / 2) return b->c;
    }
    const int stem_right = g.lm(yb) + g.sw(yb);  // first column right of the stem
    // The legs: two strokes above the foot; the gap between them is open
    // to the bottom up to the arch, and the arch is the only ink above it.
    // An italic h ends its right leg in a stroke curling out to the right,
    // a third stroke in the lowest rows: the legs are then taken on the
    // lowest row above it, within the lowest third.
    int yf = H - 1 - H / 8;
    int curl = 0;  // columns the curl reaches right of the leg
    if (g.cross_row(yf) == 3) {
        int y = yf;
        while (y > H - 1 - H / 3 && g.cross_row(y) == 3) y--;
        // the curl is the third stroke, right of the leg
        if (g.cross_row(y) == 2 && g.rm(yf) < g.rm(y)) curl = g.rm(y), yf = y;
    }
    if (g.cross_row(yf) != 2) return b->c;
    int x = g.lm(yf);
    x += g.run(x, yf, BLACK, RIGHT);
    const int gap = g.run(x, yf, WHITE, RIGHT);
    const int xg = x + gap / 2;
    if (gap < 1 || xg < stem_right) return b->c;
    const int under = H - g.bm(xg);  // first row under the arch
    if (g.bm(xg) < H / 4 || under < H / 4 || 4 * under > 3 * H) return b->c;
    const int above = g.tm(xg);  // white above the arch
    if (above < H / 5 || above >= under) return b->c;
    if (g.run(xg, above, BLACK, DOWN) + above < under) return b->c;  // the arch is one stroke
    // The arch is the highest ink right of the gap and lies at the x-height;
    // the junction of a k lies lower and has its arm rising above it.
    for (int xc = xg; xc < W; xc++)
        if (g.tm(xc) + 1 + H / 16 < above) return b->c;
    if (b->m3 > b->m2 && b->m2 > 0) {
        if (std::abs(b->y0 + above - b->m2) > (b->m3 - b->m2) / 4 + 1) return b->c;
    } else if (2 * above > H) {
        return b->c;
    }
    // The right leg is upright from under the arch to the foot (a k
    // spreads its leg to the right).
    const int yl = (under + yf) / 2;
    if (g.cross_row(yl) != 2) return b->c;
    if (std::abs(g.rm(yl) - g.rm(yf)) > W / 8 + 1 || g.rm(yl) > W / 5 + curl) return b->c;
    // The gap between the legs keeps its width down to the foot; under the
    // junction of a k it widens as the leg slants away.
    // (The arch of a cursive italic h branches from the stem low down, its
    // hairline crossing the upper rows of the gap: the gap is taken below
    // it.)
    int yu = under + (yf - under) / 3;
    while (yu < yl && g.cross_row(yu) == 3) yu++;
    if (g.cross_row(yu) != 2) return b->c;
    const int gu = g.run(g.lm(yu) + g.sw(yu), yu, WHITE, RIGHT);
    if (gap - gu > 1 + W / 16) return b->c;

    int w = 100;
    if (!ctx.ascends) w = penalise(w, 96);
    if (ctx.descends) w = penalise(w, 97);
    if (b->dots) w = penalise(w, 98);
    if (g.holes()) w = penalise(w, 96);
    g.out.add('h', w);
    return b->c;
}
