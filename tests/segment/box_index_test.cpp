// The box table's constant-time list edits and the position grid.
#include "segment/box_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "segment/repair_fixture.h"

namespace {

TEST(RepairIndex, DeletingTheBoxAWalkStandsOnMovesTheWalkOn) {
    repair_job r(10, 10);
    box* a = r.add(0, 0, 1, 1);
    box* b = r.add(2, 0, 3, 1);
    box* c = r.add(4, 0, 5, 1);
    box_table t = collect_boxes(&r.j.box_list);
    std::vector<box*> seen;
    for (list_walk w(&r.j.box_list); w.more(); w.next()) {
        box* cur = static_cast<box*>(w.data());
        seen.push_back(cur);
        if (cur == a) delete_box(t, 0);  // the first element, under the cursor
        if (cur == b) delete_box(t, 2);  // one ahead of the cursor
    }
    EXPECT_EQ(seen, (std::vector<box*>{a, b}));
    EXPECT_EQ(r.boxes(), (std::vector<box*>{b}));
    EXPECT_EQ(r.j.box_list.count, 1);
    EXPECT_FALSE(t.alive[0] || t.alive[2]);
    (void)c;
}

TEST(RepairIndex, InsertGoesRightBeforeTheBox) {
    repair_job r(10, 10);
    r.add(0, 0, 1, 1);
    box* b = r.add(2, 0, 3, 1);
    box_table t = collect_boxes(&r.j.box_list);
    box* n = box_new(b);
    ASSERT_EQ(insert_before_box(t, 1, n), 0);
    EXPECT_EQ(r.boxes()[1], n);
    EXPECT_EQ(r.boxes()[2], b);
    EXPECT_EQ(r.j.box_list.count, 3);
    EXPECT_EQ(list_prev_data(&r.j.box_list, b), n);
}

TEST(RepairIndex, GridFindsItemsThatReachBeyondItsArea) {
    box_grid g = make_grid(0, 0, 99, 99, 10, 4);
    grid_insert(g, -50, -50, -40, -40, 1);   // wholly left of and above the area
    grid_insert(g, 90, 90, 300, 300, 2);     // reaching out at the bottom right
    grid_insert(g, 40, 40, 40, 40, 3);
    EXPECT_EQ(grid_query_sorted(g, -45, -45, -45, -45), std::vector<int>{1});
    EXPECT_EQ(grid_query_sorted(g, 250, 250, 250, 250), std::vector<int>{2});
    EXPECT_EQ(grid_query_sorted(g, -1000, -1000, 1000, 1000), (std::vector<int>{1, 2, 3}));
    // A query only narrows: every item whose rectangle meets it is there.
    const std::vector<int> near = grid_query_sorted(g, 39, 39, 41, 41);
    EXPECT_NE(std::find(near.begin(), near.end(), 3), near.end());
}

TEST(RepairIndex, GridVisitsEachCellsItemsInInsertionOrder) {
    // The visit of a rectangle against one list per cell: the same items,
    // cell by cell, each cell's in the order they went in, with queries
    // between the inserts; and a visit stops where f says so.
    std::mt19937 rng(5);
    for (int round = 0; round < 50; round++) {
        box_grid g = make_grid(0, 0, 199, 149, 1 + static_cast<int>(rng() % 300), 1 + static_cast<int>(rng() % 20));
        std::vector<std::vector<int>> lists(static_cast<std::size_t>(g.cols) * g.rows);
        for (int id = 0; id < 300; id++) {
            const int x0 = static_cast<int>(rng() % 240) - 20, y0 = static_cast<int>(rng() % 190) - 20;
            const int x1 = x0 + static_cast<int>(rng() % 40), y1 = y0 + static_cast<int>(rng() % 40);
            grid_insert(g, x0, y0, x1, y1, id);
            const grid_span s = grid_span_of(g, x0, y0, x1, y1);
            for (int r = s.r0; r <= s.r1; r++)
                for (int c = s.c0; c <= s.c1; c++) lists[static_cast<std::size_t>(r) * g.cols + c].push_back(id);
            const int qx = static_cast<int>(rng() % 240) - 20, qy = static_cast<int>(rng() % 190) - 20;
            const int qx1 = qx + static_cast<int>(rng() % 60), qy1 = qy + static_cast<int>(rng() % 60);
            std::vector<int> want, got;
            const grid_span q = grid_span_of(g, qx, qy, qx1, qy1);
            for (int r = q.r0; r <= q.r1; r++)
                for (int c = q.c0; c <= q.c1; c++)
                    for (int item : lists[static_cast<std::size_t>(r) * g.cols + c]) want.push_back(item);
            const std::size_t stop = want.empty() ? 0 : rng() % (want.size() + 1);
            grid_visit(g, qx, qy, qx1, qy1, [&](int item) {
                got.push_back(item);
                return got.size() != stop;
            });
            if (stop > 0) want.resize(stop);
            ASSERT_EQ(got, want) << "round " << round << " id " << id;
        }
    }
}

}  // namespace
