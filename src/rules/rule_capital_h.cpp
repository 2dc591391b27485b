// rule_H: the capital H, two upright stems joined by a crossbar in the
// middle third, open at the top and at the bottom.
#include <algorithm>
#include <cstdlib>

#include "pgm2asc/alternatives.h"
#include "rules/rule_family.h"
#include "rules/stem_probes.h"

using namespace stem;

std::uint16_t rule_H(const rule_context& ctx) {
    const glyph_view g(ctx);
    const int W = g.W, H = g.H, dx = g.dx, dy = g.dy;
    if (W < 3 || H < 4 || ctx.holes.num > 1) return g.b->c;
    if (g.cross_row(H / 4) != 2 && g.cross_row(H / 4 - 1) != 2) return g.b->c;
    if (g.cross_row(3 * H / 4) != 2 && g.cross_row(3 * H / 4 + 1) != 2) return g.b->c;
    if (g.lm(H / 8) + g.rm(H / 8) > W / 2) return g.b->c;
    // Both stems run the full height close to the sides.
    int least = W, most = 0;
    for (int y = H / 10; y <= dy - H / 10; y++) {
        const int s = g.lm(y) + g.rm(y);
        least = std::min(least, s);
        most = std::max(most, s);
    }
    if (most > W / 2 || most - least > W / 5) return g.b->c;
    // The crossbar.
    int bar = -1;
    for (int y = H / 3; y <= dy - H / 3; y++)
        if (g.sw(y) > W / 2 && g.cross_row(y) == 1) {
            bar = y;
            break;
        }
    if (bar < 0) return g.b->c;
    // Open between the stems above and below the bar (serifs may reach in
    // from the sides, so some column of the middle half must be open).
    bool top = false, bottom = false;
    for (int x = W / 4; x <= dx - W / 4; x++) {
        top = top || g.tm(x) > H / 4;
        bottom = bottom || g.bm(x) > H / 4;
    }
    if (!top || !bottom) return g.b->c;
    if (!g.ink(dx - W / 8, dx, 0, H / 8) || !g.ink(0, W / 8, dy - H / 8, dy)) return g.b->c;
    // The right stem is straight.
    const int r4 = g.rm(H / 4), r2 = g.rm(H / 2);
    if (r4 > W / 2 || r2 < r4 - W / 4 || r2 > r4 + W / 8) return g.b->c;
    if (std::abs(r4 + g.rm(dy - H / 4) - 2 * r2) > W / 16 + 1) return g.b->c;
    if (g.cross(0, 0, dx, dy) <= 1 || g.cross(0, dy, dx, 0) <= 1) return g.b->c;
    int w = 100;
    if (W <= 9) {
        const int wider = g.sw(1) - g.sw(H / 4);
        if (wider > W / 4) return g.b->c;
        if (wider > W / 8) w = 99;
    }
    if (ctx.holes.num > 0) return g.b->c;
    if (ctx.descends) w = penalise(w, 95);
    if (!ctx.ascends) w = penalise(w, 98);
    g.out.add('H', w);
    return g.b->c;
}
