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
// Merging a box that lies inside B leaves B's rectangle as it is, so the
// boxes inside each box can be looked up once in a grid of top left
// corners; they are merged in list order, as a walk over the list would.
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
    for (int id = 0; id < n; id++) {
        if (!t.alive[id]) continue;
        progress_report(id, pc);
        box* b = t.boxes[id];
        if (b->c == PICTURE || b->subboxes > 7) continue;
        const std::vector<int> in_b = grid_query_sorted(g, b->x0, b->y0, b->x1, b->y1);
        for (int o_id : in_b) {
            if (o_id == id || !t.alive[o_id]) continue;
            box* o = t.boxes[o_id];
            if (o->c == PICTURE) continue;
            if (same_rect(o, b)) {
                same++;
            } else if (!inside(o, b) || (is_hole(o) && hole_of_inner_box(t, in_b, id, o_id))) {
                continue;
            } else if (o->subboxes == 0 || (is_hole(o) && !is_hole(b))) {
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
