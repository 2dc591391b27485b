// rule_B: the capital B, a straight stem on the left with two bowls, the
// upper one sitting on the lower one at a waist.
#include <algorithm>
#include <cstdlib>

#include "rules/bowl_measures.h"
#include "rules/probes.h"
#include "rules/rule_family.h"

using namespace bowl;

std::uint16_t rule_B(const rule_context& ctx) {
    const glyph_view g(ctx);
    const int W = g.W, H = g.H, dy = g.dy;
    if (W < 3 || H <= 4 || ctx.holes.num < 2) return g.b->c;
    if (ctx.descends) return g.b->c;  // a capital stands on the base line (a bold g does not)
    for (int y = g.y0; y <= g.y1 - H / 2 - 1; y++)
        if (!g.page_ink(g.x0, g.x0 + W / 2, y, y)) return g.b->c;
    for (int y = g.y1 - H / 2; y <= g.y1; y++)
        if (!g.page_ink(g.x0, g.x0 + W / 3, y, y)) return g.b->c;
    if (g.page_ink(g.x1, g.x1, g.y0, g.y0)) return g.b->c;  // a round top right
    // Square corners on the left, where the stem meets the top and bottom
    // bars (an 8 or an & is round there).
    const int near = W / 8 + 1;
    if (std::min(g.lm(0, outside::white), g.lm(1, outside::white)) > near ||
        std::min(g.lm(dy, outside::white), g.lm(dy - 1, outside::white)) > near)
        return g.b->c;
    const int xc = W / 2;
    if (g.cross_col(xc) != 3 && g.cross_col(g.dx - W / 3) != 3) return g.b->c;

    // The waist: going up the centre column from the bottom, over the lower
    // bar and through the lower bowl; its top white row is where the bowls
    // meet (that row still crosses the stem and the right side).
    int y = dy;
    y -= g.run(xc, y, WHITE, UP, H);
    y -= g.run(xc, y, BLACK, UP, H);
    y -= g.run(xc, y, WHITE, UP, H);
    const int waist = y + 1;
    if (waist < 3 * H / 8) return g.b->c;
    // The stem runs straight past the waist (an 8 narrows there).
    const int stem = std::min(g.lm(H / 4, outside::white), g.lm(3 * H / 4, outside::white)) + 1;
    for (int r = waist - 2; r <= waist + 1; r++)
        if (g.lm(r, outside::white) > stem) return g.b->c;
    int w = waist >= H / 2 ? 100 : 96;
    if (g.cross_row(waist) != 2 || g.cross_row(H / 4) != 2) return g.b->c;
    // A straight left edge.
    if (H > 16) {
        int far = 0;
        for (int r = H / 8; r <= dy - H / 8; r++)
            far = std::max(far, g.lm(r, outside::white) - g.lm(H / 2, outside::white));
        if (far > W / 8)
            w = penalise(w, 96);
        else if (far > W / 16)
            w = penalise(w, 98);
    }
    // One hole above the waist and one below it.
    const hole_entry& a = ctx.holes.hole[0];
    const hole_entry& b = ctx.holes.hole[1];
    // (The lower hole may start a row above the waist found in the centre
    // column, where the middle bar is thin at its right end.)
    const bool over = (a.y1 < waist && b.y1 > waist && b.y0 >= waist - 1) ||
                      (b.y1 < waist && a.y1 > waist && a.y0 >= waist - 1);
    if (!over) return g.b->c;
    return report(g, 'B', w);
}
