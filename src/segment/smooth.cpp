// smooth_big_chars: flips pixels that stick out of (or into) the outline of
// a big character, judged by two rings of neighbours around the pixel.
#include "segment/smooth.h"

#include <array>
#include <cstdio>
#include <vector>

#include "image/light_run.h"
#include "rules/probes.h"
#include "segment/page_view.h"

namespace {

// The ring order: left, upper left, up, upper right, right, lower right,
// down, lower left.
constexpr int kRingX[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
constexpr int kRingY[8] = {0, -1, -1, -1, 0, 1, 1, 1};

struct ring_runs {
    int same;   // run of the pixel's own class
    int other;  // run of the other class that follows it
};

// Where a run of the pixel's class starts on the ring (after a pixel of
// the other class), how long it is and how long the other class follows;
// the ring is given as a bit mask (bit i set: ring pixel i is of the
// pixel's own class).
constexpr ring_runs runs_of(unsigned mask) {
    auto same = [mask](int i) { return ((mask >> (i % 8)) & 1) != 0; };
    int k = 0;
    while (k < 8 && !(same(k) && !same(k + 7))) k++;
    ring_runs r{0, 0};
    while (r.same < 8 && same(k + r.same)) r.same++;
    while (r.other < 8 && !same(k + r.same + r.other)) r.other++;
    return r;
}

// Every pixel of a big character asks this twice, so the 256 ring shapes
// are worked out once.
constexpr auto kRingRuns = [] {
    std::array<ring_runs, 256> t{};
    for (unsigned m = 0; m < 256; m++) t[m] = runs_of(m);
    return t;
}();

ring_runs ring_shape(const page_view& v, int x, int y, int distance, bool dark) {
    unsigned mask = 0;
    const pix* p = v.p;
    if (!v.filtered && x >= distance && y >= distance && x + distance < p->width && y + distance < p->height) {
        // The whole ring lies inside: read the bytes without bounds checks.
        const unsigned char* c = p->pixels + x + static_cast<long>(y) * p->width;
        for (int i = 0; i < 8; i++) {
            const int grey = c[distance * (kRingX[i] + kRingY[i] * p->width)] & ~7;
            if ((grey < v.threshold) == dark) mask |= 1u << i;
        }
    } else {
        for (int i = 0; i < 8; i++)
            if (v.dark(x + distance * kRingX[i], y + distance * kRingY[i]) == dark) mask |= 1u << i;
    }
    return kRingRuns[mask];
}

}  // namespace

int mean_stroke_width(const job* j, const box* b) {
    pix* p = b->image ? b->image : const_cast<pix*>(&j->page);
    const int cs = j->thresholdValue;
    const int w = b->x1 - b->x0 + 1;
    int sum = 0;
    // The two runs from the box's left edge rightwards, on the bytes when
    // no smoothing read is on and the row lies inside: the light one (at
    // most w pixels, passed a word at a time), then the dark one, which
    // may run on past the box (again at most w pixels, and never past the
    // page).
    const bool direct = !(current_job && current_job->nrun > 0) && b->x0 >= 0 && b->x0 < p->width;
    for (int y = b->y0 + 1; y < b->y1; y++) {
        if (!direct || y < 0 || y >= p->height || w <= 0) {
            const int white = run_length(p, b->x0, y, w, cs, 0, 3);
            sum += run_length(p, b->x0 + white, y, w, cs, 1, 3);
            continue;
        }
        const unsigned char* row = p->pixels + static_cast<long>(y) * p->width;
        const int x = skip_light(row, b->x0, std::min(p->width, b->x0 + w), cs);
        sum += skip_dark(row, x, std::min(p->width, x + w), cs) - x;
    }
    const int n = b->y1 - b->y0 - 1;
    return n > 0 ? (sum + n / 2) / n : sum;
}

namespace {

// The classes (1 dark) of a box and a border of two pixels around it, by
// columns, since the smoothing walks each column downwards.  Reading the
// page once into it takes the bounds and smoothing checks out of the
// per-pixel ring tests; a flipped pixel is flipped here too, so the later
// tests of the same box see it as the page does.
struct class_map {
    int x0, y0, rows;
    std::vector<unsigned char> dark;

    class_map(const page_view& v, const box* b)
        : x0(b->x0 - 2), y0(b->y0 - 2), rows(b->y1 - b->y0 + 5) {
        const int cols = b->x1 - b->x0 + 5;
        dark.resize(static_cast<size_t>(cols) * rows);
        const pix* p = v.p;
        const bool inside = !v.filtered && x0 >= 0 && y0 >= 0 && x0 + cols <= p->width && y0 + rows <= p->height;
        for (int c = 0; c < cols; c++) {
            unsigned char* column = dark.data() + static_cast<size_t>(c) * rows;
            if (inside) {
                const unsigned char* q = p->pixels + (x0 + c) + static_cast<long>(y0) * p->width;
                for (int r = 0; r < rows; r++, q += p->width) column[r] = (*q & ~7) < v.threshold ? 1 : 0;
            } else {
                for (int r = 0; r < rows; r++) column[r] = v.dark(x0 + c, y0 + r) ? 1 : 0;
            }
        }
    }
    size_t at(int x, int y) const { return static_cast<size_t>(x - x0) * rows + (y - y0); }
    // The ring at the given distance as a bit mask of the pixels of class
    // `dark` (bit i: ring pixel i, in the order of kRingX and kRingY).
    unsigned ring(size_t centre, int distance, unsigned char dark_class) const {
        unsigned mask = 0;
        const long step_x = static_cast<long>(distance) * rows;
        for (int i = 0; i < 8; i++) {
            const long offset = kRingX[i] * step_x + kRingY[i] * distance;
            if (dark[static_cast<size_t>(static_cast<long>(centre) + offset)] == dark_class) mask |= 1u << i;
        }
        return mask;
    }
};

}  // namespace

int smooth_big_chars(job* j) {
    pix* p = &j->page;
    const int cs = j->thresholdValue;
    if (j->verbose) std::fprintf(stderr, "# smooth big chars 7x16 cs=%d", cs);
    const int dark_value = (cs & 0xD8) | 0x20;
    const int light_value = (cs / 2) & ~7;
    // What a changed pixel reads as afterwards (change_pixel keeps the marks).
    const unsigned char dark_after_lightening = (dark_value & ~7) < cs ? 1 : 0;
    const unsigned char dark_after_darkening = (light_value & ~7) < cs ? 1 : 0;
    int changes = 0, treated = 0, visited = 0;
    const page_view v(p, cs);
    for (list_walk w(&j->box_list); w.more(); w.next()) {
        const box* b = static_cast<box*>(w.data());
        visited++;
        if (b->c == PICTURE || b->x1 - b->x0 <= 5 || b->y1 - b->y0 <= 14) continue;
        if (mean_stroke_width(j, b) <= 2) continue;
        treated++;
        if (v.filtered) {
            // The smoothing read depends on the neighbours' raw bytes, which
            // a change moves; read the page itself then.
            for (int x = b->x0; x <= b->x1; x++)
                for (int y = b->y0; y <= b->y1; y++) {
                    const bool dark = v.dark(x, y);
                    const ring_runs r1 = ring_shape(v, x, y, 1, dark);
                    if (r1.same > 3 || r1.other <= 4) continue;
                    const ring_runs r2 = ring_shape(v, x, y, 2, dark);
                    if (r2.same <= 2 || r2.other <= 2) continue;
                    change_pixel(p, x, y, 7, dark ? dark_value : light_value);
                    changes++;
                }
            continue;
        }
        class_map m(v, b);
        for (int x = b->x0; x <= b->x1; x++) {
            size_t at = m.at(x, b->y0);
            for (int y = b->y0; y <= b->y1; y++, at++) {
                const unsigned char dark = m.dark[at];
                // Four neighbours of the pixel's own class leave at most
                // four of the other on the ring: never a spike or notch.
                if (m.dark[at - 1] == dark && m.dark[at + 1] == dark && m.dark[at - m.rows] == dark &&
                    m.dark[at + m.rows] == dark)
                    continue;
                const ring_runs r1 = kRingRuns[m.ring(at, 1, dark)];
                if (r1.same > 3 || r1.other <= 4) continue;
                const ring_runs r2 = kRingRuns[m.ring(at, 2, dark)];
                if (r2.same <= 2 || r2.other <= 2) continue;
                // A spike or notch of the outline: the pixel changes class,
                // its marks stay.
                change_pixel(p, x, y, 7, dark ? dark_value : light_value);
                m.dark[at] = dark ? dark_after_lightening : dark_after_darkening;
                changes++;
            }
        }
    }
    if (j->verbose) std::fprintf(stderr, " ... %3d changes in %d of %d\n", changes, treated, visited);
    return 0;
}
