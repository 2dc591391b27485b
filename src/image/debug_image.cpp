// Drawing the debug marks of a job into its working image and writing it.
//
// The working image shares the page's pixels, so the marks drawn here stay
// in the low bits of the page for the passes that follow.
#include "image/debug_image.h"

#include <algorithm>
#include <cstdio>

#include "core/box.h"
#include "core/error.h"
#include "core/list.h"
#include "image/pix.h"
#include "image/pnm_writer.h"
#include "main/job.h"

namespace {

bool inside(const pix* p, long x, long y) {
    return x >= 0 && y >= 0 && x < p->width && y < p->height;
}

int raw_pixel(const pix* p, int x, int y) {
    return p->pixels[static_cast<long>(y) * p->width + x];
}

// ORs colour into (x, y) when it lies inside and is brighter than 159, so
// that the marks never hide the dark ink.
void mark_light(pix* p, long x, long y, int colour) {
    if (inside(p, x, y) && raw_pixel(p, int(x), int(y)) > 159)
        change_pixel(p, int(x), int(y), 255, colour);
}

void clear_colour_marks(pix* p) {
    const long size = static_cast<long>(p->width) * p->height;
    for (long i = 0; i < size; ++i) p->pixels[i] &= 241;
}

// A dotted line through the page centre along the detected slope.
void draw_slope(pix* p, const text_line_record& t) {
    for (int x = 0; x < p->width; x += 2) {
        if (x % 8 > 4) continue;
        const long y = p->height / 2 + static_cast<long long>(x) * t.dy / t.dx;
        mark_light(p, x, y, 8);
    }
}

void draw_box(pix* p, const box& b, int colour) {
    // Left and bottom edge, just outside the box.
    if (b.x0 > 1)
        for (int y = std::max(b.y0, 0); y <= std::min(b.y1, p->height - 1); ++y)
            mark_light(p, b.x0 - 1, y, colour);
    if (static_cast<long>(b.y1) + 1 < p->height)
        for (int x = std::max(b.x0, 0); x <= std::min(b.x1, p->width - 1); ++x)
            mark_light(p, x, static_cast<long>(b.y1) + 1, colour);
    if (b.c == PICTURE) {
        const long span = static_cast<long>(b.x1) - b.x0 + 1;
        for (long i = 0; i < span; ++i) {
            const long yi = b.y0 + i * (static_cast<long>(b.y1) - b.y0 + 1) / span;
            change_pixel(p, int(b.x0 + i), int(yi), 255, 4);
            change_pixel(p, int(b.x1 - i), int(yi), 255, 4);
        }
    }
}

// Each text line as two shaded bands (ascender and descender zone) joined by
// thin vertical edges through the x-height band.
void draw_text_lines(pix* p, const text_line_record& t) {
    const int lines = std::clamp(t.num, 0, MAXlines);
    for (int i = 0; i < lines; ++i) {
        const long first = std::max(static_cast<long>(t.x0[i]) - 1, 0L);
        const long last = std::min(static_cast<long>(t.x1[i]) + 1, static_cast<long>(p->width) - 1);
        for (long x = first; x <= last; ++x) {
            const long shift = t.dx ? x * t.dy / t.dx : 0;
            const bool edge = x == first || x == last;
            // Only the rows that land inside the image are visited.
            const long top = std::max(static_cast<long>(t.m1[i]), -shift);
            const long bottom = std::min(static_cast<long>(t.m4[i]), p->height - 1 - shift);
            for (long y = top; y <= bottom; ++y) {
                if (!edge && y > t.m2[i] && y < t.m3[i]) continue;
                const long yy = y + shift;
                if (!inside(p, x, yy)) continue;
                const int v = raw_pixel(p, int(x), int(yy));
                if (v > 159 && (v & 6) == 0) change_pixel(p, int(x), int(yy), 255, 6);
            }
        }
    }
}

}  // namespace

int write_debug_image(const char* name, job* j, int flags) {
    TARN_CHECK(name != nullptr && j != nullptr, "debug_image");
    pix* p = &j->work_image;
    if (p->pixels == nullptr || p->width <= 0 || p->height <= 0) return 0;

    if (flags & 8) clear_colour_marks(p);
    if ((j->verbose & 32) && j->text_lines.dx != 0) draw_slope(p, j->text_lines);
    for (list_walk w(&j->box_list); w.more(); w.next()) {
        const auto* b = static_cast<const box*>(w.data());
        if (b->c == ' ' || b->c == '\n') continue;
        draw_box(p, *b, b->c == UNKNOWN && (flags & 3) ? 2 : 4);
    }
    if (flags & 4) {
        if (j->verbose) std::fprintf(stderr, "# mark lines for %s.ppm\n", name);
        draw_text_lines(p, j->text_lines);
    }
    if (j->verbose & 1) std::fprintf(stderr, "# writing %s.ppm\n", name);
    write_colour_ppm(name, p);
    return 0;
}
