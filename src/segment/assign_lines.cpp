// assign_lines_to_boxes: every box gets the number of its text line and
// that line's four guide lines, shifted by the page slope to the box's
// centre column.
//
// A box takes, of the lines whose columns hold it, the one whose x-height
// line lies nearest to its top, the first of them on a tie, and only when
// it is nearer than the line the box has already.  The lines are kept by
// their x-height line, so that a box looks at the few lines around its top
// rather than at every line of the page.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "main/job.h"
#include "segment/repair.h"

namespace {

// The line as a box walking the lines one by one would end up with: each
// line that holds the box's columns is taken when the box has no x-height
// line yet (m2 0) or when it lies strictly nearer than the one it has.
int walk_lines(const job* j, const box* b, int s, int m2) {
    const text_line_record& tl = j->text_lines;
    int line = -1;
    for (int i = 1; i < tl.num && i < MAXlines; i++) {
        if (tl.m1[i] == tl.m4[i]) continue;  // an empty line
        if (b->x0 < tl.x0[i] || b->x1 > tl.x1[i] + j->avX) continue;
        if (m2 != 0 && std::abs(b->y0 - m2) <= std::abs(b->y0 - (tl.m2[i] + s))) continue;
        m2 = tl.m2[i] + s;
        line = i;
    }
    return line;
}

struct line_index {
    std::vector<std::pair<int, int>> by_m2;  // x-height line and number of every line that is not empty
};

line_index index_lines(const text_line_record& tl) {
    line_index x;
    for (int i = 1; i < tl.num && i < MAXlines; i++)
        if (tl.m1[i] != tl.m4[i]) x.by_m2.emplace_back(tl.m2[i], i);
    std::sort(x.by_m2.begin(), x.by_m2.end());
    return x;
}

// The same answer as walk_lines, found from the lines around the box's
// top.  The walk's choice is the nearest line that holds the box, the
// first of equally near ones, when it is nearer than the box's own; a line
// whose shifted x-height line is row 0 would let the walk take the next
// line unconditionally, and such pages are left to the walk.
int nearest_line(const job* j, const line_index& x, const box* b, int s) {
    const text_line_record& tl = j->text_lines;
    if (std::binary_search(x.by_m2.begin(), x.by_m2.end(), std::pair<int, int>(-s, 0),
                           [](const auto& a, const auto& c) { return a.first < c.first; }))
        return walk_lines(j, b, s, b->m2);
    auto holds = [&](int i) { return b->x0 >= tl.x0[i] && b->x1 <= tl.x1[i] + j->avX; };
    const long target = static_cast<long>(b->y0) - s;
    const auto n = static_cast<long>(x.by_m2.size());
    // hi: the first line below the target row; lo: the last one at or above it.
    long hi = std::lower_bound(x.by_m2.begin(), x.by_m2.end(), std::pair<int, int>(static_cast<int>(target), 0)) -
              x.by_m2.begin();
    long lo = hi - 1;
    long best_d = -1;
    int best = -1;
    auto dist = [&](long k) { return std::labs(target - x.by_m2[static_cast<size_t>(k)].first); };
    while (lo >= 0 || hi < n) {
        const long d_lo = lo >= 0 ? dist(lo) : -1, d_hi = hi < n ? dist(hi) : -1;
        long k;
        if (d_hi < 0 || (d_lo >= 0 && d_lo <= d_hi)) k = lo--;
        else k = hi++;
        const long d = dist(k);
        if (best_d >= 0 && d > best_d) break;  // every line further out is further away
        const int i = x.by_m2[static_cast<size_t>(k)].second;
        if (!holds(i)) continue;
        if (best_d < 0 || d < best_d || i < best) best_d = d, best = i;
    }
    if (best < 0) return -1;
    if (b->m2 != 0 && std::abs(b->y0 - b->m2) <= best_d) return -1;
    return best;
}

}  // namespace

int assign_lines_to_boxes() {
    job* j = current_job;
    const text_line_record& tl = j->text_lines;
    if (j->verbose & 1) std::fprintf(stderr, "# add line infos to boxes ...");
    const line_index index = index_lines(tl);
    int line_chars = 0, rest = 0;
    for (list_walk w(&j->box_list); w.more(); w.next()) {
        box* b = static_cast<box*>(w.data());
        const int s = slope_offset(tl, (b->x0 + b->x1) / 2);
        const int i = nearest_line(j, index, b, s);
        if (i > 0) {
            b->m1 = tl.m1[i] + s;
            b->m2 = tl.m2[i] + s;
            b->m3 = tl.m3[i] + s;
            b->m4 = tl.m4[i] + s;
            b->line = i;
        }
        const bool off_line = b->y1 + 2 < b->m1 || b->y0 < b->m1 - (b->m3 - b->m1) / 2 || b->y0 - 2 > b->m4 ||
                              b->y1 > 2 * b->m3 - b->m1;
        if (off_line) {
            b->line = 0;
            b->m1 = b->m2 = b->m3 = b->m4 = 0;
            rest++;
        } else {
            line_chars++;
        }
    }
    if (j->verbose & 1) std::fprintf(stderr, " done, num_line_chars=%d rest=%d\n", line_chars, rest);
    return 0;
}
