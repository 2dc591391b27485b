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

}  // namespace

int upright_phase(const pix& own, int top, int m3, int shear, int threshold) {
    const int W = own.width, H = own.height;
    const int span = std::abs(phased_offset(top, m3, shear, 0)) + std::abs(phased_offset(top + H - 1, m3, shear, 0)) + 2;
    // The columns of the dark pixels of each row, found once: from one
    // phase to the next a row moves by a column or stays, and the counts
    // and their squares follow the rows that move.
    std::vector<int> ink;
    ink.reserve(static_cast<std::size_t>(std::max(W, 0)) * std::max(H, 0));
    std::vector<int> row_end(static_cast<std::size_t>(std::max(H, 0)));
    for (int y = 0; y < H; y++) {
        const unsigned char* row = own.pixels + static_cast<std::size_t>(y) * W;
        for (int x = 0; x < W; x++)
            if ((row[x] & ~7) < threshold) ink.push_back(x);
        row_end[static_cast<std::size_t>(y)] = static_cast<int>(ink.size());
    }
    std::vector<int> cols(static_cast<std::size_t>(W + 2 * span), 0);
    const int n = static_cast<int>(cols.size());
    long long score = 0;  // the sum of the squared column counts
    // Adds (step 1) or takes away (step -1) the ink of row y shifted by shift.
    auto place_row = [&](int y, int shift, int step) {
        for (int i = y > 0 ? row_end[static_cast<std::size_t>(y - 1)] : 0; i < row_end[static_cast<std::size_t>(y)]; i++) {
            const int c = ink[static_cast<std::size_t>(i)] + shift;
            if (c < 0 || c >= n) continue;  // outside the counted columns
            int& v = cols[static_cast<std::size_t>(c)];
            score += step > 0 ? 2LL * v + 1 : 1 - 2LL * v;
            v += step;
        }
    };
    std::vector<int> shift(static_cast<std::size_t>(std::max(H, 0)));
    for (int y = 0; y < H; y++) {
        shift[static_cast<std::size_t>(y)] = span - phased_offset(top + y, m3, shear, 0);
        place_row(y, shift[static_cast<std::size_t>(y)], 1);
    }
    int best = 0;
    long long best_score = score;
    for (int phase = SHEAR_ONE / 8; phase < SHEAR_ONE; phase += SHEAR_ONE / 8) {
        for (int y = 0; y < H; y++) {
            const int s = span - phased_offset(top + y, m3, shear, phase);
            int& was = shift[static_cast<std::size_t>(y)];
            if (s == was) continue;
            place_row(y, was, -1);
            place_row(y, s, 1);
            was = s;
        }
        if (score > best_score) best_score = score, best = phase;
    }
    return best;
}

void make_upright_copy(const box& b, const pix& own, int shear, int threshold, upright_copy& out) {
    const int W = own.width, H = own.height;
    const int top = b.y0;
    const int phase = upright_phase(own, top, b.m3, shear, threshold);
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
