#include "segment/component_ink.h"

#include "image/pix.h"
#include "main/job.h"

component_ink trace_ink(pix* p, const box* b, int threshold) {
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
    std::vector<char> seen(static_cast<std::size_t>(w) * h, 0);
    std::vector<int> stack{(sy - b->y0) * w + (sx - b->x0)};
    seen[stack[0]] = 1;
    while (!stack.empty()) {
        const int i = stack.back();
        stack.pop_back();
        const int x = b->x0 + i % w, y = b->y0 + i / w;
        ink.black++;
        ink.cells.push_back(x + y * p->width);
        if (!dark(x - 1, y) || !dark(x + 1, y) || !dark(x, y - 1) || !dark(x, y + 1)) ink.edge++;
        for (int dy = -1; dy <= 1; dy++)
            for (int dx = -1; dx <= 1; dx++) {
                const int nx = x + dx, ny = y + dy;
                if (!inside(nx, ny)) continue;
                const int k = (ny - b->y0) * w + (nx - b->x0);
                if (seen[k] || !dark(nx, ny)) continue;
                seen[k] = 1;
                stack.push_back(k);
            }
    }
    return ink;
}

double stroke_width(const component_ink& ink) { return ink.edge ? 2.0 * ink.black / ink.edge : 0.0; }

void whiten_ink(pix* p, const component_ink& ink) {
    for (int c : ink.cells) change_pixel(p, c % p->width, c / p->width, 0, 248);
}
