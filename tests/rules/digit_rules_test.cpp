// The digit rules on rendered glyphs: every digit read in four faces at
// 300 and 200 dpi with its weight, the letters that share a digit's shape
// kept apart, and digits-only mode on a line mixing letters and digits.
#include <gtest/gtest.h>

#include "main/job.h"
#include "rules/outline_glyph_pages.h"
#include "rules/recognise_by_rules.h"
#include "rules/scanned_glyph.h"

namespace {

struct digit_pages {
    static std::vector<glyph_page> load() { return load_glyph_pages("digits"); }
};
class DigitRules : public glyph_page_suite<digit_pages> {};

TEST_F(DigitRules, EveryDigitInFourFaces) {
    const std::vector<glyph_case> all = {
        {U'0', '0', 89, 100}, {U'1', '1', 95, 100}, {U'2', '2', 96, 100}, {U'3', '3', 96, 100},
        {U'4', '4', 96, 100}, {U'5', '5', 96, 100}, {U'6', '6', 95, 100}, {U'7', '7', 96, 100},
        {U'8', '8', 96, 100}, {U'9', '9', 95, 100},
    };
    expect_read(pages(), rule_digits, all);
}

TEST_F(DigitRules, ACertainFiveTwoOrThreeEndsTheMember) {
    // The member stops at a 5, 2 or 3 of weight 100: nothing else is added.
    for (glyph_page& p : pages())
        for (char32_t ch : {U'5', U'2', U'3'}) {
            truth_glyph* t = find_glyph(p.glyphs, ch);
            ASSERT_NE(t, nullptr);
            p.page->run(*t->g, rule_digits);
            if (rule_page::weight_of(t->g->b, static_cast<std::uint16_t>(ch)) == 100) {
                EXPECT_EQ(t->g->b->numac, 1) << p.name << " " << static_cast<char>(ch);
            }
        }
}

TEST_F(DigitRules, LettersThatShareADigitsShape) {
    // l against 1, B against 8, z against 2, e and a against 3 and 6:
    // no digit for them at all.
    expect_not_read(pages(), rule_digits, U"lBze", "0123456789");
    expect_not_read(pages(), rule_digits, U"a", "123456789");
    // Round letters may be zeros, but never with the weight of a zero that
    // is narrow and tall: a small o is a wide ring (85) that does not
    // reach the capital height (90 % of it, 76).
    expect_not_read(pages(), rule_digits, U"o", "0", 77);
}

// The weights of the zero rule tell the rings apart: a narrow, round ring
// of digit height 99, a wide one 85, a wide one below the capital height
// 76 (85 less 10 %).
TEST_F(DigitRules, ZeroWeightsByRingShapeAndHeight) {
    const struct {
        char32_t ch;
        int weight;
    } cases[] = {{U'0', 99}, {U'O', 85}, {U'o', 76}};
    for (glyph_page& p : pages())
        for (const auto& c : cases)
            for (int n = 0; truth_glyph* t = find_glyph(p.glyphs, c.ch, n); n++) {
                p.page->run(*t->g, rule_digits);
                EXPECT_EQ(rule_page::weight_of(t->g->b, '0'), c.weight) << p.name << " " << static_cast<char>(c.ch);
            }
}

// A flat-topped 2 whose foot bar has a short last row is a certain 2, and
// its top bar and diagonal would pass for a 7 as well: the member stops at
// the certain 2 and asks the later digits nothing.
TEST(DrawnDigits, CertainTwoEndsTheMember) {
    scanned_glyph two({
        "..##########",
        "..##########",
        "..........##",
        "..........##",
        "..........##",
        ".........##.",
        "........###.",
        ".......###..",
        "......###...",
        ".....###....",
        "....###.....",
        "...###......",
        "..###.......",
        ".###........",
        "###.........",
        "############",
        ".####.......",
    });
    ASSERT_NE(two.b, nullptr);
    EXPECT_EQ(two.run(rule_digits), '2');
    EXPECT_EQ(two.weight_of('2'), 100);
    EXPECT_EQ(two.b->numac, 1);
    EXPECT_EQ(two.weight_of('7'), 0);
}

// A stem with a flag and a foot is a certain 1; the same stem with a dot
// over it (the box's dot count, as for an i whose dot joined it) is not.
TEST(DrawnDigits, OneWithADotIsNoOne) {
    scanned_glyph one({
        "....###...",
        "...####...",
        "..#####...",
        ".###.##...",
        "##...##...",
        ".....##...",
        ".....##...",
        ".....##...",
        ".....##...",
        ".....##...",
        ".....##...",
        ".....##...",
        ".....##...",
        ".....##...",
        ".....##...",
        "..########",
    });
    ASSERT_NE(one.b, nullptr);
    EXPECT_EQ(one.run(rule_digits), '1');
    EXPECT_EQ(one.weight_of('1'), 100);
    one.b->dots = 1;
    one.run(rule_digits);
    EXPECT_EQ(one.weight_of('1'), 0);
}

// FreeSans &, 12 pt at 300 dpi: two loops like an 8's, but beside the
// lower one its arm stands out to the right, a second stroke right of the
// loop; the 8 (Roboto Bold at 150 dpi) has its side alone there.
TEST(DrawnDigits, AmpersandIsNoEight) {
    scanned_glyph amp({
        "........########............", ".......###########..........", "......#############.........",
        ".....#####....#####.........", "....#####......#####........", "....####........####........",
        "....####........####........", "....####........####........", "....####........####........",
        "....####........####........", "....#####......#####........", ".....#####....#####.........",
        ".....######..#####..........", "......###########...........", ".......#########............",
        ".......#######..............", "......########..............", ".....##########.............",
        "...############........##...", "..######...#####......####..", ".######.....#####....####...",
        ".#####.......#####...####...", "#####........######..####...", "####..........#####.#####...",
        "####...........#########....", "####............########....", "####.............######.....",
        "####.............######.....", "####..............######....", "#####...........########....",
        "######.........##########...", ".######......#######.#####..", "..#################..######.",
        "...###############....######", "....############.......#####", "......########..............",
    });
    ASSERT_NE(amp.b, nullptr);
    amp.run(rule_digits);
    EXPECT_EQ(amp.weight_of('8'), 0);
    scanned_glyph eight({
        "...#####...", ".#########.", "###########", "####...####", "###.....###", "####...####",
        ".#########.", ".#########.", ".#########.", ".###...###.", "###.....###", "###.....###",
        "###.....###", "####...####", ".#########.", "..#######..", "...#####...",
    });
    ASSERT_NE(eight.b, nullptr);
    EXPECT_EQ(eight.run(rule_digits), '8');
}

TEST_F(DigitRules, DigitsOnlyModeReportsOnlyDigits) {
    // With -n the dispatcher goes from the punctuation rules straight to
    // the digit member: the digits of the mixed line come out as digits,
    // the letters as digits or unknown, never as letters.
    for (glyph_page& p : pages()) {
        job& j = p.page->page_job();
        job* const saved = current_job;
        current_job = &j;
        j.digits_only = 1;
        int digits = 0, read = 0;
        for (truth_glyph& t : p.glyphs) {
            rule_page::reset(t.g->b);
            const std::uint16_t got = recognise_by_rules(t.g->b, &t.g->image, j.thresholdValue);
            const bool digit = got >= '0' && got <= '9';
            EXPECT_TRUE(digit || got == UNKNOWN) << p.name << " '" << static_cast<char>(t.ch) << "' gave " << got;
            for (int i = 0; i < t.g->b->numac; i++) {
                const std::uint16_t c = t.g->b->alt_code[i];
                EXPECT_TRUE(c >= '0' && c <= '9') << p.name << " '" << static_cast<char>(t.ch) << "'";
            }
            if (t.ch >= U'0' && t.ch <= U'9') {
                digits++;
                if (got == t.ch) read++;
            }
            // A clean O is read as a zero.
            if (t.ch == U'O') {
                EXPECT_EQ(got, '0') << p.name;
            }
        }
        j.digits_only = 0;
        current_job = saved;
        EXPECT_GE(read, digits - 1) << p.name;
    }
}

}  // namespace
