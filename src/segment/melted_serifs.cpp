// remove_melted_serifs: "rn" printed tight melts into one box through the
// serifs at the top; "ri" through those at the base line.  The bar in the
// box's top (then bottom) row is found run by run; where two stems stand
// under it with a gap between them, the bar is cut in the middle of the
// gap and, if the cut opens a white path through the box, the box is split.
#include "segment/melted_serifs.h"

#include <algorithm>
#include <cstdio>

#include "core/box_geometry.h"
#include "core/box_listing.h"
#include "main/job.h"
#include "main/progress.h"
#include "rules/probes.h"
#include "segment/box_index.h"

namespace {

constexpr int kWhite = 0, kBlack = 1;
constexpr int kUp = 1, kDown = 2, kRight = 3, kLeft = 4;

struct serif_pass {
    job* j;
    pix* p;
    int cs;
    box_table* t;
    int corrected = 0;
    int new_boxes = 0;
};

// The sizes of one box, taken when its turn comes.
struct box_sizes {
    int h, e, sh, f, g, w;
};

int run(const serif_pass& s, int x, int y, int max_len, int colour, int direction) {
    return run_length(s.p, x, y, max_len, s.cs, colour, direction);
}

bool column_white(const serif_pass& s, int x, int ya, int yb) {
    return rect_colours(x, x, std::min(ya, yb), std::max(ya, yb), s.p, s.cs, 1) == 0;
}

// Splits box id at column c: the copy keeps the columns left of c, the box
// keeps those from c + keep_offset on.  Leaves the box whole when the copy
// cannot be made or listed.
bool split_at(serif_pass& s, int id, int c, int keep_offset) {
    box* b = s.t->boxes[id];
    if (c - 1 < b->x0 || c + keep_offset > b->x1) return false;
    box* left = box_new(b);
    if (!left) {
        std::fprintf(stderr, "malloc failed (remove_melted_serifs)\n");
        return false;
    }
    left->x1 = c - 1;
    cut_box(left);
    left->num = s.j->nC;
    if (insert_before_box(*s.t, id, left) != 0) {
        std::fprintf(stderr, "ERROR list_ins\n");
        box_free(left);
        return false;
    }
    b->x0 = c + keep_offset;
    cut_box(b);
    s.j->nC++;
    s.new_boxes++;
    if (s.j->verbose & 4) std::fprintf(stderr, " => splitted");
    return true;
}

// Scans the top row (top = true) or the bottom row of box id for bars
// joining two stems.
void scan_row(serif_pass& s, int id, const box_sizes& z, bool top) {
    box* b = s.t->boxes[id];
    const int dir = top ? 1 : -1;      // rows into the box
    const int inward = top ? kDown : kUp;
    const int y_edge = top ? b->y0 : b->y1;
    int x = b->x0;
    while (top ? x + 4 < b->x1 : x < b->x1) {
        const int lim = b->x1 - b->x0 + 1;
        const int start = x;
        const int o = x + run(s, x, y_edge, lim, kWhite, kRight);
        int t = run(s, o, y_edge, lim, kBlack, kRight);
        x = o + t;
        if (x > b->x1 + 1) break;
        const int u = run(s, o, y_edge + dir, lim, kBlack, kRight);
        if (u > t) {
            x = o + u;
            if (x > b->x1 + 1) break;
            t = u;
        }
        if (x <= start) x = start + 1;  // never stand still outside the image
        // The candidate bar is [o, x).  Its thickness must be small.
        const int dw = run(s, o, y_edge, z.h, kWhite, inward);
        const int d = dw + run(s, o, y_edge + dir * dw, z.h, kBlack, inward);
        if (8 * d >= z.h) continue;
        // Below the bar two stems with a gap between them.
        const int yb = y_edge + dir * (z.e + d);
        if (read_pixel(s.p, o, yb) < s.cs) continue;
        if (line_crossings(o, x, yb, yb, s.p, s.cs) < 2) continue;
        const int w1 = run(s, o, yb, lim, kWhite, kRight);
        const int s1 = o + w1 + run(s, o + w1, yb, lim, kBlack, kRight);
        const int gap = run(s, s1, yb, lim, kWhite, kRight);
        if (gap <= 1) continue;
        const int c = s1 + gap / 2;
        const int stem2 = std::max(c + run(s, c, yb, lim, kWhite, kRight), c + run(s, c, yb + dir, lim, kWhite, kRight));
        const int s2 = stem2 + run(s, stem2, yb, lim, kBlack, kRight);
        const int after = run(s, s2, yb, lim, kWhite, kRight);
        if (after <= 1 || s2 >= x || t <= 5) continue;

        for (int i = 0; i < z.sh; i++) change_pixel(s.p, c, y_edge + dir * i, 255, 0xC0);
        s.corrected++;
        if (s.j->verbose & 4) {
            std::fprintf(stderr, "\n");
            list_box_short(b);
            std::fprintf(stderr, "# melted serifs corrected on %d %d j1=%d j3=%d", c - b->x0, z.sh, o - b->x0,
                         s2 + after / 2 - b->x0);
        }

        // The nearest column beside the cut that is white over most of the
        // box height, reached from the cut along the middle row.
        int r, len, search;
        if (top) {
            const bool descender = b->y0 < b->m3 && b->m3 + b->m4 < 2 * b->y1;
            r = descender ? b->m3 : b->y1;
            len = descender ? b->m3 - b->y0 : z.h;
            search = kUp;
        } else {
            r = b->y0;
            len = z.h;
            search = kDown;
        }
        int k_found = 0;
        for (int k = 0; k < (z.w + 4) / 8; k++) {
            if (run(s, c - k, r, len, kWhite, search) > z.g && run(s, c, z.f, k, kWhite, kLeft) >= k) {
                k_found = -k;
                break;
            }
            if (run(s, c + k, r, len, kWhite, search) > z.g && run(s, c, z.f, k, kWhite, kRight) >= k) {
                k_found = k;
                break;
            }
        }
        const bool open = top ? column_white(s, c, b->y0, z.f) && column_white(s, c + k_found, z.f, r)
                              : column_white(s, c, z.f, b->y1) && column_white(s, c + k_found, b->y0, z.f);
        if (open && split_at(s, id, c, top ? 1 : 0)) x = b->x0;
    }
}

}  // namespace

int remove_melted_serifs(pix* page) {
    job* j = current_job;
    box_table t = collect_boxes(&j->box_list);
    progress_counter* pc = progress_start(t.size(), "remove_melted_serifs");
    if (j->verbose) std::fprintf(stderr, "# searching melted serifs ...");
    serif_pass s{j, page, j->thresholdValue, &t};
    for (int id = 0; id < t.size(); id++) {
        box* b = t.boxes[id];
        if (b->c != UNKNOWN) continue;
        progress_report(id, pc);
        const int h = b->y1 - b->y0;
        const box_sizes z{h, (h + 1) / 32, (h + 5) / 8, (b->y0 + b->y1) / 2, (h + 1) / 2, b->x1 - b->x0};
        scan_row(s, id, z, true);
        scan_row(s, id, z, false);
    }
    progress_end(pc);
    if (j->verbose) std::fprintf(stderr, " %3d cluster corrected, %d new boxes\n", s.corrected, s.new_boxes);
    return 0;
}
