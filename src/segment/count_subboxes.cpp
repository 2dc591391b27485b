// count_subboxes: for every box the number of boxes lying inside it.
//
// A plain walk compares each box with the boxes before the first one
// that starts below it; here a grid of the boxes' top left corners gives
// the boxes inside, and the end of that walk is found by binary search on
// the running maximum of the top rows, which selects the same boxes.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "main/job.h"
#include "main/progress.h"
#include "segment/box_index.h"
#include "segment/repair.h"

namespace {

bool same_rect(const box* a, const box* b) {
    return a->x0 == b->x0 && a->x1 == b->x1 && a->y0 == b->y0 && a->y1 == b->y1;
}

bool inside(const box* o, const box* b) {
    return b->x0 <= o->x0 && o->x1 <= b->x1 && b->y0 <= o->y0 && o->y1 <= b->y1;
}

}  // namespace

int count_subboxes() {
    job* j = current_job;
    if (j->verbose) std::fprintf(stderr, "# count subboxes\n# ...");
    box_table t = collect_boxes(&j->box_list);
    const int n = t.size();
    progress_counter* pc = progress_start(n, "count_subboxes");

    // running_top[k] = largest top row of the boxes 0..k: the walk for B
    // ends at the first box whose top row lies below B.
    std::vector<int> running_top(static_cast<std::size_t>(n));
    for (int k = 0; k < n; k++) running_top[k] = k ? std::max(running_top[k - 1], t.boxes[k]->y0) : t.boxes[k]->y0;
    box_grid g = make_grid_for(t);
    for (int k = 0; k < n; k++) grid_insert(g, t.boxes[k]->x0, t.boxes[k]->y0, t.boxes[k]->x0, t.boxes[k]->y0, k);

    int total = 0, mini = 0, same = 0;
    for (int id = 0; id < n; id++) {
        progress_report(id, pc);
        box* b = t.boxes[id];
        b->subboxes = 0;
        if (b->x1 - b->x0 <= 1 || b->y1 - b->y0 <= 1) continue;
        const int end = static_cast<int>(std::upper_bound(running_top.begin(), running_top.end(), b->y1) -
                                         running_top.begin());
        grid_visit(g, b->x0, b->y0, b->x1, b->y1, [&](int o_id) {
            if (o_id == id || o_id >= end) return true;
            const box* o = t.boxes[o_id];
            if (same_rect(o, b)) same++;
            if (inside(o, b) && o->subboxes == 0) {
                b->subboxes++;
                total++;
                if ((o->x1 - o->x0 + 1) * (o->y1 - o->y0 + 1) <= 16) mini++;
            }
            return true;
        });
    }
    progress_end(pc);
    if (j->verbose)
        std::fprintf(stderr, " %3d subboxes counted (mini=%d, same=%d) nC= %d\n", total, mini, same / 2, n);
    return 0;
}
