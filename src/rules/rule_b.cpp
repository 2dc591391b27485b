// rule_b: the small b, a stem rising from a bowl closed at its lower
// right, with nothing but the stem above the bowl.
#include "rules/bowl_measures.h"
#include "rules/rule_family.h"

using namespace bowl;

std::uint16_t rule_b(const rule_context& ctx) {
    const glyph_view g(ctx);
    const int W = g.W, H = g.H, dy = g.dy;
    if (W < 3 || W == 3 || H < 5 || ctx.holes.num < 1) return g.b->c;
    // The stem: rows from the top hold black in the left half down to the
    // bowl's bottom.
    int y = g.y0;
    while (y <= g.y1 && g.page_ink(g.x0, g.x0 + W / 2, y, y)) y++;
    if (y < g.y1 - 1 - H / 32) return g.b->c;
    const int xc = (g.x0 + g.x1) / 2;
    if (!g.page_ink(xc, xc, g.y1 - H / 3, g.y1)) return g.b->c;
    if (!g.page_ink(g.x0 + W / 2, g.x1, g.y1 - H / 3, g.y1 - H / 3)) return g.b->c;
    if (g.page_ink(g.x1 - W / 3, g.x1, g.y0, g.y0 + H / 5)) return g.b->c;
    if (g.page_ink(g.x1 - 4 * W / 9, g.x1, g.y0 + H / 5, g.y0 + H / 5)) return g.b->c;
    if (g.page_cross_row(g.y0 + H / 4, g.x0, g.x1) > 1 && g.page_cross_row(g.y0 + H / 4 - 1, g.x0, g.x1) > 1 &&
        (H < 16 || g.page_cross_row(g.y0 + H / 5, g.x0, g.x1) > 1))
        return g.b->c;
    int twos = 0, others = 0;
    for (int r = H / 2; r <= H - H / 8 - 1; r++) (g.cross_row(r) == 2 ? twos : others)++;
    if (twos < 2 * others) return g.b->c;
    if (ctx.holes.num != 1 || ctx.holes.hole[0].y0 < H / 4) return g.b->c;
    const hole_entry& h = ctx.holes.hole[0];
    int w = 16 * (h.x1 - h.x0 + 1) * (h.y1 - h.y0 + 1) < W * H ? 90 : 100;
    if (g.page_holes(g.x0, g.x1, g.y0 + H / 4, g.y1) != 1) return g.b->c;
    if (g.rm(dy, outside::white) < g.rm(dy - H / 8, outside::white)) return g.b->c;
    if (!ctx.ascends) w = penalise(w, 99);
    if (ctx.descends) w = penalise(w, 99);
    return report(g, 'b', w);
}
