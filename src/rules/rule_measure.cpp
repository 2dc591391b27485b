// Measuring a box once for all rules: whether it reaches the ascender and
// descender zones of its line, which outline vector lies nearest each box
// corner, and the holes inside the box rectangle.
#include "rules/rule_context.h"

#include "pgm2asc/alternatives.h"
#include "rules/probes.h"

namespace {

int zone_ascends(const box* b) {
    const int m1 = b->m1, m2 = b->m2, m3 = b->m3, m4 = b->m4;
    if (b->y0 < m2 - (m2 - m1) / 2) return 1;
    // A box that sinks below the base line without being a descender
    // (a round letter set low): its top, lifted by the overshoot, must
    // still reach the middle between the capital and x-height lines.
    if (b->y0 < m2 && b->y1 > m3 && 2 * b->y1 < m3 + m4 && 2 * (m3 + b->y0 - b->y1) <= m1 + m2) return 1;
    return 0;
}

int zone_descends(const box* b) { return b->y1 > b->m3 + (b->m4 - b->m3) / 2 ? 1 : 0; }

void find_corners(rule_context& ctx) {
    const box* b = ctx.box;
    const int w = b->x1 - b->x0 + 1, h = b->y1 - b->y0 + 1;
    for (corner& c : ctx.corners) c = corner{(b->x0 + b->x1) / 2, (b->y0 + b->y1) / 2, CORNER_DIAGONAL, 0};
    if (b->num_frames <= 0) return;
    const int end = b->frame_end[0];
    for (int k = 0; k < end && k < MAX_FRAME_VECTORS; k++) {
        const int vx = b->frame_points[k][0], vy = b->frame_points[k][1];
        // The distances from the left and right edges and from the top and
        // bottom, each shared by two corners.
        const int left = (vx - b->x0) * 128 / w, right = (vx - b->x1) * 128 / w;
        const int top = (vy - b->y0) * 128 / h, bottom = (vy - b->y1) * 128 / h;
        const int d[4] = {left * left + top * top, left * left + bottom * bottom, right * right + bottom * bottom,
                          right * right + top * top};
        for (int i = 0; i < 4; i++)
            if (d[i] < ctx.corners[i].dist) ctx.corners[i] = corner{vx, vy, d[i], k};
    }
}

glyph_measures view_measures(const rule_context& c) {
    const box* b = c.box;
    glyph_measures v{};
    v.b = b;
    v.out = c.out;
    v.img = c.box_image;
    v.page = b->image;
    v.thr = c.threshold;
    v.x0 = b->x0, v.y0 = b->y0, v.x1 = b->x1, v.y1 = b->y1;
    v.W = b->x1 - b->x0 + 1, v.H = b->y1 - b->y0 + 1;
    v.dx = v.W - 1, v.dy = v.H - 1;
    v.m1 = b->m1, v.m2 = b->m2, v.m3 = b->m3, v.m4 = b->m4;
    v.px = v.img ? v.img->pixels : nullptr;
    v.ih = v.img ? v.img->height : 0;
    v.below = probe_reads::black_below(v.thr);
    v.smoothed = probe_reads::smoothing();
    v.direct = v.img && v.img->pixels && v.img->width == v.W && v.img->height >= v.H && !v.smoothed;
    return v;
}

}  // namespace

void alternatives_out::add(std::uint16_t code, int weight) const { setac(b_, code, weight); }

void measure_rule_context(rule_context& ctx, box* b, pix* box_image, int threshold) {
    ctx = rule_context{};
    ctx.box = b;
    ctx.out = alternatives_out(b);
    ctx.box_image = box_image;
    ctx.threshold = threshold;
    ctx.ascends = zone_ascends(b);
    ctx.descends = zone_descends(b);
    find_corners(ctx);
    ctx.view = view_measures(ctx);
    if (b->num_frames > 0) num_hole(b->x0, b->x1, b->y0, b->y1, b->image, threshold, &ctx.holes);
}
