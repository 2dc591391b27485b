// Cutting boxes that reach from their line into the next one.
#include "segment/split_glued.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "segment/repair.h"
#include "segment/repair_fixture.h"

namespace {

constexpr int kLine1[4] = {10, 15, 25, 30};
constexpr int kLine2[4] = {40, 45, 55, 60};

box* on_line(box* b, int line) {
    const int* m = line == 1 ? kLine1 : kLine2;
    b->line = line;
    b->m1 = m[0], b->m2 = m[1], b->m3 = m[2], b->m4 = m[3];
    return b;
}

struct split_job : repair_job {
    split_job() : repair_job(400, 120) {
        j.avX = 10;
        j.avY = 20;
    }
    // A box 60 rows high starting at line 1's top: 3 line heights.
    box* tall(int y0 = 10, int y1 = 69) { return on_line(add(50, y0, 59, y1), 1); }
};

TEST(SplitGlued, CutsBelowTheBottomLineWhenBothLinesHaveBoxesNearIt) {
    split_job r;
    on_line(r.add(30, 15, 38, 25), 1);
    box* b = r.tall();
    box* below = on_line(r.add(70, 45, 78, 55), 2);
    below->m3 = 56;  // the lower part takes the guide lines of this box
    const int nC = r.j.nC;
    split_vertically_glued();
    EXPECT_EQ(r.rects(), (std::vector<std::string>{"30,15-38,25", "50,10-59,30", "50,31-59,69", "70,45-78,55"}));
    const box* upper = r.boxes()[1];
    EXPECT_EQ(upper->line, 1);
    EXPECT_EQ(upper->m4, 30);
    EXPECT_EQ(upper->num, nC);
    EXPECT_EQ(b->line, 2);
    EXPECT_EQ(b->m3, 56);
    EXPECT_EQ(r.j.nC, nC + 1);
}

TEST(SplitGlued, LowerPartKeepsItsHeightsWhenTheLastBoxSeenIsOnItsOwnLine) {
    split_job r;
    on_line(r.add(70, 45, 78, 55), 2);  // the next line's box comes first
    on_line(r.add(30, 15, 38, 25), 1);
    box* b = r.tall();
    split_vertically_glued();
    EXPECT_EQ(r.boxes().size(), 4u);
    EXPECT_EQ(b->line, 2);
    EXPECT_EQ(b->y0, 31);
    EXPECT_EQ(b->m4, kLine1[3]);
}

// Tight leading: the glued box reaches so far down that the line
// assignment left it on no line.  Its top sits on line 1, so it is cut
// there like a box of that line, and both parts end on their lines.
struct lineless_job : split_job {
    lineless_job() {
        text_line_record& tl = j.text_lines;
        tl.num = 3;
        const int* m[2] = {kLine1, kLine2};
        for (int i = 1; i <= 2; i++) {
            tl.m1[i] = m[i - 1][0], tl.m2[i] = m[i - 1][1], tl.m3[i] = m[i - 1][2], tl.m4[i] = m[i - 1][3];
            tl.x0[i] = 0, tl.x1[i] = 399;
        }
    }
};

TEST(SplitGlued, BoxOnNoLineWhoseTopSitsOnALineIsCutToo) {
    lineless_job r;
    on_line(r.add(30, 15, 38, 25), 1);
    box* b = r.add(50, 15, 59, 69);  // on no line
    on_line(r.add(70, 45, 78, 55), 2);
    split_vertically_glued();
    EXPECT_EQ(r.rects(), (std::vector<std::string>{"30,15-38,25", "50,15-59,30", "50,31-59,69", "70,45-78,55"}));
    const box* upper = r.boxes()[1];
    EXPECT_EQ(upper->line, 1);
    EXPECT_EQ(upper->m1, kLine1[0]);
    EXPECT_EQ(b->line, 2);
    EXPECT_EQ(b->m2, kLine2[1]);
}

TEST(SplitGlued, BoxOnNoLineAtTheStartOfALineIsCut) {
    // The line's columns were measured from its letters, which the glued
    // box is not one of: the first letter of a line stands left of them.
    // A box ending more than a letter width left of that start is no
    // letter of the line.
    const struct {
        int x0;
        bool cut;
    } cases[] = {{52, true}, {43, true}, {42, false}};
    for (const auto& c : cases) {
        lineless_job r;
        for (int i = 1; i <= 2; i++) r.j.text_lines.x0[i] = 62;
        on_line(r.add(70, 15, 78, 25), 1);
        box* b = r.add(c.x0, 15, c.x0 + 9, 69);  // on no line
        on_line(r.add(70, 45, 78, 55), 2);
        split_vertically_glued();
        EXPECT_EQ(r.boxes().size(), c.cut ? 4u : 3u) << c.x0;
        EXPECT_EQ(b->line, c.cut ? 2 : 0) << c.x0;
    }
}

TEST(SplitGlued, BoxOnNoLineThatIsNotCutStaysOnNoLine) {
    const struct {
        const char* name;
        int y0, y1;
        bool next_line_box;
    } cases[] = {
        {"top between lines", 33, 69, true},
        {"bottom not a line height below", 15, 45, true},
        {"nothing of the next line near it", 15, 69, false},
    };
    for (const auto& c : cases) {
        lineless_job r;
        on_line(r.add(30, 15, 38, 25), 1);
        box* b = r.add(50, c.y0, 59, c.y1);
        if (c.next_line_box) on_line(r.add(70, 45, 78, 55), 2);
        split_vertically_glued();
        EXPECT_EQ(r.boxes().size(), c.next_line_box ? 3u : 2u) << c.name;
        EXPECT_EQ(b->line, 0) << c.name;
        EXPECT_EQ(b->m1, 0) << c.name;
        EXPECT_EQ(b->y0, c.y0) << c.name;
    }
}

struct stays_case {
    const char* name;
    int y0, y1;         // the tall box
    std::uint16_t c;    // of the box on the next line
    int below_x0;       // of the box on the next line; -1 = none
};

class SplitGluedStays : public ::testing::TestWithParam<stays_case> {};

TEST_P(SplitGluedStays, BoxIsLeftWhole) {
    const stays_case& c = GetParam();
    split_job r;
    box* b = r.tall(c.y0, c.y1);
    if (c.below_x0 >= 0) on_line(r.add(c.below_x0, 45, c.below_x0 + 8, 55, c.c), 2);
    const auto before = r.rects();
    split_vertically_glued();
    EXPECT_EQ(r.rects(), before);
    EXPECT_EQ(b->line, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Split, SplitGluedStays,
    ::testing::Values(stays_case{"NothingOnTheNextLine", 10, 69, UNKNOWN, -1},
                      stays_case{"NextLineBoxRecognised", 10, 69, 'x', 70},
                      // r = 4 * (10 + 9) + 4 = 80 columns beside the box
                      stays_case{"NextLineBoxTooFar", 10, 69, UNKNOWN, 140},
                      stays_case{"TwoLineHeights", 10, 49, UNKNOWN, 70},  // h = 2 avY
                      stays_case{"TopBelowXHeight", 18, 69, UNKNOWN, 70},
                      stays_case{"SixLineHeights", 10, 129, UNKNOWN, 70}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SplitGlued, NearBoxOfTheNextLineAtTheReachLimitCounts) {
    split_job r;
    box* b = r.tall();
    on_line(r.add(139, 45, 147, 55), 2);  // x0 = x1 + r
    split_vertically_glued();
    EXPECT_EQ(r.boxes().size(), 3u);
    EXPECT_EQ(b->line, 2);
}

TEST(SplitGlued, WithoutACopyTheListAndCountStayAsTheyWere) {
    split_job r;
    box* b = r.tall();
    box* m = on_line(r.add(70, 45, 78, 55), 2);
    box_table t = collect_boxes(&r.j.box_list);
    const auto before = r.rects();
    const int nC = r.j.nC;
    testing::internal::CaptureStderr();
    EXPECT_EQ(split_glued_box(&r.j, t, 0, m, nullptr), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "malloc failed (split_vertically_glued)\n");
    EXPECT_EQ(r.rects(), before);
    EXPECT_EQ(r.j.nC, nC);
    EXPECT_EQ(b->line, 1);
    EXPECT_EQ(r.j.box_list.count, 2);
}

TEST(SplitGlued, TraceEndsWithTheBoxCount) {
    split_job r;
    r.tall();
    r.j.verbose = 1;
    testing::internal::CaptureStderr();
    split_vertically_glued();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "# divide vertical glued boxes, numC 1\n");
}

// The pass as a plain walk over the whole list for every candidate.
struct ref_box {
    box b;
    bool copy;
};

void reference_split(std::vector<ref_box>& v, int avX, int avY, int& nC) {
    for (size_t i = 0; i < v.size(); i++) {
        if (v[i].copy) continue;
        box& b = v[i].b;
        const int h = b.y1 - b.y0 + 1;
        if (!(b.c == UNKNOWN && h > 2 * avY && h < 6 * avY && b.m1 != 0 && b.y0 >= b.m1 - 2 && b.y0 <= b.m2 + 2 &&
              b.y1 >= b.m4 + avY - 2))
            continue;
        if (b.m4 < b.y0 || b.m4 >= b.y1) continue;
        const int r = 4 * (avX + b.x1 - b.x0) + 4;
        bool own = false, next = false;
        const box* m = nullptr;
        for (const ref_box& e : v) {
            const box& o = e.b;
            if (o.c != UNKNOWN || o.x1 < b.x0 - r || o.x0 > b.x1 + r) continue;
            if (o.line == b.line) own = true, m = &o;
            if (o.line == b.line + 1) next = true, m = &o;
            if (own && next) break;
        }
        if (!own || !next) continue;
        const box mm = *m;
        box copy = b;
        copy.y1 = b.m4;
        copy.num = nC++;
        b.y0 = b.m4 + 1;
        b.line++;
        if (b.line == mm.line) b.m1 = mm.m1, b.m2 = mm.m2, b.m3 = mm.m3, b.m4 = mm.m4;
        v.insert(v.begin() + static_cast<long>(i), ref_box{copy, true});
        i++;
    }
}

std::string describe(const box& b) {
    return std::to_string(b.x0) + "," + std::to_string(b.y0) + "-" + std::to_string(b.x1) + "," +
           std::to_string(b.y1) + " L" + std::to_string(b.line) + " m" + std::to_string(b.m1) + "/" +
           std::to_string(b.m4) + " n" + std::to_string(b.num);
}

TEST(SplitGlued, SameResultAsWalkingTheListForEveryCandidate) {
    std::mt19937 rng(3);
    int splits = 0;
    for (int round = 0; round < 30; round++) {
        split_job r;
        r.j.avX = 6;
        r.j.avY = 10;
        std::uniform_int_distribution<int> xs(0, 380), line(1, 8), tall(0, 2), known(0, 5), jitter(-2, 2);
        std::vector<ref_box> ref;
        for (int i = 0; i < 300; i++) {
            const int l = line(rng);
            const int m1 = 12 * l, x = xs(rng);
            const int y0 = m1 + jitter(rng) + (tall(rng) == 0 ? 4 : 0);
            const int h = tall(rng) == 0 ? 32 + 3 * jitter(rng) : 8 + jitter(rng);
            box* b = r.add(x, y0, x + 5, y0 + h, known(rng) == 0 ? 'a' : UNKNOWN);
            b->line = l;
            b->m1 = m1, b->m2 = m1 + 3, b->m3 = m1 + 9, b->m4 = m1 + 11;
            ref.push_back({*b, false});
        }
        int nC = r.j.nC;
        reference_split(ref, r.j.avX, r.j.avY, nC);
        split_vertically_glued();
        std::vector<std::string> want, got;
        for (const ref_box& e : ref) want.push_back(describe(e.b));
        for (box* b : r.boxes()) got.push_back(describe(*b));
        ASSERT_EQ(got, want) << "round " << round;
        EXPECT_EQ(r.j.nC, nC);
        splits += static_cast<int>(ref.size()) - 300;
    }
    EXPECT_GT(splits, 100);  // the random pages do exercise the cut
}

}  // namespace
