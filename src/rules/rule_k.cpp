// rule_k: the small k.  A stem reaching up into the ascender zone on the
// left, an upper arm rising to the right from about the middle and a leg
// falling to the lower right, with the notch between arm and leg open to
// the right.  The top right of the box is empty (a K has its arm there).
#include "pgm2asc/alternatives.h"
#include "rules/outline_measures.h"
#include "rules/rule_family.h"

std::uint16_t rule_k(const rule_context& ctx) {
    glyph_view g(ctx);
    const box* b = g.b;
    const int W = g.W, H = g.H;
    if (H <= 4 || W < 3 || g.holes() > 1) return b->c;
    if (g.tr().dist < CORNER_EIGHTH_DIAGONAL) return b->c;
    if (g.tl().dist > CORNER_QUARTER || g.bl().dist > CORNER_QUARTER || g.br().dist > CORNER_QUARTER_DIAGONAL)
        return b->c;

    // The ascender holds only the stem, in the left half.
    for (int y : {H / 8, H / 5}) {
        if (g.cross_row(y) != 1) return b->c;
        if (g.lm(y) > W / 4 || g.lm(y) + g.sw(y) > W / 2) return b->c;
    }
    const int stem_right = g.lm(H / 5) + g.sw(H / 5);
    // The upper arm ends near the right side somewhere in the middle part:
    // a row crossing 2 with little white on its right.
    int arm = -1;
    for (int y = H / 4; y <= 2 * H / 3 && arm < 0; y++)
        if (g.cross_row(y) == 2 && g.rm(y) <= W / 4) arm = y;
    if (arm < 0) return b->c;
    // The leg ends near the right side at the bottom.
    const int yf = H - 1 - H / 16;
    if (g.cross_row(yf) < 2 || g.rm(yf) > W / 4) return b->c;
    // Between arm and leg the right side opens: some row where the ink
    // ends well left of the arm's and the leg's ends.
    int notch = -1;
    for (int y = arm + 1; y < yf && notch < 0; y++)
        if (g.rm(y) > W / 3 && g.rm(y) > g.rm(arm) + W / 8 && g.rm(y) > g.rm(yf) + W / 8) notch = y;
    if (notch < 0) return b->c;
    // Above the arm the right part is white (the arm rises from the stem;
    // an h has its arch over the whole width there).
    const int xr = (stem_right + W) / 2;
    if (xr < W && g.tm(xr) < H / 5) return b->c;
    // The leg spreads to the right toward the bottom.
    const int ym = (notch + yf) / 2;
    if (g.rm(ym) < g.rm(yf)) return b->c;

    int w = 100;
    if (g.holes()) w = penalise(w, 95);
    if (!ctx.ascends) w = penalise(w, 96);
    if (ctx.descends) w = penalise(w, 97);
    if (b->dots) w = penalise(w, 98);
    g.out.add('k', w);
    return b->c;
}
