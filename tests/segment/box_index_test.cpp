// The box table's constant-time list edits and the position grid.
#include "segment/box_index.h"

#include <gtest/gtest.h>

#include <algorithm>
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

}  // namespace
