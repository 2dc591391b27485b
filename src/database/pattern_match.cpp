// The matcher's distance (see pattern_match.h).  The samples are exactly
// those of pattern_distance; what differs is their order and when it
// stops: after each row of samples the smallest distance still reachable
// (all remaining samples agreeing) is compared with the limit.  The
// distance grows with the bad count and falls with the good count, so that
// bound is safe.
#include "database/pattern_match.h"

#include <algorithm>
#include <cstdlib>

#include "core/box_geometry.h"
#include "main/job.h"

namespace {

// read_pixel(p, x, y) < threshold, for a job whose nrun is 0.
inline bool dark(const pix* p, int x, int y, int threshold) {
    const int v = p && x >= 0 && y >= 0 && x < p->width && y < p->height ? p->pixels[x + y * p->width] & ~7 : 248;
    return v < threshold;
}

inline int capped(long long s) { return static_cast<int>(std::min<long long>(s, 100)); }

}  // namespace

int bounded_pattern_distance(pix* image_a, const box* a, pix* image_b, const box* b, int t, int limit) {
    // The smoothing read of a positive run counter is pattern_distance's.
    if (current_job && current_job->nrun > 0)
        return pattern_distance(image_a, const_cast<box*>(a), image_b, const_cast<box*>(b), t);
    const int wa = a->x1 - a->x0 + 1, ha = a->y1 - a->y0 + 1;
    const int wb = b->x1 - b->x0 + 1, hb = b->y1 - b->y0 + 1;
    if (ha <= 0 || hb <= 0 || wa <= 0 || wb <= 0) return 100;

    long long bad = 0, good = 0;
    if (std::abs(wa - wb) > wa / 16 + 1 || std::abs(ha - hb) > ha / 16 + 1) bad = 1;
    if (a->m4 > 0 && b->m4 > 0) {
        if (2 * a->y1 > a->m3 + a->m4 && 2 * b->y1 < b->m3 + b->m4) bad += 128;
        if (2 * a->y0 > a->m1 + a->m2 && 2 * b->y0 < b->m1 + b->m2) bad += 128;
    }
    const long long ratio = 10 * std::llabs(static_cast<long long>(hb) * wa - static_cast<long long>(ha) * wb) /
                            (static_cast<long long>(ha) * hb);
    const int sx = wa > 16 ? wa / 16 : 1, sy = ha > 32 ? ha / 32 : 1;
    const int nax = wa / 32 + 1, nay = ha / 32 + 1;
    const int nbx = wb / 32 + 1, nby = hb / 32 + 1;
    const long long rows = (ha + sy - 1) / sy, cols = (wa + sx - 1) / sx;

    if (limit >= 100) limit = 100;  // the distance is at most 100: no early end
    // The least distance still reachable is above limit when, with every
    // sample still to come agreeing, 100 bad / (bad + good at most) + ratio
    // exceeds it.  A matching sample changes neither side of that test (its
    // 16 move from the expected to the counted good), so the test is made
    // after each differing sample only.
    long long most_good = 16 * rows * cols;
    const long long need = static_cast<long long>(limit) - ratio + 1;  // floor of the share must reach this
    auto beyond_limit = [&] {
        if (limit >= 100) return false;
        return need <= 0 || 100 * bad >= need * (bad + most_good);
    };
    if (beyond_limit()) return limit + 1;

    // The rows in a coarse-to-fine order (every eighth row first, then the
    // rows between them): the counts are sums, so the order changes no
    // result, but a shape that differs shows it after a few rows instead
    // of after the blank rows at its top.
    for (long long stride = 8; stride >= 1; stride /= 2) {
        for (long long k = stride == 8 ? 0 : stride; k < rows; k += stride == 8 ? 8 : 2 * stride) {
            const int ay = a->y0 + static_cast<int>(k * sy);
            const int by = b->y0 + static_cast<int>(k * sy * hb / ha);
            for (long long j = 0; j < cols; j++) {
                const int ax = a->x0 + static_cast<int>(j * sx);
                const int bx = b->x0 + static_cast<int>(j * sx * wb / wa);
                if (dark(image_a, ax, ay, t) == dark(image_b, bx, by, t)) {
                    good += 16;
                    continue;
                }
                most_good -= 16;
                bad += 4;
                int m = 0;
                for (int v = -1; v <= 1; v++)
                    for (int u = -1; u <= 1; u++)
                        if ((u || v) && dark(image_a, ax + u * nax, ay + v * nay, t) !=
                                            dark(image_b, bx + u * nbx, by + v * nby, t))
                            m++;
                if (m >= 2) bad += 16 * (m - 1);
                if (beyond_limit()) return limit + 1;
            }
        }
    }
    return capped((bad + good == 0 ? 99 : 100 * bad / (bad + good)) + ratio);
}
