// rule_m: the small m, three stems joined at the top by two arches, with
// two gaps of about equal width that open to the bottom.
#include <cstdlib>

#include "pgm2asc/alternatives.h"
#include "rules/rule_family.h"
#include "rules/stem_probes.h"

using namespace stem;

std::uint16_t rule_m(const rule_context& ctx) {
    const glyph_view g(ctx);
    const int W = g.W, H = g.H, dy = g.dy;
    if (W < 5 || H < 4 || ctx.holes.num > 1) return g.b->c;
    if (!on_base_line(g)) return g.b->c;
    if (g.rm(H / 2) > W / 3) return g.b->c;
    const bool hole = ctx.holes.num == 1;
    int w;
    if (g.cross_row(H / 2) == 3) {
        w = hole ? 96 : 100;
    } else if (g.cross_row(H / 2 + 1) > 3 && g.cross_row(H / 2 + 1) <= 4) {
        w = hole ? 95 : 99;
    } else {
        return g.b->c;
    }
    // The row the stems are read at: the lowest one above the feet that
    // crosses three strokes (in the lowest third an italic exit stroke
    // curling out of the last foot may cross a fourth).
    int v = -1;
    for (int y = dy - H / 8; y >= 0; y--) {
        const int n = g.cross_row(y);
        if (n >= 4 && y > dy - H / 3) continue;
        if (n >= 4) return g.b->c;
        if (n == 3) {
            v = y;
            break;
        }
    }
    if (v < 0) return g.b->c;
    const int a = g.lm(v);                           // first stem starts
    const int b = a + g.run(a, v, BLACK, RIGHT, W);  // first stem ends
    const int c = b + g.run(b, v, WHITE, RIGHT, W);  // first gap ends
    const int d = c + g.run(c, v, BLACK, RIGHT, W);  // middle stem ends
    const int e = d + g.run(d, v, WHITE, RIGHT, W);  // second gap ends
    const int f = e + g.run(e, v, BLACK, RIGHT, W);  // last stem ends
    if (a > W / 4 || b > W / 2 || c > 3 * W / 4 || d > 6 * W / 8 || f < 5 * W / 8 || f > W) return g.b->c;
    const int C = c - b, E = e - d;
    if (std::abs(C - E) > (C + E) / 4 + 2) return g.b->c;
    if (std::abs(C - E) > (C + E) / 8 + 2) w = penalise(w, 98);
    // Both gaps open to the bottom and are closed by the arches at the top.
    if (g.bm((b + c) / 2) < H / 4 || g.bm((d + e) / 2) < H / 4) return g.b->c;
    for (int x = b; x < e; x++) {
        if (x >= c && x < d) continue;
        const int t = g.tm(x);
        if (t >= H / 2) return g.b->c;
        if (t > (dy + 3) / 4)
            w = penalise(w, 95);
        else if (t >= H / 4)
            w = penalise(w, 99);
    }
    if (ctx.descends) w = penalise(w, 99);
    if (ctx.ascends) w = penalise(w, 99);
    if (g.b->dots > 0) w = penalise(w, 99);
    g.out.add('m', w);
    return g.b->c;
}
