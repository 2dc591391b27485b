// rule_e: the small e and the capital E.
//
// An e is a round letter closed at the top by an eye: its centre column
// crosses three strokes (the top, the bar, the bottom), its left side bows
// out furthest in the middle, the bar lies in the upper half with the eye
// above it, and the right side is open under the bar.
//
// An E has four sharp corners, a straight stem on the left and three arms
// to the right, the middle one no longer than the others.
#include <utility>
#include <vector>

#include "pgm2asc/alternatives.h"
#include "rules/outline_measures.h"
#include "rules/rule_family.h"

namespace {

// The rows of the three strokes met by column x going down: the first row
// of the second stroke (the bar) and of the third, or false when the
// column does not cross exactly three.
bool three_strokes(const glyph_view& g, int x, int& bar, int& bottom) {
    if (g.cross_col(x) != 3) return false;
    int y = g.tm(x);
    y += g.run(x, y, BLACK, DOWN);
    y += g.run(x, y, WHITE, DOWN);
    bar = y;
    y += g.run(x, y, BLACK, DOWN);
    y += g.run(x, y, WHITE, DOWN);
    bottom = y;
    return true;
}

// Does ink lead from the left quarter of the box to its right quarter
// within rows ya .. yb (8-connected, never leaving those rows)?
bool band_joins_sides(const glyph_view& g, int ya, int yb) {
    const int W = g.W;
    if (ya < 0) ya = 0;
    if (yb > g.H - 1) yb = g.H - 1;
    if (ya > yb) return false;
    const int rows = yb - ya + 1;
    std::vector<char> seen(static_cast<std::size_t>(W * rows), 0);
    std::vector<std::pair<int, int>> todo;
    for (int y = ya; y <= yb; y++)
        for (int x = 0; x <= W / 4; x++)
            if (g.black(x, y)) todo.push_back({x, y}), seen[static_cast<std::size_t>(x + (y - ya) * W)] = 1;
    while (!todo.empty()) {
        const auto [x, y] = todo.back();
        todo.pop_back();
        if (x >= W - 1 - W / 4) return true;
        for (int dy = -1; dy <= 1; dy++)
            for (int dx = -1; dx <= 1; dx++) {
                const int nx = x + dx, ny = y + dy;
                if (nx < 0 || nx >= W || ny < ya || ny > yb) continue;
                char& s = seen[static_cast<std::size_t>(nx + (ny - ya) * W)];
                if (!s && g.black(nx, ny)) s = 1, todo.push_back({nx, ny});
            }
    }
    return false;
}

bool small_e(const glyph_view& g) {
    const rule_context& ctx = g.ctx;
    const box* b = g.b;
    const int W = g.W, H = g.H;
    if (H <= 3 || W < 3 || g.holes() > 2) return false;
    int w = g.holes() == 1 ? 100 : 97;

    const int ym = H / 2;
    if (g.lm(ym) > W / 3) return false;
    // Little white above the top stroke and below the bottom stroke.
    const int xc = W / 2;
    if (g.tm(xc) > H / 3 || g.bm(xc) > H / 3) return false;
    // Three strokes on the centre column, or a little right of it.
    int bar = 0, bottom = 0, xs = xc;
    if (!three_strokes(g, xs = xc, bar, bottom) && !three_strokes(g, xs = 2 * W / 3, bar, bottom) &&
        !three_strokes(g, xs = 3 * W / 4, bar, bottom))
        return false;
    const int bar_end = bar + g.run(xs, bar, BLACK, DOWN);  // first row under the bar
    // The bar lies no lower than half-way (an italic bar starts there at
    // the back and rises) and leaves room for the eye.
    if (2 * bar > H || 3 * bar_end > 2 * H + 2 || bar < H / 4) return false;
    // The left side bows out furthest in the middle.
    const int lt = g.lm(H / 8), lb = g.lm(H - 1 - H / 8), lmid = g.lm(ym) < g.lm(ym - 1) ? g.lm(ym) : g.lm(ym - 1);
    // (An italic e read upright may come as far out at the foot, whose
    // curve the shear pulls back to the left.)
    if (lmid >= lt || lmid > lb) return false;
    if (lmid == lb) w = penalise(w, 99);
    if (2 * lmid + 1 >= lt + lb) w = penalise(w, 99);
    // The eye: a hole above the bar, not below it (an a has its bowl low).
    if (g.holes() > 0) {
        const hole_entry& h = ctx.holes.hole[0];
        if (h.y1 >= bar_end || 2 * h.y0 > H) return false;
    }
    // The bar reaches the right side and the right side is open under it:
    // some row between the bar and the bottom stroke ends well left of the
    // bar's end (an o or a closed 8 has no such row).
    // The bar is one stroke across (a c's ball terminal stands apart from
    // its back).
    bool across = false;
    for (int y = bar; y < bar_end && !across; y++)
        if (g.cross_row(y) == 1 && g.lm(y) <= W / 4 && g.rm(y) <= W / 4) across = true;
    // In an italic e read upright the bar still rises to the right, so no
    // one row crosses the letter: the ink near the bar leads from the back
    // to the right side all the same, never through the top or bottom.
    if (!across) across = band_joins_sides(g, bar - H / 8, bar_end + H / 8);
    if (!across) return false;
    const int rbar = g.rm(bar);
    int open = -1;
    for (int y = bar_end; y < bottom && open < 0; y++)
        if (g.rm(y) > rbar + W / 8 + 1) open = y;
    if (open < 0) return false;
    if (rbar > W / 4) w = penalise(w, 96);
    // Under the opening the bottom stroke bends round toward the right.
    if (g.cross_row(open, xs, g.dx) != 0) w = penalise(w, 99);

    // An e keeps to the x-height; on a line, a box reaching well above it
    // is a capital or a digit.
    if (ctx.ascends && b->m2 > b->m1 && b->y0 < b->m2 - 2 * (b->m2 - b->m1) / 3) return false;
    if (ctx.ascends) w = penalise(w, 96);
    if (ctx.descends) w = penalise(w, 99);
    g.out.add('e', w);
    return w >= 100;
}

void capital_e(const glyph_view& g) {
    const rule_context& ctx = g.ctx;
    const box* b = g.b;
    const int W = g.W, H = g.H;
    if (W < 5 || H < 5 || g.holes() > 1) return;
    for (const corner& c : ctx.corners)
        if (c.dist > CORNER_QUARTER) return;
    // The stem: straight along the left edge of the outline.
    const int stem = frame_max_deviation(b, g.tl().vector, g.bl().vector);
    if (stem < 0 || stem > BOW_QUARTER) return;

    // The top and bottom arms reach out to the right at the top and the
    // bottom rows.
    const int band = H / 8 > 0 ? H / 8 : 1;
    int rt = W, rb = W;
    for (int y = 0; y < band; y++) rt = g.rm(y) < rt ? g.rm(y) : rt;
    for (int y = H - band; y < H; y++) rb = g.rm(y) < rb ? g.rm(y) : rb;
    if (rt > W / 4 || rb > W / 5) return;
    // The middle arm: the row in the middle third whose first stroke
    // reaches furthest right.
    int bar = -1, rmid = W;
    for (int y = H / 3; y <= 2 * H / 3; y++) {
        const int r = W - g.lm(y) - g.sw(y);
        if (r < rmid) {
            rmid = r;
            bar = y;
        }
    }
    if (bar < 0 || W - rmid < W / 2 + 1) return;
    // Between the arms only the stem: the column just right of the stem
    // meets the three arms and nothing else (serifs at the arms' ends lie
    // further right), and the rows in the middle of its two gaps hold the
    // stem alone at the left edge.
    int stem_right = W;
    for (int y = band; y < H - band; y++) {
        const int r = g.lm(y) + g.sw(y);
        stem_right = r < stem_right ? r : stem_right;
    }
    const int xcol = stem_right + 1 + W / 16;
    if (xcol >= W - rmid || g.cross_col(xcol) != 3) return;
    int y = g.tm(xcol);
    y += g.run(xcol, y, BLACK, DOWN);
    const int gap1 = g.run(xcol, y, WHITE, DOWN);
    const int yu = y + gap1 / 2;
    y += gap1;
    y += g.run(xcol, y, BLACK, DOWN);
    const int yl = y + g.run(xcol, y, WHITE, DOWN) / 2;
    if (yu >= bar || yl <= bar) return;
    const int l0 = g.lm(H / 2) < g.lm(bar) ? g.lm(H / 2) : g.lm(bar);
    for (int yy : {yu, yl}) {
        if (g.cross_row(yy, 0, xcol) != 1) return;
        if (g.lm(yy) > W / 4 || g.lm(yy) > l0 + 1 + W / 16) return;
    }
    // The middle arm sticks out from the stem (a bracket has none).
    if (W - rmid - stem_right < W / 4) return;
    // The top and bottom arms are one stroke with the stem: some row of
    // each band runs unbroken from the stem's left edge out to the arm's end
    // (an H or a K has two strokes there, a 6 or an R no stem edge).
    auto arm_row = [&](int ya, int yb, int reach) {
        for (int yy = ya; yy <= yb; yy++)
            if (g.cross_row(yy) == 1 && g.lm(yy) <= l0 + 1 + W / 16 && g.rm(yy) <= reach) return true;
        return false;
    };
    if (!arm_row(0, band, W / 4) || !arm_row(H - 1 - band, H - 1, W / 5)) return;
    // The middle arm's end on the outline, on the right side's walk.
    const int mid = frame_nearest_vector(b, g.br().vector, g.tr().vector, b->x1 - rmid, b->y0 + bar);
    if (mid < 0) return;

    int w = 100;
    if (rmid < rt && rmid < rb) w = penalise(w, 98);
    if (std::abs(g.vy(mid) - bar) > H / 8) w = penalise(w, 99);
    if (g.holes()) w = penalise(w, 96);
    if (!ctx.ascends) w = penalise(w, 98);
    if (ctx.descends) w = penalise(w, 99);
    g.out.add('E', w);
}

}  // namespace

std::uint16_t rule_e(const rule_context& ctx) {
    glyph_view g(ctx);
    if (small_e(g)) return g.b->c;
    capital_e(g);
    return g.b->c;
}
