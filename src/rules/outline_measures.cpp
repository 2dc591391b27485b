// Walks along the outer outline of a box for the outline-based rules.
#include "rules/outline_measures.h"

// Measures a box in two ways: by stepping cyclically through the vector indices of the outer
// outline, and by splitting a pixel row into alternating white and black runs.
int outline_steps(const glyph_view& g, int i0, int i1) {
    const int n = g.outer();
    if (n <= 0) return 0;
    // Adding n lifts a negative remainder into 0..n-1: with n = 10, i0 = 8 and i1 = 2, -6 becomes
    // 4.
    return ((i1 - i0) % n + n) % n;
}

int outline_extreme(const glyph_view& g, int i0, int i1, extreme which) {
    const int n = g.outer();
    if (n <= 0 || i0 < 0 || i0 >= n || i1 < 0 || i1 >= n) return -1;
    int best = i0;
    for (int k = i0, steps = 0; k != i1 && steps < n; k = (k + 1) % n, steps++) {
        const int x = g.vx(k), y = g.vy(k), bx = g.vx(best), by = g.vy(best);
        bool take = false;
        switch (which) {
            case extreme::max_x: take = x >= bx; break;
            case extreme::min_x: take = x <= bx; break;
            case extreme::max_y: take = y >= by; break;
            case extreme::min_y: take = y <= by; break;
        }
        if (take) best = k;
    }
    return best;
}

bool hole_within(const glyph_view& g, int xa, int xb, int ya, int yb) {
    const holes_list& h = g.ctx.holes;
    // At most three entries are examined, even when num is larger.
    const int stored = h.num < 3 ? h.num : 3;
    for (int i = 0; i < stored; i++) {
        const hole_entry& e = h.hole[i];
        if (e.x0 >= xa && e.x1 <= xb && e.y0 >= ya && e.y1 <= yb) return true;
    }
    return false;
}

void widest_run(const glyph_view& g, int y, int& start, int& length) {
    start = 0;
    length = 0;
    for (int x = 0; x < g.W;) {
        const int white = g.run(x, y, WHITE, RIGHT);
        x += white;
        if (x >= g.W) break;
        const int black = g.run(x, y, BLACK, RIGHT);
        // The strict comparison keeps the leftmost of equally wide runs.
        if (black > length) {
            start = x;
            length = black;
        }
        x += black;
    }
}

int widest_run_centre(const glyph_view& g, int y) {
    int start, length;
    widest_run(g, y, start, length);
    // An even length gives the right one of the two middle pixels: start 4, length 4 yields 6.
    return length ? start + length / 2 : -1;
}
