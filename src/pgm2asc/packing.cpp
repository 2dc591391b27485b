// The packing pass: a statistics pass that groups the boxes of a page
// into classes of nearly identical shape (box_distance at most 4) and
// reports how many different shapes the page holds.  A class is labelled
// by the num of its first box.
//
// Only boxes of nearly the same size can be alike, so each box is compared
// with the later boxes of its size range only, found through an index by
// width and height; they are taken in list order all the same, so the
// classes and every trace line come out as with the plain double walk.
#include "pgm2asc/packing.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/box.h"
#include "core/box_listing.h"
#include "core/list.h"
#include "main/job.h"
#include "pgm2asc/box_distance.h"

namespace {

// The sizes s' that box_distance does not reject at once against s:
// |s - s'| <= max(s, s') / 16 + 1 implies |s - s'| <= (s + 16) / 15.
std::pair<int, int> size_range(int s) {
    const int d = (s + 16) / 15 + 1;
    return {s - d, s + d};
}

}  // namespace

int packing(pix* page) {
    job* j = current_job;
    if (j->verbose) std::fprintf(stderr, "# packing");
    std::vector<box*> boxes;
    for (list_walk w(&j->box_list); w.more(); w.next()) boxes.push_back(static_cast<box*>(w.data()));
    int n = static_cast<int>(boxes.size());
    // Only a distance of 4 or less joins two classes; the trace of
    // box_distance shows those of 9 or less.
    const int limit = (j->verbose & 7) ? 9 : 4;

    // List positions by box width and height, each in list order.
    std::map<std::pair<int, int>, std::vector<std::size_t>> by_size;
    for (std::size_t i = 0; i < boxes.size(); i++)
        by_size[{boxes[i]->x1 - boxes[i]->x0 + 1, boxes[i]->y1 - boxes[i]->y0 + 1}].push_back(i);
    // The members of each class, so that relabelling a class does not walk
    // the whole list.
    std::unordered_map<int, std::vector<box*>> members;
    for (box* b : boxes) members[b->num].push_back(b);

    std::vector<std::size_t> later;
    for (std::size_t ia = 0; ia < boxes.size(); ia++) {
        box* a = boxes[ia];
        if (j->verbose) std::fprintf(stderr, "\r# packing %5d", n);
        if (a->x1 - a->x0 <= 2) continue;
        later.clear();
        const auto [w0, w1] = size_range(a->x1 - a->x0 + 1);
        const auto [h0, h1] = size_range(a->y1 - a->y0 + 1);
        for (auto it = by_size.lower_bound({w0, h0}); it != by_size.end() && it->first.first <= w1; ++it) {
            if (it->first.second < h0 || it->first.second > h1) continue;
            const std::vector<std::size_t>& at = it->second;
            later.insert(later.end(), std::upper_bound(at.begin(), at.end(), ia), at.end());
        }
        std::sort(later.begin(), later.end());
        for (std::size_t ib : later) {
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

    // Each class in list order, listed from its first box.
    std::unordered_map<int, std::vector<box*>> classes;
    for (box* b : boxes) classes[b->num].push_back(b);
    std::unordered_set<int> seen;
    int class_no = n, sum = 0;
    for (box* a : boxes) {
        if (!seen.insert(a->num).second) continue;
        int count = 0, maxdist = 0;
        box* farthest = a;
        for (box* b : classes[a->num]) {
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
