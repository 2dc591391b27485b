// rule_brackets: > / \ < ( ) ] [ { }, tried in this order.
//
// > is judged on the outline: two straight arms from the left corners to a
// tip at the right, with the inner notch between them.  The others by
// pixel runs: a slash is one thin stroke whose margins shift steadily, <
// the mirror of >, round brackets one bowed stroke, square brackets a bar
// with serifs pointing one way, braces a stroke with a spike in the middle.
#include <algorithm>
#include "pgm2asc/alternatives.h"
#include "rules/outline_measures.h"
#include "rules/rule_family.h"

namespace {

// Longest run of rows in ya..yb with the same margin.
template <typename Margin>
int longest_level(Margin margin, int ya, int yb) {
    int best = 0, run = 0;
    for (int y = ya; y <= yb; y++) {
        run = (y > ya && margin(y) == margin(y - 1)) ? run + 1 : 1;
        best = run > best ? run : best;
    }
    return best;
}

bool greater(const glyph_view& g) {
    const rule_context& ctx = g.ctx;
    const box* b = g.b;
    const int W = g.W, H = g.H;
    if (g.holes() > 1 || (g.holes() == 1 && W <= 5 && H <= 5)) return false;
    if (W < 3 || H < 4) return false;
    const corner &TL = g.tl(), &BL = g.bl();
    if (TL.dist > CORNER_QUARTER_DIAGONAL || BL.dist > CORNER_QUARTER_DIAGONAL || BL.y - TL.y < H / 2) return false;
    // The innermost left vertex: the notch between the arms.
    const int iR = outline_extreme(g, TL.vector, BL.vector, extreme::max_x);
    if (iR < 0) return false;
    const int Rx = b->frame_points[iR][0], Ry = b->frame_points[iR][1];
    if (std::abs(TL.y + BL.y - 2 * Ry) > H + 3 || Rx <= TL.x || Rx <= BL.x) return false;
    const int d1 = frame_max_deviation(b, TL.vector, iR), d2 = frame_max_deviation(b, iR, BL.vector);
    if (d1 < 0 || d2 < 0 || d1 > BOW_QUARTER || d2 > BOW_QUARTER) return false;
    // The tip: the rightmost vertex on the way back from the bottom left.
    const int iT = outline_extreme(g, BL.vector, TL.vector, extreme::max_x);
    if (iT < 0) return false;
    const int Tx = b->frame_points[iT][0], Ty = b->frame_points[iT][1];
    if (Tx <= TL.x || Tx <= BL.x || std::abs(2 * Ty - b->y0 - b->y1) > (H + 3) / 4 * 2) return false;
    const int d3 = frame_max_deviation(b, BL.vector, iT);
    const int d4 = frame_max_deviation(b, iT, TL.vector);
    if (d3 < 0 || d4 < 0 || d3 > BOW_QUARTER || d4 > BOW_QUARTER) return false;
    // Both arms are thin strokes: the rows a quarter from the top and the
    // bottom cross once.
    if (g.cross_row(H / 4) != 1 || g.cross_row(H - 1 - H / 4) != 1) return false;
    int w = 99;
    if (2 * Rx - TL.x - BL.x >= W) w += 1;
    w -= 100 * d1 / BOW_BOX + 100 * d2 / BOW_BOX + 100 * (d3 > d4 ? d3 : d4) / BOW_BOX;
    if (ctx.descends) w = penalise(w, 98);
    if (ctx.ascends) w = penalise(w, 99);
    g.out.add('>', w);
    return w >= 100;
}

// / and \: every row one thin stroke whose left margin moves one way.
bool slash(const glyph_view& g) {
    const int W = g.W, H = g.H;
    if (H <= 3 || W < 2 || g.holes() != 0) return false;
    // A slash rises above the middle of the x-height band; a stroke wholly
    // below it is a comma, however it leans.
    if (g.b->m3 > g.b->m2 && 2 * g.y0 >= g.b->m2 + g.b->m3) return false;
    const int thick = 1 + W / 2 > 2 + H / 8 ? 1 + W / 2 : 2 + H / 8;
    // Of one width all along: a row much wider than the stroke half-way
    // down is the crossbar of an italic f read upright a little short of
    // its slant.
    const int mid = g.sw(H / 2), bar = std::max(2 * mid, mid + 2);
    int up = 0, down = 0;
    for (int y = 0; y < H; y++) {
        if (g.cross_row(y) != 1) return false;
        if (g.sw(y) > thick) return false;
        if (y > 0 && y < H - 1 && g.sw(y) > bar) return false;
        if (y > 0) {
            const int d = g.lm(y) - g.lm(y - 1);
            if (d > 0) down += d;
            if (d < 0) up -= d;
        }
    }
    // It leans by a seventh of its height at least: an italic l or I whose
    // copy is sheared upright a little short of its own slant still leans
    // by a column or two.
    const int shift = g.lm(0) - g.lm(H - 1);
    if (std::abs(shift) < W / 2 || std::abs(shift) < 2 || 7 * std::abs(shift) < H) return false;
    // Straight: halfway down, the stroke is halfway across (a J or a j
    // turns only at its foot).
    if (std::abs(2 * g.lm(H / 2) - g.lm(0) - g.lm(H - 1)) > 2 + W / 4) return false;
    const int quarter = std::abs(shift) / 4;
    if (std::abs(g.lm(H / 2) - g.lm(0)) < quarter || std::abs(g.lm(H / 2) - g.lm(H - 1)) < quarter) return false;
    // It moves over the middle half of its height too: the flag and the
    // foot of a typewriter l read upright stand out left at the top and
    // right at the bottom of an upright stem.
    if (std::abs(g.lm(H / 4) - g.lm(3 * H / 4)) < quarter) return false;
    int w = 100;
    // Steady: hardly any step against the slant.
    const int against = shift > 0 ? down : up;
    if (against > 1 + H / 16) return false;
    if (against > 0) w = penalise(w, 98);
    if (3 * W > 2 * H) w = penalise(w, 96);
    g.out.add(shift > 0 ? '/' : '\\', w);
    return false;
}

// <: the tip on the left in the middle, the arms' ends at the right at top
// and bottom, each arm straight.
void less(const glyph_view& g) {
    const int W = g.W, H = g.H;
    if (H <= 4 || W < 3 || g.holes() > 1 || 2 * W < H) return;
    // The tip: the row with the smallest left margin lies near the middle.
    int first = 0, last = 0;
    for (int y = 0; y < H; y++) {
        if (g.lm(y) < g.lm(first)) first = last = y;
        else if (g.lm(y) == g.lm(first)) last = y;
    }
    const int tip = (first + last) / 2;
    if (g.lm(tip) > W / 8) return;
    if (g.lm(0) < W / 2 || g.lm(H - 1) < W / 2) return;
    if (g.rm(0) > W / 4 || g.rm(H - 1) > W / 4) return;
    // Straight arms: the left margin halfway along each arm is halfway
    // between its ends (a round bracket bows out).
    // (The end rows are left out: a thick arm's end is cut square.)
    const int yt = H / 8, yb = H - 1 - H / 8;
    // Each arm is measured from its own end of the tip.
    if (yt >= first || yb <= last) return;
    const int ua = (yt + first) / 2, la = (last + yb) / 2;
    if (std::abs(2 * g.lm(ua) - g.lm(yt) - g.lm(first)) > 2 + W / 8 + g.sw(ua) / 2) return;
    if (std::abs(2 * g.lm(la) - g.lm(yb) - g.lm(last)) > 2 + W / 8 + g.sw(la) / 2) return;
    if (g.cross_row(ua) != 1 || g.cross_row(la) != 1) return;
    // The arms meet at the tip only: the middle of the right half is white.
    if (g.ink(W / 2 + W / 8 + 1, g.dx, tip, tip)) return;
    int w = 98;
    if (std::abs(2 * tip - H + 1) > H / 4) w = penalise(w, 95);
    g.out.add('<', w);
}

// ( and ): every row one stroke, thin, bowed out to one side with the
// extreme in the middle.  mirror = false for (.
bool round_bracket(const glyph_view& g, bool mirror) {
    const int W = g.W, H = g.H;
    if (H < 2 * W || H < 6 || g.holes() != 0) return false;
    auto near = [&](int y) { return mirror ? g.rm(y) : g.lm(y); };
    auto far = [&](int y) { return mirror ? g.lm(y) : g.rm(y); };
    int first = H / 4, last = H / 4;
    for (int y = 0; y < H; y++) {
        if (g.cross_row(y) != 1) return false;
        if (y >= H / 8 && y < H - H / 8 && g.sw(y) > 1 + (W + 1) / 2) return false;
        if (y < H / 4 || y > H - 1 - H / 4) continue;
        if (near(y) < near(first)) first = last = y;
        else if (near(y) == near(first)) last = y;
    }
    const int ext = (first + last) / 2;  // the middle of the flattest part
    if (near(ext) > W / 4) return false;
    if (std::abs(2 * ext - H + 1) > H / 4) return false;
    // The ends curve back to the other side.
    const int bow = W / 3 > 2 ? W / 3 : 2;
    if (near(0) < near(ext) + bow || near(H - 1) < near(ext) + bow) return false;
    if (far(0) > W / 4 + 1 && far(1) > W / 4 + 1) return false;
    if (far(H - 1) > W / 4 + 1 && far(H - 2) > W / 4 + 1) return false;
    // Bowed, not bent: a quarter down, the stroke is already near the
    // extreme (a < runs straight to its tip).
    // The stroke keeps inside the chord from each end to the extreme, also
    // close to the extreme, where a brace still runs upright.
    for (int k = 1; k <= 3; k++) {
        const int yq = ext * k / 4, yr = ext + (H - 1 - ext) * (4 - k) / 4;
        if (4 * near(yq) > (4 - k) * near(0) + k * near(ext) + 4) return false;
        if (4 * near(yr) > (4 - k) * near(H - 1) + k * near(ext) + 4) return false;
    }
    // No spike: close to the extreme the stroke stays near it (a brace
    // turns back at once).
    const int dy = H / 8 > 1 ? H / 8 : 1;
    if (near(ext - dy) > near(ext) + 1 + W / 4 && near(ext + dy) > near(ext) + 1 + W / 4) return false;
    // ... and no long upright piece away from the extreme (a brace's arms).
    if (longest_level(near, H / 8, ext - dy) > H / 4 && longest_level(near, ext + dy, H - 1 - H / 8) > H / 4)
        return false;
    const int w = mirror ? 98 : 99;
    g.out.add(mirror ? ')' : '(', w);
    return false;
}

// [ and ]: a straight bar with serifs at top and bottom pointing the same
// way.  mirror = false for [.
void square_bracket(const glyph_view& g, bool mirror) {
    const int W = g.W, H = g.H;
    if (H < 2 * W || H < 6 || W < 2 || g.holes() != 0) return;
    auto near = [&](int y) { return mirror ? g.rm(y) : g.lm(y); };
    auto far = [&](int y) { return mirror ? g.lm(y) : g.rm(y); };
    // The bar: the near margin is the same on every row.
    const int n0 = near(H / 2);
    if (n0 > W / 4) return;
    for (int y = 0; y < H; y++)
        if (std::abs(near(y) - n0) > (H > 7 ? 1 : 0)) return;
    // The serifs: the top and bottom rows reach far out, the middle ones
    // keep to the bar.
    if (far(0) > W / 4 || far(H - 1) > W / 4) return;
    const int fm = far(H / 2);
    if (fm < W / 3 + 1) return;
    for (int y = H / 4; y <= H - 1 - H / 4; y++)
        if (far(y) < fm - 1) return;
    if (g.cross_row(H / 2) != 1) return;
    int w = 99;
    if (H > 7 && (far(1) > W / 4 + 1 && far(H - 2) > W / 4 + 1)) w = penalise(w, 98);
    g.out.add(mirror ? ']' : '[', w);
}

// { and }: a stroke with a spike at the middle pointing out, the ends
// curling the other way.  mirror = false for {.
void brace(const glyph_view& g, bool mirror) {
    const int W = g.W, H = g.H;
    if (H < 2 * W || H < 8 || W < 3 || g.holes() != 0) return;
    auto near = [&](int y) { return mirror ? g.rm(y) : g.lm(y); };
    auto far = [&](int y) { return mirror ? g.lm(y) : g.rm(y); };
    int first = H / 4, last = H / 4;
    for (int y = H / 4; y <= H - 1 - H / 4; y++) {
        if (near(y) < near(first)) first = last = y;
        else if (near(y) == near(first)) last = y;
    }
    const int spike = (first + last) / 2;
    if (near(spike) > W / 8) return;
    // A spike: a little above and below it the stroke has moved well away.
    const int d = H / 8 > 1 ? H / 8 : 1;
    const int out = W / 5 > 2 ? W / 5 : 2;
    if (near(spike - d) < near(spike) + out || near(spike + d) < near(spike) + out) return;
    // Between the ends and the spike the arms run upright for a while.
    const int level = H / 8 > 2 ? H / 8 : 2;
    if (longest_level(near, 1, spike - d) < level || longest_level(near, spike + d, H - 2) < level) return;
    if (std::abs(2 * spike - H + 1) > H / 2) return;
    // The spike is short: the far side of its row is white (a t has its
    // bar, an F its arm across the whole width there).
    if (far(spike) < W / 3) return;
    // The ends curl out to the far side.
    if (far(0) > W / 4 + 1 || far(H - 1) > W / 4 + 1) return;
    for (int y = 0; y < H; y++)
        if (g.cross_row(y) != 1) return;
    int w = 100;
    if (std::abs(2 * spike - H + 1) >= 2 * (H / 8) + 1) w = penalise(w, 98);
    g.out.add(mirror ? '}' : '{', w);
}

}  // namespace

std::uint16_t rule_brackets(const rule_context& ctx) {
    glyph_view g(ctx);
    if (greater(g)) return g.b->c;
    slash(g);
    less(g);
    round_bracket(g, false);
    round_bracket(g, true);
    square_bracket(g, false);
    square_bracket(g, true);
    brace(g, false);
    brace(g, true);
    return g.b->c;
}
