// rule_x: the letters x and X, judged on the outer outline.  An x is four
// straight arms: between each pair of neighbouring corners the outline
// dips inward to a notch near the centre, and every stretch from a corner
// to a notch is straight.
#include <cstdlib>
#include <initializer_list>

#include "pgm2asc/alternatives.h"
#include "rules/outline_measures.h"
#include "rules/rule_family.h"

std::uint16_t rule_x(const rule_context& ctx) {
    glyph_view g(ctx);
    const box* b = g.b;
    const int W = g.W, H = g.H;
    if (W < 3 || H < 4 || g.holes() != 0) return b->c;
    const corner &TL = g.tl(), &BL = g.bl(), &BR = g.br(), &TR = g.tr();
    if (!g.spanned_by_corners()) return b->c;

    const int iB = outline_extreme(g, TL.vector, BL.vector, extreme::max_x);
    const int iHn = outline_extreme(g, BL.vector, BR.vector, extreme::min_y);
    const int iP = outline_extreme(g, BR.vector, TR.vector, extreme::min_x);
    const int iY = outline_extreme(g, TR.vector, TL.vector, extreme::max_y);
    if (iB < 0 || iHn < 0 || iP < 0 || iY < 0) return b->c;
    auto px = [&](int k) { return b->frame_points[k][0]; };
    auto py = [&](int k) { return b->frame_points[k][1]; };

    // Every notch lies near the centre of the four corners.
    const int sx = TL.x + BL.x + BR.x + TR.x, sy = TL.y + BL.y + BR.y + TR.y;
    for (int k : {iB, iHn, iP, iY})
        if (std::abs(sx - 4 * px(k)) > W + 2 || std::abs(sy - 4 * py(k)) > H + 2) return b->c;

    // The notches point inward and are deep enough.
    const int Bx = px(iB), Px = px(iP);
    if (!(Bx > BL.x && Bx >= TL.x && 2 * Bx > TL.x + BL.x)) return b->c;
    if (!(2 * py(iHn) < BL.y + BR.y)) return b->c;
    if (!(Px < TR.x && Px <= BR.x && 2 * Px < BR.x + TR.x)) return b->c;
    if (!(2 * py(iY) > TL.y + TR.y)) return b->c;
    if (Bx - b->x0 < W / 8 || b->x0 + W - Px < W / 8 || Px - Bx > W / 2) return b->c;
    // The left notch is where two arms meet, so the left side lies there
    // over a few rows only.  The stem of a k (its serifs standing out at
    // the top and the foot) keeps to that column over half the height.
    const int notch = g.lm(py(iB) - b->y0);
    int on_notch = 0;
    for (int y = 0; y <= g.dy; y++) on_notch += std::abs(g.lm(y) - notch) <= 1;
    if (2 * on_notch >= H) return b->c;

    // Straight arms on all eight stretches corner - notch - corner.
    const int path[9] = {TL.vector, iB, BL.vector, iHn, BR.vector, iP, TR.vector, iY, TL.vector};
    for (int i = 0; i < 8; i++) {
        const int d = frame_max_deviation(b, path[i], path[i + 1]);
        if (d < 0 || d > BOW_QUARTER_DIAGONAL) return b->c;
    }

    int w = 99;
    if (Bx > TL.x) w += 1;
    if (Bx - b->x0 < W / 4) w -= 1;
    if (Px == BR.x) w = penalise(w, 99);
    if (b->x0 + W - Px < W / 4) w = penalise(w, 99);
    if (ctx.descends) w = penalise(w, 99);
    g.out.add(ctx.ascends ? 'X' : 'x', w);
    return b->c;
}
