// The boxes of each text line in order of their columns, kept beside the
// box list for the searches of a repair pass: a search then costs the
// boxes near the place it looks at, not the whole line, which on a wide
// page with long lines is the difference between linear and quadratic.
//
// Boxes are filed by id (their position in the pass's box table) with
// the rectangle they have when filed; a pass refiles a box whose
// rectangle it changes and unfiles one it deletes.  The searches give ids
// in increasing order, or the first id among equals, so a pass that tests
// them in that order takes the box a walk over the line would take.
#pragma once

#include <algorithm>
#include <cstddef>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/box.h"

struct line_order {
    struct filing {
        int line = 0, x0 = 0, x1 = 0;
        bool filed = false;
    };
    struct row {
        std::vector<std::pair<int, int>> by_x0;       // (x0, id), sorted
        std::vector<std::pair<long, int>> by_centre;  // (x0 + x1, id), sorted
        int widest = 0;                               // of every box ever filed here
    };
    std::unordered_map<int, row> lines;
    std::vector<filing> filed;  // by id
};

// Every box of boxes filed under its id (its index); null entries are
// left out.
line_order order_by_columns(const std::vector<box*>& boxes);
// Files box id (of rectangle b) under b's line.
void file_box(line_order& o, int id, const box* b);
// Takes box id out of the order; nothing when it is not filed.
void unfile_box(line_order& o, int id);
// Files box id again with its present rectangle.
void refile_box(line_order& o, int id, const box* b);

// The ids filed under line whose columns meet x0 .. x1, in increasing order.
std::vector<int> boxes_meeting_columns(const line_order& o, int line, int x0, int x1);

// The id filed under line whose centre column sum x0 + x1 is nearest to
// target and that accept(id) takes; the smallest such id on ties.  -1 if
// accept takes none.
template <typename Accept>
int nearest_centre(const line_order& o, int line, long target, Accept accept) {
    auto it = o.lines.find(line);
    if (it == o.lines.end()) return -1;
    const std::vector<std::pair<long, int>>& v = it->second.by_centre;
    // Outwards from target on both sides, nearest first; once a box is
    // taken, only boxes as near may still replace it (by a smaller id).
    std::ptrdiff_t right = std::lower_bound(v.begin(), v.end(), std::pair<long, int>{target, -1}) - v.begin();
    std::ptrdiff_t left = right - 1;
    const auto n = static_cast<std::ptrdiff_t>(v.size());
    int best = -1;
    long best_dist = 0;
    while (left >= 0 || right < n) {
        const long dl = left >= 0 ? target - v[static_cast<std::size_t>(left)].first : -1;
        const long dr = right < n ? v[static_cast<std::size_t>(right)].first - target : -1;
        const bool take_left = dr < 0 || (dl >= 0 && dl <= dr);
        const long d = take_left ? dl : dr;
        if (best >= 0 && d > best_dist) break;
        const int id = v[static_cast<std::size_t>(take_left ? left-- : right++)].second;
        if ((best < 0 || id < best) && accept(id)) best = id, best_dist = d;
    }
    return best;
}
