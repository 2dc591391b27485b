// The dispatcher's own letters inside the chain, B, b and F, on rendered
// glyph pages in four faces at 300 and 200 dpi, with the letters that share
// their stems and bowls as near misses; and the descender rule of b.
#include <gtest/gtest.h>

#include "rules/glyph_table.h"

namespace {

TEST(DispatcherLetters, BbFInFourFacesAtTwoResolutions) {
    const struct {
        char32_t ch;
        rule_member member;
        int lo, hi;
    } cases[] = {{U'B', rule_B, 96, 100}, {U'b', rule_b, 95, 100}, {U'F', rule_F, 95, 100}};
    for (const glyph_face& f : glyph_faces()) {
        rule_page page(glyph_page("bowl", f));
        ASSERT_TRUE(page.ok()) << face_label(f);
        auto glyphs = pair_with_truth(page, glyph_text("bowl"));
        for (const auto& c : cases) {
            truth_glyph* t = find_glyph(glyphs, c.ch);
            ASSERT_NE(t, nullptr) << face_label(f) << " " << char_label(c.ch);
            page.run(*t->g, c.member);
            const rule_answer a = answer_for(t->g->b, static_cast<std::uint16_t>(c.ch));
            EXPECT_TRUE(a.best) << face_label(f) << " " << char_label(c.ch);
            EXPECT_GE(a.weight, c.lo) << face_label(f) << " " << char_label(c.ch);
            EXPECT_LE(a.weight, c.hi) << face_label(f) << " " << char_label(c.ch);
        }
    }
}

TEST(DispatcherLetters, NearMissesGetNothing) {
    const struct {
        rule_member member;
        std::uint16_t code;
        std::u32string misses;
    } cases[] = {
        {rule_B, 'B', U"8DERPb"},
        {rule_b, 'b', U"dhp6oB"},
        {rule_F, 'F', U"EPRtB"},
    };
    for (const glyph_face& f : glyph_faces()) {
        rule_page page(glyph_page("bowl", f));
        auto glyphs = pair_with_truth(page, glyph_text("bowl"));
        for (const auto& c : cases)
            for (char32_t ch : c.misses) {
                truth_glyph* t = find_glyph(glyphs, ch);
                ASSERT_NE(t, nullptr) << face_label(f) << " " << char_label(ch);
                page.run(*t->g, c.member);
                EXPECT_EQ(rule_page::weight_of(t->g->b, c.code), 0)
                    << face_label(f) << ": " << char_label(c.code) << " given to " << char_label(ch);
            }
    }
}

// A b that reaches into the descender zone is never certain, so it does
// not end the chain.
TEST(DispatcherLetters, DescendingBIsNeverCertain) {
    rule_page page(glyph_page("bowl", glyph_faces()[2]));
    auto glyphs = pair_with_truth(page, glyph_text("bowl"));
    truth_glyph* t = find_glyph(glyphs, U'b');
    ASSERT_NE(t, nullptr);
    box* b = t->g->b;
    page.run(*t->g, rule_b);
    ASSERT_EQ(rule_page::weight_of(b, 'b'), 100);
    const int m3 = b->m3, m4 = b->m4;
    b->m3 = b->y1 - 6, b->m4 = b->y1 - 2;  // the bottom now hangs below the base line
    page.run(*t->g, rule_b);
    EXPECT_EQ(rule_page::weight_of(b, 'b'), 99);
    b->m3 = m3, b->m4 = m4;
}

}  // namespace
