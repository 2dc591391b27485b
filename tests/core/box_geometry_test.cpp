// Merging boxes, trimming and thinning outlines, and the pixel distance.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "fixtures/ascii_pix.h"
#include "fixtures/job_guard.h"
#include "core/box.h"
#include "core/box_geometry.h"

namespace {

using outline = std::vector<std::pair<int, int>>;

box make_box(int x0, int y0, int x1, int y1, const std::vector<outline>& outlines = {}) {
    box b{};
    b.x0 = x0;
    b.y0 = y0;
    b.x1 = x1;
    b.y1 = y1;
    b.boxes = 1;
    int n = 0;
    for (const auto& o : outlines) {
        for (const auto& [x, y] : o) {
            b.frame_points[n][0] = x;
            b.frame_points[n][1] = y;
            n++;
        }
        b.frame_area[b.num_frames] = 100 + b.num_frames;
        b.frame_steps[b.num_frames] = 200 + b.num_frames;
        b.frame_end[b.num_frames++] = n;
    }
    return b;
}

std::vector<outline> outlines_of(const box& b) {
    std::vector<outline> out;
    for (int f = 0, i = 0; f < b.num_frames; f++) {
        out.emplace_back();
        for (; i < b.frame_end[f]; i++) out.back().emplace_back(b.frame_points[i][0], b.frame_points[i][1]);
    }
    return out;
}

int points_of(const box& b) { return b.num_frames ? b.frame_end[b.num_frames - 1] : 0; }

// A closed outline of n points going round the rectangle's edge.
outline ring(int x0, int y0, int n) {
    outline o;
    for (int i = 0; i < n; i++) o.emplace_back(x0 + i, y0);
    return o;
}

TEST(BoxGeometry, MergeCountsComponentsAndSubboxes) {
    box t = make_box(0, 0, 9, 9), side = make_box(12, 0, 15, 9);
    side.boxes = 2;
    side.dots = 1;
    t.subboxes = 4;
    EXPECT_EQ(merge_boxes(&t, &side), 0);
    EXPECT_EQ(t.boxes, 3);
    EXPECT_EQ(t.subboxes, 4);
    EXPECT_EQ(t.dots, 1);
    EXPECT_EQ(t.x0, 0);
    EXPECT_EQ(t.x1, 15);

    box hole = make_box(3, 3, 5, 5);
    hole.boxes = 2;
    hole.subboxes = 1;
    hole.dots = 2;
    EXPECT_EQ(merge_boxes(&t, &hole), 0);
    EXPECT_EQ(t.boxes, 3);
    EXPECT_EQ(t.subboxes, 4 + 1 + 1);
    EXPECT_EQ(t.dots, 3);

    // A dot above touches the rectangle only at its edge: still overlapping.
    box dot = make_box(4, -3, 5, 0);
    EXPECT_EQ(merge_boxes(&t, &dot), 0);
    EXPECT_EQ(t.boxes, 3);
    EXPECT_EQ(t.subboxes, 7);
    EXPECT_EQ(t.y0, -3);
    EXPECT_EQ(t.y1, 9);
}

TEST(BoxGeometry, MergeKeepsAtMostEightOutlinesLargerFirst) {
    std::vector<outline> five_small, five_large;
    for (int i = 0; i < 5; i++) {
        five_small.push_back(ring(100 + 10 * i, 0, 3));
        five_large.push_back(ring(10 * i, 0, 4));
    }
    box t = make_box(100, 0, 104, 4, five_small);   // the smaller one is the target
    box o = make_box(0, 0, 20, 20, five_large);
    t.c = 'x';
    t.num = 17;
    const box o_before = o;
    for (int verbose : {0, 1}) {
        box target = t;
        job_guard g;
        g.j.verbose = verbose;
        testing::internal::CaptureStderr();
        merge_boxes(&target, &o);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), verbose ? "\nDBG merge_boxes MaxNumFrames reached" : "");
        ASSERT_EQ(target.num_frames, 8);
        std::vector<outline> expected(five_large);
        expected.insert(expected.end(), five_small.begin(), five_small.begin() + 3);
        EXPECT_EQ(outlines_of(target), expected);
        EXPECT_EQ(target.frame_area[4], 104);  // from the larger box
        EXPECT_EQ(target.frame_area[5], 100);  // the smaller box's first
        EXPECT_EQ(target.frame_steps[7], 202);
        EXPECT_EQ(target.c, 'x');
        EXPECT_EQ(target.num, 17);
        EXPECT_EQ(target.x0, 0);
        EXPECT_EQ(target.x1, 104);
        EXPECT_EQ(outlines_of(o), outlines_of(o_before));  // other is left alone
    }

    // Four and four fill the eight exactly: all are kept.
    box a = make_box(0, 0, 9, 9, {ring(0, 0, 3), ring(0, 1, 3), ring(0, 2, 3), ring(0, 3, 3)});
    box b = make_box(0, 0, 5, 5, {ring(5, 0, 3), ring(5, 1, 3), ring(5, 2, 3), ring(5, 3, 3)});
    merge_boxes(&a, &b);
    EXPECT_EQ(a.num_frames, 8);
    EXPECT_EQ(points_of(a), 24);
}

TEST(BoxGeometry, MergeThinsTowardsTheSmallerCountUntilTheyFit) {
    // A closed outline of n points with only one real corner per quarter:
    // the rest lie on straight edges, so thinning has plenty to take.
    auto square = [](int side_points, int x0) {
        outline o;
        const int s = side_points;
        for (int i = 0; i < s; i++) o.emplace_back(x0 + i, 0);
        for (int i = 0; i < s; i++) o.emplace_back(x0 + s, i);
        for (int i = 0; i < s; i++) o.emplace_back(x0 + s - i, s);
        for (int i = 0; i < s; i++) o.emplace_back(x0, s - i);
        return o;
    };
    // 80 points on the larger box, 70 (as 72 minus two) on the smaller.
    outline small_outline = square(18, 100);
    small_outline.resize(70);
    box t = make_box(0, 0, 40, 40, {square(20, 0)});
    box o = make_box(100, 0, 118, 18, {small_outline});
    ASSERT_EQ(points_of(t), 80);
    ASSERT_EQ(points_of(o), 70);
    merge_boxes(&t, &o);
    // 22 points go: ten from the larger box, then one from each in turn.
    EXPECT_EQ(points_of(o), 64);
    EXPECT_EQ(t.num_frames, 2);
    EXPECT_EQ(t.frame_end[0], 64);
    EXPECT_EQ(t.frame_end[1], 128);
    // The corners survive thinning.
    const auto out = outlines_of(t);
    for (auto corner : {std::pair{0, 0}, std::pair{20, 0}, std::pair{20, 20}, std::pair{0, 20}})
        EXPECT_NE(std::find(out[0].begin(), out[0].end(), corner), out[0].end()) << corner.first << "," << corner.second;
}

TEST(BoxGeometry, ThinRemovesTheStraightestPointFirst) {
    // A square with two extra points on straight edges: the first of them goes.
    box b = make_box(0, 0, 9, 9, {{{0, 0}, {9, 0}, {9, 4}, {9, 9}, {0, 9}, {0, 4}}, {{3, 3}, {5, 3}, {4, 5}}});
    EXPECT_EQ(thin_outline(&b, 1), 0);
    EXPECT_EQ(outlines_of(b),
              (std::vector<outline>{{{0, 0}, {9, 0}, {9, 9}, {0, 9}, {0, 4}}, {{3, 3}, {5, 3}, {4, 5}}}));
    EXPECT_EQ(b.frame_end[1], 8);

    testing::internal::CaptureStderr();
    EXPECT_EQ(thin_outline(&b, 3), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "ERR not supported yet, ToDo\n");
    EXPECT_EQ(points_of(b), 7);  // still only one point
    // The flattest turn left is on the small triangle, not the square.
    EXPECT_EQ(outlines_of(b)[0], (outline{{0, 0}, {9, 0}, {9, 9}, {0, 9}, {0, 4}}));
    EXPECT_EQ(outlines_of(b)[1], (outline{{3, 3}, {4, 5}}));

    box none = make_box(0, 0, 3, 3);
    EXPECT_EQ(thin_outline(&none, 1), 0);
    EXPECT_EQ(none.num_frames, 0);

    // A repeated point has no shape at all; it goes before anything else.
    box twice = make_box(0, 0, 9, 9, {{{0, 0}, {9, 0}, {9, 9}, {9, 9}, {0, 9}}});
    thin_outline(&twice, 1);
    EXPECT_EQ(outlines_of(twice)[0], (outline{{0, 0}, {9, 0}, {9, 9}, {0, 9}}));
}

TEST(BoxGeometry, CutLeavesAnOutlineInsideAlone) {
    const std::vector<outline> inside = {{{1, 1}, {4, 1}, {4, 4}, {1, 4}}};
    for (int verbose : {0, 2}) {
        box b = make_box(1, 1, 4, 4, inside);
        job_guard g;
        g.j.verbose = verbose;
        testing::internal::CaptureStderr();
        EXPECT_EQ(cut_box(&b), 0);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), verbose ? "\n cut box x=   1   1" : "");
        EXPECT_EQ(outlines_of(b), inside);
    }
}

TEST(BoxGeometry, CutCollapsesRunsOutsideAndDropsOutlinesOutside) {
    // Rectangle 0..4 x 0..4, narrowed from a wider box.
    box b = make_box(0, 0, 4, 4,
                     {
                         {{6, 6}, {8, 6}, {8, 8}},              // wholly outside: dropped
                         {{0, 0}, {6, 0}, {6, 4}, {0, 4}},      // a run outside in the middle
                         {{6, 1}, {7, 2}, {2, 2}, {2, 1}},      // a leading run outside
                         {{1, 1}, {2, 1}},                       // untouched
                     });
    EXPECT_EQ(cut_box(&b), 0);
    ASSERT_EQ(b.num_frames, 3);
    EXPECT_EQ(outlines_of(b), (std::vector<outline>{
                                  {{0, 0}, {4, 0}, {0, 4}},  // one point where it leaves
                                  {{4, 2}, {2, 2}, {2, 1}},  // a leading run: where it comes back
                                  {{1, 1}, {2, 1}},
                              }));
    EXPECT_EQ(b.frame_area[0], 101);  // the dropped outline's entries went with it
    EXPECT_EQ(b.frame_steps[2], 203);
    EXPECT_EQ(b.frame_end[2], 8);
}

// A single point outside between two corners inside: both corners stay,
// and the point outside comes onto the border where the outline crossed it.
TEST(BoxGeometry, CutKeepsTheCornersBesideTheCut) {
    box b = make_box(0, 0, 10, 10, {{{5, 0}, {15, 5}, {5, 10}, {0, 5}}});
    EXPECT_EQ(cut_box(&b), 0);
    EXPECT_EQ(outlines_of(b), (std::vector<outline>{{{5, 0}, {10, 5}, {5, 10}, {0, 5}}}));
    EXPECT_EQ(b.frame_end[0], 4);
}

TEST(BoxGeometry, PatternDistance) {
    scoped_pix page({
        "####.......##.......",
        "####..####.##..####.",
        "####..####.##..####.",
        "####..####.##..####.",
        "......####.##..####.",
        "...........##..####.",
        "...............####.",
        "...............####.",
        "....................",
    });
    box solid = make_box(0, 0, 3, 3), solid2 = make_box(6, 1, 9, 4), white = make_box(0, 5, 3, 8);
    box tall = make_box(15, 1, 18, 8), one = make_box(0, 0, 0, 0), one_white = make_box(19, 8, 19, 8);
    EXPECT_EQ(pattern_distance(&page.p, &solid, &page.p, &solid, 160), 0);
    EXPECT_EQ(pattern_distance(&page.p, &solid, &page.p, &solid2, 160), 0);
    EXPECT_EQ(pattern_distance(&page.p, &solid, &page.p, &white, 160), 100);  // every sample differs
    EXPECT_EQ(pattern_distance(&page.p, &one, &page.p, &one_white, 160), 100);
    EXPECT_EQ(pattern_distance(&page.p, &one, &page.p, &one, 160), 0);
    // 4x4 against 4x8 solid: all 16 samples agree (good 256), the heights
    // differ (bad 1): 0%, plus ten times the ratio difference 16/32.
    EXPECT_EQ(pattern_distance(&page.p, &solid, &page.p, &tall, 160), 5);

    // The same shape, but a reaches into its descender zone and b does not.
    box a = solid, b = solid2;
    a.m1 = -8, a.m2 = -4, a.m3 = 1, a.m4 = 3;
    b.m1 = -8, b.m2 = -4, b.m3 = 6, b.m4 = 9;
    EXPECT_EQ(pattern_distance(&page.p, &a, &page.p, &b, 160), 100 * 128 / (128 + 256));
    b.m4 = 0;  // without guide lines on both, no penalty
    EXPECT_EQ(pattern_distance(&page.p, &a, &page.p, &b, 160), 0);
}

}  // namespace
