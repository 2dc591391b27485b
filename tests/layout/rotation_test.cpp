// Slope detection on generated pages of boxes, and the indexed neighbour
// search against the plain one.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "layout/rotation.h"
#include "layout_job.h"

namespace {

// Lines of letters pitch px apart (pitch x 2/3 wide, pitch high), the lines
// three pitches apart, turned by the angle (positive: going down to the
// right) about the page's top left.
void add_text(layout_job& t, double degrees, int lines, int per_line, int pitch) {
    const double a = degrees * M_PI / 180.0;
    const int w = pitch * 2 / 3, h = pitch;
    for (int l = 0; l < lines; l++)
        for (int i = 0; i < per_line; i++) {
            const double x = 40 + i * pitch, y = 40 + l * 3 * pitch;
            const int cx = static_cast<int>(std::lround(x * std::cos(a) - y * std::sin(a))) + 600;
            const int cy = static_cast<int>(std::lround(x * std::sin(a) + y * std::cos(a))) + 100;
            t.add(cx - w / 2, cy - h / 2, cx + w / 2 - 1, cy + h / 2 - 1);
        }
}

struct slope_case {
    const char* name;
    double degrees;
    bool warns;
};

class RotationSlope : public ::testing::TestWithParam<slope_case> {};

TEST_P(RotationSlope, MeanNeighbourDirectionGivesTheSlope) {
    const slope_case& c = GetParam();
    layout_job t(2400, 2400);
    add_text(t, c.degrees, 12, 40, 28);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(detect_rotation(&t.j), 0);
    const std::string err = ::testing::internal::GetCapturedStderr();
    const double slope = static_cast<double>(t.j.text_lines.dy) / t.j.text_lines.dx;
    EXPECT_GE(t.j.text_lines.dx, 4096);
    EXPECT_NEAR(slope, std::tan(c.degrees * M_PI / 180.0), 0.002);
    EXPECT_EQ(err.find("<!-- tarn will fail, strong rotation angle detected -->\n") != std::string::npos, c.warns)
        << err;
}

INSTANTIATE_TEST_SUITE_P(Rotation, RotationSlope,
                         ::testing::Values(slope_case{"straight", 0.0, false}, slope_case{"right_2deg", 2.0, false},
                                           slope_case{"right_half_deg", 0.5, false},
                                           slope_case{"left_3deg", -3.0, false},
                                           slope_case{"right_30deg", 30.0, true}),
                         [](const ::testing::TestParamInfo<slope_case>& i) { return std::string(i.param.name); });

TEST(Rotation, StraightPageIsExactlyHorizontal) {
    layout_job t(1400, 800);
    add_text(t, 0.0, 5, 30, 12);
    detect_rotation(&t.j);
    EXPECT_EQ(t.j.text_lines.dy, 0);
    EXPECT_EQ(t.j.text_lines.dx, 12 * 1024);
}

TEST(Rotation, WithoutMeasurablePairsThePageStaysHorizontal) {
    // A column of letters: every neighbour lies straight below (|ex| <= 3),
    // and pictures or low boxes are never measured.
    layout_job t(400, 400);
    for (int i = 0; i < 10; i++) t.add(100, 10 + i * 16, 109, 23 + i * 16);
    t.add(200, 10, 209, 12);                      // 3 px high
    t.add(220, 10, 300, 90, false, PICTURE);      // picture
    t.add(320, 10, 329, 23);
    t.j.text_lines.dx = 77;
    t.j.text_lines.dy = 5;
    detect_rotation(&t.j);
    EXPECT_EQ(t.j.text_lines.dx, 1024);
    EXPECT_EQ(t.j.text_lines.dy, 0);
}

TEST(Rotation, FirstBoxInTheListWinsAnEqualDistance) {
    // Two candidates at the same distance, up and down to the right: the
    // one created first is the neighbour, in every pass.
    for (int order = 0; order < 2; order++) {
        layout_job t(400, 400);
        t.add(0, 20, 9, 28);  // centre (4, 24)
        const int first = order == 0 ? 20 : 28, second = order == 0 ? 28 : 20;
        t.add(10, first - 4, 19, first + 4);  // centre (14, first)
        t.add(10, second - 4, 19, second + 4);
        detect_rotation(&t.j);
        EXPECT_EQ(t.j.text_lines.dx, 10 * 1024);
        EXPECT_EQ(t.j.text_lines.dy, (first - 24) * 1024) << "order " << order;
    }
}

TEST(Rotation, TracePrintsEachPass) {
    layout_job t(1000, 600);
    add_text(t, 0.0, 2, 5, 12);
    t.j.verbose = 1;
    ::testing::internal::CaptureStderr();
    detect_rotation(&t.j);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "# rotation angle (x,y,maxr,num)  12288      0    256    8 pass 1\n"
              "# rotation angle (x,y,maxr,num)  12288      0      0    8 pass 2\n"
              "# rotation angle (x,y,maxr,num)  12288      0      0    8 pass 3\n"
              "# rotation angle (x,y,maxr,num)  12288      0      0    8 pass 4\n");
}

TEST(Rotation, TallerNeighbourIsComparedByItsBaseRow) {
    // Short and tall letters alternate on a level base line.  The first
    // pass sees the centres jump up and down; from the second pass on the
    // bottom rows are compared, which agree.  Their small mean deviation
    // then rejects, in the third pass, the pairs whose centres jump, and
    // only the level pairs of every second letter are left.
    layout_job t(600, 200);
    for (int i = 0; i < 6; i++) t.add(i * 12, i % 2 ? 40 : 46, i * 12 + 7, 55);
    t.j.verbose = 1;
    ::testing::internal::CaptureStderr();
    detect_rotation(&t.j);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "# rotation angle (x,y,maxr,num)  12288   -614    256    5 pass 1\n"
              "# rotation angle (x,y,maxr,num)  12288      0      3    5 pass 2\n"
              "# rotation angle (x,y,maxr,num)  24576      0      0    4 pass 3\n"
              "# rotation angle (x,y,maxr,num)  24576      0      0    4 pass 4\n");
}

// --- indexed against plain search --------------------------------------------

TEST(Rotation, IndexedAndRankedNeighbourSearchesEqualPlainSearchOnRandomBoxes) {
    std::mt19937 rng(12345);
    long found = 0;
    for (int round = 0; round < 60; round++) {
        layout_job t(3000, 3000);
        const int n = 30 + static_cast<int>(rng() % 400);
        // Coarse positions and sizes so that equal distances occur often;
        // some pages are dense, some sparse, some have very wide boxes.
        const int spread = 100 + static_cast<int>(rng() % 1500);
        for (int i = 0; i < n; i++) {
            const int x0 = static_cast<int>(rng() % spread) / 2 * 2;
            const int y0 = static_cast<int>(rng() % spread) / 2 * 2;
            const int w = rng() % 13 == 0 ? static_cast<int>(rng() % 300) : static_cast<int>(rng() % 20);
            const int h = static_cast<int>(rng() % 25);
            t.add(x0, y0, x0 + w, y0 + h, false, rng() % 23 == 0 ? PICTURE : UNKNOWN);
        }
        const std::vector<box*> boxes = t.boxes();
        const int W = round % 7 == 0 ? 30 : 3000;  // a tiny page limits the distance too
        const neighbour_ranking ranking = rank_right_neighbours(boxes, W, W);
        slope_reference refs[] = {{}, {10240, 0, 256}, {10240, 700, 40}, {9000, -2500, 120}, {1024, 0, 3}};
        for (int r = 0; r < 5; r++) {
            const slope_reference* ref = r == 0 ? nullptr : &refs[r];
            const auto plain = find_right_neighbours(boxes, W, W, ref, neighbour_search::linear);
            const auto fast = find_right_neighbours(boxes, W, W, ref, neighbour_search::indexed);
            ASSERT_EQ(fast, plain) << "round " << round << " reference " << r;
            ASSERT_EQ(pick_right_neighbours(ranking, ref), plain) << "ranked once, round " << round << " reference " << r;
            for (int k : plain) found += k >= 0;
        }
    }
    EXPECT_GT(found, 2000);  // the sets do have neighbours to find
}

}  // namespace
