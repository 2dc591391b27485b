// The glyph view every rule member reads: its measures inside the box,
// the one answer for rows and columns outside it, a view narrowed to a
// part of the box, and reporting through the context.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>

#include "drawn_box_fixture.h"
#include "rules/glyph_view.h"
#include "rules/rule_context.h"

namespace {

class GlyphView : public drawn_box_test {
protected:
    rule_context ctx;

    // The box fills the art, and the art is both the page and the box image.
    void draw(const std::vector<std::string>& art) {
        free_pix(page);  // a suite may draw many boxes in turn
        box_free_alternatives(&b);
        page = make_pix(art);
        b = box{};
        b.x1 = page.width - 1;
        b.y1 = page.height - 1;
        b.image = &page;
        b.c = UNKNOWN;
        measure_rule_context(ctx, &b, &page, 160);
    }
};

// A 5 x 4 box whose last row is white:
//   .##..
//   #..#.
//   .###.
//   .....
const std::vector<std::string> art = {".##..", "#..#.", ".###.", "....."};

TEST_F(GlyphView, MeasuresInsideAndOutsideTheBox) {
    draw(art);
    const glyph_view g(ctx);
    ASSERT_EQ(g.W, 5);
    ASSERT_EQ(g.H, 4);
    struct row {
        const char* what;
        std::function<int(const glyph_view&)> measure;
        int expected;
    };
    const row rows[] = {
        {"lm(0)", [](const glyph_view& v) { return v.lm(0); }, 1},
        {"rm(0)", [](const glyph_view& v) { return v.rm(0); }, 2},
        {"lm of a white row is the width", [](const glyph_view& v) { return v.lm(3); }, 5},
        {"tm(0)", [](const glyph_view& v) { return v.tm(0); }, 1},
        {"bm(2)", [](const glyph_view& v) { return v.bm(2); }, 1},
        {"bm of a white column is the height", [](const glyph_view& v) { return v.bm(4); }, 4},
        {"sw(2)", [](const glyph_view& v) { return v.sw(2); }, 3},
        {"sw_right(1)", [](const glyph_view& v) { return v.sw_right(1); }, 1},
        {"cross_row(1)", [](const glyph_view& v) { return v.cross_row(1); }, 2},
        {"cross_col(1)", [](const glyph_view& v) { return v.cross_col(1); }, 2},
        {"run down", [](const glyph_view& v) { return v.run(3, 1, BLACK, DOWN); }, 2},
        {"run capped", [](const glyph_view& v) { return v.run(1, 2, BLACK, RIGHT, 2); }, 2},
        {"page_lm from the box edge", [](const glyph_view& v) { return v.page_lm(0, 9); }, 1},
        {"page_rm from the box edge", [](const glyph_view& v) { return v.page_rm(1, 9); }, 1},
        {"page_cross_row", [](const glyph_view& v) { return v.page_cross_row(1, 0, 4); }, 2},
        {"page_cross_col", [](const glyph_view& v) { return v.page_cross_col(3, 0, 3); }, 1},
        {"page_ink of a white row", [](const glyph_view& v) { return v.page_ink(0, 4, 3, 3) ? 1 : 0; }, 0},
        {"page_white of a stroke", [](const glyph_view& v) { return v.page_white(1, 3, 2, 2) ? 1 : 0; }, 0},
        // Outside the box: margins answer 0 unless the member asks for white.
        {"lm above", [](const glyph_view& v) { return v.lm(-1); }, 0},
        {"lm below", [](const glyph_view& v) { return v.lm(4); }, 0},
        {"lm above, white", [](const glyph_view& v) { return v.lm(-1, outside::white); }, 5},
        {"rm below, white", [](const glyph_view& v) { return v.rm(4, outside::white); }, 5},
        {"tm left, white", [](const glyph_view& v) { return v.tm(-1, outside::white); }, 4},
        {"bm right", [](const glyph_view& v) { return v.bm(5); }, 0},
        {"bm right, white", [](const glyph_view& v) { return v.bm(5, outside::white); }, 4},
        // A white margin inside the box does not depend on the choice.
        {"lm(3), white", [](const glyph_view& v) { return v.lm(3, outside::white); }, 5},
        {"lm(0), white", [](const glyph_view& v) { return v.lm(0, outside::white); }, 1},
        // Everything else reads a line outside as white.
        {"sw below", [](const glyph_view& v) { return v.sw(4); }, 0},
        {"cross_row below", [](const glyph_view& v) { return v.cross_row(4); }, 0},
        {"cross_col right", [](const glyph_view& v) { return v.cross_col(5); }, 0},
        {"black left", [](const glyph_view& v) { return v.black(-1, 1) ? 1 : 0; }, 0},
    };
    for (const row& r : rows) EXPECT_EQ(r.measure(g), r.expected) << r.what;
}

TEST_F(GlyphView, APartOfTheBoxEndsAtItsLastRow) {
    // The members that test the part of a box above a hook or a cedilla
    // narrow a copy of the view: the rows below the part read as outside,
    // though the box image has ink there.
    draw(art);
    const glyph_view g(ctx);
    glyph_view top = g;
    top.H = 2, top.dy = 1, top.y1 = g.y0 + 1;
    EXPECT_TRUE(g.black(1, 2));
    EXPECT_FALSE(top.black(1, 2));
    EXPECT_EQ(g.cross_row(2), 1);
    EXPECT_EQ(top.cross_row(2), 0);
    EXPECT_EQ(g.sw(2), 3);
    EXPECT_EQ(top.sw(2), 0);
    EXPECT_EQ(g.lm(2), 1);
    EXPECT_EQ(top.lm(2), 0);
    EXPECT_EQ(top.lm(2, outside::white), 5);
    // Columns are measured from the part's own bottom row.
    EXPECT_EQ(g.bm(1), 1);
    EXPECT_EQ(top.bm(1), 1);
    EXPECT_EQ(top.bm(0), 0);
    EXPECT_EQ(g.bm(0), 2);
}

TEST_F(GlyphView, ByteReadsAgreeWithTheProbesOnRandomBoxes) {
    // The view reads its rows and columns from the box image's bytes and
    // keeps the crossings of whole lines; the same view made to ask the
    // probes must answer alike, for whole and narrowed views, lines inside
    // and outside, marks in the bytes; so must the tests of the page.
    std::mt19937 rng(21);
    for (int round = 0; round < 200; round++) {
        const int w = 1 + static_cast<int>(rng() % 14), h = 1 + static_cast<int>(rng() % 14);
        std::vector<std::string> art(h, std::string(w, '.'));
        for (auto& row : art)
            for (char& c : row) c = rng() % 2 ? '#' : '.';
        free_pix(page);  // the last round's
        draw(art);
        for (int i = 0; i < w * h; i++) page.pixels[i] = static_cast<unsigned char>((page.pixels[i] & ~7) | (rng() % 8));
        glyph_view g(ctx);
        ASSERT_TRUE(g.direct);
        if (round % 3 == 0) {
            const int part = static_cast<int>(rng() % h);
            g.H = part + 1, g.dy = part, g.y1 = g.y0 + part;
        }
        glyph_view probes = g;
        probes.direct = false;
        probes.smoothed = true;  // the page tests too take the probes' walks
        for (int k = -2; k < std::max(w, h) + 2; k++) {
            for (outside o : {outside::nothing, outside::white}) {
                ASSERT_EQ(g.lm(k, o), probes.lm(k, o)) << "round " << round << " lm " << k;
                ASSERT_EQ(g.rm(k, o), probes.rm(k, o)) << "round " << round << " rm " << k;
                ASSERT_EQ(g.tm(k, o), probes.tm(k, o)) << "round " << round << " tm " << k;
                ASSERT_EQ(g.bm(k, o), probes.bm(k, o)) << "round " << round << " bm " << k;
            }
            ASSERT_EQ(g.sw(k), probes.sw(k)) << "round " << round << " sw " << k;
            ASSERT_EQ(g.sw_right(k), probes.sw_right(k)) << "round " << round << " sw_right " << k;
            for (int x = -1; x <= w; x++) ASSERT_EQ(g.black(x, k), probes.black(x, k)) << "round " << round;
            // Whole rows and columns are counted once and then kept in the
            // context: asked twice, and by the whole view after a part, they
            // count the view's own line.
            const int row = g.row_inside(k) ? line_crossings(0, g.dx, k, k, &page, 160) : 0;
            const int col = g.col_inside(k) ? line_crossings(k, k, 0, g.dy, &page, 160) : 0;
            for (int again = 0; again < 2; again++) {
                ASSERT_EQ(g.cross_row(k), row) << "round " << round << " cross_row " << k;
                ASSERT_EQ(g.cross_col(k), col) << "round " << round << " cross_col " << k;
            }
            // Runs, partial lines and rectangles from points in and around the box.
            for (int t = 0; t < 6; t++) {
                const int x = static_cast<int>(rng() % (w + 4)) - 2, y = static_cast<int>(rng() % (h + 4)) - 2;
                const int x2 = static_cast<int>(rng() % (w + 4)) - 2, y2 = static_cast<int>(rng() % (h + 4)) - 2;
                const int colour = static_cast<int>(rng() % 2), dir = static_cast<int>(rng() % 6);
                const int len = static_cast<int>(rng() % 18) - 2;
                ASSERT_EQ(g.run(x, y, colour, dir), probes.run(x, y, colour, dir)) << "round " << round << " run";
                ASSERT_EQ(g.run(x, y, colour, dir, len), probes.run(x, y, colour, dir, len)) << "round " << round;
                ASSERT_EQ(g.cross_row(k, x, x2), probes.cross_row(k, x, x2)) << "round " << round << " cross_row part";
                ASSERT_EQ(g.cross_col(k, y, y2), probes.cross_col(k, y, y2)) << "round " << round << " cross_col part";
                ASSERT_EQ(g.ink(x, x2, y, y2), probes.ink(x, x2, y, y2)) << "round " << round << " ink";
                ASSERT_EQ(g.any_white(x, x2, y, y2), probes.any_white(x, x2, y, y2)) << "round " << round;
                ASSERT_EQ(g.page_run(x, y, colour, dir, len), probes.page_run(x, y, colour, dir, len))
                    << "round " << round << " page_run";
                ASSERT_EQ(g.page_lm(y, len), probes.page_lm(y, len)) << "round " << round << " page_lm";
                ASSERT_EQ(g.page_rm(y, len), probes.page_rm(y, len)) << "round " << round << " page_rm";
                ASSERT_EQ(g.page_cross_row(k, x, x2), probes.page_cross_row(k, x, x2)) << "round " << round;
                ASSERT_EQ(g.page_cross_col(k, y, y2), probes.page_cross_col(k, y, y2)) << "round " << round;
                ASSERT_EQ(g.page_cross(x, y, x2, y2), probes.page_cross(x, y, x2, y2)) << "round " << round;
                ASSERT_EQ(g.page_ink(x, x2, y, y2), probes.page_ink(x, x2, y, y2)) << "round " << round << " page_ink";
                ASSERT_EQ(g.page_white(x, x2, y, y2), probes.page_white(x, x2, y, y2)) << "round " << round;
            }
            const glyph_view whole(ctx);
            ASSERT_EQ(whole.cross_col(k), whole.col_inside(k) ? line_crossings(k, k, 0, whole.dy, &page, 160) : 0)
                << "round " << round << " whole cross_col " << k;
        }
    }
}

TEST_F(GlyphView, MembersReportThroughTheContext) {
    draw(art);
    const glyph_view g(ctx);
    g.out.add('o', 90);
    ctx.out.add('c', 80);
    ASSERT_EQ(b.numac, 2);
    EXPECT_EQ(b.alt_code[0], 'o');
    EXPECT_EQ(b.weights[0], 90);
    EXPECT_EQ(b.alt_code[1], 'c');
    EXPECT_EQ(b.weights[1], 80);
    EXPECT_EQ(penalise(90, 98), 88);
}

}  // namespace
