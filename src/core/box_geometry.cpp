// Merging boxes, trimming and thinning their outlines, and the pixel
// distance between two boxes used to rank pattern database entries.
#include "core/box_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "main/job.h"

namespace {

int verbose() { return current_job ? current_job->verbose : 0; }

int point_count(const box* b) {
    return b->num_frames > 0 ? b->frame_end[b->num_frames - 1] : 0;
}

int frame_start(const box* b, int f) { return f > 0 ? b->frame_end[f - 1] : 0; }

// Moves the points from..end-1 of the box to start at index to (ranges may
// overlap, as in memmove).
void move_points(box* b, int from, int end, int to) {
    if (end <= from) return;
    outline_points::point* p = b->frame_points.block(std::max(end, to + end - from));
    std::memmove(p[to], p[from], sizeof(p[0]) * static_cast<size_t>(end - from));
}

// Deletes point i of outline f: the points behind it move down and the end
// index of f and of every later outline decreases by one.
void delete_point(box* b, int f, int i) {
    move_points(b, i + 1, point_count(b), i);
    for (int g = f; g < b->num_frames; g++) b->frame_end[g]--;
}

bool in_rect(const box* b, const int* p) {
    return p[0] >= b->x0 && p[0] <= b->x1 && p[1] >= b->y0 && p[1] <= b->y1;
}

void clamp_to_rect(const box* b, const int* from, int* to) {
    to[0] = std::clamp(from[0], b->x0, b->x1);
    to[1] = std::clamp(from[1], b->y0, b->y1);
}

}  // namespace

int thin_outline(box* b, int count) {
    if (count != 1) std::fprintf(stderr, "ERR not supported yet, ToDo\n");
    if (!b || b->num_frames <= 0) return 0;
    const outline_points& points = b->frame_points;  // read only: no point moves
    int best_f = -1, best_i = -1;
    double best_cost = 0;
    for (int f = 0; f < b->num_frames; f++) {
        const int start = frame_start(b, f), end = b->frame_end[f];
        for (int i = start + 1; i < end - 1; i++) {
            const int* p0 = points[i - 1];
            const int* p1 = points[i];
            const int* p2 = points[i + 1];
            const double ax = p1[0] - p0[0], ay = p1[1] - p0[1];
            const double bx = p2[0] - p1[0], by = p2[1] - p1[1];
            const double d = ax * bx + ay * by;
            const double la = ax * ax + ay * ay, lb = bx * bx + by * by;
            // A point that repeats its neighbour carries no shape at all.
            double cost = 0;
            if (la > 0 && lb > 0) {
                const double q = (d >= 0 ? d * d : -d * d) / (la * lb);
                const double v = std::fabs(q - 1);
                cost = v * v * v * v * la * lb;
            }
            if (best_i < 0 || cost < best_cost) {
                best_f = f;
                best_i = i;
                best_cost = cost;
            }
        }
    }
    if (best_i >= 0) delete_point(b, best_f, best_i);
    return 0;
}

int merge_boxes(box* t, box* o) {
    const long long area_t = static_cast<long long>(t->y1 - t->y0) * (t->x1 - t->x0);
    const long long area_o = static_cast<long long>(o->y1 - o->y0) * (o->x1 - o->x0);
    box* larger = area_o > area_t ? o : t;
    box* smaller = larger == t ? o : t;

    const bool overlap = t->x0 <= o->x1 && o->x0 <= t->x1 && t->y0 <= o->y1 && o->y0 <= t->y1;
    if (overlap) {
        t->boxes = std::max(t->boxes, o->boxes);
        t->subboxes = t->subboxes + o->subboxes + 1;
    } else {
        t->boxes += o->boxes;
    }
    t->dots += o->dots;
    t->x0 = std::min(t->x0, o->x0);
    t->x1 = std::max(t->x1, o->x1);
    t->y0 = std::min(t->y0, o->y0);
    t->y1 = std::max(t->y1, o->y1);

    int nL = point_count(larger), nS = point_count(smaller);
    while (nL + nS > MAX_FRAME_VECTORS) {
        if (nL > nS) {
            thin_outline(larger, 1);
            nL--;
        } else {
            thin_outline(smaller, 1);
            nS--;
        }
    }

    // Gather the outlines into local arrays: larger and target may be the
    // same record.
    int num_frames = larger->num_frames;
    int frame_end[MaxNumFrames], frame_area[MaxNumFrames], frame_steps[MaxNumFrames];
    // The points gather in the target's own store when it is the larger
    // box, else in a copy of the larger one's.
    outline_points copy;
    outline_points& points = larger == t ? t->frame_points : (copy = larger->frame_points);
    const outline_points& from = smaller->frame_points;
    std::memcpy(frame_end, larger->frame_end, sizeof frame_end);
    std::memcpy(frame_area, larger->frame_area, sizeof frame_area);
    std::memcpy(frame_steps, larger->frame_steps, sizeof frame_steps);
    int total = point_count(larger);
    if (num_frames < MaxNumFrames) {
        for (int f = 0; f < smaller->num_frames; f++) {
            const int start = frame_start(smaller, f), end = smaller->frame_end[f];
            // Never write past the point array, even if thinning found
            // nothing to remove.
            if (total + end - start > MAX_FRAME_VECTORS) break;
            if (end > start) {
                outline_points::point* to = points.block(total + end - start);
                for (int i = 0; i < end - start; i++)
                    to[total + i][0] = from[start + i][0], to[total + i][1] = from[start + i][1];
            }
            total += end - start;
            frame_end[num_frames] = total;
            frame_area[num_frames] = smaller->frame_area[f];
            frame_steps[num_frames] = smaller->frame_steps[f];
            num_frames++;
            if (num_frames == MaxNumFrames) {
                if (verbose()) std::fprintf(stderr, "\nDBG merge_boxes MaxNumFrames reached");
                break;
            }
        }
    }
    t->num_frames = num_frames;
    std::memcpy(t->frame_end, frame_end, sizeof frame_end);
    std::memcpy(t->frame_area, frame_area, sizeof frame_area);
    std::memcpy(t->frame_steps, frame_steps, sizeof frame_steps);
    if (larger != t) t->frame_points = std::move(copy);
    t->frame_points.fit(t->frame_points.size());  // no room kept from the appending
    return 0;
}

int cut_box(box* b) {
    if (verbose()) std::fprintf(stderr, "\n cut box x= %3d %3d", b->x0, b->y0);

    // Drop the outlines that lie wholly outside the rectangle.
    for (int f = 0; f < b->num_frames;) {
        const int start = frame_start(b, f), end = b->frame_end[f];
        bool any_inside = false;
        for (int i = start; i < end && !any_inside; i++) any_inside = in_rect(b, b->frame_points[i]);
        if (any_inside) {
            f++;
            continue;
        }
        const int n = end - start;
        move_points(b, end, point_count(b), start);
        for (int g = f; g + 1 < b->num_frames; g++) {
            b->frame_end[g] = b->frame_end[g + 1] - n;
            b->frame_area[g] = b->frame_area[g + 1];
            b->frame_steps[g] = b->frame_steps[g + 1];
        }
        b->num_frames--;
    }

    // Collapse each run of points outside the rectangle into one point on
    // its border: where the outline leaves the rectangle (the run's first
    // point, clamped), or for a run at the start of the outline, where it
    // comes back (its last point, clamped).  Every point inside stays, so
    // the corners beside the cut are kept for the rules that read the
    // trimmed outline.  No outline grows, so the point budget holds.
    for (int f = 0; f < b->num_frames; f++) {
        const int start = frame_start(b, f), end = b->frame_end[f];
        int kept[MAX_FRAME_VECTORS][2];
        int n = 0;
        auto keep = [&](const int* p) {
            if (n > 0 && kept[n - 1][0] == p[0] && kept[n - 1][1] == p[1]) return;
            kept[n][0] = p[0], kept[n][1] = p[1];
            n++;
        };
        int run = 0;                // points in the current run outside
        bool leading = false;       // the run began at the outline's first point
        int last_out[2] = {0, 0};  // its last point, unclamped
        auto close_run = [&]() {
            if (run > 0 && leading) {
                int c[2];
                clamp_to_rect(b, last_out, c);
                keep(c);
            }
            run = 0;
            leading = false;
        };
        for (int i = start; i < end; i++) {
            const int* p = b->frame_points[i];
            if (in_rect(b, p)) {
                close_run();
                keep(p);
                continue;
            }
            if (run == 0) {
                leading = i == start;
                if (!leading) {
                    int c[2];
                    clamp_to_rect(b, p, c);
                    keep(c);
                }
            }
            last_out[0] = p[0], last_out[1] = p[1];
            run++;
        }
        close_run();
        const int removed = (end - start) - n;
        if (removed != 0) move_points(b, end, point_count(b), start + n);
        for (int i = 0; i < n; i++) b->frame_points[start + i][0] = kept[i][0], b->frame_points[start + i][1] = kept[i][1];
        if (removed == 0) continue;
        for (int g = f; g < b->num_frames; g++) b->frame_end[g] -= removed;
    }
    return 0;
}

int pattern_distance(pix* image_a, box* a, pix* image_b, box* b, int threshold) {
    const int wa = a->x1 - a->x0 + 1, ha = a->y1 - a->y0 + 1;
    const int wb = b->x1 - b->x0 + 1, hb = b->y1 - b->y0 + 1;
    // Nothing to compare for an empty box (and the ratio term divides by
    // both heights).
    if (ha <= 0 || hb <= 0 || wa <= 0 || wb <= 0) return 100;
    auto dark = [threshold](pix* p, int x, int y) { return read_pixel(p, x, y) < threshold; };

    int bad = 0, good = 0;
    if (std::abs(wa - wb) > wa / 16 + 1 || std::abs(ha - hb) > ha / 16 + 1) bad = 1;
    if (a->m4 > 0 && b->m4 > 0) {
        if (2 * a->y1 > a->m3 + a->m4 && 2 * b->y1 < b->m3 + b->m4) bad += 128;
        if (2 * a->y0 > a->m1 + a->m2 && 2 * b->y0 < b->m1 + b->m2) bad += 128;
    }
    const int sx = wa > 16 ? wa / 16 : 1, sy = ha > 32 ? ha / 32 : 1;
    const int nax = wa / 32 + 1, nay = ha / 32 + 1;
    const int nbx = wb / 32 + 1, nby = hb / 32 + 1;
    for (int k = 0; k * sy < ha; k++) {
        const int ay = a->y0 + k * sy, by = b->y0 + k * sy * hb / ha;
        for (int j = 0; j * sx < wa; j++) {
            const int ax = a->x0 + j * sx, bx = b->x0 + j * sx * wb / wa;
            if (dark(image_a, ax, ay) == dark(image_b, bx, by)) {
                good += 16;
                continue;
            }
            bad += 4;
            // A difference that the neighbourhood shares is a real one, not
            // a stroke shifted by a pixel.
            int m = 0;
            for (int v = -1; v <= 1; v++)
                for (int u = -1; u <= 1; u++)
                    if ((u || v) && dark(image_a, ax + u * nax, ay + v * nay) !=
                                        dark(image_b, bx + u * nbx, by + v * nby))
                        m++;
            if (m >= 2) bad += 16 * (m - 1);
        }
    }
    int s = bad + good == 0 ? 99 : 100 * bad / (bad + good);
    // In 64 bits: a large pattern against a large box overflows 32.
    const long long ratio = 10 * std::llabs(static_cast<long long>(hb) * wa - static_cast<long long>(ha) * wb) /
                            (static_cast<long long>(ha) * hb);
    return static_cast<int>(std::min<long long>(s + ratio, 100));
}
