// Zoning (mode 4): column and block cuts, cuts beside pictures, frames in
// the working image, and the indexed gap search against a plain double
// loop over the boxes.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "layout/text_line_detect.h"
#include "layout/zones.h"
#include "layout_job.h"

namespace {

// Two columns 95 px apart whose lines lie 15 rows out of step.
void two_columns(layout_job& t) {
    for (int l = 0; l < 8; l++) {
        add_line(t, 20 + 40 * l, "AxxgxAxgxAxgxx", 0);
        add_line(t, 35 + 40 * l, "xAgxxAxgxAxgxA", 230);
    }
}

TEST(Zones, TwoColumnPageIsCutAtTheColumnGap) {
    layout_job t(400, 400);
    two_columns(t);
    t.j.verbose = 1;
    t.j.work_image = t.j.page;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(detect_text_lines(&t.j.page, 4), 0);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.rfind("# detect detect_text_lines (vvv=16 for more info) # zoning\n# ... \n# r= 0  i=1 divide at x x= 182", 0),
              0u)
        << err;
    const text_line_record& r = t.j.text_lines;
    ASSERT_EQ(r.num, 17) << err;
    int left = 0;
    for (int L = 1; L < r.num; L++) {
        const bool in_left = r.x1[L] < 182;
        EXPECT_TRUE(in_left || r.x0[L] > 182) << "line " << L << " spans both columns";
        left += in_left;
        EXPECT_EQ(r.m3[L] - r.m1[L], 14) << "line " << L;
        EXPECT_EQ(r.m4[L] - r.m1[L], 19) << "line " << L;
    }
    EXPECT_EQ(left, 8);
    // Each leaf zone is framed in the working image: the top left letter's
    // corner lies on its zone's frame and got bit 16, staying dark.
    EXPECT_EQ(t.j.page.pixels[0 + 20 * 400], 16);
}

struct picture_case {
    const char* name;
    int py0, py1;    // rows of the full-width picture
    int text_top;    // first text line
    const char* cut; // the cut row in the trace
};

class ZonesPicture : public ::testing::TestWithParam<picture_case> {};

TEST_P(ZonesPicture, FullWidthPictureCutsBesideItself) {
    const picture_case& c = GetParam();
    layout_job t(300, 300);
    t.add(0, c.py0, 199, c.py1, false, PICTURE);
    add_line(t, c.text_top, "AxxgxAxg", 20);
    add_line(t, c.text_top + 40, "AxxgxAxg", 20);
    t.j.verbose = 1;
    ::testing::internal::CaptureStderr();
    detect_zones(&t.j.page, 0, 0, 300, 300, 0);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.rfind("\n# r= 0  i=2 divide at y x=", 0), 0u) << err;
    EXPECT_NE(err.find(c.cut), std::string::npos) << err;
    EXPECT_EQ(t.j.text_lines.num, 3) << err;
    EXPECT_EQ(t.j.text_lines.m1[1], c.text_top);
}

INSTANTIATE_TEST_SUITE_P(
    Zones, ZonesPicture,
    ::testing::Values(picture_case{"above_text", 0, 40, 60, " y=  41 dx="},
                      picture_case{"below_text", 150, 199, 60, " y= 149 dx="}),
    [](const ::testing::TestParamInfo<picture_case>& i) { return std::string(i.param.name); });

TEST(Zones, RecursionDepthGuard) {
    layout_job t(100, 100);
    add_line(t, 20, "AxxgxAxg", 0);
    EXPECT_EQ(detect_zones(&t.j.page, 0, 0, 100, 100, 1001), -1);
    EXPECT_EQ(t.j.text_lines.num, 0);
}

TEST(Zones, StripsAtThePageEdgesAndEmptyZonesYieldNothing) {
    // Letters 7 rows high that a zone of their own would turn into a line,
    // but they lie in the top or bottom 1/128 of the page (10 rows).
    layout_job t(100, 1280);
    for (int i = 0; i < 4; i++) {
        t.add(i * 10, 1, i * 10 + 5, 7, true);
        t.add(i * 10, 1272, i * 10 + 5, 1278, true);
    }
    EXPECT_EQ(detect_zones(&t.j.page, 0, 0, 100, 9, 0), 0);
    EXPECT_EQ(detect_zones(&t.j.page, 0, 1271, 100, 9, 0), 0);
    EXPECT_EQ(detect_zones(&t.j.page, 0, 0, 0, 1280, 0), 0);
    EXPECT_EQ(t.j.text_lines.num, 0);
    // One row more, and the top strip is an ordinary zone.
    detect_zones(&t.j.page, 0, 0, 100, 10, 0);
    EXPECT_EQ(t.j.text_lines.num, 2);
}

// The bounds found the slow, obvious way: for every box, a walk over all
// boxes in list order.
std::vector<zone_gap> plain_bounds(const std::vector<box*>& v, int last_row, int last_column) {
    std::vector<zone_gap> out;
    for (const box* b : v) {
        int yB = last_row, xB = last_column;
        for (const box* k : v) {
            if (k == b) continue;
            if (k->y1 > b->y1 && k->y0 < yB) yB = k->y0 - 1;
            if (k->x1 > b->x1 && k->x0 < xB) xB = k->x0 - 1;
        }
        out.push_back({yB, xB});
    }
    return out;
}

TEST(Zones, GapSearchEqualsTheListWalkOnRandomBoxes) {
    std::mt19937 rng(99);
    for (int round = 0; round < 200; round++) {
        layout_job t(200, 200);
        const int n = 1 + static_cast<int>(rng() % 80);
        const int span = 5 + static_cast<int>(rng() % 150);  // small spans: many equal edges
        for (int i = 0; i < n; i++) {
            const int x0 = static_cast<int>(rng() % span), y0 = static_cast<int>(rng() % span);
            t.add(x0, y0, x0 + static_cast<int>(rng() % 12), y0 + static_cast<int>(rng() % 12));
        }
        const std::vector<box*> v = t.boxes();
        const std::vector<zone_gap> fast = zone_gap_bounds(v, 180, 170);
        const std::vector<zone_gap> plain = plain_bounds(v, 180, 170);
        ASSERT_EQ(fast.size(), plain.size());
        for (std::size_t i = 0; i < v.size(); i++) {
            ASSERT_EQ(fast[i].below, plain[i].below) << "round " << round << " box " << i;
            ASSERT_EQ(fast[i].right, plain[i].right) << "round " << round << " box " << i;
        }
    }
}

}  // namespace
