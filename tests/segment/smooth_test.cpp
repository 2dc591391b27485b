// Smoothing of big characters: spikes and notches of the outline flip,
// thin, small and picture boxes stay as they are.
#include "segment/smooth.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "segment/repair_fixture.h"

namespace {

// A thick block with a one-pixel spike on its right edge (row 10) and a
// one-pixel notch in it (row 5).
const std::vector<std::string> kBlock = {
    "..............",  //
    ".##########...",  // 1
    ".##########...",  //
    ".##########...",  //
    ".##########...",  //
    ".#########....",  // 5: notch
    ".##########...",  //
    ".##########...",  //
    ".##########...",  //
    ".##########...",  //
    ".###########..",  // 10: spike
    ".##########...",  //
    ".##########...",  //
    ".##########...",  //
    ".##########...",  //
    ".##########...",  //
    ".##########...",  //
    ".##########...",  //
    ".##########...",  //
    ".##########...",  //
    ".##########...",  // 20
    "..............",  //
    "..............",  //
};

TEST(SmoothBigChars, FlipsSpikeNotchAndCornersOfAThickBlock) {
    repair_job r(kBlock);
    r.add(1, 1, 11, 20);
    r.j.verbose = 1;
    testing::internal::CaptureStderr();
    smooth_big_chars(&r.j);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "# smooth big chars 7x16 cs=160 ...   6 changes in 1 of 1\n");
    std::vector<std::string> want = kBlock;
    want[10][11] = '.';                    // the spike goes
    want[5][10] = '#';                     // the notch is filled
    want[1][1] = want[1][10] = '.';        // corners are rounded
    want[20][1] = want[20][10] = '.';
    EXPECT_EQ(pix_rows(r.j.page), want);
    // Flipped pixels take the values just beside the threshold and keep
    // their marks.
    EXPECT_EQ(r.j.page.pixels[11 + 10 * 14], 160);
    EXPECT_EQ(r.j.page.pixels[10 + 5 * 14] & 0xF8, 80);
}

TEST(SmoothBigChars, KeepsMarkBitsOfFlippedPixels) {
    repair_job r(kBlock);
    r.add(1, 1, 11, 20);
    r.j.page.pixels[11 + 10 * 14] |= 1;
    r.j.page.pixels[10 + 5 * 14] = static_cast<unsigned char>((r.j.page.pixels[10 + 5 * 14] & 0xF8) | 3);
    smooth_big_chars(&r.j);
    EXPECT_EQ(r.j.page.pixels[11 + 10 * 14], 160 | 1);
    EXPECT_EQ(r.j.page.pixels[10 + 5 * 14], 80 | 3);
}

struct untouched_case {
    const char* name;
    int x0, y0, x1, y1;
    std::uint16_t c;
};

class SmoothBoxes : public ::testing::TestWithParam<untouched_case> {};

TEST_P(SmoothBoxes, SmallAndPictureBoxesAreLeftAlone) {
    const untouched_case& c = GetParam();
    repair_job r(kBlock);
    r.add(c.x0, c.y0, c.x1, c.y1, c.c);
    smooth_big_chars(&r.j);
    EXPECT_EQ(pix_rows(r.j.page), kBlock);
}

INSTANTIATE_TEST_SUITE_P(Smooth, SmoothBoxes,
                         ::testing::Values(untouched_case{"Picture", 1, 1, 11, 20, PICTURE},
                                           untouched_case{"SixColumns", 6, 1, 11, 20, UNKNOWN},
                                           untouched_case{"FifteenRows", 1, 6, 11, 20, UNKNOWN}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SmoothBigChars, ThinStrokesAreLeftAlone) {
    // Two-pixel strokes with a spike: the mean stroke width is 2.
    std::vector<std::string> rows(18, ".##....##...");
    rows[0] = rows[17] = "............";
    rows[8][3] = '#';
    repair_job r(rows);
    r.add(1, 1, 8, 16);
    smooth_big_chars(&r.j);
    EXPECT_EQ(pix_rows(r.j.page), rows);
}

struct stroke_case {
    const char* name;
    std::vector<std::string> rows;  // the box is the whole image
    int expected;
};

class SmoothStrokeWidth : public ::testing::TestWithParam<stroke_case> {};

TEST_P(SmoothStrokeWidth, FirstBlackRunFromTheLeftEdgeAveragedOverInteriorRows) {
    const stroke_case& c = GetParam();
    repair_job r(c.rows);
    box* b = r.add(0, 0, static_cast<int>(c.rows[0].size()) - 1, static_cast<int>(c.rows.size()) - 1);
    EXPECT_EQ(mean_stroke_width(&r.j, b), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Smooth, SmoothStrokeWidth,
    ::testing::Values(
        // Only the rows between the first and the last count.
        stroke_case{"Interior", {"#######", "..###.#", "..###.#", "#######"}, 3},
        // (2 + 2 + 3 + 1) / 3 = 2 and (2 + 3 + 1) / 2 = 3: the nearest integer.
        stroke_case{"RoundsDown", {"......", ".##.##", "##....", ".###..", "......"}, 2},
        stroke_case{"RoundsUp", {"......", ".##.##", "###...", "......"}, 3},
        // A box of two rows has no interior row.
        stroke_case{"NoInterior", {"###", "###"}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
