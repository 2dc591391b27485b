// Accent detection.  A box merged from several components may carry a
// mark above its letter, separated from it by an empty row in the upper
// half.  The mark's rows and columns are found, ink that merely reaches in
// from a neighbour is told apart, two dots side by side make a diaeresis,
// and a single mark is classified by how its edges lean and how many
// strokes its top and bottom rows cross.  All tests read the page.
#include "rules/detect_accent.h"

#include <cstdlib>

#include "rules/probes.h"
#include "rules/shape_codes.h"
#include "segment/region_count.h"

namespace {

struct page_probe {
    pix* p;
    int thr;
    bool row(int xa, int xb, int y) const { return rect_colours(xa, xb, y, y, p, thr, ANY_BLACK) == ANY_BLACK; }
    bool column(int x, int ya, int yb) const { return rect_colours(x, x, ya, yb, p, thr, ANY_BLACK) == ANY_BLACK; }
    bool black(int x, int y) const { return read_pixel(p, x, y) < thr; }
};

// The mark found above the letter: its rows y0..t and columns u..v.
struct mark {
    int y0, t, l;  // first row, last row, first empty row under it
    int u, v, count;
};

// Which of the single marks it is; 0 when none fits.
std::uint16_t classify(const page_probe& pg, const mark& k, int W) {
    const int u = k.u, v = k.v, count = k.count, y0 = k.y0, J = k.t;
    const int d = k.l - y0, n = J - y0, L = count + 1;
    const int M = (u + v) / 2, N = (y0 + J) / 2;
    auto lm = [&](int r) { return run_length(pg.p, u, r, count, pg.thr, WHITE, RIGHT); };
    auto rm = [&](int r) { return run_length(pg.p, v, r, count, pg.thr, WHITE, LEFT); };
    auto cross = [&](int r) { return line_crossings(u, v, r, r, pg.p, pg.thr); };

    std::uint16_t mod = 0;
    // The acute leans to the right at its top, the grave to the left; a
    // macron is a solid bar much wider than high.
    if ((lm(J) - rm(J)) + 1 < lm(y0) - rm(y0)) mod = ACUTE_ACCENT;
    if (count >= 3 * d && rect_colours(u, v, y0, J, pg.p, pg.thr, ANY_WHITE) == 0) mod = MACRON;
    if (lm(y0) - rm(y0) < lm(J) - rm(J) - 1) mod = GRAVE_ACCENT;

    if (L < 2 * d + 2 && d < 2 * count + 4) {
        // A round blob: its diameters across, down and along both
        // diagonals are about equal.
        const int w1 = run_length(pg.p, u, N, L, pg.thr, WHITE, RIGHT);
        const int O = run_length(pg.p, u + w1, N, L, pg.thr, BLACK, RIGHT);
        const int w2 = run_length(pg.p, M, y0, n + 1, pg.thr, WHITE, DOWN);
        const int P = run_length(pg.p, M, y0 + w2, n + 1, pg.thr, BLACK, DOWN);
        auto diagonal = [&](int x, int step) {
            int s = 0, i = 0;
            const int steps = count + 1 < n + 1 ? count + 1 : n + 1;
            while (i < steps && !pg.black(x + step * i, y0 + i)) i++;
            while (i < steps && pg.black(x + step * i, y0 + i)) i++, s++;
            return s;
        };
        const int S1 = diagonal(u, 1), S2 = diagonal(v, -1);
        if (count <= 4 && n <= 7) {
            mod = DOT_ABOVE;
        } else if (O > L / 2 + 1 && P > d / 2 + 1) {
            const int q = O / 4;
            if (std::abs(S1 - S2) <= q + 2 && std::abs(O - P) <= q + 2 && std::abs(S1 - O) <= q + 4 &&
                std::abs(S2 - P) <= q + 4)
                mod = DOT_ABOVE;
        }
    }

    {
        const int e = W / 8;
        if ((lm(y0) > lm(J) - e || lm(y0) > lm(J - 1) - e) && (rm(y0) > rm(J) - e || rm(y0) > rm(J - 1) - e) &&
            cross(y0) == 1 && (cross(J) == 2 || cross(J - 1) == 2))
            mod = CIRCUMFLEX;
    }
    const int e = W / 10;
    const bool opens_up = (lm(y0) < lm(J) - e || lm(y0 + 1) < lm(J) - e) &&
                          (rm(y0) < rm(J) - e || rm(y0 + 1) < rm(J) - e);
    const bool two_tips = cross(y0) == 2 || cross(y0 + 1) == 2;
    if (opens_up && two_tips && cross(J) == 1) mod = CARON;

    auto tilde = [&] {
        if (n > 1 && lm(J) < lm(y0) && rm(y0) < rm(J) && cross(y0) == 2 && cross(J) == 2) mod = TILDE;
    };
    auto ring = [&] {
        if (n > 2 && cross(N) > 1 && line_crossings(M, M, y0, J, pg.p, pg.thr) > 1 &&
            num_hole(u, v, y0, J, pg.p, pg.thr, nullptr) == 1)
            mod = RING_ABOVE;
    };
    const int bulge = lm(y0) + lm(J) - 2 * lm(N);
    if (bulge > W / 16 + 1 && count > 10) {
        if (opens_up && two_tips && cross(J) == 1) mod = BREVE;
        tilde();
        ring();
    } else if (count == 3) {
        ring();
    } else if (count > 3) {
        tilde();
        ring();
    }
    return mod;
}

}  // namespace

int detect_accent(box* b, int threshold, int mode, std::uint16_t* modifier) {
    const page_probe pg{b->image, threshold};
    const int x0 = b->x0, x1 = b->x1, y0 = b->y0, y1 = b->y1;
    const int W = x1 - x0 + 1;

    if (y1 - y0 <= 3 || 4 * y0 > 3 * b->m2 + b->m3) return 0;

    auto no_mark = [&] {
        if (mode) b->dots = 0;
        return 0;
    };
    auto finish = [&](int result, std::uint16_t mod) {
        if (mode) {
            b->dots = result;
            b->mod = mod;
        }
        if (modifier) *modifier = mod;
        return result;
    };

    if (2 * y1 <= b->m1 + b->m2) return no_mark();

    // An empty row in the upper half separates the mark from the letter.
    int l = y0;
    while (2 * l < y0 + y1 && pg.row(x0, x1, l)) l++;
    if (2 * l >= y0 + y1) return no_mark();
    int r = l;
    while (2 * r <= y0 + y1 + 2 && !pg.row(x0, x1, r)) r++;
    if (mode & 2) b->y0 = r;
    if (l == y0) return no_mark();
    const int t = l - 1;

    // The mark's columns, past ink that reaches in from a left neighbour.
    int u = x0;
    if (pg.column(x0 - 1, y0, t)) {
        while (pg.column(u, y0, t)) {
            u++;
            if (2 * u - 2 >= x0 + x1) {
                u--;
                break;
            }
        }
    }
    while (u < x1 && !pg.column(u, y0, l)) u++;
    int v = x1;
    if (u < x1)
        while (v > u && !pg.column(v, y0, l)) v--;
    const int count = v - u;

    if (t == y0) {
        // A one-row mark tells nothing, but for the dot of an i or j in
        // small print: a mark of a few columns over a box that is a narrow
        // stem.  The mark is gone from the box by now; left without a
        // modifier, the stem would read as l or I.
        const int H = y1 - y0 + 1;
        if (count <= 4 && 3 * W < H) return finish(1, DOT_ABOVE);
        if (modifier) *modifier = 0;
        return 0;
    }

    const bool any_ink = rect_colours(u, x1 + 1, y0, t, pg.p, threshold, ANY_BLACK) != 0;
    const bool joined = (pg.column(u, y0, t) && pg.column(u - 1, y0, t)) ||
                        (pg.column(v, y0, t) && pg.column(v + 1, y0, t));
    if (!any_ink || joined) {
        // Ink of a neighbour, not a mark of this letter.
        int i = y0;
        while (2 * i < y0 + y1 && !pg.row(x0, x1, i)) i++;
        if (mode) b->y0 = i;
        return finish(0, 0);
    }

    // Two dots side by side: two runs of inked columns with a gap between.
    int F = y0;
    while (F < l && pg.row(u, v, F)) F++;
    int G = u;
    while (G <= v && pg.column(G, y0, F)) G++;
    int Hc = G;
    while (Hc <= v && !pg.column(Hc, y0, F)) Hc++;
    const int d = l - y0;
    auto cross = [&](int row) { return line_crossings(u, v, row, row, pg.p, threshold); };
    if (G < v && Hc < v && G < Hc && count > 2 && num_obj(u, v, y0, t, pg.p, threshold) > 1 &&
        cross(y0 + d / 4) == 2 && cross(t - d / 2) == 2) {
        while (2 * l < y0 + y1 && !pg.row(u, v, l)) l++;
        if (mode & 2) b->y0 = l;
        return finish(2, DIAERESIS);
    }

    if (mode & 2) b->y0 = l;
    const mark k{y0, t, l, u, v, count};
    return finish(1, classify(pg, k, W));
}
