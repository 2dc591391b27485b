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

// The passes' results depend on the order a visit meets the items (a
// visit may stop at the first that answers): cell by cell, and in each
// cell in the order inserted.  Held to a grid of one vector per cell on
// random rectangles, reaching outside the area too, and visits stopped
// after a random number of items.
TEST(RepairIndex, GridVisitsCellsInOrderAndEachCellInInsertionOrder) {
    std::mt19937 rng(5);
    for (int round = 0; round < 50; round++) {
        const int n = 1 + static_cast<int>(rng() % 300);
        box_grid g = make_grid(0, 0, 499, 299, n, 1 + static_cast<int>(rng() % 20));
        std::vector<std::vector<int>> cells(static_cast<std::size_t>(g.cols) * g.rows);
        auto place = [&](int x0, int y0, int x1, int y1, int id) {
            const grid_span s = grid_span_of(g, x0, y0, x1, y1);
            for (int r = s.r0; r <= s.r1; r++)
                for (int c = s.c0; c <= s.c1; c++) cells[static_cast<std::size_t>(r) * g.cols + c].push_back(id);
        };
        auto rectangle = [&](int& x0, int& y0, int& x1, int& y1) {
            x0 = static_cast<int>(rng() % 600) - 50, y0 = static_cast<int>(rng() % 400) - 50;
            x1 = x0 + static_cast<int>(rng() % (rng() % 8 ? 30 : 300)), y1 = y0 + static_cast<int>(rng() % 30);
        };
        std::vector<int> reused{-1, -2, -3};
        for (int id = 0; id < n; id++) {
            int x0, y0, x1, y1;
            rectangle(x0, y0, x1, y1);
            grid_insert(g, x0, y0, x1, y1, id);
            place(x0, y0, x1, y1, id);
            // Queries between insertions see what is in so far.
            if (rng() % 4) continue;
            rectangle(x0, y0, x1, y1);
            // The visit stops once f says so, after the item it was given.
            const std::size_t stop = 1 + rng() % 40;
            std::vector<int> got, want;
            grid_visit(g, x0, y0, x1, y1, [&](int i) {
                got.push_back(i);
                return got.size() < stop;
            });
            const grid_span s = grid_span_of(g, x0, y0, x1, y1);
            for (int r = s.r0; r <= s.r1 && want.size() < stop; r++)
                for (int c = s.c0; c <= s.c1 && want.size() < stop; c++)
                    for (int i : cells[static_cast<std::size_t>(r) * g.cols + c])
                        if (want.size() < stop) want.push_back(i);
            ASSERT_EQ(got, want) << "round " << round << " after item " << id;
            // The sorted query, into a vector that held an earlier answer.
            std::vector<int> all;
            for (int r = s.r0; r <= s.r1; r++)
                for (int c = s.c0; c <= s.c1; c++)
                    for (int i : cells[static_cast<std::size_t>(r) * g.cols + c]) all.push_back(i);
            std::sort(all.begin(), all.end());
            all.erase(std::unique(all.begin(), all.end()), all.end());
            grid_query_sorted(g, x0, y0, x1, y1, reused);
            ASSERT_EQ(reused, all) << "round " << round << " after item " << id;
        }
    }
}

}  // namespace
