// Giving boxes their text line and guide lines.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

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

TEST(AssignLines, SameLinesAsWalkingEveryLineOnRandomPages) {
    // The lines are looked up by their x-height line; on random line
    // records (overlapping, empty, in columns, with ties, with a slope and
    // x-height lines near row 0) and boxes that may have guide lines
    // already, each box must end up as the walk over every line leaves it.
    std::mt19937 rng(29);
    for (int round = 0; round < 300; round++) {
        repair_job r(400, 200);
        text_line_record& t = r.j.text_lines;
        const int lines = 1 + static_cast<int>(rng() % 12);
        for (int i = 1; i <= lines; i++) {
            const int m2 = static_cast<int>(rng() % 60) - 4;
            const int m1 = m2 - static_cast<int>(rng() % 5), m3 = m2 + static_cast<int>(rng() % 8);
            const int m4 = rng() % 6 == 0 ? m1 : m3 + static_cast<int>(rng() % 4);  // some empty
            const int x0 = rng() % 2 ? 0 : static_cast<int>(rng() % 200);
            set_line(t, i, m1, m2, m3, m4, x0, x0 + static_cast<int>(rng() % 300));
        }
        if (rng() % 2) t.dx = 1024, t.dy = static_cast<int>(rng() % 61) - 30;
        r.j.avX = static_cast<int>(rng() % 10);
        std::vector<box*> boxes;
        std::vector<std::array<int, 5>> want;
        for (int k = 0; k < 30; k++) {
            const int x0 = static_cast<int>(rng() % 380), y0 = static_cast<int>(rng() % 70) - 5;
            box* b = r.add(x0, y0, x0 + static_cast<int>(rng() % 20), y0 + static_cast<int>(rng() % 12));
            if (rng() % 3 == 0) b->m1 = b->m2 = b->m3 = b->m4 = static_cast<int>(rng() % 60), b->line = 1;
            boxes.push_back(b);
            // The walk over every line, as the pass did it one box at a time.
            box c = *b;
            const int s = slope_offset(t, (c.x0 + c.x1) / 2);
            for (int i = 1; i < t.num && i < MAXlines; i++) {
                if (t.m1[i] == t.m4[i]) continue;
                if (c.x0 < t.x0[i] || c.x1 > t.x1[i] + r.j.avX) continue;
                if (c.m2 != 0 && std::abs(c.y0 - c.m2) <= std::abs(c.y0 - (t.m2[i] + s))) continue;
                c.m1 = t.m1[i] + s, c.m2 = t.m2[i] + s, c.m3 = t.m3[i] + s, c.m4 = t.m4[i] + s, c.line = i;
            }
            if (c.y1 + 2 < c.m1 || c.y0 < c.m1 - (c.m3 - c.m1) / 2 || c.y0 - 2 > c.m4 || c.y1 > 2 * c.m3 - c.m1)
                c.line = 0, c.m1 = c.m2 = c.m3 = c.m4 = 0;
            want.push_back({c.line, c.m1, c.m2, c.m3, c.m4});
        }
        assign_lines_to_boxes();
        for (size_t k = 0; k < boxes.size(); k++) {
            const box* b = boxes[k];
            ASSERT_EQ((std::array<int, 5>{b->line, b->m1, b->m2, b->m3, b->m4}), want[k]) << "round " << round << " box " << k;
        }
    }
}
