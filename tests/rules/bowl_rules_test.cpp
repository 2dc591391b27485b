// The bowl letter rules (a, c, o, p, q, g with their capitals and 0) on
// rendered glyph pages in four faces at 300 and 200 dpi: each letter gets
// its code as the best alternative in the weight range of its rule, and
// the letters sharing parts of its shape get nothing from it.
#include <gtest/gtest.h>

#include "fixtures/ascii_pix.h"
#include "main/job.h"
#include "rules/drawn_box_fixture.h"
#include "rules/glyph_table.h"

namespace {

struct letter_case {
    char32_t ch;
    rule_member member;
    std::uint16_t code;
    int lo, hi;
};

const letter_case kLetters[] = {
    {U'a', rule_a, 'a', 95, 100}, {U'A', rule_a, 'A', 95, 100},
    {U'c', rule_c, 'c', 95, 100}, {U'C', rule_c, 'C', 95, 100},
    {U'o', rule_o, 'o', 95, 100}, {U'O', rule_o, 'O', 95, 99},  {U'0', rule_o, '0', 95, 99},
    {U'p', rule_p, 'p', 95, 100}, {U'P', rule_p, 'P', 95, 100},
    {U'q', rule_q, 'q', 95, 100}, {U'Q', rule_q, 'Q', 95, 100},
    {U'g', rule_g, 'g', 95, 99},  {U'G', rule_g, 'G', 95, 100},
};

// Letters a rule must leave alone: it adds none of the codes.
struct near_miss {
    rule_member member;
    const char* name;
    std::u32string codes;   // the codes the rule must not add
    std::u32string misses;  // the characters of the page it is run on
};

const near_miss kMisses[] = {
    {rule_a, "a", U"aA", U"oced8sR"},
    {rule_c, "c", U"cCG", U"eoadt"},
    {rule_o, "o", U"oO0", U"QDecab698"},
    {rule_p, "p", U"pP", U"bdqDR9"},
    {rule_q, "q", U"qQ", U"pdga9O0C"},
    {rule_g, "g", U"gG", U"q8B9ysCO"},
};

TEST(BowlRules, EachLetterInFourFacesAtTwoResolutions) {
    for (const glyph_face& f : glyph_faces()) {
        rule_page page(glyph_page("bowl", f));
        ASSERT_TRUE(page.ok()) << face_label(f);
        auto glyphs = pair_with_truth(page, glyph_text("bowl"));
        for (const letter_case& c : kLetters) {
            truth_glyph* t = find_glyph(glyphs, c.ch);
            ASSERT_NE(t, nullptr) << face_label(f) << " " << char_label(c.ch);
            page.run(*t->g, c.member);
            const rule_answer a = answer_for(t->g->b, c.code);
            EXPECT_TRUE(a.best) << face_label(f) << " " << char_label(c.ch) << " weight " << a.weight;
            EXPECT_GE(a.weight, c.lo) << face_label(f) << " " << char_label(c.ch);
            EXPECT_LE(a.weight, c.hi) << face_label(f) << " " << char_label(c.ch);
        }
    }
}

TEST(BowlRules, NearMissesGetNothing) {
    for (const glyph_face& f : glyph_faces()) {
        rule_page page(glyph_page("bowl", f));
        auto glyphs = pair_with_truth(page, glyph_text("bowl"));
        for (const near_miss& m : kMisses)
            for (char32_t ch : m.misses) {
                truth_glyph* t = find_glyph(glyphs, ch);
                ASSERT_NE(t, nullptr) << face_label(f) << " " << char_label(ch);
                page.run(*t->g, m.member);
                for (char32_t code : m.codes)
                    EXPECT_EQ(rule_page::weight_of(t->g->b, static_cast<std::uint16_t>(code)), 0)
                        << face_label(f) << ": rule_" << m.name << " gave " << char_label(code) << " to "
                        << char_label(ch);
            }
    }
}

// An o at x-height also offers 0 at 98% of its weight; a ring at capital
// height offers O and 0 with the same weight, never above 99.
TEST(BowlRules, RingsOfferTheDigitZero) {
    for (const glyph_face& f : glyph_faces()) {
        rule_page page(glyph_page("bowl", f));
        auto glyphs = pair_with_truth(page, glyph_text("bowl"));
        truth_glyph* o = find_glyph(glyphs, U'o');
        ASSERT_NE(o, nullptr) << face_label(f);
        page.run(*o->g, rule_o);
        const int w = rule_page::weight_of(o->g->b, 'o');
        EXPECT_EQ(rule_page::weight_of(o->g->b, '0'), w * 98 / 100) << face_label(f);
        for (char32_t ch : {U'O', U'0'}) {
            truth_glyph* t = find_glyph(glyphs, ch);
            ASSERT_NE(t, nullptr) << face_label(f);
            page.run(*t->g, rule_o);
            const int cap = rule_page::weight_of(t->g->b, 'O');
            EXPECT_GT(cap, 0) << face_label(f) << " " << char_label(ch);
            EXPECT_LE(cap, 99) << face_label(f);
            EXPECT_EQ(rule_page::weight_of(t->g->b, '0'), cap) << face_label(f) << " " << char_label(ch);
        }
    }
}

// A c whose opening only starts low down, with deep white below it, is
// read as G with 90.
TEST(BowlRules, CWithALowDeepOpeningIsG) {
    job j{};
    job_init(&j);
    job* saved = current_job;
    current_job = &j;
    std::vector<std::string> art = {
        ".....########.....",
        "...############...",
        "..######....#####.",
        ".#####.......#####",
        ".####.........####",
        "####..........####",
        "####..........####",
        "####..........####",
        "####..........####",
        "####..........####",
        "####..........####",
        "####..........####",
        "####..........####",
        "####..............",
        "####..............",
        "####..............",
        "####..............",
        ".####.............",
        ".#####............",
        "..######.......###",
        "...############...",
        ".....########.....",
    };
    pix page = make_pix(art), own = make_pix(art);
    clear_marks(page);
    clear_marks(own);
    box b{};
    b.c = UNKNOWN;
    b.x0 = 0, b.y0 = 0, b.x1 = page.width - 1, b.y1 = page.height - 1;
    b.m1 = 0, b.m2 = 8, b.m3 = page.height - 1, b.m4 = page.height + 6;
    b.image = &page;
    rule_context ctx;
    measure_rule_context(ctx, &b, &own, 160);
    rule_c(ctx);
    EXPECT_EQ(rule_page::weight_of(&b, 'G'), 90);
    EXPECT_EQ(rule_page::weight_of(&b, 'C'), 0);
    box_free_alternatives(&b);
    free_pix(page);
    free_pix(own);
    job_free(&j);
    current_job = saved;
}

// An o of 7 pt at 150 dpi as the page has it, of x height: its right side
// a pixel thicker and rounder than its left, the way a small ring falls
// on the pixel grid.  It is an o, not a D; a D's corners on the left are
// square.
class DrawnRing : public drawn_box_test {
protected:
    void run(const std::vector<std::string>& art, rule_member member) {
        draw_art(art);
        b.m1 = -4, b.m2 = 0, b.m3 = page.height - 1, b.m4 = page.height + 2;
        b.num_frames = 1;  // the holes are counted
        rule_context ctx;
        measure_rule_context(ctx, &b, &own, 160);
        member(ctx);
    }
};

TEST_F(DrawnRing, SmallLopsidedRingIsAnO) {
    const std::vector<std::string> o = {".####..", "##...#.", "#....##", "#....##",
                                        "#....##", "#....##", "##...#.", ".####.."};
    run(o, rule_o);
    ASSERT_GE(b.numac, 1);
    EXPECT_EQ(b.alt_code[0], 'o');
    EXPECT_GE(b.weights[0], 95);
    // The same ring with square corners on the left is a D's bow.
    box_free_alternatives(&b);
    run({"#####..", "#....#.", "#....##", "#....##", "#....##", "#....##", "#....#.", "#####.."}, rule_o);
    EXPECT_EQ(b.numac, 0);
}

}  // namespace

