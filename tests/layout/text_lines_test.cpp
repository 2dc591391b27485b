// The line finder of one zone on pages of drawn rectangles: guide lines,
// overlapping lines, flat lines, slope, the line limit and the traces.
#include <gtest/gtest.h>

#include <string>

#include "layout/text_line_detect.h"
#include "layout_job.h"

namespace {

struct guides {
    int m1, m2, m3, m4;
};

guides line_guides(const layout_job& t, int L) {
    const text_line_record& r = t.j.text_lines;
    return {r.m1[L], r.m2[L], r.m3[L], r.m4[L]};
}

void expect_guides(const layout_job& t, int L, guides g) {
    const guides got = line_guides(t, L);
    EXPECT_EQ(got.m1, g.m1) << "line " << L;
    EXPECT_EQ(got.m2, g.m2) << "line " << L;
    EXPECT_EQ(got.m3, g.m3) << "line " << L;
    EXPECT_EQ(got.m4, g.m4) << "line " << L;
}

TEST(TextLines, FourGuideLinesOfALineWithAscendersAndDescenders) {
    layout_job t(200, 80);
    t.j.spacewidth = 7;
    add_line(t, 15, "AxxgxAxg", 20);
    EXPECT_EQ(detect_lines1(&t.j.page, 0, 0, 200, 80), 0);
    const text_line_record& r = t.j.text_lines;
    ASSERT_EQ(r.num, 2);
    // The placeholder line 0.
    EXPECT_EQ(r.m1[0] | r.m2[0] | r.m3[0] | r.m4[0], 0);
    EXPECT_EQ(r.x0[0], 200);
    EXPECT_EQ(r.x1[0], 0);
    expect_guides(t, 1, {15, 20, 29, 34});
    EXPECT_EQ(r.wt[1], 100);
    EXPECT_EQ(r.x0[1], 20);
    EXPECT_EQ(r.x1[1], 95);
    EXPECT_EQ(r.pitch[1], 7);
    EXPECT_EQ(r.mono[1], 0);
}

TEST(TextLines, OverlappingLinesAreSeparatedAtTheirBaseLines) {
    // The second line's capitals reach up into the first line's
    // descenders (rows 32 .. 34).
    layout_job t(200, 80);
    add_line(t, 15, "AxxgxAxg");
    add_line(t, 32, "AxxgxAxg");
    detect_lines1(&t.j.page, 0, 0, 200, 80);
    ASSERT_EQ(t.j.text_lines.num, 3);
    expect_guides(t, 1, {15, 20, 29, 34});
    expect_guides(t, 2, {32, 37, 46, 51});
}

TEST(TextLines, SlantedLineIsStoredForColumnZero) {
    // Slope 1/16: the letters step down one row every 16 columns.  The
    // line's heights are the same as on a straight page.
    layout_job t(300, 100);
    t.j.text_lines.dx = 16384;
    t.j.text_lines.dy = 1024;
    add_line(t, 15, "AxxgxAxgxxAgxxAgxA", 0, 16384, 1024);
    add_line(t, 45, "xAgxxAxgxxAxgxAgxx", 0, 16384, 1024);
    detect_lines1(&t.j.page, 0, 0, 300, 100);
    ASSERT_EQ(t.j.text_lines.num, 3);
    expect_guides(t, 1, {15, 20, 29, 34});
    expect_guides(t, 2, {45, 50, 59, 64});
    EXPECT_EQ(t.j.text_lines.x1[1], 175);
}

struct flat_case {
    const char* name;
    bool dot_above;
    guides expect;
};

class TextLinesFlat : public ::testing::TestWithParam<flat_case> {};

TEST_P(TextLinesFlat, SmallLettersOnlyGetGuessedTopAndBottom) {
    // Without ascenders and descenders neither pair of guide lines is told
    // apart: quality 75 % of 75 %, the top taken from a dot above the line
    // where there is one, else x-height and descender line guessed.
    const flat_case& c = GetParam();
    layout_job t(200, 80);
    add_line(t, 15, "xxxxxx");
    if (c.dot_above) t.add(0, 14, 3, 16, true);
    detect_lines1(&t.j.page, 0, 0, 200, 80);
    ASSERT_EQ(t.j.text_lines.num, 2);
    expect_guides(t, 1, c.expect);
    EXPECT_EQ(t.j.text_lines.wt[1], 56);
}

INSTANTIATE_TEST_SUITE_P(TextLines, TextLinesFlat,
                         ::testing::Values(flat_case{"guessed", false, {20, 23, 29, 32}},
                                           flat_case{"dot_gives_top", true, {14, 20, 29, 33}}),
                         [](const ::testing::TestParamInfo<flat_case>& i) { return std::string(i.param.name); });

TEST(TextLines, FlatLineTraceNamesTheTrouble) {
    layout_job t(200, 80);
    add_line(t, 15, "xxxxxx");
    t.j.verbose = 1;
    ::testing::internal::CaptureStderr();
    detect_lines1(&t.j.page, 0, 0, 200, 80);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              " trouble on line 1, wt*100= 56\n"
              "#   m=   20  +0  +9  +0\n"
              "#   i=    6   0   0   6 (counts)\n"
              "#   all boxes of same high!\n"
              "#   num_lines= 1");
}

TEST(TextLines, DetailedTraceFollowsTheSteps) {
    layout_job t(200, 80);
    add_line(t, 15, "Axg");
    t.j.verbose = 16;
    ::testing::internal::CaptureStderr();
    detect_lines1(&t.j.page, 0, 0, 200, 80);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "\n# detect_lines1(0 0 200 80) vvv&16 chars=3 my=13\n#  "
              "searching new line 1\n#  "
              " most upper box at new line xy=    0   15   +5  +14\n#  "
              " set m2= 20 yy= 0\n#  "
              " step 1 y=   0 m=   15  +5 +14 +19 my=13 chars=  3\n#  "
              " step 2 y=   0 m=   15  +5 +14 +19\n#  "
              " m=   15  +5 +14 +19 w= 100 (line=1)\n#  "
              "searching new line 2\n#  "
              " num_lines= 1");
}

struct empty_case {
    const char* name;
    int zone_dy;
    int letter_height;  // 0: no boxes at all
    bool holed;         // letters with one hole (they alone give the mean)
};

class TextLinesEmpty : public ::testing::TestWithParam<empty_case> {};

TEST_P(TextLinesEmpty, ZoneYieldsNoLine) {
    const empty_case& c = GetParam();
    layout_job t(100, 60);
    for (int i = 0; c.letter_height > 0 && i < 5; i++) {
        box* b = t.add(i * 10, 10, i * 10 + 5, 10 + c.letter_height - 1, true);
        if (c.holed) {
            b->num_frames = 2;
            b->frame_area[0] = 12;
            b->frame_area[1] = -2;
        }
    }
    t.add(0, 30, 5, 45, true);  // a tall letter, not holed
    detect_lines1(&t.j.page, 0, 10, 100, c.zone_dy);
    EXPECT_EQ(t.j.text_lines.num, 1);  // only the placeholder
}

INSTANTIATE_TEST_SUITE_P(TextLines, TextLinesEmpty,
                         ::testing::Values(empty_case{"zone_lower_than_4", 3, 3, false},
                                           empty_case{"mean_height_3", 40, 3, true},
                                           empty_case{"only_specks", 19, 3, false},
                                           empty_case{"no_boxes", 19, 0, false}),
                         [](const ::testing::TestParamInfo<empty_case>& i) { return std::string(i.param.name); });

TEST(TextLines, PicturesAndBoxesOnALineTakeNoPart) {
    layout_job t(200, 80);
    add_line(t, 15, "AxxgxAxg");
    for (box* b : t.boxes()) b->line = 1;
    t.add(0, 40, 50, 60, true, PICTURE);
    detect_lines1(&t.j.page, 0, 0, 200, 80);
    EXPECT_EQ(t.j.text_lines.num, 1);
}

TEST(TextLines, LineLimitStopsTheSearchAndLaterZones) {
    // 1030 lines of two small letters each, 10 rows apart.
    const int lines = 1030;
    layout_job t(40, lines * 10 + 20);
    for (int l = 0; l < lines; l++) {
        t.add(2, 5 + l * 10, 7, 10 + l * 10, true);
        t.add(12, 5 + l * 10, 17, 10 + l * 10, true);
    }
    ::testing::internal::CaptureStderr();
    detect_lines1(&t.j.page, 0, 0, 40, lines * 10 + 20);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Warning: lines>MAXlines\n");
    EXPECT_EQ(t.j.text_lines.num, MAXlines);
    EXPECT_EQ(t.j.text_lines.m1[MAXlines - 1], 5 + (MAXlines - 2) * 10);
    // A further zone finds the record full and stores nothing.
    ::testing::internal::CaptureStderr();
    detect_lines1(&t.j.page, 0, 5000, 40, 3000);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Warning: lines>MAXlines\n");
    EXPECT_EQ(t.j.text_lines.num, MAXlines);
}

// The offset of a guide line at column x: x dy / dx, truncated toward zero.
// dy is in 1/1024 pixel, so on a steep page x dy no longer fits 32 bits.
TEST(TextLinesRecord, SlopeOffsetAtAColumn) {
    const struct {
        int x, dx, dy, expected;
    } cases[] = {
        {500, 0, 35, 0},              // no slope known
        {2000, 1024, 35, 68},         // 68.36
        {100, 1024, -35, -3},         // -3.42: toward zero
        {3000, 4096, 800000, 585937}, // 3000 * 800000 passes 2^31
        {-20, 4096, 900000, -4394},
    };
    for (const auto& c : cases) {
        text_line_record t;
        t.dx = c.dx;
        t.dy = c.dy;
        EXPECT_EQ(slope_offset(t, c.x), c.expected) << c.x << " " << c.dx << " " << c.dy;
    }
}

TEST(TextLines, WholePageWithoutZoningAndItsTrace) {
    layout_job t(200, 80);
    add_line(t, 15, "AxxgxAxg");
    t.j.verbose = 1;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(detect_text_lines(&t.j.page, 0), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "# detect detect_text_lines (vvv=16 for more info)  num_lines= 1\n");
    EXPECT_EQ(t.j.text_lines.num, 2);
}

}  // namespace
