// Giving boxes their text line and guide lines.
#include <gtest/gtest.h>

#include <string>

#include "segment/repair.h"
#include "segment/repair_fixture.h"

namespace {

void set_line(text_line_record& t, int i, int m1, int m2, int m3, int m4, int x0 = 0, int x1 = 300) {
    t.m1[i] = m1, t.m2[i] = m2, t.m3[i] = m3, t.m4[i] = m4;
    t.x0[i] = x0, t.x1[i] = x1;
    if (t.num <= i) t.num = i + 1;
}

struct assign_case {
    const char* name;
    int x0, y0, x1, y1;
    int line;  // expected; 0 = none (then all heights 0)
};

class AssignLines : public ::testing::TestWithParam<assign_case> {};

// Two overlapping lines: x-height lines at 14 and 26, base lines 20 and 32.
TEST_P(AssignLines, NearestXHeightLineWinsTiesKeepTheFirst) {
    const assign_case& c = GetParam();
    repair_job r(320, 100);
    set_line(r.j.text_lines, 1, 10, 14, 20, 24);
    set_line(r.j.text_lines, 2, 22, 26, 32, 36);
    set_line(r.j.text_lines, 3, 60, 60, 60, 60);  // empty line: never taken
    set_line(r.j.text_lines, 4, 70, 74, 80, 84, 200, 250);
    box* b = r.add(c.x0, c.y0, c.x1, c.y1);
    assign_lines_to_boxes();
    EXPECT_EQ(b->line, c.line);
    const text_line_record& t = r.j.text_lines;
    EXPECT_EQ(b->m1, t.m1[c.line]);
    EXPECT_EQ(b->m2, t.m2[c.line]);
    EXPECT_EQ(b->m3, t.m3[c.line]);
    EXPECT_EQ(b->m4, t.m4[c.line]);
}

INSTANTIATE_TEST_SUITE_P(
    Assign, AssignLines,
    ::testing::Values(assign_case{"OnFirstLine", 10, 14, 15, 20, 1},
                      assign_case{"Midway", 10, 20, 15, 24, 1},      // |20-14| = |20-26|
                      assign_case{"NearerSecond", 10, 21, 15, 26, 2},
                      assign_case{"AboveAllLines", 10, 0, 15, 3, 0},   // wholly above the top line
                      assign_case{"FarBelow", 10, 90, 15, 95, 0},
                      assign_case{"TallBottom", 10, 14, 15, 31, 0},  // bottom beyond 2*m3 - m1 = 30
                      assign_case{"LeftOfItsLine", 150, 74, 160, 80, 0},
                      assign_case{"RightEndWithinAvX", 250, 74, 255, 80, 4},
                      assign_case{"RightOfItsLine", 250, 74, 256, 80, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AssignLines, HeightsFollowTheSlopeAtTheBoxCentre) {
    repair_job r(400, 100);
    set_line(r.j.text_lines, 1, 10, 14, 20, 24);
    r.j.text_lines.dx = 1024;
    r.j.text_lines.dy = 102;  // about a tenth of a pixel down per column
    box* b = r.add(196, 33, 204, 39);
    assign_lines_to_boxes();
    // off(200) = 200 * 102 / 1024 = 19
    EXPECT_EQ(b->line, 1);
    EXPECT_EQ(b->m1, 29);
    EXPECT_EQ(b->m2, 33);
    EXPECT_EQ(b->m3, 39);
    EXPECT_EQ(b->m4, 43);
}

TEST(AssignLines, TraceCountsLineCharactersAndRest) {
    repair_job r(320, 100);
    set_line(r.j.text_lines, 1, 10, 14, 20, 24);
    r.add(10, 14, 15, 20);
    r.add(10, 80, 15, 85);
    r.add(20, 12, 25, 20);
    r.j.verbose = 1;
    testing::internal::CaptureStderr();
    assign_lines_to_boxes();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "# add line infos to boxes ... done, num_line_chars=2 rest=1\n");
    // Other verbosity bits do not print it.
    r.j.verbose = 2;
    testing::internal::CaptureStderr();
    assign_lines_to_boxes();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace
