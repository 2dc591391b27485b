// The outline-based letter and bracket rules on rendered glyphs: each
// member reads its characters in four faces at 300 and 200 dpi with the
// weights its tests give, and leaves alone the letters that share parts of
// its shape.  Drawn boxes check the gates.
#include <gtest/gtest.h>

#include "fixtures/ascii_pix.h"
#include "rules/outline_glyph_pages.h"

namespace {

struct outline_pages {
    static std::vector<glyph_page> load() { return load_glyph_pages("outline"); }
};
class OutlineRules : public glyph_page_suite<outline_pages> {};

TEST_F(OutlineRules, XByItsFourArms) {
    expect_read(pages(), rule_x, {{U'x', 'x', 98, 100}, {U'X', 'X', 98, 100}});
    expect_not_read(pages(), rule_x, U"kKzNHo", "xX");
}

TEST_F(OutlineRules, ZByItsBarsAndDiagonal) {
    expect_read(pages(), rule_z, {{U'z', 'z', 96, 100}, {U'Z', 'Z', 96, 100}});
    expect_not_read(pages(), rule_z, U"xXsSNIE", "zZ");
}

TEST_F(OutlineRules, NByItsStemsAndDiagonal) {
    expect_read(pages(), rule_N, {{U'N', 'N', 94, 100}});
    expect_not_read(pages(), rule_N, U"HKXZnuh", "N");
}

TEST_F(OutlineRules, HByItsAscenderAndArch) {
    expect_read(pages(), rule_h, {{U'h', 'h', 96, 100}});
    expect_not_read(pages(), rule_h, U"nbkKHul", "h");
}

TEST_F(OutlineRules, KByItsArmAndLeg) {
    expect_read(pages(), rule_k, {{U'k', 'k', 96, 100}});
    expect_not_read(pages(), rule_k, U"hbKXxlt", "k");
}

TEST_F(OutlineRules, FByItsHookAndCrossbar) {
    expect_read(pages(), rule_f, {{U'f', 'f', 94, 100}});
    expect_not_read(pages(), rule_f, U"tlrIJjE", "f");
}

TEST_F(OutlineRules, SmallAndCapitalE) {
    expect_read(pages(), rule_e, {{U'e', 'e', 96, 100}, {U'E', 'E', 96, 100}});
    // e against c and o, E against the letters that share its stem.
    expect_not_read(pages(), rule_e, U"coaus", "e");
    expect_not_read(pages(), rule_e, U"BHKNZ[", "E");
}

TEST_F(OutlineRules, DottedAndCapitalIJ) {
    expect_read(pages(), rule_ij, {{U'i', 'i', 98, 100}, {U'j', 'j', 94, 100}, {U'I', 'I', 96, 100}, {U'J', 'J', 95, 100}});
    // No i or j without a dot; no I for an l with its flag or for a t.
    expect_not_read(pages(), rule_ij, U"lthfkbJ", "ij");
    expect_not_read(pages(), rule_ij, U"tfJHr", "I");
    expect_not_read(pages(), rule_ij, U"iluUS", "J");
}

TEST_F(OutlineRules, Brackets) {
    expect_read(pages(), rule_brackets,
                {{U'(', '(', 99, 99},
                 {U')', ')', 98, 98},
                 {U'[', '[', 97, 99},
                 {U']', ']', 97, 99},
                 {U'<', '<', 93, 98},
                 {U'>', '>', 90, 100},
                 {U'/', '/', 96, 100},
                 {U'\\', '\\', 96, 100}});
    // Round letters are no round brackets, stems no square ones, a k or an
    // x no angle bracket.
    expect_not_read(pages(), rule_brackets, U"coeCOS", "()");
    expect_not_read(pages(), rule_brackets, U"lItEHK", "[]");
    expect_not_read(pages(), rule_brackets, U"kKxXzZN", "<>/\\");
}

TEST_F(OutlineRules, Braces) {
    // At 10 pt and 200 dpi the braces of the thin faces (serif, typewriter,
    // book) have spikes of one pixel; those are left to the comparison with
    // the page's other characters.
    for (glyph_page& p : pages()) {
        for (char32_t ch : {U'{', U'}'}) {
            truth_glyph* t = find_glyph(p.glyphs, ch);
            ASSERT_NE(t, nullptr) << p.name;
            p.page->run(*t->g, rule_brackets);
            const int w = rule_page::weight_of(t->g->b, static_cast<std::uint16_t>(ch));
            if (p.name == "sans-200" || p.name.ends_with("-300")) {
                EXPECT_GE(w, 98) << p.name << " " << static_cast<char>(ch);
                EXPECT_EQ(t->g->b->alt_code[0], static_cast<std::uint16_t>(ch)) << p.name;
            }
        }
    }
    expect_not_read(pages(), rule_brackets, U"()tfl1I", "{}");
}

// A hand-drawn box that is its own page, without traced outline.
box drawn_box(pix& image) {
    box b{};
    b.x1 = image.width - 1;
    b.y1 = image.height - 1;
    b.image = &image;
    b.c = UNKNOWN;
    return b;
}

TEST(OutlineRuleGates, ABoxWithoutOutlineFailsEveryCornerGate) {
    // An X-shaped bitmap whose box carries no traced outline: the corner
    // distances stay at 32768, so no outline member answers.
    scoped_pix img({
        "#.....#",
        ".#...#.",
        "..#.#..",
        "...#...",
        "..#.#..",
        ".#...#.",
        "#.....#",
    });
    box b = drawn_box(img.p);
    rule_context ctx;
    measure_rule_context(ctx, &b, &img.p, 160);
    for (const corner& c : ctx.corners) EXPECT_EQ(c.dist, 32768);
    for (rule_member m : {rule_x, rule_z, rule_N, rule_h, rule_k, rule_f}) {
        m(ctx);
        EXPECT_EQ(b.numac, 0);
    }
}

TEST(OutlineRuleGates, TinyBoxesGetNothing) {
    scoped_pix img({"##", "##"});
    box b = drawn_box(img.p);
    rule_context ctx;
    measure_rule_context(ctx, &b, &img.p, 160);
    for (rule_member m : {rule_x, rule_z, rule_N, rule_h, rule_k, rule_f, rule_e, rule_ij, rule_brackets}) {
        m(ctx);
        EXPECT_EQ(b.numac, 0);
    }
}

// A thin stroke leaning to the right is a slash when it rises above the
// middle of the x-height band, and is left to the comma rule when it lies
// wholly below it (an italic comma read as the page has it).
TEST(OutlineRuleGates, SlashRisesAboveTheMiddleOfTheBand) {
    scoped_pix img({
        "....##",
        "....##",
        "...##.",
        "...##.",
        "..##..",
        "..##..",
        ".##...",
        ".##...",
        "##....",
        "##....",
    });
    const struct {
        int m2, m3;  // the band of the line, in the stroke's rows
        std::uint16_t code;
    } cases[] = {
        {0, 9, '/'},      // from the x-height to the base line
        {-12, 16, '/'},   // its top above the band's middle (row 2)
        {-12, 1, 0},      // a comma's place: its top below the middle (row -6)
        {0, 0, '/'},      // a line without guide lines
    };
    for (const auto& c : cases) {
        box b = drawn_box(img.p);
        b.m1 = c.m2 - 10, b.m2 = c.m2, b.m3 = c.m3, b.m4 = c.m3 + 8;
        rule_context ctx;
        measure_rule_context(ctx, &b, &img.p, 160);
        rule_brackets(ctx);
        EXPECT_EQ(rule_page::weight_of(&b, '/') > 0 ? '/' : 0, c.code) << c.m2 << " " << c.m3;
        box_free_alternatives(&b);
    }
}

}  // namespace
