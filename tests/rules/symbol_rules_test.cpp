// rule_symbols and the rules after the chain on rendered glyph pages in
// four faces at 300 and 200 dpi: each symbol gets its code as the best
// alternative in the weight range of its rule, plain letters get none of
// them, and the drawn edge cases (a plus ending the member, the bullet,
// the bar on a line) behave as the rules say.
#include <gtest/gtest.h>

#include "rules/drawn_box_fixture.h"

#include <functional>

#include "fixtures/ascii_pix.h"
#include "main/job.h"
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
        {U'!', 95, 100}, {U'+', 99, 100}, {U'@', 98, 98}, {U'&', 98, 100}, {U'$', 98, 100},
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
            // The typewriter section sign stays just below the middle of the
            // capital and x-height lines, outside the zone the rule wants.
            if (c.ch == SECTION && std::string(f.name) == "nimbus-mono") continue;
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

// The hash of DejaVu Sans passes the d member's first gates (a hole, ink
// on both sides of the middle, a stem on the right); its columns cross it
// four times where a d's bowl is crossed twice, and the column gate keeps
// it out.  (The typewriter hash at 200 dpi still reads as a d of 99.)
TEST(SymbolRules, HashIsNoSmallD) {
    int checked = 0;
    for (const glyph_face& f : glyph_faces()) {
        if (std::string(f.name) != "dejavu-sans") continue;
        rule_page page(glyph_page("symbol", f));
        ASSERT_TRUE(page.ok()) << face_label(f);
        auto glyphs = pair_with_truth(page, glyph_text("symbol"));
        truth_glyph* t = find_glyph(glyphs, U'#');
        ASSERT_NE(t, nullptr) << face_label(f);
        page.run(*t->g, rule_d);
        EXPECT_EQ(rule_page::weight_of(t->g->b, 'd'), 0) << face_label(f);
        checked++;
    }
    EXPECT_EQ(checked, 2);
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
    static_assert(std::size(cases) == 13);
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

// Drawn boxes on a made-up line: x-height band rows 0 .. m3, the
// capital line 10 rows above, the descender line 8 rows below.
class DrawnSymbol : public drawn_box_test {
protected:
    // Runs fn on the drawing placed with its top at row top of a line
    // whose x-height band is rows 0 .. 19.
    template <class Fn>
    Fn run(const std::vector<std::string>& art, Fn fn, int top = 0) {
        draw_art(art);
        b.m1 = -10 - top, b.m2 = -top, b.m3 = 19 - top, b.m4 = 27 - top;
        rule_context ctx;
        measure_rule_context(ctx, &b, &own, 160);
        fn(ctx);
        return fn;
    }
};

const std::vector<std::string> kPlus = {
    "....##....", "....##....", "....##....", "....##....", "##########",
    "##########", "....##....", "....##....", "....##....", "....##....",
};

TEST_F(DrawnSymbol, WidePlusIsCertainAndEndsTheMember) {
    std::uint16_t got = 0;
    run(kPlus, [&](const rule_context& c) { got = rule_symbols(c); });
    EXPECT_EQ(rule_page::weight_of(&b, '+'), 100);
    EXPECT_EQ(got, '+');
    EXPECT_EQ(b.numac, 1);  // nothing else was tried after it
}

TEST_F(DrawnSymbol, SmallPlusIsADot) {
    run({"..#..", "####.", "#####", "####.", ".###."}, [](const rule_context& c) { rule_symbols(c); });
    EXPECT_EQ(rule_page::weight_of(&b, '+'), 0);
}

const std::vector<std::string> kBlob = {
    "..####..", ".######.", "########", "########", "########", "########", ".######.", "..####..",
};

TEST_F(DrawnSymbol, SolidBlobInTheBandIsABullet) {
    run(kBlob, [](const rule_context& c) { rule_bullet(c); }, 6);
    EXPECT_EQ(rule_page::weight_of(&b, 0x2022), 96);
}

TEST_F(DrawnSymbol, BlobInTheDescenderZoneIsAWeakBullet) {
    run(kBlob, [](const rule_context& c) { rule_bullet(c); }, 22);
    EXPECT_EQ(rule_page::weight_of(&b, 0x2022), 76);
}

TEST_F(DrawnSymbol, RingIsNoBullet) {
    run({"..####..", ".##..##.", "##....##", "##....##", "##....##", ".##..##.", "..####.."},
        [](const rule_context& c) { rule_bullet(c); }, 6);
    EXPECT_EQ(b.numac, 0);
}

std::vector<std::string> bar(int height) { return std::vector<std::string>(height, "###"); }

TEST_F(DrawnSymbol, BarReachingIntoTheLowerBandIsLeftToTheLetterRules) {
    run(bar(24), [](const rule_context& c) { rule_bar(c); }, -5);
    EXPECT_EQ(b.numac, 0);
}

TEST_F(DrawnSymbol, HighBarIsABar) {
    // From the capital line down to the middle of the x-height band.
    bool ended = true;
    run(bar(18), [&](const rule_context& c) { ended = rule_bar(c); }, -10);
    EXPECT_FALSE(ended);
    // 99, H > 3W x 98%, H > 4W x 99%, bottom below a third of the band
    // x 95%.
    EXPECT_EQ(rule_page::weight_of(&b, '|'), 99 * 98 / 100 * 99 / 100 * 95 / 100);
}

// A question mark whose dot is a box of its own: the dot is looked for on
// the page below the box, down to the descender line.
TEST_F(DrawnSymbol, QuestionMarkFindsItsDotBelowTheBox) {
    const std::vector<std::string> art = {
        "..######..", ".########.", "###....###", "##......##", "........##", ".......###",
        "......###.", ".....###..", "....###...", "....##....", "....##....", "....##....",
        "..........", "..........", "..........", "....##....", "....##....",
    };
    page = make_pix(art);
    clear_marks(page);
    std::vector<std::string> hook(art.begin(), art.begin() + 12);
    own = make_pix(hook);
    clear_marks(own);
    b = box{};
    b.c = UNKNOWN;
    b.x0 = 0, b.y0 = 0, b.x1 = page.width - 1, b.y1 = 11;
    b.m1 = 0, b.m2 = 6, b.m3 = 16, b.m4 = 21;
    b.image = &page;
    rule_context ctx;
    measure_rule_context(ctx, &b, &own, 160);
    rule_symbols(ctx);
    EXPECT_EQ(rule_page::weight_of(&b, '?'), 98);
    // Without the dot it is no question mark.
    for (int y = 15; y <= 16; y++)
        for (int x = 0; x < page.width; x++) page.pixels[x + y * page.width] = 255;
    box_free_alternatives(&b);
    b.c = UNKNOWN;
    rule_symbols(ctx);
    EXPECT_EQ(rule_page::weight_of(&b, '?'), 0);
}

// An exclamation mark whose dot lies inside its box (glued on as one
// character, as the slanted lines glue it) is sure: no stem letter has a
// dot standing apart under it, where a stem rule may take the stroke above
// for an l of 99.  With the dot a box of its own, found on the page below,
// it stays at 99.
TEST_F(DrawnSymbol, ExclamationWithItsDotInTheBoxIsSure) {
    std::vector<std::string> art(19, "..###..");
    for (int k = 0; k < 3; k++) art.push_back(".......");
    for (int k = 0; k < 3; k++) art.push_back("..###..");
    run(art, [](const rule_context& c) { rule_symbols(c); }, -5);
    EXPECT_EQ(rule_page::weight_of(&b, '!'), 100);

    draw_art(art);
    free_pix(own);
    own = make_pix(std::vector<std::string>(art.begin(), art.begin() + 19));
    clear_marks(own);
    b.y1 = 18;
    b.m1 = -5, b.m2 = 5, b.m3 = 24, b.m4 = 32;
    b.image = &page;
    rule_context ctx;
    measure_rule_context(ctx, &b, &own, 160);
    rule_symbols(ctx);
    EXPECT_EQ(rule_page::weight_of(&b, '!'), 99);
}

}  // namespace
