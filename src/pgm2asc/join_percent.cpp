// The pieces of a per-cent sign are found from its slash: a box read as
// '/' with, on the same line and among its near neighbours in reading
// order,
//   - a ring (a box read as 0, o, O or a degree sign) centred above the
//     slash's middle, at its top, clear of its lowest quarter, and at its
//     left half, and
//   - a ring of about the same size centred below the middle, at its
//     bottom, clear of its highest quarter, and at its right half,
// each between a fifth and two thirds of the slash's height.  A ring of a
// letter or digit beside a slash ("o/o", "0/0") stands on the base line
// or fills the slash's height, so it is no such piece.
#include "pgm2asc/join_percent.h"

#include <algorithm>

#include "core/box.h"
#include "core/box_geometry.h"
#include "main/job.h"
#include "pgm2asc/alternatives.h"
#include "segment/box_index.h"

namespace {

bool ring_code(std::uint16_t c) { return c == '0' || c == 'o' || c == 'O' || c == 0xB0; }

int height(const box* b) { return b->y1 - b->y0 + 1; }

// Is r a ring of the slash s, above its middle (upper) or below it?
bool ring_of(const box* s, const box* r, bool upper) {
    if (r->line != s->line || !ring_code(r->c)) return false;
    const int h = height(s), hr = height(r), mid = (s->y0 + s->y1) / 2, xm = (s->x0 + s->x1) / 2;
    if (5 * hr < h || 3 * hr > 2 * h) return false;
    const int slack = std::max(1, h / 8);
    const int rc = (r->y0 + r->y1) / 2;
    if (upper)
        return rc < mid && r->y1 < s->y1 - h / 4 && r->y0 <= s->y0 + h / 4 && r->x1 >= s->x0 - slack && r->x0 < xm;
    return rc > mid && r->y0 > s->y0 + h / 4 && r->y1 >= s->y1 - h / 4 && r->x0 <= s->x1 + slack && r->x1 > xm;
}

}  // namespace

int join_percent_parts() {
    job* j = current_job;
    box_table t = collect_boxes(&j->box_list);
    constexpr int near = 3;  // neighbours looked at on each side
    int joined = 0;
    for (int id = 0; id < t.size(); id++) {
        if (!t.alive[id]) continue;
        box* s = t.boxes[id];
        if (s->c != '/' || s->line <= 0) continue;
        int up = -1, low = -1;
        for (int k = std::max(0, id - near); k <= std::min(t.size() - 1, id + near); k++) {
            if (k == id || !t.alive[k]) continue;
            if (up < 0 && ring_of(s, t.boxes[k], true)) up = k;
            else if (low < 0 && ring_of(s, t.boxes[k], false)) low = k;
        }
        if (up < 0 || low < 0) continue;
        const box *a = t.boxes[up], *b = t.boxes[low];
        const int ha = height(a), hb = height(b);
        if (2 * std::max(ha, hb) > 3 * std::min(ha, hb)) continue;  // rings of one size
        if (2 * (std::max(s->x1, b->x1) - std::min(s->x0, a->x0) + 1) > 3 * height(s)) continue;
        merge_boxes(s, t.boxes[up]);
        merge_boxes(s, t.boxes[low]);
        delete_box(t, up);
        delete_box(t, low);
        j->nC -= 2;
        box_free_alternatives(s);
        setac(s, '%', 99);
        s->c = '%';
        joined++;
    }
    return joined;
}
