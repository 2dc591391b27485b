// The column order of a line's boxes against plain walks over all boxes:
// through filing, merging (a box grows, its partner goes) and deleting,
// the searches give the ids a walk in list order gives, ties included.
#include "segment/line_order.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <vector>

namespace {

struct page_boxes {
    std::vector<box> store;
    std::vector<bool> alive;
    std::vector<box*> pointers() {
        std::vector<box*> p;
        for (box& b : store) p.push_back(&b);
        return p;
    }
};

// The nearest centre by a walk over the line in id order, first on ties.
template <typename Accept>
int walk_nearest(const page_boxes& pb, int line, long target, Accept accept) {
    int best = -1;
    long best_dist = 0;
    for (int id = 0; id < static_cast<int>(pb.store.size()); id++) {
        const box& o = pb.store[static_cast<std::size_t>(id)];
        if (!pb.alive[static_cast<std::size_t>(id)] || o.line != line || !accept(id)) continue;
        const long d = std::labs(static_cast<long>(o.x0) + o.x1 - target);
        if (best < 0 || d < best_dist) best = id, best_dist = d;
    }
    return best;
}

std::vector<int> walk_meeting(const page_boxes& pb, int line, int x0, int x1) {
    std::vector<int> ids;
    for (int id = 0; id < static_cast<int>(pb.store.size()); id++) {
        const box& o = pb.store[static_cast<std::size_t>(id)];
        if (pb.alive[static_cast<std::size_t>(id)] && o.line == line && o.x1 >= x0 && o.x0 <= x1) ids.push_back(id);
    }
    return ids;
}

TEST(LineOrder, SearchesGiveWhatAWalkOverTheLineGives) {
    std::mt19937 rng(7);
    for (int round = 0; round < 40; round++) {
        page_boxes pb;
        const int n = 20 + static_cast<int>(rng() % 200);
        for (int i = 0; i < n; i++) {
            box b{};
            b.line = static_cast<int>(rng() % 3) - (rng() % 10 == 0 ? 1 : 0);
            b.x0 = static_cast<int>(rng() % 300);
            // Mostly letters, some repeated places (ties), a few wide boxes.
            b.x1 = b.x0 + (rng() % 20 == 0 ? static_cast<int>(rng() % 120) : static_cast<int>(rng() % 12));
            if (i > 0 && rng() % 8 == 0) b.x0 = pb.store.back().x0, b.x1 = pb.store.back().x1, b.line = pb.store.back().line;
            b.y0 = 0, b.y1 = static_cast<int>(rng() % 30);
            pb.store.push_back(b);
        }
        pb.alive.assign(pb.store.size(), true);
        line_order o = order_by_columns(pb.pointers());
        for (int step = 0; step < 300; step++) {
            const int line = static_cast<int>(rng() % 4) - 1;
            const long target = static_cast<long>(rng() % 640) - 20;
            const int self = static_cast<int>(rng() % pb.store.size());
            // A filter like a partner search's: not itself, tall enough.
            const int min_height = static_cast<int>(rng() % 20);
            auto accept = [&](int id) { return id != self && pb.store[static_cast<std::size_t>(id)].y1 >= min_height; };
            ASSERT_EQ(nearest_centre(o, line, target, accept), walk_nearest(pb, line, target, accept))
                << "round " << round << " step " << step;
            const int x0 = static_cast<int>(rng() % 320) - 10, x1 = x0 + static_cast<int>(rng() % 30) - 3;
            ASSERT_EQ(boxes_meeting_columns(o, line, x0, x1), walk_meeting(pb, line, x0, x1))
                << "round " << round << " step " << step;
            // A merge of two live boxes of one line, or a deletion.
            const int a = static_cast<int>(rng() % pb.store.size()), c = static_cast<int>(rng() % pb.store.size());
            if (!pb.alive[static_cast<std::size_t>(a)] || !pb.alive[static_cast<std::size_t>(c)] || a == c) continue;
            box& into = pb.store[static_cast<std::size_t>(a)];
            const box& gone = pb.store[static_cast<std::size_t>(c)];
            if (rng() % 3 == 0 || gone.line != into.line) {
                pb.alive[static_cast<std::size_t>(c)] = false;
                unfile_box(o, c);
                continue;
            }
            into.x0 = std::min(into.x0, gone.x0), into.x1 = std::max(into.x1, gone.x1);
            into.y1 = std::max(into.y1, gone.y1);
            pb.alive[static_cast<std::size_t>(c)] = false;
            unfile_box(o, c);
            refile_box(o, a, &into);
        }
    }
}

}  // namespace
