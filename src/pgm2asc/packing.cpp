// The packing pass: a statistics pass that groups the boxes of a page
// into classes of nearly identical shape (box_distance at most 4) and
// reports how many different shapes the page holds.  A class is labelled
// by the num of its first box.
#include "pgm2asc/packing.h"

#include <cstdio>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/box.h"
#include "core/box_listing.h"
#include "core/list.h"
#include "main/job.h"
#include "pgm2asc/box_distance.h"

int packing(pix* page) {
    job* j = current_job;
    if (j->verbose) std::fprintf(stderr, "# packing");
    std::vector<box*> boxes;
    for (list_walk w(&j->box_list); w.more(); w.next()) boxes.push_back(static_cast<box*>(w.data()));
    int n = static_cast<int>(boxes.size());
    // Only a distance of 4 or less joins two classes; the trace of
    // box_distance shows those of 9 or less.
    const int limit = (j->verbose & 7) ? 9 : 4;

    // The members of each class, kept beside the boxes so that relabelling
    // a class does not walk the whole list.
    std::unordered_map<int, std::vector<box*>> members;
    for (box* b : boxes) members[b->num].push_back(b);

    for (std::size_t ia = 0; ia < boxes.size(); ia++) {
        box* a = boxes[ia];
        if (j->verbose) std::fprintf(stderr, "\r# packing %5d", n);
        if (a->x1 - a->x0 <= 2) continue;
        for (std::size_t ib = ia + 1; ib < boxes.size(); ib++) {
            box* b = boxes[ib];
            if (b->num == a->num) continue;
            if (box_distance_within(page, a, page, b, j->thresholdValue, limit) > 4) continue;
            n--;
            const int old = b->num;
            std::vector<box*> moved;
            moved.swap(members[old]);
            members.erase(old);
            std::vector<box*>& into = members[a->num];
            for (box* m : moved) {
                m->num = a->num;
                into.push_back(m);
            }
        }
    }
    if (j->verbose) std::fprintf(stderr, " %d different chars", n);

    std::unordered_set<int> seen;
    int class_no = n, sum = 0;
    for (std::size_t ia = 0; ia < boxes.size(); ia++) {
        box* a = boxes[ia];
        if (!seen.insert(a->num).second) continue;
        int count = 0, maxdist = 0;
        box* farthest = a;
        for (std::size_t ib = ia; ib < boxes.size(); ib++) {
            box* b = boxes[ib];
            if (b->num != a->num) continue;
            count++;
            const int d = box_distance(page, a, page, b, j->thresholdValue);
            if (d > maxdist) maxdist = d, farthest = b;
        }
        sum += count;
        class_no++;
        if (j->verbose & 8) {
            list_two_patterns(a, farthest);
            std::fprintf(stderr, " no %d char %4d %5d times maxdist=%d\n", class_no, a->num, count, maxdist);
            std::fprintf(stderr, " no %d char %4d %5d times sum=%d\n", class_no, a->num, count, sum);
        }
    }
    if (j->verbose) std::fprintf(stderr, " ok\n");
    return 0;
}
