// Smoothing of big characters: spikes and notches of the outline flip,
// thin, small and picture boxes stay as they are.
#include "segment/smooth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "rules/probes.h"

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

TEST(SmoothStrokeWidth, DarkRunGoesOnPastTheBoxForAtMostItsWidth) {
    // The box holds columns 0..3; the dark runs start at column 2 and go
    // on to the page's edge, to column 9 or to column 5 (a width of 4).
    repair_job r({"..........", "..########", "..#####...", "..####....", ".........."});
    box* b = r.add(0, 0, 3, 4);
    EXPECT_EQ(mean_stroke_width(&r.j, b), 4);  // (4 + 4 + 4) / 3, not the box's 2
    repair_job edge({"......", "..####", "..####", "......"});
    box* e = edge.add(0, 0, 3, 3);
    EXPECT_EQ(mean_stroke_width(&edge.j, e), 4) << "up to the page's edge";
    repair_job light({"..........", "......####", "......####", ".........."});
    box* l = light.add(0, 0, 3, 3);
    EXPECT_EQ(mean_stroke_width(&light.j, l), 0) << "the light run ends at the box's width, and column 4 is light";
}

// With a cap the rows are read only until the mean is sure to reach it:
// the answer must be the smaller of the full mean and the cap, also when
// the cap is reached on the last row or exactly by the rounding.
TEST(SmoothStrokeWidth, CappedMeanIsTheSmallerOfMeanAndCap) {
    std::mt19937 rng(29);
    for (int trial = 0; trial < 300; trial++) {
        const int w = 2 + static_cast<int>(rng() % 14), h = 1 + static_cast<int>(rng() % 12);
        // Rows of dark runs of random lengths, so the means spread over 0..w.
        std::vector<std::string> rows(static_cast<size_t>(h), std::string(static_cast<size_t>(w), '.'));
        for (std::string& row : rows) {
            const int start = static_cast<int>(rng() % static_cast<unsigned>(w));
            const int len = static_cast<int>(rng() % static_cast<unsigned>(w - start + 1));
            for (int x = start; x < start + len; x++) row[static_cast<size_t>(x)] = '#';
        }
        repair_job r(rows);
        box* b = r.add(0, 0, w - 1, h - 1);
        const int mean = mean_stroke_width(&r.j, b);
        SCOPED_TRACE(testing::Message() << "trial " << trial << " mean " << mean);
        for (int cap = 0; cap <= 8; cap++) EXPECT_EQ(mean_stroke_width(&r.j, b, cap), std::min(mean, cap)) << cap;
    }
}

// The pass done the slow, obvious way: every pixel and ring pixel through
// read_pixel, the runs counted on the ring as a plain array.
void reference_smooth(job& j) {
    pix* p = &j.page;
    const int cs = j.thresholdValue;
    const int rx[8] = {-1, -1, 0, 1, 1, 1, 0, -1}, ry[8] = {0, -1, -1, -1, 0, 1, 1, 1};
    auto ring = [&](int x, int y, int d, bool dark, int& s, int& o) {
        bool same[8];
        for (int i = 0; i < 8; i++) same[i] = (read_pixel(p, x + d * rx[i], y + d * ry[i]) < cs) == dark;
        int k = 0;
        while (k < 8 && !(same[k] && !same[(k + 7) % 8])) k++;
        s = o = 0;
        while (s < 8 && same[(k + s) % 8]) s++;
        while (o < 8 && !same[(k + s + o) % 8]) o++;
    };
    for (list_walk w(&j.box_list); w.more(); w.next()) {
        const box* b = static_cast<box*>(w.data());
        if (b->c == PICTURE || b->x1 - b->x0 <= 5 || b->y1 - b->y0 <= 14) continue;
        const int n = b->y1 - b->y0 - 1;
        int sum = 0;
        for (int y = b->y0 + 1; y < b->y1; y++) {
            const int white = run_length(p, b->x0, y, b->x1 - b->x0 + 1, cs, 0, 3);
            sum += run_length(p, b->x0 + white, y, b->x1 - b->x0 + 1, cs, 1, 3);
        }
        if ((n > 0 ? (sum + n / 2) / n : sum) <= 2) continue;
        for (int x = b->x0; x <= b->x1; x++)
            for (int y = b->y0; y <= b->y1; y++) {
                const bool dark = read_pixel(p, x, y) < cs;
                int s1, o1, s2, o2;
                ring(x, y, 1, dark, s1, o1);
                ring(x, y, 2, dark, s2, o2);
                if (s1 <= 3 && o1 > 4 && s2 > 2 && o2 > 2)
                    change_pixel(p, x, y, 7, dark ? (cs & 0xD8) | 0x20 : (cs / 2) & ~7);
            }
    }
}

TEST(SmoothBigChars, SameResultAsReadingEveryRingPixelByPixel) {
    // Thick ragged blobs with random marks, some reaching over the page
    // edges and some boxes sticking out of the page, so that rings lie
    // wholly inside, partly outside and across other components.
    std::mt19937 rng(23);
    int flips = 0;
    for (int round = 0; round < 60; round++) {
        // Every fifth page holds boxes taller than 64 rows, whose columns
        // take more than one word of rows, and wider than 60 columns, whose
        // rows take more than one word.
        const bool tall = round % 5 == 0;
        const int w = (tall ? 90 : 30) + static_cast<int>(rng() % 40), h = (tall ? 90 : 30) + static_cast<int>(rng() % 40);
        repair_job r(w, h);
        repair_job ref(w, h);
        for (int blob = 0; blob < 4; blob++) {
            const int x0 = static_cast<int>(rng() % w) - 5, y0 = static_cast<int>(rng() % h) - 5;
            const int x1 = x0 + 8 + static_cast<int>(rng() % (tall ? 90 : 20)), y1 = y0 + 16 + static_cast<int>(rng() % (tall ? 120 : 25));
            for (int y = y0; y <= y1; y++)
                for (int x = x0; x <= x1; x++)
                    if (x >= 0 && y >= 0 && x < w && y < h && rng() % 9 != 0) r.j.page.pixels[x + y * w] = 0;
            for (repair_job* q : {&r, &ref}) q->add(x0, y0, x1, y1, blob == 3 && round % 4 == 0 ? PICTURE : UNKNOWN);
        }
        for (int i = 0; i < w * h; i++) {
            r.j.page.pixels[i] = static_cast<unsigned char>((r.j.page.pixels[i] & 0xF8) | (rng() % 8));
            ref.j.page.pixels[i] = r.j.page.pixels[i];
        }
        reference_smooth(ref.j);
        current_job = &r.j;
        smooth_big_chars(&r.j);
        ASSERT_EQ(std::vector<unsigned char>(r.j.page.pixels, r.j.page.pixels + w * h),
                  std::vector<unsigned char>(ref.j.page.pixels, ref.j.page.pixels + w * h))
            << "round " << round;
        for (int i = 0; i < w * h; i++) flips += (r.j.page.pixels[i] & 0xF8) == 160 || (r.j.page.pixels[i] & 0xF8) == 80;
    }
    EXPECT_GT(flips, 50);  // the random pages do exercise the flips
}

}  // namespace
