// rule_M: the capital M, two outer stems and a middle V hanging from their
// tops.
#include "pgm2asc/alternatives.h"
#include "rules/rule_family.h"
#include "rules/stem_probes.h"

using namespace stem;

std::uint16_t rule_M(const rule_context& ctx) {
    const glyph_view g(ctx);
    const int W = g.W, H = g.H, dx = g.dx, dy = g.dy;
    if (W < 4 || H < 4 || ctx.holes.num > 1) return g.b->c;
    if (W > 4) {
        bool three = false;
        for (int y = H / 4; y <= 3 * H / 4 && !three; y++) three = g.cross_row(y) >= 3;
        if (!three) return g.b->c;
    }
    if (g.cross_row(H / 4) < 2 && g.cross_row(H / 8) < 2) return g.b->c;
    if (g.cross_row(3 * H / 4) < 2) return g.b->c;
    if (g.lm(7 * H / 16) + g.rm(7 * H / 16) > W / 2) return g.b->c;
    // The middle V ends above the foot: below it the centre is open
    // between the stems.
    if (!g.ink(W / 2 - W / 16, W / 2 + W / 16, H / 4, dy)) return g.b->c;
    if (g.tm(W / 2) > dy - H / 16) return g.b->c;
    // The V hangs from the tops of the stems (m and W have ink at the top
    // of the centre), and the ink is balanced between the halves (an N's
    // diagonal puts more ink on the left above and on the right below).
    if (g.tm(W / 2) < H / 4) return g.b->c;
    auto halves = [&](int y, int& left, int& right) {
        left = right = 0;
        for (int x = 0; x < W / 2; x++) left += g.black(x, y), right += g.black(dx - x, y);
    };
    int l1, r1, l3, r3;
    halves(H / 4, l1, r1);
    halves(3 * H / 4, l3, r3);
    if ((l1 - r1) + (r3 - l3) > (l1 + r1 + l3 + r3) / 6 + 1) return g.b->c;
    // The arms of the V leave the stems at the top: there the stem and arm
    // make one wide stroke or two strokes side by side (the outer strokes
    // of a W stand alone at the top).
    const int y8 = H / 8, y2 = H / 2;
    if (g.cross_row(y8) < 4 && g.sw(y8) <= g.sw(y2) + 1 && g.sw_right(y8) <= g.sw_right(y2) + 1) return g.b->c;
    // The outer stems stand upright or spread toward the foot (a W narrows).
    if (g.lm(dy - H / 8) > g.lm(H / 8) + W / 16 + 1 || g.rm(dy - H / 8) > g.rm(H / 8) + W / 16 + 1) return g.b->c;
    int w = 100;
    if (H <= 16 && g.cross_row(0) <= 1) w = penalise(w, 99);
    if (W > 5 && g.cross_row(1) <= 1) w = penalise(w, 96);
    if (g.cross_col(W / 2) != 1) w = penalise(w, 98);
    for (int y = 5 * H / 16; y <= 5 * H / 8; y++)
        if (g.cross_row(y) == 1) w = penalise(w, 95);
    if (g.tm(3 * W / 8) > H / 2 && g.bm(5 * W / 8) > H / 2) w = penalise(w, 95);
    if (!ctx.ascends) {
        // On a line that tells its x-height from its capital height, a box
        // whose top stays at or under the x-height is small letters glued
        // together ("an", "rn"), not a capital.
        if (g.b->m1 < g.b->m2 && g.y0 >= g.b->m2) return g.b->c;
        if (g.lm(H / 4) < g.lm(dy - H / 8) - W / 16) return g.b->c;
        // An M of the small letters' height still shows the arms of its V
        // between the stems above the V's tip; an italic u has only its
        // two stems there (its entry stroke curls in above a quarter of
        // the height, its exit stroke makes a third stroke low down).
        bool arms = false;
        for (int y = H / 4; y <= H / 2 && y < g.tm(W / 2) && !arms; y++) arms = g.cross_row(y) >= 3;
        if (!arms) return g.b->c;
        w = penalise(w, 98);
    }
    if (ctx.descends) w = penalise(w, 98);
    if (W <= 8 && w == 100) w = 99;
    g.out.add('M', w);
    return g.b->c;
}
