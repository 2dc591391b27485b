// The probes on a box's traced outline: how far the outline between two
// vectors bulges from their chord, and which vector between two others
// comes nearest to a point.
#include <algorithm>
#include <climits>
#include <cstdio>

#include "core/box_listing.h"
#include "rules/probes.h"

namespace {

int total_vectors(const box* b) { return b->frame_end[b->num_frames - 1]; }

// The outline holding vector i, or -1.
int outline_of(const box* b, int i) {
    for (int f = 0; f < b->num_frames; f++)
        if (b->frame_end[f] > i) return f;
    return -1;
}

// The first and one-past-last vector of outline f, when i0 also lies on it.
// Both walks below are defined on the outline of i1 only; starting them on
// another outline would leave that outline or never meet i1.
bool walk_bounds(const box* b, int i0, int i1, int& start, int& end) {
    const int f = outline_of(b, i1);
    if (f < 0) return false;
    start = f > 0 ? b->frame_end[f - 1] : 0;
    end = b->frame_end[f];
    return i0 >= start && i0 < end;
}

}  // namespace

int frame_max_deviation(const box* b, int i0, int i1) {
    if (b->num_frames <= 0) return -1;
    const int total = total_vectors(b);
    if (i0 < 0 || i0 >= total || i1 < 0 || i1 >= total) {
        std::fprintf(stderr, "Error in ocr0 L%d: idx out of range", 131);
        return -1;
    }
    int start, end;
    if (!walk_bounds(b, i0, i1, start, end)) return -1;
    const long long p0x = b->frame_points[i0][0], p0y = b->frame_points[i0][1];
    const long long p1x = b->frame_points[i1][0], p1y = b->frame_points[i1][1];
    const long long dx = p1x - p0x, dy = p1y - p0y;
    const long long l2 = dx * dx + dy * dy;
    const long long sx = p0x + p1x, sy = p0y + p1y;
    const long long mx = (sx + 1) / 2, my = (sy + 1) / 2;
    const long long w = b->x1 - b->x0 + 1, h = b->y1 - b->y0 + 1;
    long long best = 0;
    for (int k = i0;; k++) {
        if (k == end) k = start;
        if (k == i1) break;
        const long long px = b->frame_points[k][0], py = b->frame_points[k][1];
        long long nx = p0x, ny = p0y;
        if (l2 != 0) {
            const long long t = 1024 * ((sx - 2 * px) * (p0x - p1x) + (sy - 2 * py) * (p0y - p1y)) / l2;
            if (t >= 1024) {
                nx = p1x;
                ny = p1y;
            } else if (t > -1024) {
                nx = mx + dx * t / 2048;
                ny = my + dy * t / 2048;
            }
        }
        const long long ex = 1024 * (nx - px) / w, ey = 1024 * (ny - py) / h;
        best = std::max(best, ex * ex + ey * ey);
    }
    return best > INT_MAX ? INT_MAX : static_cast<int>(best);
}

int frame_nearest_vector(const box* b, int i0, int i1, int x, int y) {
    if (b->num_frames <= 0) return -1;
    const int total = total_vectors(b);
    if (i0 < 0 || i0 >= total || i1 < 0 || i1 >= total) {
        std::fprintf(stderr, "Error in ocr0 L%d: idx %d-%d out of range\n", 209, i0, i1);
        list_box_short(const_cast<box*>(b));  // the listing only reads the box
        return -1;
    }
    int start, end;
    if (!walk_bounds(b, i0, i1, start, end)) return -1;
    const long long w = b->x1 - b->x0 + 1, h = b->y1 - b->y0 + 1;
    auto distance = [&](long long qx, long long qy) {
        const long long ex = 128 * (qx - x) / w, ey = 128 * (qy - y) / h;
        return ex * ex + ey * ey;
    };
    long long best = distance((b->x0 + b->x1) / 2, (b->y0 + b->y1) / 2) + 32768;
    int result = i1;
    for (int k = i0;; k++) {
        if (k == end) k = start;
        const long long d = distance(b->frame_points[k][0], b->frame_points[k][1]);
        if (d < best) {
            best = d;
            result = k;
        }
        if (k == i1) break;
    }
    return result;
}
