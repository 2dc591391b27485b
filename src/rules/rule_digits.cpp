// rule_digits: the ten digits.  The tests run in the order 5, 1, 2, 3, 4,
// 6, 7, 8, 9, 0; each that passes adds its digit, so several digits may be
// proposed for one box, and only a certain 5, 2 or 3 ends the member.
#include "pgm2asc/alternatives.h"
#include "rules/outline_measures.h"
#include "rules/rule_family.h"

namespace {

int max2(int a, int b) { return a > b ? a : b; }
int min2(int a, int b) { return a < b ? a : b; }

// The hole of the box that lies in rows ya..yb, or null.
const hole_entry* hole_in(const glyph_view& g, int ya, int yb) {
    const int stored = min2(g.holes(), 3);
    for (int i = 0; i < stored; i++) {
        const hole_entry& h = g.ctx.holes.hole[i];
        if (h.y0 >= ya && h.y1 <= yb) return &h;
    }
    return nullptr;
}

// A 6 or an 8 stands as high as the capitals, even as an old-style
// figure, and on the base line: a box that hangs into the descender zone
// without rising above the x-height (a two-storey italic g, its ear
// standing up a little) is neither.
bool hangs_without_rising(const glyph_view& g) {
    return g.ctx.descends && !g.ctx.ascends && g.b->m1 < g.b->m2;
}

// A box whose top stays at or under the x-height of a line that tells its
// x-height from its capital height: a small letter (a bold s whose
// counters close up), not a digit of the capitals' height.
bool within_x_height(const glyph_view& g) {
    return !g.ctx.ascends && g.b->m1 < g.b->m2 && g.y0 >= g.b->m2;
}

// 5: returns true when the member is to stop.
bool digit_5(const glyph_view& g) {
    const rule_context& ctx = g.ctx;
    const int W = g.W, H = g.H, dx = g.dx, dy = g.dy;
    if (W < 3 || H < 5 || g.holes() > 1) return false;
    // A lining 5 stands as high as the capitals and an old-style one hangs
    // below the base line; one that keeps within the x-height is an s.
    if (!ctx.descends && g.within_x_height()) return false;
    if (g.cross_col(W / 2) != 3 && g.cross(5 * W / 8, 0, 3 * W / 8, dy) != 3) return false;
    if (g.rm(dy - 1) - g.rm(dy) >= W / 4) return false;
    // The top bar and the gap under it.
    const int x58 = 5 * W / 8;
    int d = g.run(x58, 0, WHITE, DOWN);
    if (d > H / 8) return false;
    d += g.run(x58, d, BLACK, DOWN);
    if (d > H / 4) return false;
    const int gap = g.run(x58, d, WHITE, DOWN);
    if (d + gap > 5 * H / 8) return false;
    d = (2 * d + gap) / 2;
    // The left stem at row d, the bowl at row 11H/16.
    const int a = g.lm(d);
    if (a > W / 2) return false;
    const int b = g.run(a, d, BLACK, RIGHT);
    if (a + b > 5 * W / 8) return false;
    const int c = g.run(a + b, d, WHITE, RIGHT);
    const int r = 11 * H / 16;
    const int e = g.rm(r);
    if (e > W / 4) return false;
    const int f = g.run(dx - e, r, BLACK, LEFT);
    if (e + f > W / 2) return false;
    const int k = g.run(dx - e - f, r, WHITE, LEFT);
    const int xs = (c + 2 * b + 2 * a) / 2, xb = dx - (k + 2 * f + 2 * e) / 2;
    const int t1 = g.run(xs, 0, WHITE, DOWN), t2 = g.run(xs, t1, BLACK, DOWN);
    const int yq = (3 * t2 + 3 * t1 + d) / 4;
    int t;
    if (g.cross(xs, yq, dx, yq) == 0) {
        t = 100;
    } else {
        t = 98;
        if (g.run(xs + 1, d, WHITE, UP) >= g.run(xs, d, WHITE, UP)) t += 1;
        if (g.run(xs - 1, d, WHITE, DOWN) >= g.run(xs, d, WHITE, DOWN)) t += 1;
        if (g.rm(1) < g.rm(0)) t = penalise(t, 99);
        if (g.cross_row(dy, 0, W / 2) > 1 && g.cross_row(0, W / 2, dx) > 1) t = penalise(t, 98);
        if (g.lm(dy) == 0) t = penalise(t, 98);
        t = penalise(t, 99);
    }
    // Open upper right.
    bool open = false;
    for (int i = H / 5; i < 3 * H / 4 && !open; i++)
        if (g.cross(xs, i, dx, i) == 0) open = true;
    if (!open) return false;
    // The bowl opens to the left.
    bool left = false;
    for (int j = H / 4; j <= 11 * H / 16 && !left; j++)
        if (g.cross(0, j, xb, j) == 0) left = true;
    if (!left || g.holes() != 0) return false;
    // A straight left stem.
    int z = H / 4;
    for (int y = H / 4; y < H / 2; y++)
        if (g.lm(y) < g.lm(z)) z = y;
    const int h = H / 16, m = (z + h) / 2;
    if (W / 16 + 2 * max2(g.lm(m), g.lm(m + 1)) + 1 < g.lm(h) + min2(g.lm(z), g.lm(z - 1))) return false;
    if (H > 19 && W < 16 && g.lm(H / 5) == g.lm(H / 4)) {
        if (g.lm(H / 4) < g.lm(H / 10) && g.lm(H / 4) + 1 < g.lm(1) && g.rm(1) < g.rm(0)) return false;
    }
    if (H > 29 && W > 15) {
        const int ya = 3 * H / 10, yb = 3 * H / 4;
        if (g.run(W / 4, ya, BLACK, DOWN) > 0 && g.run(W - 2, yb, BLACK, UP) > 0 && g.cross(W / 4, ya, W - 2, yb) == 1)
            return false;
    }
    if (g.cross(W / 8, 3 * H / 10, dx - W / 8, 3 * H / 4) == 1) t = penalise(t, 98);
    if (H > 17 && W > 9) {
        if ((g.lm(H / 2) < W / 2 || g.lm(H / 2 - 1) < W / 2) && g.run(W / 4, 3 * H / 10, BLACK, DOWN) > 0 &&
            g.run(W - 2, 2 * H / 3, BLACK, UP) > 0 && g.lm(H / 16) >= g.rm(dy - H / 16))
            t = penalise(t, 98);
    }
    if (g.rm(H / 16) >= g.lm(dy - H / 16) && g.rm(H / 16) >= g.lm(dy)) t = penalise(t, 98);
    if (ctx.descends) t = penalise(t, 99);
    if (ctx.ascends) {
        g.out.add('5', t);
        return t == 100;
    }
    g.out.add('5', penalise(t, 99));
    return false;
}

// 1: an upright stem with a flag at the top pointing down to the left and
// no ink right of the stem at the top; a foot, if any, on both sides.
void digit_1(const glyph_view& g) {
    const rule_context& ctx = g.ctx;
    const box* b = g.b;
    const int W = g.W, H = g.H;
    if (b->m3 - b->m2 >= 2 * H || b->dots == 1 || g.holes() > 1) return;
    if (H < 5 || 2 * W > 3 * H) return;
    const int ym = H / 2;
    if ((g.cross_row(0) != 1 && g.cross_row(1) != 1) || g.cross_row(ym) != 1) return;
    for (int y = 0; y < H; y++)
        if (!g.ink(0, g.dx, y, y)) return;  // a dot over a stem
    for (int y = ym; y <= 3 * H / 4 - 1; y++)
        if (g.cross_row(y) != 1) return;
    // The stem: upright and of one width over the middle rows.
    const int sl = g.lm(ym), sr = g.W - g.rm(ym);  // stem covers sl .. sr - 1
    const int sw = sr - sl;
    if (std::abs(g.lm(H / 3) - g.lm(2 * H / 3)) > 1 + W / 16) return;
    if (4 * sw > 3 * W && W > 3) return;  // no room for a flag
    // The flag: in the upper part the ink reaches left of the stem, lowest
    // at its tip, and nothing reaches right of the stem.
    int tip = -1, reach = 0, right = 0;
    for (int y = 0; y < H / 2; y++) {
        const int l = sl - g.lm(y);
        if (l >= reach && l > 0) {
            reach = l;
            tip = y;  // the lowest row where the flag reaches furthest
        }
        right = max2(right, (W - g.rm(y)) - sr);
    }
    const int need = max2(1, sw / 2);
    if (reach < need || tip < 0) return;
    if (right > 1 + W / 16) return;
    for (int y = H / 2; y <= 3 * H / 4; y++)
        if ((W - g.rm(y)) - sr > 1 || sl - g.lm(y) > 1) return;  // no spike or arm below
    // The flag slopes down from the top: its tip lies below the top row of
    // ink at the stem (the top serif of an l is flat at the top).
    if (tip < max2(2, H / 10) || g.lm(0) <= g.lm(tip)) return;
    // The foot at 3H/4 and below: the stem alone, or a serif on both sides.
    const int yf = H - 1;
    const int fl = sl - g.lm(yf), fr = (W - g.rm(yf)) - sr;
    int w = 100;
    if (fl + fr > 0 && (fl == 0 || fr == 0)) w = penalise(w, 96);
    if (std::abs(fl - fr) > 1 + W / 8) w = penalise(w, 97);
    if (g.cross_row(3 * H / 4) != 1) w = penalise(w, 95);
    if (!ctx.ascends && b->m1 < b->m2) w = penalise(w, 98);
    if (ctx.descends) w = penalise(w, 98);
    g.out.add('1', w);
}

// 2: a straight bottom bar, a round top and a diagonal from the upper right
// to the lower left.
bool digit_2(const glyph_view& g) {
    const box* b = g.b;
    const int W = g.W, H = g.H;
    if (H < 5 || W < 4 || 3 * W < H || g.holes() != 0) return false;
    if (g.bl().dist > CORNER_EIGHTH_DIAGONAL || g.br().dist > CORNER_QUARTER || g.tl().dist > CORNER_QUARTER_DIAGONAL ||
        g.tr().dist > CORNER_QUARTER_DIAGONAL)
        return false;
    const int dev = frame_max_deviation(b, g.bl().vector, g.br().vector);
    if (dev < 0 || dev > BOW_QUARTER_DIAGONAL) return false;
    int w = dev > BOW_QUARTER ? 97 : 100;
    // The bottom bar: a row near the bottom spanning the width.
    bool bar = false;
    for (int y = H - 1 - H / 8; y < H && !bar; y++)
        if (g.cross_row(y) == 1 && g.lm(y) <= W / 8 && g.rm(y) <= W / 6) bar = true;
    if (!bar) return false;
    // The round top: the top row starts away from the left edge, the right
    // side comes down as a shoulder.
    if (g.lm(0) < W / 8 && g.lm(1) < W / 8) return false;
    if (g.rm(H / 4) > W / 4) return false;
    // ... and the shoulder stays at the right below the top (the bar of a Z
    // leaves the right side at once).
    int r_top = W, r_shoulder = W;
    for (int y = 0; y <= H / 10; y++) r_top = min2(r_top, g.rm(y));
    for (int y = H / 6; y <= H / 3; y++) r_shoulder = min2(r_shoulder, g.rm(y));
    if (!(r_shoulder < r_top) && g.rm(H / 3) > W / 8) return false;
    // The diagonal: under the shoulder the stroke moves left going down.
    const int ya = 2 * H / 5, yb = 3 * H / 4;
    if (widest_run_centre(g, ya) - widest_run_centre(g, yb) < W / 6) return false;
    // Open to the left under the top, open to the right above the bar.
    if (g.lm(H / 2) < W / 4) return false;
    if (max2(g.rm((ya + yb) / 2), g.rm(yb)) < W / 4) return false;
    // The centre column meets the top, the diagonal and the bar.
    if (g.cross_col(W / 2) < 3 && g.cross_col(W / 2 - 1) < 3 && g.cross_col(W / 2 + 1) < 3) w = penalise(w, 96);
    if (g.ctx.descends) w = penalise(w, 98);
    if (b->m3 != 0) {
        g.out.add('2', w);
        return w == 100;
    }
    g.out.add('2', min2(w, 99));
    return false;
}

// 3: two bowls open to the left, stacked, their right sides meeting at a
// waist in the middle.
bool digit_3(const glyph_view& g) {
    const int W = g.W, H = g.H;
    if (H < 6 || W < 4 || 3 * W < H || g.holes() > 1) return false;
    if (g.holes() == 1) {
        const hole_entry& h = g.ctx.holes.hole[0];
        if (2 * h.x1 > W || 2 * h.y1 > H) return false;  // only a closed top-left loop
    }
    // The centre column meets the top, the middle and the bottom stroke.
    if (g.cross_col(W / 2) != 3 && g.cross_col(W / 2 + 1) != 3) return false;
    // The right side: full at the bowls, a waist in the middle.
    const int ru = g.rm(H / 4), rl = g.rm(3 * H / 4);
    if (ru > W / 4 || rl > W / 5) return false;
    int waist = 0;
    for (int y = 3 * H / 8; y <= 5 * H / 8; y++) waist = max2(waist, g.rm(y));
    // The left side open in each bowl: rows in the upper and lower halves
    // whose ink lies only on the right.
    auto open_left = [&](int ya, int yb) {
        for (int y = ya; y <= yb; y++)
            if (g.lm(y) >= W / 2 && g.cross_row(y) == 1) return true;
        return false;
    };
    if (!open_left(H / 5, H / 2 - 1) || !open_left(H / 2 + 1, 4 * H / 5)) return false;
    // An S or a $ has its upper bow closed on the left and open on the
    // right, where a 3 has its upper bowl.
    bool open_right = false;
    for (int y = 3 * H / 10; y <= 2 * H / 5 && !open_right; y++)
        if (g.rm(y) >= W / 3 && g.ink(0, W / 5, y, y)) open_right = true;
    if (open_right) return false;
    // The ends reach back to the left at the top and the bottom.
    int lt = W, lb = W;
    for (int y = 0; y < H / 4; y++) lt = min2(lt, g.lm(y));
    for (int y = H - H / 4; y < H; y++) lb = min2(lb, g.lm(y));
    if (lt > W / 3 || lb > W / 3) return false;
    // Not a flat bottom bar (a 2 or a Z) and no stem on the left (B).
    if (g.lm(H / 2) < W / 4) return false;
    if (g.lm(H - 1) + g.rm(H - 1) < W / 4 && g.lm(H - 2) + g.rm(H - 2) < W / 4) return false;
    int w = 100;
    if (waist <= max2(ru, rl)) w = penalise(w, 96);
    if (g.holes()) w = penalise(w, 97);
    if (g.ctx.descends) w = penalise(w, 98);
    g.out.add('3', w);
    return w == 100;
}

// 4: a diagonal from the top right down to the left end of a crossbar low
// in the box, a stem on the right going on below the bar; the lower left
// is open.
void digit_4(const glyph_view& g) {
    const box* b = g.b;
    const int W = g.W, H = g.H;
    if (H < 6 || W < 4 || 3 * W < H || g.holes() > 1) return;
    if (g.bl().dist < CORNER_EIGHTH) return;
    // The crossbar: the widest row in the lower part.
    int bar = -1, bl = 0, blen = 0;
    for (int y = H / 2; y <= H - 1 - H / 16; y++) {
        int s, l;
        widest_run(g, y, s, l);
        if (l > blen) {
            bar = y;
            bl = s;
            blen = l;
        }
    }
    if (bar < 0 || bl > W / 6 || blen < 3 * W / 4) return;
    // Under the bar only the stem, on the right half.
    const int yl = (bar + g.run(W / 8, bar, BLACK, DOWN) + H) / 2;
    if (yl >= H || g.cross_row(yl) != 1 || 2 * g.lm(yl) < W || g.lm(yl) > W - 2) return;
    const int stem_l = g.lm(yl);
    // Above the bar: the diagonal and the stem (or one stroke where they
    // meet at the top); the diagonal reaches the left part low down.
    const int ya = bar - (bar / 4 > 1 ? bar / 4 : 1);
    if (ya < 1) return;
    if (g.lm(ya) >= stem_l) return;
    // Straight stretches on the outline: the diagonal's outer edge from the
    // top down to the bar's left end, and the stem's right edge.
    const int top = frame_nearest_vector(b, g.tr().vector, g.bl().vector, b->x0 + stem_l, b->y0);
    const int left = frame_nearest_vector(b, g.tr().vector, g.bl().vector, b->x0 + bl, b->y0 + bar);
    if (top < 0 || left < 0) return;
    const int d1 = frame_max_deviation(b, top, left);
    const int d2 = frame_max_deviation(b, g.br().vector, g.tr().vector);
    if (d1 < 0 || d2 < 0 || d2 > BOW_QUARTER_DIAGONAL) return;
    int w = d2 > BOW_QUARTER ? 97 : 100;
    if (d1 > BOW_QUARTER_DIAGONAL) return;
    if (d1 > BOW_QUARTER) w = penalise(w, 98);
    if (g.ctx.descends) w = penalise(w, 98);
    g.out.add('4', g.ctx.ascends ? w : penalise(w, 99));
}

// 6: a closed bowl in the lower part, the stroke rising on the left and
// curving over to the right at the top, the upper right open.
void digit_6(const glyph_view& g) {
    const box* b = g.b;
    const int W = g.W, H = g.H;
    if (H < 5 || W < 3 || 3 * W < H || g.holes() < 1 || g.holes() > 2) return;
    const hole_entry* h = hole_in(g, H / 3, H - 1);
    if (!h || 2 * (h->y0 + h->y1) < 2 * H / 2 + H / 4) return;
    if (2 * h->y1 < H) return;
    // The upper right opens: rows between the top and the bowl whose one
    // stroke lies on the left.
    bool open = false;
    for (int y = H / 6; y < h->y0 && !open; y++)
        if (g.cross_row(y) == 1 && g.rm(y) >= W / 2) open = true;
    if (!open) return;
    // The left side bows out below the top (a b has an upright stem).
    if (g.lm(H / 10) <= g.lm(H / 2) + W / 16) return;
    if (g.lm(H / 2) > W / 4) return;
    // ... and comes back in at the bottom of the bowl (the stem of an
    // italic k read upright a little short of its slant runs out to the
    // lower left corner).
    if (g.lm(g.dy) <= g.lm(3 * H / 4)) return;
    // The bowl: two strokes across its middle.
    const int yb = (h->y0 + h->y1) / 2;
    if (g.cross_row(yb) != 2) return;
    if (hangs_without_rising(g)) return;
    int w = 100;
    if (b->dots) w = penalise(w, 98);
    if (g.holes() == 2) w = penalise(w, 95);
    if (g.ctx.descends) w = penalise(w, 98);
    g.out.add('6', w);
}

// 7: a bar along the top and one stroke falling from its right end to the
// lower left.
void digit_7(const glyph_view& g) {
    const int W = g.W, H = g.H;
    if (H < 5 || W < 3 || 3 * W < H || g.holes() != 0) return;
    bool bar = false;
    for (int y = 0; y <= H / 6 && !bar; y++)
        if (g.cross_row(y) == 1 && g.lm(y) <= W / 5 && g.rm(y) <= W / 6) bar = true;
    if (!bar) return;
    // Below the bar (and a serif hanging from its left end) one stroke,
    // moving left or staying as it falls.
    const int ya = 2 * H / 5, yb = H - 1 - H / 8;
    for (int y = ya; y <= yb; y++)
        if (g.cross_row(y) != 1) return;
    if (g.rm(yb) < g.rm(ya) + max2(2, W / 8) || g.rm(yb) < W / 3 || g.rm(H - 1) < W / 3) return;
    if (g.lm(H - 1) < W / 8 && g.lm(H - 2) < W / 8) return;  // a Z has its bar here
    // Under the bar and its serif the left side is white.
    if (g.ink(0, W / 5, ya, H / 2)) return;
    int w = 100;
    if (g.rm(H / 2) < g.rm(ya)) w = penalise(w, 97);
    if (g.ctx.descends) w = penalise(w, 99);
    g.out.add('7', g.ctx.ascends ? w : penalise(w, 99));
}

// 8: two loops, one over the other, with a waist on both sides.
void digit_8(const glyph_view& g) {
    const box* b = g.b;
    const int W = g.W, H = g.H;
    if (H < 6 || W < 3 || 3 * W < H || g.holes() != 2) return;
    const hole_entry &h0 = g.ctx.holes.hole[0], &h1 = g.ctx.holes.hole[1];
    const hole_entry& up = h0.y0 < h1.y0 ? h0 : h1;
    const hole_entry& lo = h0.y0 < h1.y0 ? h1 : h0;
    if (up.y1 >= lo.y0 || 2 * up.y0 >= H || 2 * lo.y1 <= H) return;
    const int ym = (up.y1 + lo.y0) / 2;
    // The waist: narrower in the middle than at both loops, on both sides.
    const int yu = (up.y0 + up.y1) / 2, yl = (lo.y0 + lo.y1) / 2;
    if (g.lm(ym) <= min2(g.lm(yu), g.lm(yl)) && g.rm(ym) <= min2(g.rm(yu), g.rm(yl))) return;
    if (g.lm(ym) <= g.lm(yl) || g.lm(ym) < g.lm(yu)) return;  // no stem on the left (B)
    if (g.cross_row(yu) != 2 || g.cross_row(yl) != 2) return;
    // Right of the lower loop its side is one stroke: beside the lower
    // loop of an ampersand its arm stands out to the right.
    for (int y = lo.y0; y <= yl; y++)
        if (g.cross_row(y, lo.x1 + 1, g.dx) > 1) return;
    if (hangs_without_rising(g) || within_x_height(g)) return;
    int w = 100;
    if (g.rm(ym) <= min2(g.rm(yu), g.rm(yl))) w = penalise(w, 97);
    if (g.ctx.descends) w = penalise(w, 98);
    if (!g.ctx.ascends && b->m1 < b->m2) w = penalise(w, 97);
    g.out.add('8', w);
}

// 9: a closed bowl in the upper part with the stroke going on down the
// right side into a tail.
void digit_9(const glyph_view& g) {
    const box* b = g.b;
    const int W = g.W, H = g.H;
    if (H < 5 || W < 3 || 3 * W < H || g.holes() < 1 || g.holes() > 2) return;
    const hole_entry* h = hole_in(g, 0, 2 * H / 3);
    if (!h || 2 * h->y0 > H) return;
    // Under the bowl the right side holds the stroke, the left is open.
    const int yt = h->y1 + 1 + (H - 1 - h->y1) / 3;
    if (yt >= H || g.lm(yt) < W / 3 || g.rm(yt) > W / 4) return;
    if (g.cross_row(yt) != 1) return;
    // The bowl closes under the hole without a bar sticking out right of
    // the stem (a 4 has its crossbar there).
    for (int y = h->y1 + 1; y <= h->y1 + 3 && y < H; y++)
        if (g.lm(y) <= W / 8 && g.rm(y) + 1 < g.rm(yt)) return;
    // A round top: the apex is away from both top corners (a 4 has its
    // stem there).
    if (g.rm(0) < max2(1, W / 8) || g.lm(0) < max2(1, W / 8)) return;
    // The right side is round at the top (a q or g has a stem there).
    if (g.rm(H / 10) <= g.rm(H / 2) + W / 16 && g.tr().dist < CORNER_EIGHTH) return;
    int w = 100;
    if (g.holes() == 2) w = penalise(w, 95);
    if (!g.ctx.ascends && b->m1 < b->m2) w = penalise(w, 95);
    if (g.ctx.descends) w = penalise(w, 97);
    g.out.add('9', w);
}

// 0: a closed ring, taller than wide; a dot or a slash inside makes the
// second hole.
void digit_0(const glyph_view& g) {
    const int W = g.W, H = g.H;
    if (H < 5 || W < 3 || g.holes() < 1 || g.holes() > 2) return;
    const hole_entry& h = g.ctx.holes.hole[0];
    // A ring: every row between the top and bottom strokes crosses two
    // strokes (three with an inner dot or slash), the big hole in the middle.
    const int yc = H / 2;
    if (h.y0 > yc || h.y1 < yc || h.x0 > W / 2 || h.x1 < W / 2) return;
    // The hole fills the ring: tall, and centred both ways.
    if (2 * (h.y1 - h.y0 + 1) < H || 3 * (h.x1 - h.x0 + 1) < W) return;
    if (std::abs(h.y0 + h.y1 - (H - 1)) > H / 4 + 1 || std::abs(h.x0 + h.x1 - (W - 1)) > W / 4 + 1) return;
    if (g.holes() == 2) {
        // A slashed zero: the two halves side by side and of a size.
        const hole_entry& h2 = g.ctx.holes.hole[1];
        if (4 * h2.size < h.size) return;
        if (h2.y1 < h.y0 || h2.y0 > h.y1) return;
    }
    bool ring = true;
    for (int y = H / 4; y <= 3 * H / 4; y++) {
        const int n = g.cross_row(y);
        if (n < 2 || n > 3) ring = false;
    }
    const int lm_mid = min2(g.lm(yc), g.lm(yc - 1)), rm_mid = min2(g.rm(yc), g.rm(yc - 1));
    const bool round_sides = g.lm(H / 10) > lm_mid && g.rm(H / 10) > rm_mid && g.lm(H - 1 - H / 10) > lm_mid &&
                             g.rm(H - 1 - H / 10) > rm_mid;
    const bool narrow = 4 * H >= 5 * W;
    int w;
    if (g.holes() == 2) {
        // The second hole lies inside the first ring (a dotted or slashed zero).
        w = ring ? 100 : 95;
    } else if (narrow && ring && round_sides) {
        w = 99;
    } else {
        w = ring ? 85 : 80;
    }
    if (!g.ctx.ascends) w = penalise(w, 90);
    if (g.ctx.descends) w = penalise(w, 98);
    g.out.add('0', w);
}

}  // namespace

std::uint16_t rule_digits(const rule_context& ctx) {
    glyph_view g(ctx);
    // On a line a digit stands at least half as high as a capital (a comma
    // has the head and tail of a 7, a small o the ring of a 0).
    const box* b = g.b;
    if (b->m1 < b->m3 && b->m1 > 0 && 2 * g.H < b->m3 - b->m1) return b->c;
    if (digit_5(g)) return g.b->c;
    digit_1(g);
    if (digit_2(g)) return g.b->c;
    if (digit_3(g)) return g.b->c;
    digit_4(g);
    digit_6(g);
    digit_7(g);
    digit_8(g);
    digit_9(g);
    digit_0(g);
    return g.b->c;
}
