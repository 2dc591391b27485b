// rule_v: the letters v and V, the model of the rule family's anatomy.
// Two arms meet in one foot: a notch opens from the top down to at least
// a quarter of the height, the sides slant inward, the lower corners are
// empty, and the box neither widens again at the bottom (y) nor has a
// second notch (w).  A v is never certain (99 at most), so the chain goes
// on to the members after it.
#include "rules/rule_family.h"

#include "pgm2asc/alternatives.h"
#include "rules/probes.h"

std::uint16_t rule_v(const rule_context& ctx) {
    const box* b = ctx.box;
    pix* page = b->image;
    pix* own = ctx.box_image;
    const int thr = ctx.threshold;
    const int x0 = b->x0, x1 = b->x1, y0 = b->y0, y1 = b->y1;
    const int W = x1 - x0 + 1, H = y1 - y0 + 1, dx = W - 1, dy = H - 1;

    if (W < 3 || H < 4 || ctx.holes.num > 1) return b->c;

    auto lm = [&](int y) { return run_length(own, 0, y, W, thr, WHITE, RIGHT); };
    auto rm = [&](int y) { return run_length(own, dx, y, W, thr, WHITE, LEFT); };
    auto stroke = [&](int y) { return run_length(own, lm(y), y, W, thr, BLACK, RIGHT); };
    auto cross = [&](int xa, int xb, int y) { return line_crossings(xa, xb, y, y, own, thr); };
    auto page_black = [&](int xa, int xb, int ya, int yb) {
        return rect_colours(xa, xb, ya, yb, page, thr, ANY_BLACK) != 0;
    };

    // The notch: from the top middle (past the stroke standing there) down
    // through white.
    int xa = W / 2 + run_length(own, W / 2, 0, W, thr, BLACK, RIGHT);
    const int r = run_length(own, xa, 0, (dy + 2) / 2, thr, WHITE, DOWN);
    if (xa > (3 * W) / 4 || r - 1 < H / 4) return b->c;

    // Both arms beside the notch bottom, ink below it, and open to the top.
    const int xv = x0 + xa, yv = y0 + r - 1;
    if (!page_black(x0, xv, yv, yv) || !page_black(xv, x1, yv, yv) || !page_black(xv, xv, y1 - H / 2, y1))
        return b->c;
    if (page_black(xv, xv, y0, y0 + H / 3) && page_black(xv + 1, xv + 1, y0, y0 + H / 3)) return b->c;

    // Upper arms: one stroke on at least one side near the top.
    if (cross(0, W / 2 + 1, H / 8) != 1 && cross(0, W / 2 + 1, H / 16) != 1 && cross(W / 2 + 1, dx, H / 8) != 1)
        return b->c;
    // One foot.
    if (cross(0, dx, dy - H / 8) > 1 && cross(0, dx, dy) > 1) return b->c;
    // Empty lower corners.
    if (rect_colours(0, W / 8, dy - H / 6, dy, own, thr, ANY_BLACK) != 0 ||
        rect_colours(dx - W / 8, dx, dy - H / 6, dy, own, thr, ANY_BLACK) != 0)
        return b->c;
    // The left side slants inward going down.
    if (H > 6 && lm(H / 6) >= lm(dy - H / 3)) return b->c;
    // The box does not widen again at the bottom.
    if (lm(dy - H / 3) > lm(dy - H / 8) && rm(dy - H / 3) > rm(dy - H / 8)) return b->c;

    int w = (lm(dy - H / 3) < lm(dy - H / 8) || rm(dy - H / 3) < rm(dy - H / 8)) ? 100 : 99;

    if (H > 6 && rm(H / 6) >= rm(dy - H / 3)) return b->c;
    // A narrow foot, not the wide base of a triangle.
    if (W > 14 && W < 2 * stroke(dy)) return b->c;
    // Not a w: no second notch.
    if (cross(0, W / 2, H / 4) == 2 && cross(W - W / 2, dx, H - H / 4) == 2) return b->c;

    if (y0 < b->m2) {
        // Serifs: thick ends at top and bottom belong to other letters; a
        // stroke that thickens toward the foot is a y's tail.
        const int s0 = stroke(0) > stroke(1) ? stroke(0) : stroke(1);
        const int sq = stroke(H / 4), sb = stroke(dy);
        const int lim = W / 32 + 2;
        if (s0 - sq > lim && sb - sq > lim) return b->c;
        if (s0 - sq <= W / 32 + 1 && cross(0, dx, dy - H / 4) == 1) {
            const int s = stroke(dy - H / 4);
            if (s <= sq) return b->c;
            if (s == sq + 1) w = w * 99 / 100;
        }
    }

    w = w * 99 / 100;
    if (lm(dy - H / 4) > lm(dy)) w = w * 96 / 100;
    if (ctx.descends) w = w * 99 / 100;
    ctx.out.add(ctx.ascends ? 'V' : 'v', w);
    return b->c;
}
