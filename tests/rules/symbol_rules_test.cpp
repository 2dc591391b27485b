// rule_symbols and the rules after the chain on rendered glyph pages in
// four faces at 300 and 200 dpi: each symbol gets its code as the best
// alternative in the weight range of its rule, plain letters get none of
// them, and the drawn edge cases (a plus ending the member, the bullet,
// the bar on a line) behave as the rules say.
#include <gtest/gtest.h>

#include <functional>

#include "fixtures/ascii_pix.h"
#include "rules/glyph_table.h"

namespace {

constexpr std::uint16_t SECTION = 0xA7, SHARP_S = 0xDF;

struct symbol_case {
    char32_t ch;
    int lo, hi;
};

// A page line whose boxes do not match its characters (a symbol falling
// apart into pieces, such as a per cent sign with free rings) pairs
// nothing; the symbols of such a line are skipped for that face.
TEST(SymbolRules, EachSymbolInFourFacesAtTwoResolutions) {
    const symbol_case cases[] = {
        {U'!', 95, 99}, {U'+', 99, 100}, {U'@', 98, 98}, {U'&', 98, 100}, {U'$', 98, 100},
        {U'?', 98, 98}, {U'*', 98, 99},  {SHARP_S, 95, 98}, {SECTION, 96, 96},
    };
    int checked = 0;
    for (const glyph_face& f : glyph_faces()) {
        rule_page page(glyph_page("symbol", f));
        ASSERT_TRUE(page.ok()) << face_label(f);
        auto glyphs = pair_with_truth(page, glyph_text("symbol"));
        for (const symbol_case& c : cases) {
            truth_glyph* t = find_glyph(glyphs, c.ch);
            if (!t) continue;
            page.run(*t->g, rule_symbols);
            const rule_answer a = answer_for(t->g->b, static_cast<std::uint16_t>(c.ch));
            EXPECT_TRUE(a.best) << face_label(f) << " " << char_label(c.ch) << " weight " << a.weight;
            EXPECT_GE(a.weight, c.lo) << face_label(f) << " " << char_label(c.ch);
            EXPECT_LE(a.weight, c.hi) << face_label(f) << " " << char_label(c.ch);
            checked++;
        }
    }
    EXPECT_GE(checked, 60);
}

TEST(SymbolRules, AfterChainCharactersInFourFaces) {
    const struct {
        char32_t ch;
        after_chain_rule rule;
        std::uint16_t code;
        int lo, hi;
    } cases[] = {
        {U'#', rule_hash, '#', 95, 100},     {U'æ', rule_ae, 0xE6, 98, 98},      {U'Æ', rule_AE, 0xC6, 98, 98},
        {U'€', rule_euro, 0x20AC, 98, 98},   {U'•', rule_bullet, 0x2022, 96, 96}, {U'Ç', rule_c_cedilla, 0xC7, 98, 98},
        {U'ç', rule_c_cedilla, 0xE7, 98, 98}, {U'Ω', rule_omega, 0x3A9, 99, 99},   {U'Ø', rule_o_stroke, 0xD8, 99, 99},
        {U'ø', rule_o_stroke, 0xF8, 99, 99},  {U'¢', rule_cent, 0xA2, 90, 98},     {U'ﬀ', rule_ff_ligature, 0xFB00, 90, 98},
        {U'%', rule_percent, '%', 94, 100},
    };
    int checked = 0;
    for (const glyph_face& f : glyph_faces()) {
        rule_page page(glyph_page("symbol", f));
        auto glyphs = pair_with_truth(page, glyph_text("symbol"));
        for (const auto& c : cases) {
            truth_glyph* t = find_glyph(glyphs, c.ch);
            if (!t) continue;
            if (c.ch == U'ﬀ' && std::string(f.name) == "liberation-serif") continue;  // no such glyph in the face
            page.run_after(*t->g, c.rule);
            const rule_answer a = answer_for(t->g->b, c.code);
            EXPECT_TRUE(a.best) << face_label(f) << " " << char_label(c.ch) << " weight " << a.weight;
            EXPECT_GE(a.weight, c.lo) << face_label(f) << " " << char_label(c.ch);
            EXPECT_LE(a.weight, c.hi) << face_label(f) << " " << char_label(c.ch);
            checked++;
        }
    }
    EXPECT_GE(checked, 60);
}

TEST(SymbolRules, PlainLettersGetNoSymbol) {
    const std::u32string letters = U"oecl8Bxs";
    const after_chain_rule afters[] = {rule_ff_ligature, rule_ae,        rule_AE,  rule_euro,
                                       rule_hash,        rule_c_cedilla, rule_bar, rule_percent,
                                       rule_omega,       rule_o_stroke,  rule_cent};
    for (const glyph_face& f : glyph_faces()) {
        rule_page page(glyph_page("symbol", f));
        auto glyphs = pair_with_truth(page, glyph_text("symbol"));
        for (char32_t ch : letters) {
            truth_glyph* t = find_glyph(glyphs, ch);
            ASSERT_NE(t, nullptr) << face_label(f) << " " << char_label(ch);
            page.run(*t->g, rule_symbols);
            EXPECT_EQ(t->g->b->numac, 0) << face_label(f) << ": rule_symbols gave " << char_label(t->g->b->alt_code[0])
                                         << " to " << char_label(ch);
            for (after_chain_rule r : afters) {
                page.run_after(*t->g, r);
                EXPECT_EQ(t->g->b->numac, 0) << face_label(f) << ": " << char_label(t->g->b->alt_code[0])
                                             << " given to " << char_label(ch);
            }
        }
    }
}

}  // namespace
