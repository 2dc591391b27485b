// Shearing one box upright.  Row y moves left by shear_offset(y): rows
// above the base line by as much as the stems lean there, rows below it
// (descenders) to the right.  The outline vectors move with their rows, so
// the outline rules find the corners of the upright letter.
#include "pgm2asc/upright_box.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "layout/slant.h"

namespace {

constexpr unsigned char PAPER = 0xF8;
// White border around the sheared ink: the rules probe just outside a box.
constexpr int MARGIN = 2;

// Column offset of row y, rounded down after adding phase (1/SHEAR_ONE
// columns).
int phased_offset(int y, int m3, int shear, int phase) {
    const long long h = static_cast<long long>(m3 - y) * shear + phase;
    return static_cast<int>(h >= 0 ? h / SHEAR_ONE : -((-h + SHEAR_ONE - 1) / SHEAR_ONE));
}

// The phase at which the rows of this letter step over in time with its
// own pixel stairs, so that its stems come out straight rather than
// wobbling by a column: the one of eight that piles the ink into the
// fewest columns (largest sum of squared column counts).
int best_phase(const pix& own, int top, int m3, int shear, int threshold) {
    const int W = own.width, H = own.height;
    const int span = std::abs(phased_offset(top, m3, shear, 0)) + std::abs(phased_offset(top + H - 1, m3, shear, 0)) + 2;
    std::vector<int> cols(static_cast<std::size_t>(W + 2 * span));
    int best = 0;
    long long best_score = -1;
    for (int phase = 0; phase < SHEAR_ONE; phase += SHEAR_ONE / 8) {
        std::fill(cols.begin(), cols.end(), 0);
        for (int y = 0; y < H; y++) {
            const int off = phased_offset(top + y, m3, shear, phase);
            for (int x = 0; x < W; x++)
                if ((own.pixels[x + y * W] & ~7) < threshold) {
                    const int c = x - off + span;
                    if (c >= 0 && c < static_cast<int>(cols.size())) cols[static_cast<std::size_t>(c)]++;
                }
        }
        long long score = 0;
        for (int v : cols) score += static_cast<long long>(v) * v;
        if (score > best_score) best_score = score, best = phase;
    }
    return best;
}

}  // namespace

void make_upright_copy(const box& b, const pix& own, int shear, int threshold, upright_copy& out) {
    const int W = own.width, H = own.height;
    const int top = b.y0;
    const int phase = best_phase(own, top, b.m3, shear, threshold);
    auto shear_offset = [&](int y, int m3, int s) { return phased_offset(y, m3, s, phase); };
    // Offsets of the top and bottom rows bound those of every row between.
    const int off_top = shear_offset(top, b.m3, shear), off_bottom = shear_offset(top + H - 1, b.m3, shear);
    const int max_off = std::max(off_top, off_bottom), min_off = std::min(off_top, off_bottom);
    const int NW = W + (max_off - min_off) + 2 * MARGIN, NH = H + 2 * MARGIN;
    // page column x, row y -> copy column x - b.x0 - off(y) + dx, row y - top + MARGIN
    const int dx = max_off + MARGIN;
    out.pixels.assign(static_cast<std::size_t>(NW) * NH, PAPER);
    out.image = pix{out.pixels.data(), NW, NH, 1};
    int l = NW, r = -1, t = NH, bt = -1;
    for (int y = 0; y < H; y++) {
        const int off = shear_offset(top + y, b.m3, shear);
        for (int x = 0; x < W; x++) {
            const unsigned char v = static_cast<unsigned char>(own.pixels[x + y * W] & ~7);
            const int nx = x - off + dx, ny = y + MARGIN;
            out.pixels[static_cast<std::size_t>(nx + ny * NW)] = v;
            if (v < threshold) l = std::min(l, nx), r = std::max(r, nx), t = std::min(t, ny), bt = std::max(bt, ny);
        }
    }
    if (r < 0) l = r = dx, t = bt = MARGIN;  // no ink: one pixel, as an empty box keeps

    box& c = out.b;
    c = b;
    c.numac = 0;
    for (char*& s : c.alt_string) s = nullptr;
    c.image = &out.image;
    auto map_x = [&](int x, int y) { return x - b.x0 - shear_offset(y, b.m3, shear) + dx; };
    auto map_y = [&](int y) { return y - top + MARGIN; };
    c.x0 = l, c.x1 = r, c.y0 = t, c.y1 = bt;
    c.ref_x = map_x(b.ref_x, b.ref_y), c.ref_y = map_y(b.ref_y);
    c.m1 = map_y(b.m1), c.m2 = map_y(b.m2), c.m3 = map_y(b.m3), c.m4 = map_y(b.m4);
    const int n = b.num_frames > 0 ? std::min(b.frame_end[b.num_frames - 1], MAX_FRAME_VECTORS) : 0;
    for (int k = 0; k < n; k++) {
        const int x = b.frame_points[k][0], y = b.frame_points[k][1];
        c.frame_points[k][0] = map_x(x, y);
        c.frame_points[k][1] = map_y(y);
    }
}

void copy_alternatives(const box& from, box& to) {
    box_free_alternatives(&to);
    to.numac = from.numac;
    for (int i = 0; i < std::min(from.numac, MAX_ALTERNATIVES); i++) {
        to.alt_code[i] = from.alt_code[i];
        to.weights[i] = from.weights[i];
        to.alt_string[i] = from.alt_string[i] ? strdup(from.alt_string[i]) : nullptr;
    }
    to.c = from.c;
    to.mod = from.mod;
}
