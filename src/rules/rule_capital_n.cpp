// rule_N: the capital N.  Two straight stems joined by a diagonal from the
// top of the left stem to the foot of the right one; on the outer outline
// the diagonal shows as two straight stretches, one from the upper inner
// corner of the left stem down to the bottom right, one from the lower
// inner corner of the right stem up to the top left.
#include <cstdlib>
#include <initializer_list>

#include "pgm2asc/alternatives.h"
#include "rules/outline_measures.h"
#include "rules/rule_family.h"

namespace {

// Straightness of the two stretches around a turning point: 0 when both
// are straight, 1 when tolerable, -1 when bent.
int stretch_grade(const box* b, int from, int turn, int to) {
    const int d1 = frame_max_deviation(b, from, turn);
    const int d2 = frame_max_deviation(b, turn, to);
    if (d1 < 0 || d2 < 0) return -1;
    const int d = d1 > d2 ? d1 : d2;
    if (d <= BOW_QUARTER) return 0;
    if (d <= BOW_THIRD) return 1;
    return -1;
}

// Middle column of the white gap after the n-th black run of row y (the
// last column when the row has fewer runs).
int gap_after_run(const glyph_view& g, int y, int n) {
    int x = 0;
    for (int i = 0; i < n && x < g.W; i++) {
        x += g.run(x, y, WHITE, RIGHT);
        x += g.run(x, y, BLACK, RIGHT);
    }
    if (x >= g.W) return g.dx;
    return x + g.run(x, y, WHITE, RIGHT) / 2;
}

}  // namespace

std::uint16_t rule_N(const rule_context& ctx) {
    glyph_view g(ctx);
    const box* b = g.b;
    const int W = g.W, H = g.H;
    if (W < 4 || H < 4 || g.holes() > 1) return b->c;
    const corner &TL = g.tl(), &BL = g.bl(), &BR = g.br(), &TR = g.tr();
    if (!g.spanned_by_corners()) return b->c;
    const int top_w = TR.x - TL.x, bottom_w = BR.x - BL.x;
    if (top_w == 2 || bottom_w == 2) return b->c;

    int w = W > 5 ? (g.holes() ? 98 : 100) : (g.holes() ? 96 : 97);
    const int level = std::abs(TR.y - TL.y);
    if (level > (H + 2) / 5) return b->c;
    if (level > (H + 4) / 8) w = penalise(w, 98);

    // Straight outer sides of both stems.
    const int left = frame_max_deviation(b, TL.vector, BL.vector);
    const int right = frame_max_deviation(b, BR.vector, TR.vector);
    if (left < 0 || left > BOW_QUARTER_DIAGONAL || right < 0 || right > BOW_QUARTER_DIAGONAL) return b->c;

    // Upper turning point: where the diagonal leaves the inner side of the
    // left stem, high up and on the left.
    const int up = frame_nearest_vector(b, BL.vector, BR.vector, b->x0 + W / 8, b->y0);
    if (up < 0) return b->c;
    const int ux = g.vx(up), uy = g.vy(up);
    if (8 * uy >= 5 * H || 8 * ux >= 5 * W) return b->c;
    // The stretch down the stem is taken from the turning point to the
    // stem's foot, so that a serif at the corner does not count as a bend.
    const int foot = frame_nearest_vector(b, BL.vector, up, b->x0 + ux, b->y1 - H / 8);
    if (foot < 0) return b->c;
    int grade = stretch_grade(b, foot, up, BR.vector);
    if (grade < 0) return b->c;
    if (grade > 0) w = penalise(w, 97);
    // Lower turning point: where the diagonal meets the inner side of the
    // right stem, low down and on the right.
    const int lo = frame_nearest_vector(b, TR.vector, TL.vector, b->x1, b->y1 - H / 8);
    if (lo < 0) return b->c;
    const int lx = g.vx(lo), ly = g.vy(lo);
    if (8 * ly < 3 * H || 8 * lx < 3 * W) return b->c;
    const int head = frame_nearest_vector(b, TR.vector, lo, b->x0 + lx, b->y0 + H / 8);
    if (head < 0) return b->c;
    grade = stretch_grade(b, head, lo, TL.vector);
    if (grade < 0) return b->c;
    if (grade > 0) w = penalise(w, 97);

    // Pixel checks of the same shape: two stems at the sides and the
    // diagonal falling from left to right between them.
    if (g.cross_row(H / 4) < 2 && g.cross_row(H / 4 + 1) < 2) return b->c;
    if (g.cross_row(3 * H / 4) < 2 && g.cross_row(3 * H / 4 - 1) < 2) return b->c;
    if (g.lm(H / 2) > W / 4 || g.rm(H / 2) > W / 4) return b->c;
    for (int y : {3 * H / 8, H / 2, 5 * H / 8})
        if (g.cross_row(y) < 3 && g.cross_row(y + 1) < 3) return b->c;
    // The top is open between the diagonal and the right stem, the bottom
    // between the left stem and the diagonal.
    // (Measured from a quarter in, so that serifs at the stem ends do not
    // count as a closed top or bottom.)
    // (In a bold N the diagonal may still be one stroke with the left
    // stem there: the gap then follows the first run.)
    const int yq = H / 4, yr = H - 1 - H / 4;
    const int before_gap = g.cross_row(yq) >= 3 ? 2 : 1;
    if (g.run(gap_after_run(g, yq, before_gap), yq, WHITE, UP) < H / 8 + 1) return b->c;
    if (g.run(gap_after_run(g, yr, 1), yr, WHITE, DOWN) < H / 8 + 1) return b->c;

    if (std::abs(TL.y - TR.y) > H / 8) w = penalise(w, 99);
    if (std::abs(BL.y - BR.y) > H / 8) w = penalise(w, 99);
    if (ly - uy < H / 4) w = penalise(w, 97);
    if (!ctx.ascends) w = penalise(w, 99);
    if (ctx.descends) w = penalise(w, 98);
    g.out.add('N', w);
    return b->c;
}
