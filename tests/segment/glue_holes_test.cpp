// Counting the boxes inside boxes and gluing holes into their characters,
// checked on small box sets and against a plain walk over all pairs.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "core/box_geometry.h"
#include "segment/repair.h"
#include "segment/repair_fixture.h"
#include "segment/scan_boxes.h"

namespace {

std::vector<int> subbox_counts(repair_job& r) {
    std::vector<int> v;
    for (box* b : r.boxes()) v.push_back(b->subboxes);
    return v;
}

TEST(RepairSubboxes, CountsBoxesInsideThatHoldNoneThemselves) {
    repair_job r(40, 30);
    r.add(0, 0, 20, 20);   // holds the two below
    r.add(5, 5, 10, 10);   // holds the last one
    r.add(6, 6, 8, 8);
    r.add(30, 0, 32, 1);   // two rows: too low to hold anything
    r.j.verbose = 1;
    testing::internal::CaptureStderr();
    count_subboxes();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "# count subboxes\n# ...   3 subboxes counted (mini=2, same=0) nC= 4\n");
    EXPECT_EQ(subbox_counts(r), (std::vector<int>{2, 1, 0, 0}));
    // Boxes later in the list still hold their previous count when a box
    // before them is counted: now the middle box no longer counts.
    count_subboxes();
    EXPECT_EQ(subbox_counts(r), (std::vector<int>{1, 1, 0, 0}));
}

TEST(RepairSubboxes, WalkEndsAtTheFirstBoxStartingBelow) {
    repair_job r(60, 60);
    r.add(0, 0, 20, 20);
    r.add(40, 30, 45, 35);  // starts below the first box: the walk ends here
    r.add(5, 5, 8, 8);      // inside the first box, but after the end
    count_subboxes();
    EXPECT_EQ(subbox_counts(r), (std::vector<int>{0, 0, 0}));
}

TEST(RepairSubboxes, IdenticalBoxesCountOnceAndAsSame) {
    repair_job r(20, 20);
    r.add(0, 0, 10, 10);
    r.add(0, 0, 10, 10);
    r.j.verbose = 1;
    testing::internal::CaptureStderr();
    count_subboxes();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "# count subboxes\n# ...   1 subboxes counted (mini=0, same=1) nC= 2\n");
    EXPECT_EQ(subbox_counts(r), (std::vector<int>{1, 0}));
}

TEST(GlueHoles, TheHoleOfAnOBecomesASecondOutline) {
    repair_job r({".........",
                  "...###...",
                  "..#...#..",
                  "..#...#..",
                  "..#...#..",
                  "...###...",
                  "........."});
    ASSERT_EQ(scan_boxes(r.page()), 2);
    glue_holes_inside_chars(r.page());
    const auto left = r.boxes();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(r.j.nC, 1);
    EXPECT_EQ(left[0]->num_frames, 2);
    EXPECT_GT(left[0]->frame_area[0], 0);
    EXPECT_LT(left[0]->frame_area[1], 0);
    EXPECT_EQ(r.rects(), (std::vector<std::string>{"2,1-6,5"}));
}

// A ring around a letter (a copyright sign): the ring's inner hole holds
// the C, yet it is the ring's hole and goes into the ring, and the C, now
// inside a box that holds nothing else, follows it.
TEST(GlueHoles, AHoleHoldingALetterStillGoesToItsRing) {
    repair_job r({"...............",
                  ".....#####.....",
                  "...##.....##...",
                  "..#.........#..",
                  ".#....###....#.",
                  ".#...#.......#.",
                  ".#...#.......#.",
                  ".#...#.......#.",
                  ".#....###....#.",
                  "..#.........#..",
                  "...##.....##...",
                  ".....#####.....",
                  "..............."});
    ASSERT_EQ(scan_boxes(r.page()), 3);
    glue_holes_inside_chars(r.page());
    ASSERT_EQ(r.boxes().size(), 1u);
    EXPECT_EQ(r.rects(), (std::vector<std::string>{"1,1-13,11"}));
    EXPECT_EQ(r.boxes()[0]->num_frames, 3);
}

// A letter with a bowl of its own (the R of a registered sign) in the hole
// of a round ring is part of the sign; the same letter in a drawn
// rectangle is a framed letter and stays apart.
TEST(GlueHoles, ALetterWithAHoleGoesToTheRoundRingAroundItNotToAFrame) {
    const std::vector<std::string> ring = {"...................",
                                           ".......#####.......",
                                           ".....##.....##.....",
                                           "...##.........##...",
                                           "..#.............#..",
                                           "..#....####.....#..",
                                           ".#.....#..#......#.",
                                           ".#.....#..#......#.",
                                           ".#.....####......#.",
                                           ".#.....#.#.......#.",
                                           ".#.....#..#......#.",
                                           "..#.............#..",
                                           "..#.............#..",
                                           "...##.........##...",
                                           ".....##.....##.....",
                                           ".......#####.......",
                                           "..................."};
    const std::vector<std::string> frame = {"...................",
                                            ".#################.",
                                            ".#...............#.",
                                            ".#...............#.",
                                            ".#...............#.",
                                            ".#.....####......#.",
                                            ".#.....#..#......#.",
                                            ".#.....#..#......#.",
                                            ".#.....####......#.",
                                            ".#.....#.#.......#.",
                                            ".#.....#..#......#.",
                                            ".#...............#.",
                                            ".#...............#.",
                                            ".#...............#.",
                                            ".#...............#.",
                                            ".#################.",
                                            "..................."};
    {
        repair_job r(ring);
        ASSERT_EQ(scan_boxes(r.page()), 4);  // ring, its hole, the letter, its bowl
        glue_holes_inside_chars(r.page());
        EXPECT_EQ(r.rects(), (std::vector<std::string>{"1,1-17,15"}));
        EXPECT_EQ(r.boxes()[0]->num_frames, 4);
    }
    {
        repair_job r(frame);
        ASSERT_EQ(scan_boxes(r.page()), 4);
        glue_holes_inside_chars(r.page());
        EXPECT_EQ(r.rects(), (std::vector<std::string>{"1,1-17,15", "7,5-10,10"}));
    }
}

// A frame drawn around two letters with bowls: each bowl stays with its
// letter, and the frame keeps only its own inner outline.
TEST(GlueHoles, AFrameDoesNotTakeTheHolesOfTheLettersInIt) {
    repair_job r({".....................",
                  ".###################.",
                  ".#.................#.",
                  ".#..####....####...#.",
                  ".#..#..#....#..#...#.",
                  ".#..#..#....#..#...#.",
                  ".#..####....####...#.",
                  ".#.................#.",
                  ".###################.",
                  "....................."});
    ASSERT_EQ(scan_boxes(r.page()), 6);
    glue_holes_inside_chars(r.page());
    const std::vector<std::string> rects = r.rects();
    ASSERT_EQ(rects, (std::vector<std::string>{"1,1-19,8", "4,3-7,6", "12,3-15,6"}));
    for (box* b : r.boxes()) EXPECT_EQ(b->num_frames, 2) << b->x0;
}

class GlueHolesFrame : public ::testing::TestWithParam<int> {};

TEST_P(GlueHolesFrame, AFrameHoldingEightBoxesAbsorbsNone) {
    const int inner = GetParam();
    repair_job r(100, 40);
    r.add(0, 0, 99, 39);
    for (int i = 0; i < inner; i++) r.add(2 + 12 * i, 10, 8 + 12 * i, 20);
    glue_holes_inside_chars(r.page());
    const size_t expected = inner <= 7 ? 1 : static_cast<size_t>(inner) + 1;
    EXPECT_EQ(r.boxes().size(), expected);
    EXPECT_EQ(r.j.nC, static_cast<int>(expected));
    if (inner <= 7) {
        EXPECT_EQ(r.boxes()[0]->num_frames, std::min(inner + 1, MaxNumFrames));
    }
}

INSTANTIATE_TEST_SUITE_P(Glue, GlueHolesFrame, ::testing::Values(7, 8));

TEST(GlueHoles, PicturesNeitherAbsorbNorAreAbsorbed) {
    repair_job r(200, 200);
    r.add(0, 0, 150, 150, PICTURE);
    r.add(10, 10, 40, 40);
    r.add(20, 20, 25, 25, PICTURE);
    r.add(30, 30, 32, 32);
    glue_holes_inside_chars(r.page());
    EXPECT_EQ(r.rects(), (std::vector<std::string>{"0,0-150,150", "10,10-40,40", "20,20-25,25"}));
}

TEST(GlueHoles, NestedBoxesGoToTheBoxAroundThemThatCountedThem) {
    // The outer box counted both; the middle one holds a box itself, so
    // only the innermost is glued into the outer box, and the middle one
    // is left with nothing to glue.
    repair_job r(40, 40);
    box* outer = r.add(0, 0, 20, 20);
    box* middle = r.add(5, 5, 10, 10);
    r.add(6, 6, 8, 8);
    glue_holes_inside_chars(r.page());
    ASSERT_EQ(r.boxes(), (std::vector<box*>{outer, middle}));
    EXPECT_EQ(outer->num_frames, 2);
    EXPECT_EQ(middle->num_frames, 1);
    EXPECT_EQ(r.j.nC, 2);
}

TEST(GlueHoles, TraceNamesEveryGluedPairWithAllLowBitsSet) {
    repair_job r(20, 20);
    r.add(0, 0, 10, 10);
    r.add(0, 0, 10, 10, UNKNOWN, -30);
    r.add(3, 3, 5, 5, UNKNOWN, -4);
    r.j.verbose = 7;
    testing::internal::CaptureStderr();
    glue_holes_inside_chars(r.page());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("# glue holes to chars nC= 3\n# ..."), std::string::npos) << err;
    EXPECT_NE(err.find(" glue hole (   0    0 +11 +11 +121) (   0    0 +11 +11  -30) 1\n# ..."), std::string::npos)
        << err;
    EXPECT_NE(err.find(" glue hole (   0    0 +11 +11 +121) (   3    3  +3  +3   -4) 1\n# ..."), std::string::npos)
        << err;
    EXPECT_NE(err.find(" glued:   1 holes,   1 same, nC= 1\n"), std::string::npos) << err;
}

bool same_rect(const box& a, const box& b) { return a.x0 == b.x0 && a.x1 == b.x1 && a.y0 == b.y0 && a.y1 == b.y1; }
bool contains(const box& b, const box& o) { return b.x0 <= o.x0 && o.x1 <= b.x1 && b.y0 <= o.y0 && o.y1 <= b.y1; }

// The passes written as plain walks over all pairs.
void reference_count(std::vector<box>& v) { repair_job::reference_count_subboxes(v); }

void reference_glue(std::vector<box>& v, std::vector<bool>& alive) {
    reference_count(v);
    for (size_t i = 0; i < v.size(); i++) {
        box& b = v[i];
        if (!alive[i] || b.c == PICTURE || b.subboxes > 7) continue;
        for (size_t k = 0; k < v.size(); k++) {
            box& o = v[k];
            if (k == i || !alive[k] || o.c == PICTURE) continue;
            const bool same = same_rect(o, b);
            const bool in = contains(b, o);
            const bool hole = o.num_frames > 0 && o.frame_area[0] < 0;
            const bool b_hole = b.num_frames > 0 && b.frame_area[0] < 0;
            if (!same) {
                if (!in) continue;
                bool inner_owner = false;
                for (size_t c = 0; c < v.size() && hole; c++) {
                    const box& cb = v[c];
                    if (c == i || c == k || !alive[c] || cb.c == PICTURE) continue;
                    if ((cb.num_frames > 0 && cb.frame_area[0] < 0) || same_rect(cb, b)) continue;
                    if (contains(b, cb) && contains(cb, o)) inner_owner = true;
                }
                if (inner_owner) continue;
                if (!(o.subboxes == 0 || (hole && !b_hole))) continue;
            }
            merge_boxes(&b, &o);
            alive[k] = false;
        }
    }
}

std::string describe(const box& b) {
    std::string s = std::to_string(b.x0) + "," + std::to_string(b.y0) + "-" + std::to_string(b.x1) + "," +
                    std::to_string(b.y1) + " s" + std::to_string(b.subboxes) + " f" + std::to_string(b.num_frames);
    for (int f = 0; f < b.num_frames; f++) s += " " + std::to_string(b.frame_end[f]) + ":" + std::to_string(b.frame_area[f]);
    return s;
}

// Random pages of letters with holes, enclosed parts, duplicates, frames
// and pictures, in scan order with some boxes out of place.
std::vector<box*> random_page(repair_job& r, std::mt19937& rng) {
    std::uniform_int_distribution<int> pos(0, 180), size(1, 25), kind(0, 19), small(0, 4);
    std::vector<box*> made;
    for (int i = 0; i < 250; i++) {
        const int x = pos(rng), y = pos(rng), w = size(rng), h = size(rng);
        const int k = kind(rng);
        box* b = r.add(x, y, x + w, y + h, k == 0 ? PICTURE : UNKNOWN, k == 1 ? -w * h : 0);
        made.push_back(b);
        if (k < 8) {  // a few boxes inside it, some identical
            const int n = small(rng) + (k == 2 ? 8 : 0);
            for (int s = 0; s < n; s++) {
                const int sx = x + small(rng) % (w + 1), sy = y + small(rng) % (h + 1);
                made.push_back(r.add(sx, sy, std::min(x + w, sx + small(rng)), std::min(y + h, sy + small(rng)),
                                     s == 3 ? PICTURE : UNKNOWN, -1));
            }
            if (k == 3) made.push_back(r.add(x, y, x + w, y + h));
        }
    }
    // Scan order by top row, then a few boxes swapped out of it.
    list_clear(&r.j.box_list);
    std::stable_sort(made.begin(), made.end(), [](const box* a, const box* b) { return a->y0 < b->y0; });
    for (int s = 0; s < 10; s++) std::swap(made[rng() % made.size()], made[rng() % made.size()]);
    for (box* b : made) list_append(&r.j.box_list, b);
    return made;
}

TEST(GlueHoles, SameResultAsComparingEveryPair) {
    std::mt19937 rng(11);
    for (int round = 0; round < 25; round++) {
        repair_job r(220, 220);
        const std::vector<box*> made = random_page(r, rng);
        std::vector<box> ref;
        for (box* b : made) ref.push_back(*b);
        std::vector<bool> alive(ref.size(), true);
        reference_glue(ref, alive);
        const int before = r.j.nC;
        glue_holes_inside_chars(r.page());
        std::vector<std::string> want, got;
        for (size_t i = 0; i < ref.size(); i++)
            if (alive[i]) want.push_back(describe(ref[i]));
        for (box* b : r.boxes()) got.push_back(describe(*b));
        ASSERT_EQ(got, want) << "round " << round;
        EXPECT_EQ(r.j.nC, before - static_cast<int>(made.size() - want.size()));
    }
}

TEST(RepairSubboxes, SameCountsAsThePlainWalk) {
    std::mt19937 rng(5);
    for (int round = 0; round < 25; round++) {
        repair_job r(220, 220);
        const std::vector<box*> made = random_page(r, rng);
        std::vector<box> ref;
        for (box* b : made) ref.push_back(*b);
        // A second run sees the counts of the first.
        for (int run = 0; run < 2; run++) {
            reference_count(ref);
            count_subboxes();
            std::vector<int> want;
            for (const box& b : ref) want.push_back(b.subboxes);
            ASSERT_EQ(subbox_counts(r), want) << "round " << round << " run " << run;
        }
    }
}

}  // namespace
