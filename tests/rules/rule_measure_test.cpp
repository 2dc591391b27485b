// The measures the dispatcher takes once per box: the zone flags from the
// line's heights, and the outline vectors nearest the box corners.
#include <gtest/gtest.h>

#include "rules/rule_page.h"

namespace {

box line_box(int x0, int x1, int y0, int y1) {
    box b{};
    b.x0 = x0, b.x1 = x1, b.y0 = y0, b.y1 = y1;
    b.m1 = 100, b.m2 = 120, b.m3 = 160, b.m4 = 180;
    return b;
}

TEST(RuleMeasure, ZoneFlagsFromTheLineHeights) {
    const struct {
        int y0, y1, ascends, descends;
        const char* what;
    } cases[] = {
        {121, 160, 0, 0, "x-height letter"},
        {100, 160, 1, 0, "capital"},
        {110, 160, 0, 0, "top exactly half way up"},
        {109, 160, 1, 0, "top just above half way"},
        {121, 180, 0, 1, "descender"},
        {121, 170, 0, 0, "bottom exactly half way down"},
        {105, 168, 1, 0, "round capital set low: overshoot lifted top still high"},
        {119, 168, 0, 0, "x-height letter set low"},
    };
    pix none;
    for (const auto& c : cases) {
        box b = line_box(10, 30, c.y0, c.y1);
        rule_context ctx;
        measure_rule_context(ctx, &b, &none, 160);
        EXPECT_EQ(ctx.ascends, c.ascends) << c.what;
        EXPECT_EQ(ctx.descends, c.descends) << c.what;
    }
}

TEST(RuleMeasure, BoxOnNoLineDescends) {
    box b{};
    b.x0 = 0, b.x1 = 9, b.y0 = 5, b.y1 = 20;
    pix none;
    rule_context ctx;
    measure_rule_context(ctx, &b, &none, 160);
    EXPECT_EQ(ctx.ascends, 0);
    EXPECT_EQ(ctx.descends, 1);
}

// A diamond outline: each box corner's nearest vector is the tip on the
// nearer side, and ties keep the earlier vector.
TEST(RuleMeasure, CornersTakeTheNearestOuterVector) {
    box b = line_box(0, 10, 0, 10);
    const int pts[4][2] = {{5, 0}, {0, 5}, {5, 10}, {10, 5}};
    for (int k = 0; k < 4; k++) b.frame_points[k][0] = pts[k][0], b.frame_points[k][1] = pts[k][1];
    b.num_frames = 1;
    b.frame_end[0] = 4;
    pix page;  // the hole count needs an image: an empty one has no holes
    rule_context ctx;
    measure_rule_context(ctx, &b, &page, 160);
    EXPECT_EQ(ctx.corners[TOP_LEFT].vector, 0);
    EXPECT_EQ(ctx.corners[BOTTOM_LEFT].vector, 1);
    EXPECT_EQ(ctx.corners[BOTTOM_RIGHT].vector, 2);
    EXPECT_EQ(ctx.corners[TOP_RIGHT].vector, 0);
    EXPECT_EQ(ctx.corners[TOP_LEFT].dist, 58 * 58);  // (5 * 128 / 11)^2
}

TEST(RuleMeasure, PageHarnessGivesCharacterBoxesOnLines) {
    rule_page page(TARN_SOURCE_DIR "/tests/data/two-lines.pbm");
    ASSERT_TRUE(page.ok());
    ASSERT_FALSE(page.glyphs().empty());
    for (rule_glyph& g : page.glyphs()) {
        EXPECT_GT(g.b->line, 0);
        EXPECT_EQ(g.image.width, g.b->x1 - g.b->x0 + 1);
        rule_context ctx;
        measure_rule_context(ctx, g.b, &g.image, page.page_job().thresholdValue);
        for (const corner& c : ctx.corners) EXPECT_LT(c.dist, 32768);
    }
}

}  // namespace
