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
bool ring_shape(const glyph_view& g) {
    const int W = g.W, H = g.H, dy = g.dy;
    if (!(g.lm(2, outside::white) < g.lm(0, outside::white))) return false;  // the top narrows
    // The right side opens downwards (a Q's tail pulls it back out); a
    // ring sheared upright from an italic may step back by one column.
    for (int y = dy - H / 3; y < dy; y++)
        if (g.rm(y + 1, outside::white) + 1 < g.rm(y, outside::white) ||
            (g.rm(y + 1, outside::white) < g.rm(y, outside::white) && y + 1 >= dy - H / 16))
            return false;
    const int h = H / 16;
    if (!(W / 8 + 2 * g.lm(H / 2, outside::white) < g.lm(h, outside::white) + g.lm(dy - h, outside::white)))
        return false;  // the left side bulges
    // The top right is not much more open than the top left; a small ring
    // may be a pixel rounder on one side than on the other, and at seven
    // pixels wide a quarter of the width is that pixel.
    if (!(g.rm(h + 1, outside::white) <= g.lm(h + 1, outside::white) + W / 4)) return false;
    if (g.rm(h, outside::white) > W / 8 && g.lm(h, outside::white) < W / 16) return false;
    if (g.rm(dy - h, outside::white) > W / 8 && g.lm(dy - h, outside::white) < W / 16) return false;
    // The same on the right: a stem at the top right with the left corner
    // open is a single-storey a.
    if (g.lm(h + 1, outside::white) > W / 8 && g.rm(h + 1, outside::white) <= W / 16) return false;
    // Square corners on the left while the right ones are round: a D.
    const int z = W / 32, a = H / 32;
    if (!g.page_ink(g.x1 - z, g.x1, g.y0, g.y0 + a) && !g.page_ink(g.x1 - z, g.x1, g.y1 - a, g.y1)) {
        if (g.ink(0, z, 0, a) || g.page_ink(g.x0, g.x0 + z, g.y1 - a, g.y1)) return false;
    }
    return true;
}

}  // namespace

std::uint16_t rule_o(const rule_context& ctx) {
    const glyph_view g(ctx);
    const int W = g.W, H = g.H, dx = g.dx, dy = g.dy;
    if (W < 3 || H < 4 || ctx.holes.num != 1) return g.b->c;
    const hole_entry& h0 = ctx.holes.hole[0];
    if (h0.y0 > H / 3 || h0.y1 < dy - H / 3) return g.b->c;

    const int xc = (g.x0 + g.x1) / 2, ym = g.y0 + H / 2;
    if (!g.page_ink(g.x0, g.x0 + W / 2, ym, ym) || !g.page_ink(g.x0 + W / 2, g.x1, ym, ym)) return g.b->c;
    if (!g.page_ink(xc, xc, g.y0, ym) || !g.page_ink(xc, xc, ym, g.y1)) return g.b->c;
    if (g.page_ink(xc, xc, ym, g.y1 - H / 3)) return g.b->c;
    if (g.page_cross_col(xc, g.y0, g.y1) != 2) return g.b->c;
    if (g.page_cross_row(g.y0, g.x0 + W / 3, g.x1 - W / 4) != 1 &&
        g.page_cross_row(g.y0 + 1, g.x0 + W / 3, g.x1 - W / 4) != 1)
        return g.b->c;
    if (g.page_cross_row(g.y1, g.x0 + W / 4, g.x1 - W / 3) != 1 &&
        g.page_cross_row(g.y1 - 1, g.x0 + W / 4, g.x1 - W / 3) != 1)
        return g.b->c;
    const int ya = g.y0 + H / 3, yb = g.y1 - H / 3;
    if (g.page_cross_col(g.x0, ya, yb) != 1 && g.page_cross_col(g.x0 + 1, ya, yb) != 1) return g.b->c;
    if (g.page_cross_col(g.x1, ya, yb) != 1 && g.page_cross_col(g.x1 - 1, ya, yb) != 1) return g.b->c;

    if (!ring_shape(g)) return g.b->c;

    // The thinnest place of the bottom: the column whose white and black
    // runs up from the bottom edge are shortest together.
    int c = 0, best = 2 * H + 1;
    for (int j = 0; j <= dx; j++) {
        const int white = g.bm(j, outside::white);
        const int black = white >= H ? 0 : g.run(j, dy - white, BLACK, UP, H);
        if (white + black <= best) best = white + black, c = j;
    }
    const int band_top = dy - best;

    int w = 100;
    for (int y = band_top; y < dy; y++)
        if (g.cross_row(y, c, dx) >= 2) w = penalise(w, 99);
    for (int y = 0; y < band_top; y++)
        if (g.cross_row(y) >= 3) w = penalise(w, 98);
    if (g.rm(dy, outside::white) < W / 8) w = penalise(w, 98);
    if (g.rm(0, outside::white) < W / 8) w = penalise(w, 98);
    if (g.rm(dy - H / 8, outside::white) + W / 16 + 1 < g.lm(dy - H / 8, outside::white)) w = penalise(w, 99);
    if (g.bm(dx, outside::white) + (H + 3) / 8 + 1 < g.bm(0, outside::white)) w = penalise(w, 98);
    if (std::abs(g.tm(W / 2, outside::white) - g.bm(W / 2, outside::white)) > H / 8 || g.cross_row(0) == 2 ||
        g.cross_row(dy) == 2)
        w = penalise(w, 98);

    if (ctx.descends) w = penalise(w, 99);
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
        report(g, 'O', penalise(w, 98));
        report(g, '0', penalise(w, 98));
    }
    report(g, 'o', w);
    return report(g, '0', penalise(w, 98));
}
