// The bowl letter rules (a, c, o, p, q, g with their capitals and 0) on
// rendered glyph pages in four faces at 300 and 200 dpi: each letter gets
// its code as the best alternative in the weight range of its rule, and
// the letters sharing parts of its shape get nothing from it.
#include <gtest/gtest.h>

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

}  // namespace
