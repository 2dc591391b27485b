// glue_holes_inside_chars: the inner outline of an "o" and small parts
// enclosed by a letter are boxes of their own after the scan; they are
// merged into the box around them.  A box holding 8 or more boxes is a
// frame or a table and keeps its contents.
//
// A hole (an outline traced around white, with a negative area) belongs to
// the innermost ink box around it: the frame around "[ab]" must not take
// the bowls of a and b, and the ring of a copyright sign takes its inner
// hole although that hole holds the C.
//
// A letter with holes of its own (the R of a registered sign) is merged
// too when it lies wholly in the hole of a round ring that is large
// against it: ring and letter are one sign.  A frame drawn around a word
// is a rectangle, and its words stay apart.
//
// Merging a box that lies inside B leaves B's rectangle as it is, so the
// boxes inside each box can be looked up once in a grid of top left
// corners; they are merged in list order, as a walk over the list would.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/box_geometry.h"
#include "main/job.h"
#include "main/progress.h"
#include "segment/box_index.h"
#include "segment/repair.h"

namespace {

int first_area(const box* b) { return b->num_frames > 0 ? b->frame_area[0] : 0; }

bool is_hole(const box* b) { return first_area(b) < 0; }

bool inside(const box* o, const box* b) {
    return b->x0 <= o->x0 && o->x1 <= b->x1 && b->y0 <= o->y0 && o->y1 <= b->y1;
}

bool same_rect(const box* a, const box* b) {
    return a->x0 == b->x0 && a->x1 == b->x1 && a->y0 == b->y0 && a->y1 == b->y1;
}

// Another ink box inside b (but not b's own rectangle) that also holds the
// hole o: then o is that box's hole, not b's.
bool hole_of_inner_box(const box_table& t, const std::vector<int>& in_b, int b_id, int o_id) {
    const box* b = t.boxes[b_id];
    const box* o = t.boxes[o_id];
    for (int c_id : in_b) {
        if (c_id == b_id || c_id == o_id || !t.alive[c_id]) continue;
        const box* c = t.boxes[c_id];
        if (c->c == PICTURE || is_hole(c) || same_rect(c, b)) continue;
        if (inside(c, b) && inside(o, c)) return true;
    }
    return false;
}

// The rectangle of frame f of b.
struct rect {
    int x0, y0, x1, y1;
};

rect frame_rect(const box* b, int f) {
    rect r{b->x1, b->y1, b->x0, b->y0};
    for (int i = f > 0 ? b->frame_end[f - 1] : 0; i < b->frame_end[f]; i++) {
        r.x0 = std::min(r.x0, b->frame_points[i][0]), r.x1 = std::max(r.x1, b->frame_points[i][0]);
        r.y0 = std::min(r.y0, b->frame_points[i][1]), r.y1 = std::max(r.y1, b->frame_points[i][1]);
    }
    return r;
}

bool inside_rect(const box* o, const rect& r) { return r.x0 <= o->x0 && o->x1 <= r.x1 && r.y0 <= o->y0 && o->y1 <= r.y1; }

// b is a round ring (its outline encloses clearly less than its rectangle,
// as a circle does about 79 %) and o, at most 60 % of its width and 70 % of
// its height, lies in the ring's hole: a hole box inside b, or a hole
// already merged into b.
bool letter_in_round_ring(const box_table& t, const std::vector<int>& in_b, const box* b, const box* o) {
    if (is_hole(o) || b->num_frames == 0 || b->frame_area[0] <= 0) return false;
    const long w = b->x1 - b->x0 + 1, h = b->y1 - b->y0 + 1;
    if (100L * b->frame_area[0] >= 88L * w * h) return false;
    if (10 * (o->x1 - o->x0 + 1) > 6 * w || 10 * (o->y1 - o->y0 + 1) > 7 * h) return false;
    for (int f = 1; f < b->num_frames; f++)
        if (b->frame_area[f] < 0 && inside_rect(o, frame_rect(b, f))) return true;
    for (int c_id : in_b) {
        const box* c = t.boxes[c_id];
        if (t.alive[c_id] && c != o && is_hole(c) && inside(c, b) && inside_rect(o, {c->x0, c->y0, c->x1, c->y1}))
            return true;
    }
    return false;
}

}  // namespace

int glue_holes_inside_chars(pix* page) {
    (void)page;  // the boxes carry their image
    job* j = current_job;
    count_subboxes();
    box_table t = collect_boxes(&j->box_list);
    const int n = t.size();
    progress_counter* pc = progress_start(n, "glue_holes_inside_chars");
    if (j->verbose) std::fprintf(stderr, "# glue holes to chars nC= %d\n# ...", j->nC);
    const bool trace = (j->verbose & 7) == 7;

    box_grid g = make_grid_for(t);
    for (int k = 0; k < n; k++) grid_insert(g, t.boxes[k]->x0, t.boxes[k]->y0, t.boxes[k]->x0, t.boxes[k]->y0, k);

    int glued = 0, same = 0;
    std::vector<int> in_b;  // the boxes whose corner lies in box id's cells
    for (int id = 0; id < n; id++) {
        if (!t.alive[id]) continue;
        progress_report(id, pc);
        box* b = t.boxes[id];
        if (b->c == PICTURE || b->subboxes > 7) continue;
        grid_query_sorted(g, b->x0, b->y0, b->x1, b->y1, in_b);
        for (int o_id : in_b) {
            if (o_id == id || !t.alive[o_id]) continue;
            box* o = t.boxes[o_id];
            if (o->c == PICTURE) continue;
            if (same_rect(o, b)) {
                same++;
            } else if (!inside(o, b) || (is_hole(o) && hole_of_inner_box(t, in_b, id, o_id))) {
                continue;
            } else if (o->subboxes == 0 || (is_hole(o) && !is_hole(b)) || letter_in_round_ring(t, in_b, b, o)) {
                // A hole goes to its own ink box, whatever it holds itself.
                glued++;
            } else {
                continue;
            }
            if (trace)
                std::fprintf(stderr, " glue hole (%4d %4d %+3d %+3d %+4d) (%4d %4d %+3d %+3d %+4d) %d\n# ...", b->x0,
                             b->y0, b->x1 - b->x0 + 1, b->y1 - b->y0 + 1, first_area(b), o->x0, o->y0,
                             o->x1 - o->x0 + 1, o->y1 - o->y0 + 1, first_area(o), same);
            const int wb = b->x1 - b->x0 + 1, hb = b->y1 - b->y0 + 1;
            if (o->x1 - o->x0 + 1 < 8 * wb || o->y1 - o->y0 + 1 < 12 * hb) merge_boxes(b, o);
            j->nC--;
            delete_box(t, o_id);
        }
    }
    if (j->verbose) std::fprintf(stderr, " glued: %3d holes, %3d same, nC= %d\n", glued, same, j->nC);
    progress_end(pc);
    return 0;
}
