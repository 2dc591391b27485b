#include "segment/component_ink.h"

#include <vector>

#include "image/pix.h"
#include "main/job.h"

namespace {

template <bool keep_cells>
component_ink fill_ink(pix* p, const box* b, int threshold) {
    component_ink ink;
    const int w = b->x1 - b->x0 + 1, h = b->y1 - b->y0 + 1;
    if (w <= 0 || h <= 0) return ink;
    // The bytes themselves when no smoothing read is on: read_pixel's
    // answer (white outside the page) without its call.
    const bool direct = !(current_job && current_job->nrun > 0);
    auto dark = [&](int x, int y) {
        if (!direct) return read_pixel(p, x, y) < threshold;
        if (x < 0 || y < 0 || x >= p->width || y >= p->height) return 248 < threshold;
        return (p->pixels[x + static_cast<long>(y) * p->width] & ~7) < threshold;
    };
    auto inside = [&](int x, int y) { return x >= b->x0 && x <= b->x1 && y >= b->y0 && y <= b->y1; };
    // The smoothing of large characters may have whitened the pixel where
    // the trace started (a corner); a neighbour of it is then still ink.
    int sx = -1, sy = -1;
    for (int k = 0; k < 9 && sx < 0; k++) {
        const int x = b->ref_x + (k == 0 ? 0 : (k - 1) % 3 - 1), y = b->ref_y + (k == 0 ? 0 : (k - 1) / 3 - 1);
        if (inside(x, y) && dark(x, y)) sx = x, sy = y;
    }
    if (sx < 0) return ink;
    // The box and a frame of one pixel around it as a map of bytes, so
    // that every neighbour is one step away in it: bit 0 holds the
    // pixel's class (the edge test looks outside the box too), bit 1
    // that the fill may still enter it (dark, inside the box, not yet
    // taken).
    const int W = w + 2;
    std::vector<unsigned char> map(static_cast<std::size_t>(W) * (h + 2), 0);
    for (int y = b->y0 - 1; y <= b->y1 + 1; y++) {
        unsigned char* m = map.data() + static_cast<std::size_t>(y - b->y0 + 1) * W;
        const bool in_rows = y >= b->y0 && y <= b->y1;
        if (direct && y >= 0 && y < p->height && b->x0 >= 1 && b->x1 + 1 < p->width) {
            const unsigned char* row = p->pixels + static_cast<long>(y) * p->width + (b->x0 - 1);
            for (int i = 0; i < W; i++) m[i] = (row[i] & ~7) < threshold;
        } else {
            for (int i = 0; i < W; i++) m[i] = dark(b->x0 - 1 + i, y);
        }
        if (in_rows)
            for (int i = 1; i <= w; i++) m[i] = static_cast<unsigned char>(m[i] * 3);
    }
    const int steps[8] = {-W - 1, -W, -W + 1, -1, 1, W - 1, W, W + 1};  // in the order the fill takes them
    const int cell_steps[8] = {-p->width - 1, -p->width, -p->width + 1, -1, 1, p->width - 1, p->width, p->width + 1};
    struct at {
        int k, cell;  // in the map, and as x + y * page width
    };
    std::vector<at> stack{{(sy - b->y0 + 1) * W + (sx - b->x0 + 1), sx + sy * p->width}};
    map[static_cast<std::size_t>(stack[0].k)] &= 1;
    unsigned char* m = map.data();
    while (!stack.empty()) {
        const at a = stack.back();
        stack.pop_back();
        ink.black++;
        if constexpr (keep_cells) ink.cells.push_back(a.cell);
        if (!(m[a.k - 1] & m[a.k + 1] & m[a.k - W] & m[a.k + W] & 1)) ink.edge++;
        // The eight steps written out, so that each is a test of one byte.
        auto step = [&](int d) {
            unsigned char& n = m[a.k + steps[d]];
            if (!(n & 2)) return;
            n &= 1;
            stack.push_back({a.k + steps[d], keep_cells ? a.cell + cell_steps[d] : 0});
        };
        step(0), step(1), step(2), step(3), step(4), step(5), step(6), step(7);
    }
    return ink;
}

}  // namespace

component_ink trace_ink(pix* p, const box* b, int threshold) { return fill_ink<true>(p, b, threshold); }

component_ink count_ink(pix* p, const box* b, int threshold) { return fill_ink<false>(p, b, threshold); }

double stroke_width(const component_ink& ink) { return ink.edge ? 2.0 * ink.black / ink.edge : 0.0; }

void whiten_ink(pix* p, const component_ink& ink) {
    for (int c : ink.cells) change_pixel(p, c % p->width, c / p->width, 0, 248);
}
