// rule_o: the closed ring o, O and the digit 0.  One hole through the
// middle third, ink on all four sides, a top that narrows and a right side
// that keeps opening towards the bottom (a tail there makes a Q).
#include <algorithm>
#include <cstdlib>

#include "rules/bowl_measures.h"
#include "rules/probes.h"
#include "rules/rule_family.h"

using namespace bowl;

namespace {

// The ring's shape on the box image; false when it is not a ring.
bool ring_shape(const glyph& g) {
    const int W = g.W, H = g.H, dy = g.dy;
    if (!(lm(g, 2) < lm(g, 0))) return false;  // the top narrows
    // The right side opens downwards (a Q's tail pulls it back out); a
    // ring sheared upright from an italic may step back by one column.
    for (int y = dy - H / 3; y < dy; y++)
        if (rm(g, y + 1) + 1 < rm(g, y) || (rm(g, y + 1) < rm(g, y) && y + 1 >= dy - H / 16)) return false;
    const int h = H / 16;
    if (!(W / 8 + 2 * lm(g, H / 2) < lm(g, h) + lm(g, dy - h))) return false;  // the left side bulges
    if (!(rm(g, h + 1) < lm(g, h + 1) + W / 4)) return false;
    if (rm(g, h) > W / 8 && lm(g, h) < W / 16) return false;
    if (rm(g, dy - h) > W / 8 && lm(g, dy - h) < W / 16) return false;
    // The same on the right: a stem at the top right with the left corner
    // open is a single-storey a.
    if (lm(g, h + 1) > W / 8 && rm(g, h + 1) <= W / 16) return false;
    // Square corners on the left while the right ones are round: a D.
    const int z = W / 32, a = H / 32;
    if (!page_black(g, g.x1 - z, g.x1, g.y0, g.y0 + a) && !page_black(g, g.x1 - z, g.x1, g.y1 - a, g.y1)) {
        if (box_black(g, 0, z, 0, a) || page_black(g, g.x0, g.x0 + z, g.y1 - a, g.y1)) return false;
    }
    return true;
}

}  // namespace

std::uint16_t rule_o(const rule_context& ctx) {
    const glyph g = make_glyph(ctx);
    const int W = g.W, H = g.H, dx = g.dx, dy = g.dy;
    if (W < 3 || H < 4 || ctx.holes.num != 1) return g.b->c;
    const hole_entry& h0 = ctx.holes.hole[0];
    if (h0.y0 > H / 3 || h0.y1 < dy - H / 3) return g.b->c;

    const int xc = (g.x0 + g.x1) / 2, ym = g.y0 + H / 2;
    if (!page_black(g, g.x0, g.x0 + W / 2, ym, ym) || !page_black(g, g.x0 + W / 2, g.x1, ym, ym)) return g.b->c;
    if (!page_black(g, xc, xc, g.y0, ym) || !page_black(g, xc, xc, ym, g.y1)) return g.b->c;
    if (page_black(g, xc, xc, ym, g.y1 - H / 3)) return g.b->c;
    if (page_col_cross(g, xc, g.y0, g.y1) != 2) return g.b->c;
    if (page_row_cross(g, g.y0, g.x0 + W / 3, g.x1 - W / 4) != 1 &&
        page_row_cross(g, g.y0 + 1, g.x0 + W / 3, g.x1 - W / 4) != 1)
        return g.b->c;
    if (page_row_cross(g, g.y1, g.x0 + W / 4, g.x1 - W / 3) != 1 &&
        page_row_cross(g, g.y1 - 1, g.x0 + W / 4, g.x1 - W / 3) != 1)
        return g.b->c;
    const int ya = g.y0 + H / 3, yb = g.y1 - H / 3;
    if (page_col_cross(g, g.x0, ya, yb) != 1 && page_col_cross(g, g.x0 + 1, ya, yb) != 1) return g.b->c;
    if (page_col_cross(g, g.x1, ya, yb) != 1 && page_col_cross(g, g.x1 - 1, ya, yb) != 1) return g.b->c;

    if (!ring_shape(g)) return g.b->c;

    // The thinnest place of the bottom: the column whose white and black
    // runs up from the bottom edge are shortest together.
    int c = 0, best = 2 * H + 1;
    for (int j = 0; j <= dx; j++) {
        const int white = bm(g, j);
        const int black = white >= H ? 0 : run_length(g.img, j, dy - white, H, g.t, BLACK, UP);
        if (white + black <= best) best = white + black, c = j;
    }
    const int band_top = dy - best;

    int w = 100;
    for (int y = band_top; y < dy; y++)
        if (row_cross(g, y, c, dx) >= 2) penalty(w, 99);
    for (int y = 0; y < band_top; y++)
        if (row_cross(g, y) >= 3) penalty(w, 98);
    if (rm(g, dy) < W / 8) penalty(w, 98);
    if (rm(g, 0) < W / 8) penalty(w, 98);
    if (rm(g, dy - H / 8) + W / 16 + 1 < lm(g, dy - H / 8)) penalty(w, 99);
    if (bm(g, dx) + (H + 3) / 8 + 1 < bm(g, 0)) penalty(w, 98);
    if (std::abs(tm(g, W / 2) - bm(g, W / 2)) > H / 8 || row_cross(g, 0) == 2 || row_cross(g, dy) == 2)
        penalty(w, 98);

    if (ctx.descends) penalty(w, 99);
    const box* b = g.b;
    if (ctx.ascends && 2 * g.y0 < b->m1 + b->m2) {
        // Equal weights; the one added first leads.  Digit zeros are
        // narrow ovals (width at most 0.72 of the height in book, grotesque and
        // typewriter faces), capital O rounder.
        const bool narrow = 100 * W <= 72 * H;
        report(g, narrow ? '0' : 'O', std::min(w, 99));
        return report(g, narrow ? 'O' : '0', std::min(w, 99));
    }
    if (!ctx.ascends && g.y0 < b->m2) {
        report(g, 'O', w * 98 / 100);
        report(g, '0', w * 98 / 100);
    }
    report(g, 'o', w);
    return report(g, '0', w * 98 / 100);
}
