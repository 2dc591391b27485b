// rule_M: the capital M, two outer stems and a middle V hanging from their
// tops.
#include "pgm2asc/alternatives.h"
#include "rules/rule_family.h"
#include "rules/stem_probes.h"

using namespace stem;

std::uint16_t rule_M(const rule_context& ctx) {
    const glyph g = glyph_of(ctx);
    const int W = g.W, H = g.H, dx = g.dx, dy = g.dy;
    if (W < 4 || H < 4 || ctx.holes.num > 1) return g.b->c;
    if (W > 4) {
        bool three = false;
        for (int y = H / 4; y <= 3 * H / 4 && !three; y++) three = row_x(g, y) >= 3;
        if (!three) return g.b->c;
    }
    if (row_x(g, H / 4) < 2 && row_x(g, H / 8) < 2) return g.b->c;
    if (row_x(g, 3 * H / 4) < 2) return g.b->c;
    if (lm(g, 7 * H / 16) + rm(g, 7 * H / 16) > W / 2) return g.b->c;
    // The middle V ends above the foot: below it the centre is open
    // between the stems.
    if (!ink(g, W / 2 - W / 16, W / 2 + W / 16, H / 4, dy)) return g.b->c;
    if (tm(g, W / 2) > dy - H / 16) return g.b->c;
    // The V hangs from the tops of the stems (m and W have ink at the top
    // of the centre), and the ink is balanced between the halves (an N's
    // diagonal puts more ink on the left above and on the right below).
    if (tm(g, W / 2) < H / 4) return g.b->c;
    auto halves = [&](int y, int& left, int& right) {
        left = right = 0;
        for (int x = 0; x < W / 2; x++) left += is_black(g, x, y), right += is_black(g, dx - x, y);
    };
    int l1, r1, l3, r3;
    halves(H / 4, l1, r1);
    halves(3 * H / 4, l3, r3);
    if ((l1 - r1) + (r3 - l3) > (l1 + r1 + l3 + r3) / 6 + 1) return g.b->c;
    // The arms of the V leave the stems at the top: there the stem and arm
    // make one wide stroke or two strokes side by side (the outer strokes
    // of a W stand alone at the top).
    const int y8 = H / 8, y2 = H / 2;
    if (row_x(g, y8) < 4 && sw(g, y8) <= sw(g, y2) + 1 && sw_right(g, y8) <= sw_right(g, y2) + 1) return g.b->c;
    // The outer stems stand upright or spread toward the foot (a W narrows).
    if (lm(g, dy - H / 8) > lm(g, H / 8) + W / 16 + 1 || rm(g, dy - H / 8) > rm(g, H / 8) + W / 16 + 1) return g.b->c;
    int w = 100;
    if (H <= 16 && row_x(g, 0) <= 1) penalty(w, 99);
    if (W > 5 && row_x(g, 1) <= 1) penalty(w, 96);
    if (col_x(g, W / 2) != 1) penalty(w, 98);
    for (int y = 5 * H / 16; y <= 5 * H / 8; y++)
        if (row_x(g, y) == 1) penalty(w, 95);
    if (tm(g, 3 * W / 8) > H / 2 && bm(g, 5 * W / 8) > H / 2) penalty(w, 95);
    if (!ctx.ascends) {
        if (lm(g, H / 4) < lm(g, dy - H / 8) - W / 16) return g.b->c;
        penalty(w, 98);
    }
    if (ctx.descends) penalty(w, 98);
    if (W <= 8 && w == 100) w = 99;
    g.out.add('M', w);
    return g.b->c;
}
