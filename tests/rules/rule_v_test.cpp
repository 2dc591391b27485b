// rule_v on v and V rendered in three faces, with the letters that share
// parts of its shape (w, y, A, o) as near misses, the case decision and
// the descender penalty, and the size and hole gates on drawn boxes.
#include <gtest/gtest.h>

#include "rules/drawn_box_fixture.h"

#include <string>
#include <vector>

#include "fixtures/ascii_pix.h"
#include "main/job.h"
#include "rules/truth_glyphs.h"

namespace {

const char* const kFaces[] = {"dejavu-sans", "liberation-serif", "nimbus-sans"};
const char* const kTruth = TARN_SOURCE_DIR "/tests/data/core-v.txt";
std::string page_path(const std::string& face) { return TARN_SOURCE_DIR "/tests/data/core-v-" + face + ".pbm"; }

// "vow Vivid wavy yolk" / "very VIVA love"
TEST(RuleV, SmallAndCapitalVInThreeFaces) {
    const struct {
        char32_t ch;
        int n;
        std::uint16_t code;
    } cases[] = {{U'v', 0, 'v'}, {U'v', 1, 'v'}, {U'v', 2, 'v'}, {U'v', 3, 'v'}, {U'v', 4, 'v'}, {U'V', 1, 'V'}};
    for (const char* face : kFaces) {
        rule_page page(page_path(face));
        ASSERT_TRUE(page.ok()) << face;
        auto glyphs = pair_with_truth(page, kTruth);
        for (const auto& c : cases) {
            truth_glyph* t = find_glyph(glyphs, c.ch, c.n);
            ASSERT_NE(t, nullptr) << face;
            page.run(*t->g, rule_v);
            ASSERT_EQ(t->g->b->numac, 1) << face << " " << static_cast<char>(c.ch) << c.n;
            EXPECT_EQ(t->g->b->alt_code[0], c.code) << face << " " << static_cast<char>(c.ch) << c.n;
            // A v is never certain, so the chain goes on after it.
            EXPECT_GE(t->g->b->weights[0], 98) << face;
            EXPECT_LE(t->g->b->weights[0], 99) << face;
        }
    }
}

TEST(RuleV, NearMissesGetNoV) {
    for (const char* face : kFaces) {
        rule_page page(page_path(face));
        auto glyphs = pair_with_truth(page, kTruth);
        for (truth_glyph& t : glyphs) {
            if (t.ch == U'v' || t.ch == U'V') continue;
            page.run(*t.g, rule_v);
            EXPECT_EQ(t.g->b->numac, 0) << face << " " << static_cast<char>(t.ch) << " line " << t.line;
        }
    }
}

TEST(RuleV, CaseFollowsTheAscenderAndTheDescenderCostsOnePercent) {
    rule_page page(page_path("dejavu-sans"));
    auto glyphs = pair_with_truth(page, kTruth);
    truth_glyph* t = find_glyph(glyphs, U'v');
    ASSERT_NE(t, nullptr);
    box* b = t->g->b;
    rule_context ctx;
    rule_page::reset(b);
    measure_rule_context(ctx, b, &t->g->image, page.page_job().thresholdValue);
    ASSERT_EQ(ctx.ascends, 0);
    ASSERT_EQ(ctx.descends, 0);
    rule_v(ctx);
    ASSERT_EQ(b->numac, 1);
    const int plain = b->weights[0];

    rule_page::reset(b);
    ctx.ascends = 1;
    rule_v(ctx);
    ASSERT_EQ(b->numac, 1);
    EXPECT_EQ(b->alt_code[0], 'V');
    EXPECT_EQ(b->weights[0], plain);

    rule_page::reset(b);
    ctx.ascends = 0;
    ctx.descends = 1;
    rule_v(ctx);
    ASSERT_EQ(b->numac, 1);
    EXPECT_EQ(b->alt_code[0], 'v');
    EXPECT_EQ(b->weights[0], plain * 99 / 100);
}

// Drawn boxes: a v of 9 x 8 passes; the same shape squeezed below the
// size gate or with two holes does not.
class DrawnV : public drawn_box_test {
protected:
    std::uint16_t run(const std::vector<std::string>& art, int holes = 0) {
        draw_art(art);
        b.m1 = -10, b.m2 = 0, b.m3 = page.height - 1, b.m4 = page.height + 8;
        rule_context ctx;
        measure_rule_context(ctx, &b, &own, 160);
        ctx.holes.num = holes;
        rule_v(ctx);
        return b.numac ? b.alt_code[0] : UNKNOWN;
    }
};

const std::vector<std::string> kDrawnV = {
    "##.....##",
    "##.....##",
    ".##...##.",
    ".##...##.",
    "..##.##..",
    "..##.##..",
    "...###...",
    "...###...",
};

TEST_F(DrawnV, CleanVGetsV) {
    EXPECT_EQ(run(kDrawnV), 'v');
    EXPECT_EQ(b.weights[0], 99);
}

TEST_F(DrawnV, SizeAndHoleGates) {
    EXPECT_EQ(run({"#.#", "#.#", ".#."}), UNKNOWN);             // 3 high
    EXPECT_EQ(run({"##", "##", "##", "##", "##"}), UNKNOWN);    // 2 wide
    EXPECT_EQ(run(kDrawnV, 2), UNKNOWN);                          // two holes
    EXPECT_EQ(run(kDrawnV, 1), 'v');                              // one hole is allowed
}

// A w has a second notch; a y's arms go on into a tail in a lower corner.
TEST_F(DrawnV, WAndYGetNoV) {
    EXPECT_EQ(run({"##...#...##", "##..###..##", ".#..#.#..#.", ".##.#.#.##.", "..###.###..", "..##...##..",
                   "..##...##..", "...#...#..."}),
              UNKNOWN);
    EXPECT_EQ(run({"##.....##", ".##...##.", "..##.##..", "...###...", "...##....", "..##.....", ".##......",
                   "##......."}),
              UNKNOWN);
    // A w whose two feet join at the bottom passes every earlier step (one
    // foot, empty lower corners, a notch from the top middle); only its
    // second notch tells it from a v.
    EXPECT_EQ(run({"##...........##............##",
                   "###..........##...........###",
                   ".##..........##...........##.",
                   ".###.........##..........###.",
                   "..##.........##..........##..",
                   "..###........##.........###..",
                   "...##........##.........##...",
                   "...###.......##........###...",
                   "....##.......###.......##....",
                   "....##......####.......##....",
                   ".....##.....####......##.....",
                   ".....##.....##.##.....##.....",
                   ".....###...##..##....###.....",
                   "......##...##..###...##......",
                   "......###..##...##..###......",
                   ".......##.##....##..##.......",
                   ".......#####.....#####.......",
                   "........####.....####........",
                   "........###......####........",
                   ".........###########........."},
                  1),
              UNKNOWN);
}

}  // namespace
