// Page averages and picture marking on small generated box sets.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "layout/averages.h"
#include "layout/pictures.h"
#include "layout_job.h"

namespace {

struct rect {
    int x0, y0, x1, y1;
};

struct averages_case {
    const char* name;
    int avX, avY;  // averages before the call
    std::vector<rect> boxes;
    int nC, sumX, sumY, expect_avX, expect_avY;
};

class AveragesTable : public ::testing::TestWithParam<averages_case> {};

TEST_P(AveragesTable, CountsCharacterLikeBoxes) {
    const averages_case& c = GetParam();
    layout_job t(400, 400);
    t.j.avX = c.avX;
    t.j.avY = c.avY;
    for (const rect& r : c.boxes) t.add(r.x0, r.y0, r.x1, r.y1);
    EXPECT_EQ(compute_averages(), 0);
    EXPECT_EQ(t.j.nC, c.nC);
    EXPECT_EQ(t.j.sumX, c.sumX);
    EXPECT_EQ(t.j.sumY, c.sumY);
    EXPECT_EQ(t.j.avX, c.expect_avX);
    EXPECT_EQ(t.j.avY, c.expect_avY);
}

INSTANTIATE_TEST_SUITE_P(
    Averages, AveragesTable,
    ::testing::Values(
        // 10x20 and 11x21 average to 10.5 / 20.5 and round up.
        averages_case{"rounds_to_nearest", 5, 8, {{0, 0, 9, 19}, {20, 0, 30, 20}}, 2, 21, 41, 11, 21},
        // A speck (w <= 2 and h <= 4) never counts, whatever the averages.
        averages_case{"speck", 5, 8, {{0, 0, 9, 19}, {50, 50, 52, 54}}, 1, 10, 20, 10, 20},
        averages_case{"speck_without_averages", 0, 0, {{0, 0, 9, 19}, {50, 50, 52, 54}}, 1, 10, 20, 10, 20},
        // Taller than 4 mean heights and wider than 4 mean widths: too big.
        averages_case{"too_big", 5, 8, {{0, 0, 9, 9}, {100, 100, 120, 132}}, 1, 10, 10, 10, 10},
        // Big in one direction only still counts (a long dash).
        averages_case{"big_one_way", 5, 8, {{0, 0, 29, 3}}, 1, 30, 4, 30, 4},
        // Too flat: 4h + 4 < avY.  Only with averages known.
        averages_case{"too_flat", 5, 40, {{0, 0, 9, 19}, {50, 50, 70, 54}}, 1, 10, 20, 10, 20},
        averages_case{"flat_without_averages", 0, 40, {{0, 0, 9, 19}, {50, 50, 70, 54}}, 2, 31, 25, 16, 13},
        // One pixel high (h = 1) is no letter once averages are known.
        averages_case{"one_row", 5, 8, {{0, 0, 9, 19}, {50, 50, 60, 51}}, 1, 10, 20, 10, 20},
        // Nothing counts: the averages stay as they were.
        averages_case{"none", 7, 9, {{50, 50, 51, 51}}, 0, 0, 0, 7, 9}),
    [](const ::testing::TestParamInfo<averages_case>& i) { return std::string(i.param.name); });

TEST(Averages, PicturesAreLeftOutAndTheTraceCountsTheRest) {
    layout_job t(400, 400);
    t.j.verbose = 1;
    t.add(0, 0, 9, 19);
    t.add(20, 0, 29, 19);
    t.add(40, 0, 40, 0);  // a speck: in n, not in nC
    t.add(0, 100, 300, 300, false, PICTURE);
    ::testing::internal::CaptureStderr();
    compute_averages();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "# averages: mXmY= 10 20 nC= 2 n= 3\n");
}

// --- pictures ---------------------------------------------------------------

TEST(Pictures, LoneBlotBecomesPictureLargeTypeInARowStays) {
    layout_job t(1000, 400);
    t.j.nC = 0;
    // Ordinary text: twenty 10x20 letters give averages 10 / 20.
    for (int i = 0; i < 20; i++) {
        t.add(i * 14, 10, i * 14 + 9, 29);
        t.j.sumX += 10;
        t.j.sumY += 20;
        t.j.nC++;
    }
    // Five large letters (90 px high) in one row, slightly uneven.
    std::vector<box*> big;
    for (int i = 0; i < 5; i++) big.push_back(t.add(100 + i * 60, 100 + i % 2, 149 + i * 60, 190 - i % 2));
    // A lone blot as wide as four averages.
    box* blot = t.add(600, 300, 640, 310);
    EXPECT_EQ(mark_pictures(&t.j), 0);
    for (box* b : big) EXPECT_EQ(b->c, UNKNOWN);
    EXPECT_EQ(blot->c, PICTURE);
}

TEST(Pictures, BoxesMarkedEarlierNoLongerKeepOthersCompany) {
    // Four large boxes in a row: the first lacks company and becomes a
    // picture, after which each following one has even less.
    layout_job t(1000, 400);
    for (int i = 0; i < 4; i++) t.add(i * 60, 100, i * 60 + 49, 190);
    t.j.nC = 10;
    t.j.sumX = 50;
    t.j.sumY = 100;  // averages 5 / 10
    mark_pictures(&t.j);
    for (box* b : t.boxes()) EXPECT_EQ(b->c, PICTURE);
    // The averages were recomputed without the pictures: nothing counts.
    EXPECT_EQ(t.j.nC, 0);
}

TEST(Pictures, NoCountedBoxesWarnsAndFails) {
    layout_job t(100, 100);
    t.add(0, 0, 90, 90);
    t.j.verbose = 1;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(mark_pictures(&t.j), -1);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "# detect L898 Warning: numC=0\n");
    EXPECT_EQ(t.boxes()[0]->c, UNKNOWN);
}

TEST(Pictures, TraceNamesAveragesAndNewPictures) {
    layout_job t(1000, 400);
    t.add(0, 0, 9, 19);
    t.add(300, 100, 400, 200);
    t.j.nC = 2;
    t.j.sumX = 20;
    t.j.sumY = 40;
    t.j.verbose = 1;
    ::testing::internal::CaptureStderr();
    mark_pictures(&t.j);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "# detect L907 pictures, frames, mXmY= 10 20 ...  1 - boxes 1\n"
              "# averages: mXmY= 10 20 nC= 1 n= 1\n");
}

// Which large boxes become pictures, decided the slow, obvious way: a box
// at least four mean sizes wide or high is a picture unless five boxes of
// a like height (within a factor 2) stand in its rows (top and bottom
// within half its height), each compared with every other box.
std::vector<std::uint16_t> reference_pictures(const std::vector<box>& in, int avX, int avY) {
    std::vector<box> v = in;
    for (box& b : v) {
        if (b.c == PICTURE) continue;
        if (b.x1 - b.x0 < 4 * avX && b.y1 - b.y0 < 4 * avY) continue;
        const int hB = b.y1 - b.y0, g = (hB + 1) / 2;
        int n = 0;
        for (const box& o : v) {
            if (o.c == PICTURE) continue;
            const int hO = o.y1 - o.y0;
            if (2 * hB >= hO && 2 * hO >= hB && o.y0 >= b.y0 - g && o.y0 <= b.y0 + g && o.y1 >= b.y1 - g &&
                o.y1 <= b.y1 + g)
                n++;
        }
        if (n < 5) b.c = PICTURE;
    }
    std::vector<std::uint16_t> codes;
    for (const box& b : v) codes.push_back(b.c);
    return codes;
}

TEST(Pictures, IndexedRowTestMatchesPlainRuleOnRandomBoxes) {
    std::mt19937 rng(7);
    for (int round = 0; round < 40; round++) {
        layout_job t(2000, 2000);
        std::vector<box> copy;
        const int n = 50 + round * 10;
        for (int i = 0; i < n; i++) {
            // Few distinct rows and heights, so that the borders of the
            // comparison (a factor 2 in height, rows within half the
            // height) are met often.
            const int y0 = static_cast<int>(rng() % 12) * 7;
            const int h = static_cast<int>(rng() % 40);
            const int x0 = static_cast<int>(rng() % 1500);
            const int w = static_cast<int>(rng() % 60);
            box* b = t.add(x0, y0, x0 + w, y0 + h, false, rng() % 17 == 0 ? PICTURE : UNKNOWN);
            copy.push_back(*b);
        }
        t.j.nC = 1;
        t.j.sumX = 5;
        t.j.sumY = 5;  // averages 5 / 5: boxes of 20 px and more are tested
        const std::vector<std::uint16_t> expect = reference_pictures(copy, 5, 5);
        mark_pictures(&t.j);
        std::vector<std::uint16_t> got;
        for (box* b : t.boxes()) got.push_back(b->c);
        ASSERT_EQ(got, expect) << "round " << round;
    }
}

}  // namespace
