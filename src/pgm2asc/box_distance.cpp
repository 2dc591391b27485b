// The pixel distance of two boxes: boxes of clearly different size are
// 100 apart at once; otherwise every pixel of the larger size is compared,
// a disagreement costs more when the neighbourhood disagrees too (a shape
// difference, not an edge pixel), and a descender or ascender that one box
// has and the other lacks adds a fixed amount.
#include "pgm2asc/box_distance.h"

#include <cstdio>
#include <cstdlib>

#include "main/job.h"
#include "segment/page_view.h"

namespace {

// The pixel reads of a rectangle known to lie inside its image, with no
// smoothing read on: the bytes themselves, without bounds checks.
struct inside_view {
    const unsigned char* pixels;
    int width, threshold;
    bool dark(int x, int y) const { return (pixels[x + static_cast<long>(y) * width] & ~7) < threshold; }
};

// The comparison of two boxes of W x H pixels from their corners, the
// neighbours rx, ry away included: bad and good weights, or false once
// bad passes give_up (when that is not negative).
template <typename ViewA, typename ViewB>
bool compare_pixels(const ViewA& va, const ViewB& vb, const box* a, const box* b, int W, int H, long long give_up,
                    long long& bad, long long& good) {
    const int rx = W / 32 + 1, ry = H / 32 + 1;
    for (int y = 0; y < H; y++) {
        for (int x = 0; x < W; x++) {
            const int ax = a->x0 + x, ay = a->y0 + y, bx = b->x0 + x, by = b->y0 + y;
            if (va.dark(ax, ay) == vb.dark(bx, by)) {
                good += 8;
                continue;
            }
            int n = 0;
            for (int j = -1; j <= 1; j++)
                for (int i = -1; i <= 1; i++) {
                    if (i == 0 && j == 0) continue;
                    if (va.dark(ax + i * rx, ay + j * ry) != vb.dark(bx + i * rx, by + j * ry)) n++;
                }
            bad += n >= 2 ? 16 * (n - 1) : 1;
        }
        if (give_up >= 0 && bad > give_up) return false;
    }
    return true;
}

// Whether the comparison's reads from the box's corner (W x H pixels and
// the neighbours rx, ry around them) all lie inside the image.
bool reads_inside(const pix* p, const box* b, int W, int H) {
    const int rx = W / 32 + 1, ry = H / 32 + 1;
    return b->x0 - rx >= 0 && b->y0 - ry >= 0 && b->x0 + W - 1 + rx < p->width && b->y0 + H - 1 + ry < p->height;
}

// The distance, or early some value above limit once the disagreement
// seen so far cannot end at limit or below.
int distance(pix* image_a, const box* a, pix* image_b, const box* b, int threshold, int limit) {
    const int wa = a->x1 - a->x0 + 1, ha = a->y1 - a->y0 + 1;
    const int wb = b->x1 - b->x0 + 1, hb = b->y1 - b->y0 + 1;
    const int W = wa > wb ? wa : wb, H = ha > hb ? ha : hb;
    if (std::abs(wa - wb) > W / 16 + 1 || std::abs(ha - hb) > H / 16 + 1) return 100;

    long long bad = 0, good = 0;
    // Only a descender or ascender missing in b against a counts.
    if (2 * a->y1 > a->m3 + a->m4 && 2 * b->y1 < b->m3 + b->m4) bad = 128;
    if (2 * a->y0 > a->m1 + a->m2 && 2 * b->y0 < b->m1 + b->m2) bad += 128;

    // good never exceeds 8 W H, so once (100 - limit) bad > limit 8 W H
    // the result is above limit whatever the rest of the pixels say.
    const long long give_up = limit < 100 ? static_cast<long long>(limit) * 8 * W * H / (100 - limit) : -1;

    const page_view va(image_a, threshold), vb(image_b, threshold);
    const bool direct = !va.filtered && reads_inside(image_a, a, W, H) && reads_inside(image_b, b, W, H);
    const bool whole = direct ? compare_pixels(inside_view{image_a->pixels, image_a->width, threshold},
                                               inside_view{image_b->pixels, image_b->width, threshold}, a, b, W,
                                               H, give_up, bad, good)
                              : compare_pixels(va, vb, a, b, W, H, give_up, bad, good);
    if (!whole) return 100;
    if (good + bad == 0) return 99;
    const int rc = static_cast<int>((100 * bad + good + bad - 1) / (good + bad));
    if (rc <= 9 && (current_job->verbose & 7))
        std::fprintf(stderr, "\n#  distance rc=%d good=%d bad=%d", rc, static_cast<int>(good), static_cast<int>(bad));
    return rc;
}

}  // namespace

int box_distance(pix* image_a, const box* a, pix* image_b, const box* b, int threshold) {
    return distance(image_a, a, image_b, b, threshold, 100);
}

int box_distance_within(pix* image_a, const box* a, pix* image_b, const box* b, int threshold, int limit) {
    return distance(image_a, a, image_b, b, threshold, limit);
}
