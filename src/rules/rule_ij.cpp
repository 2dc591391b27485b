// rule_ij: the letters i and j with their dots, and the capitals I and J.
//
// An i or j is a dot over a stem, one or more empty rows between them; the
// stem of an i stands on the base line, that of a j goes down into the
// descender zone and hooks to the left.  An I is an upright bar whose
// serifs, if any, reach out to both sides alike (a 1 has its flag only to
// the left); a J is a stem on the right whose foot hooks round to the left.
#include <algorithm>

#include "pgm2asc/alternatives.h"
#include "rules/outline_measures.h"
#include "rules/rule_family.h"

namespace {

// The first empty row under the dot: ink above it, all rows from it to
// the stem empty, searched in the upper half.  -1 when there is none.
int dot_gap(const glyph_view& g) {
    bool ink_above = false;
    for (int y = 0; y < g.H / 2; y++) {
        const bool empty = !g.ink(0, g.dx, y, y);
        if (!empty) {
            ink_above = true;
        } else if (ink_above) {
            return y;
        }
    }
    return -1;
}

// A dot on the page right above the box: the row over the box is white
// across the stem, and within half the box height above it lies ink.
bool dot_above(const glyph_view& g) {
    if (!g.page) return false;
    const int x0 = g.x0, x1 = g.x1, y0 = g.y0;
    if (g.page_ink(x0, x1, y0 - 1, y0 - 1)) return false;
    const int reach = g.H / 2 > 2 ? g.H / 2 : 2;
    const int spread = g.W / 2 + 1;
    return g.page_ink(x0 - spread, x1 + spread, y0 - reach, y0 - 2);
}

// The stem under the gap: every row from the first ink under the gap to
// the bottom (save a foot of H/8 rows) holds one stroke.
bool one_stem(const glyph_view& g, int from, int to) {
    for (int y = from; y <= to; y++)
        if (g.cross_row(y) != 1) return false;
    return true;
}

// Widest and narrowest first stroke over rows ya..yb.
void stroke_range(const glyph_view& g, int ya, int yb, int& thin, int& thick) {
    thin = g.W;
    thick = 0;
    for (int y = ya; y <= yb; y++) {
        const int s = g.sw(y);
        thin = s < thin ? s : thin;
        thick = s > thick ? s : thick;
    }
}

// wide_foot: the second path, for serif faces whose foot serif makes the
// box wide; the narrow test is then made on the part above the foot.
bool dotted(const glyph_view& g, bool wide_foot) {
    const rule_context& ctx = g.ctx;
    const box* b = g.b;
    const int W = g.W, H = g.H;
    if (H < 5) return false;
    if (!wide_foot && 3 * W >= H) return false;
    if (wide_foot) {
        int l = W, r = W;
        for (int y = 0; y < H - H / 4; y++) {
            l = g.lm(y) < l ? g.lm(y) : l;
            r = g.rm(y) < r ? g.rm(y) : r;
        }
        // A dot already split off above the box is evidence enough for a
        // short stem with a flag and a foot (a typewriter i); a dot still in
        // the box needs the narrow part.
        const bool split_dot = b->dots == 1 && dot_gap(g) < 1;
        if (split_dot ? W >= 2 * H : (2 * (W - l - r) >= H || W > H)) return false;
    }
    int gap = dot_gap(g), stem = 0;
    const bool dot_inside = gap >= 1;
    if (dot_inside) {
        // The dot in the box, over the stem.
        stem = gap;
        while (stem < H && !g.ink(0, g.dx, stem, stem)) stem++;
        if (stem >= H - 2) return false;
        // The dot is small and the stem much taller than it (a colon has
        // two dots alike).
        const int dot_h = gap, stem_h = H - stem;
        if (stem_h < 2 * dot_h || dot_h > (H + 2) / 4 + 1) return false;
    } else {
        // The dot split off above the box (the box carries it as a merged
        // dot): on the page, white rows right over the stem and the dot
        // above them.
        if (b->dots != 1 || !dot_above(g)) return false;
        while (stem < H && !g.ink(0, g.dx, stem, stem)) stem++;
        if (stem >= H - 2) return false;
        gap = stem;
    }
    // On a line the gap lies near the x-height line and the stem starts
    // under it.
    if (b->m3 > b->m2 && b->m2 > 0) {
        const int xh = b->m3 - b->m2;
        if (b->y0 + gap > b->m2 + xh / 4 || b->y0 + stem < b->m2 - xh / 4) return false;
    }
    const bool low = ctx.descends || (b->m3 > 0 && b->y1 > b->m3 + (b->m4 - b->m3) / 3);
    // The stem: one stroke; a j may hook to the left at its foot, an i may
    // have serifs.
    int foot = H - 1 - (low ? H / 4 : H / 8);
    // An italic i ends in a stroke that curls out to the right and up:
    // the foot is then its lowest quarter (of the stem alone, whose dot
    // was split off, its lowest two fifths), and the bottom row reaches
    // right of the stem.
    bool exit_stroke = false;
    if (!low && !one_stem(g, stem + 1, foot)) {
        int above = stem;
        while (above + 1 < H && g.cross_row(above + 1) == 1) above++;
        above = std::min(above, H - 1 - H / 4);
        if (above < H - 1 - 2 * (H - stem) / 5) return false;
        const int stem_right = W - 1 - g.rm((stem + above) / 2);
        if (W - 1 - g.rm(H - 1) <= stem_right) return false;
        exit_stroke = true;
        foot = above;
    }
    if (!one_stem(g, stem + 1, foot)) return false;
    // The stroke width is compared above the foot serif, which takes two
    // rows or a sixth of the height.
    int above_foot = H - 1 - (low ? H / 4 : (H / 6 > 2 ? H / 6 : 2));
    // A heavy foot (a bold typewriter i's slab) can be taller than that:
    // the comparison ends where the stroke first widens by half going down.
    if (!low) {
        const int s_mid = g.sw((stem + H) / 2);
        int y = H - 1;
        while (y > stem && 2 * g.sw(y) > 3 * s_mid) y--;
        if (y < above_foot && y > stem + (H - stem) / 4) above_foot = y;
    }
    int thin, thick;
    stroke_range(g, stem + (H - stem) / 4, above_foot > stem ? above_foot : foot, thin, thick);
    if (2 * thin < thick) return false;
    if (!low) {
        // i: the dot sits over the stem.
        int w = b->dots == 1 ? 100 : 98;
        if (exit_stroke) w = penalise(w, 98);
        if (dot_inside) {
            const int dot_c = g.lm(gap - 1) + g.sw(gap - 1) / 2;
            const int stem_c = g.lm((stem + H) / 2) + g.sw((stem + H) / 2) / 2;
            if (std::abs(dot_c - stem_c) > W / 3 + 1) w = penalise(w, 95);
        }
        g.out.add('i', w);
        return w >= 100;
    }
    // j: the foot hooks to the left, or at least does not reach right.
    int w = wide_foot ? 98 : 100;
    if (b->dots != 1) w = penalise(w, 98);
    const int hook = g.lm(H - 1 - H / 16) < g.lm(H - 1) ? g.lm(H - 1 - H / 16) : g.lm(H - 1);
    if (hook >= g.lm((stem + H) / 2)) w = penalise(w, 96);
    g.out.add('j', w);
    return w >= 100;
}

// The serif excess of rows ya..yb on both sides over the stem at row ym.
void serifs(const glyph_view& g, int ya, int yb, int ym, int& left, int& right) {
    left = right = 0;
    for (int y = ya; y <= yb; y++) {
        const int l = g.lm(ym) - g.lm(y), r = g.rm(ym) - g.rm(y);
        left = l > left ? l : left;
        right = r > right ? r : right;
    }
}

void capital_i(const glyph_view& g) {
    const rule_context& ctx = g.ctx;
    const box* b = g.b;
    const int W = g.W, H = g.H;
    if (H < 5 || 4 * W > 3 * H || g.holes() != 0 || b->dots) return;
    if (g.tr().dist > CORNER_QUARTER_DIAGONAL) return;
    for (int y = 0; y < H; y++)
        if (!g.ink(0, g.dx, y, y)) return;  // a dot over a stem is an i
    const int ym = H / 2;
    for (int y = H / 4; y <= 3 * H / 4; y++)
        if (g.cross_row(y) != 1) return;
    int thin, thick;
    stroke_range(g, H / 4, 3 * H / 4, thin, thick);
    if (2 * thin < thick || 4 * thick > H) return;
    // Upright: the stem keeps its place.
    if (std::abs(g.lm(H / 4) - g.lm(3 * H / 4)) > 1 + W / 8) return;
    // Serifs: top and bottom alike on both sides.
    int tl, tr, bl, br;
    const int band = H / 8 > 0 ? H / 8 : 1;
    serifs(g, 0, band, ym, tl, tr);
    serifs(g, H - 1 - band, H - 1, ym, bl, br);
    const int tol = 1 + W / 8;
    if (std::abs(tl - tr) > tol || std::abs(bl - br) > tol) return;
    // Top and bottom serifs alike (a T has its bar at the top only).
    if (std::abs(tl + tr - bl - br) > 2 + W / 4) return;
    // A serif on one side only is the flag of an l or a 1.
    if ((tl >= 2 && tr == 0) || (tr >= 2 && tl == 0)) return;
    if ((bl >= 2 && br == 0) || (br >= 2 && bl == 0)) return;
    int w = 100;
    // A plain bar is also an l or a 1 without flag: leave room for them.
    if (tl + tr + bl + br == 0) w = 98;
    if ((tl + tr == 0) != (bl + br == 0)) w = penalise(w, 96);
    // A top serif a pixel longer on the left is as much an l's flag as the
    // serif of an I: leave the certain answer to the l.
    if (tl != tr) w = penalise(w, 96);
    if (!ctx.ascends) w = penalise(w, 95);
    if (ctx.descends) w = penalise(w, 98);
    g.out.add('I', w);
}

void capital_j(const glyph_view& g) {
    const rule_context& ctx = g.ctx;
    const box* b = g.b;
    const int W = g.W, H = g.H;
    if (H < 6 || W < 3 || g.holes() != 0) return;
    if (g.tr().dist > CORNER_QUARTER_DIAGONAL || g.br().dist > CORNER_QUARTER_DIAGONAL) return;
    // The stem on the right: upper rows one stroke in the right part.
    for (int y = H / 8; y <= H / 2; y++) {
        if (g.cross_row(y) != 1) return;
        if (2 * g.lm(y) + g.sw(y) < W || g.rm(y) > W / 3) return;
    }
    // The hook: near the bottom the ink reaches the left part, and the
    // left part is white above it.
    const int yh = H - 1 - H / 8;
    const int reach = g.lm(yh) < g.lm(H - 1) ? g.lm(yh) : g.lm(H - 1);
    if (reach > W / 4) return;
    // (The rows between a top serif and the hook.)
    const int xl = W / 8 + 1 < W ? W / 8 + 1 : 0;
    if (g.ink(0, xl, H / 4, H / 2)) return;
    // Either the left part is white from the top down to the hook, or the
    // hook curls up at its left end, the bottom row white under its end (a
    // ] or an I has a serif at the top and stands on a flat foot there).
    int left_end = W;
    for (int y = 3 * H / 4; y < H; y++) left_end = g.lm(y) < left_end ? g.lm(y) : left_end;
    if (g.tm(xl) < H / 2 && (left_end >= W || g.bm(left_end) < 2)) return;
    // The foot of the stem is one curved stroke: the outline from the
    // bottom right corner up to the top right is straight.
    const int right = frame_max_deviation(b, g.br().vector, g.tr().vector);
    if (right < 0 || right > BOW_QUARTER_DIAGONAL) return;
    int w = 100;
    if (right > BOW_QUARTER) w = penalise(w, 97);
    if (g.cross_row(H - 1 - H / 4) != 1 && g.cross_row(H - 1 - H / 4) != 2) return;
    if (!ctx.ascends) w = penalise(w, 99);
    if (ctx.descends) w = penalise(w, 98);
    g.out.add('J', w);
}

}  // namespace

std::uint16_t rule_ij(const rule_context& ctx) {
    glyph_view g(ctx);
    if (dotted(g, false)) return g.b->c;
    if (g.b->numac == 0 && dotted(g, true)) return g.b->c;
    capital_i(g);
    capital_j(g);
    return g.b->c;
}
