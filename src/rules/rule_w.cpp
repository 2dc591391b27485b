// rule_w: w and W, two V shapes side by side: four straight strokes that
// meet in two points at the bottom and a middle peak between them (or, in
// rounded faces, two bowls hanging from three stems).
#include <algorithm>
#include <cstdlib>

#include "pgm2asc/alternatives.h"
#include "rules/rule_family.h"
#include "rules/stem_probes.h"

namespace {

using namespace stem;

struct point {
    int x, y;
};

// The centre of the n-th black run (0 = first) of row y, -1 when missing.
int run_centre(const glyph_view& g, int y, int n) {
    int x = 0;
    for (int k = 0; x <= g.dx; k++) {
        x += g.run(x, y, WHITE, RIGHT, g.W);
        if (x > g.dx) return -1;
        const int len = g.run(x, y, BLACK, RIGHT, g.W);
        if (k == n) return x + len / 2;
        x += len;
    }
    return -1;
}

bool straight(const glyph_view& g, point a, point b) {
    for (int shift = 0; shift <= 2; shift++)
        if (g.blocked(a.x, a.y + shift, b.x, b.y + shift) >= 95) return true;
    return false;
}

// The same from a peak that may lie a little either side of where the
// strokes meet (inner strokes that cross under a serif, a flat top).
bool straight_to_peak(const glyph_view& g, point a, point peak) {
    for (int s = 0; s <= 2; s++)
        if (straight(g, a, {peak.x - s, peak.y}) || straight(g, a, {peak.x + s, peak.y})) return true;
    return false;
}

// The rounded w: row H/2 cuts three stems, the bowls close at the bottom.
int rounded_w(const rule_context& ctx, const glyph_view& g) {
    const int W = g.W, H = g.H, dx = g.dx, dy = g.dy;
    if (ctx.holes.num != 0 || g.cross_row(H / 2) <= 1) return 0;
    int threes = 0;
    for (int y = 0; y <= dy; y++)
        if (g.cross_row(y) == 3) threes++;
    if (threes <= H / 8) return 0;
    if (!g.ink(W / 2 - W / 8, W / 2 + W / 8, H / 4, H / 2)) return 0;  // the middle stroke
    if (g.lm(H / 4) > W / 4 || g.rm(H / 4) > W / 4) return 0;          // the outer stems
    // Two bowls, open on top a quarter of the width in, or for a small w
    // over the middle of the gaps between its stems (an entry stroke may
    // flag out over the first quarter).
    bool open = g.tm(W / 4) >= H / 2 && g.tm(dx - W / 4) >= H / 2;
    if (!open && !ctx.ascends && g.cross_row(H / 2) == 3) {
        int x = g.lm(H / 2), edges[6] = {};
        for (int k = 0; k < 6; k++) {
            edges[k] = x;
            x += g.run(x, H / 2, k % 2 == 0 ? BLACK : WHITE, RIGHT, g.W);
        }
        open = g.tm((edges[1] + edges[2]) / 2) >= H / 2 && g.tm((edges[3] + edges[4]) / 2) >= H / 2;
    }
    if (!open) return 0;
    for (int y = 3 * H / 4, most = 0; y <= dy; y++) {
        const int r = g.rm(y);
        if (r + 2 < most) return 0;
        most = std::max(most, r);
    }
    return ctx.descends ? 98 : 100;
}

int pointed_w(const rule_context& ctx, const glyph_view& g) {
    const int W = g.W, H = g.H, dy = g.dy;
    for (int y = H / 8; y < H / 2; y++)
        if (g.cross_row(y) < 2) return 0;
    // The two bottom points.
    int yb = -1;
    for (int y = dy - H / 16; y >= 3 * H / 4; y--)
        if (g.cross_row(y) == 2) {
            yb = y;
            break;
        }
    if (yb < 0) return 0;
    int w = 0;
    for (int y = H / 8; y < yb; y++)
        if (g.cross_row(y) > 2) {
            w = 100;
            break;
        }
    if (w == 0) {
        if (H > 8 || W > 8) return 0;
        w = 99;
    }
    const int ya = H / 8;
    const point A{run_centre(g, ya, 0), ya};
    const point B{run_centre(g, yb, 0), yb};
    const point C{run_centre(g, yb, 1), yb};
    const int nD = g.cross_row(ya) - 1;
    const point D{run_centre(g, ya, nD), ya};
    if (A.x < 0 || B.x < 0 || C.x < 0 || D.x < 0 || C.x - B.x < 2) return 0;
    // The middle peak: the highest ink between the two bottom points, seen
    // from below the serifs of the outer strokes.
    point P{-1, H};
    int last = -1;  // the end of a flat top
    for (int x = B.x + 1; x < C.x; x++) {
        const int t = ya + g.run(x, ya, WHITE, DOWN, H);
        if (t < P.y) P = {x, t};
        if (t == P.y) last = x;
    }
    if (P.x >= 0) P.x = (P.x + last) / 2;
    if (P.x < 0 || P.y >= yb) return 0;
    // The peak lies between the points, and the outer strokes lean in
    // toward them (an N has upright stems there).
    if (3 * std::abs(2 * P.x - B.x - C.x) > 2 * (C.x - B.x)) return 0;
    const int lean = std::max(2, W / 16);
    if (B.x - A.x < lean || D.x - C.x < lean) return 0;
    const point Pi{P.x, std::min(P.y + 1, yb)};
    if (!straight(g, A, B) || !straight_to_peak(g, B, Pi) || !straight_to_peak(g, C, Pi) || !straight(g, C, D)) return 0;
    if (P.y > H / 2 && C.x - B.x < W / 2) w = penalise(w, 95);  // a low peak
    for (int y = 5 * H / 8, most = 0; y <= dy; y++) {
        const int r = g.rm(y);
        if (r < most) {
            if (most - r > 2) return 0;
            w = penalise(w, 98);
        }
        most = std::max(most, r);
    }
    if (ctx.descends) w = penalise(w, 98);
    return w;
}

}  // namespace

std::uint16_t rule_w(const rule_context& ctx) {
    const glyph_view g(ctx);
    if (g.W < 4 || g.H < 4 || ctx.holes.num > 1) return g.b->c;
    int w = pointed_w(ctx, g);
    if (w == 0) w = rounded_w(ctx, g);
    if (w > 0) g.out.add(ctx.ascends ? 'W' : 'w', w);
    return g.b->c;
}
