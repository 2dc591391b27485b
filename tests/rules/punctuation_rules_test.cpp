// The punctuation rules before the chain: each rule on its glyph rendered
// in four faces of three families (the alternative and its weight), the
// near misses that must not fire (an l or an i is no colon, a comma no
// quote, no rule on any letter), the whole per-box path with the mark of a
// colon, semicolon or equals sign split off, and drawn bars and blobs for
// the gates and weights that the faces do not reach.
#include "rules/punctuation_rules.h"

#include <gtest/gtest.h>

#include "rules/drawn_box_fixture.h"

#include <string>
#include <vector>

#include "fixtures/ascii_pix.h"
#include "main/job.h"
#include "pgm2asc/whatletter.h"
#include "rules/detect_accent.h"
#include "rules/truth_glyphs.h"

namespace {

const char* const kFaces[] = {"dejavu-sans", "liberation-serif", "liberation-sans", "nimbus-sans"};

std::string page_path(const std::string& face) { return TARN_SOURCE_DIR "/tests/data/punct-" + face + ".pbm"; }
const char* const kTruth = TARN_SOURCE_DIR "/tests/data/punct.txt";

punctuation_verdict run_rule(rule_page& page, rule_glyph& g, punctuation_rule rule) {
    rule_page::reset(g.b);
    rule_context ctx;
    measure_rule_context(ctx, g.b, &g.image, page.page_job().thresholdValue);
    return rule(ctx);
}

struct glyph_case {
    char ch;
    const char* rule_name;
    punctuation_rule rule;
    std::uint16_t code;
    int wmin, wmax;
    bool ends;
    const char* skip_face;  // a face whose line finder misplaces this glyph's line, or null
};

// Each rule on its own glyph as one box: the colon and semicolon with both
// parts (the colon rule's dots != 1 penalty applies).
const glyph_case kGlyphCases[] = {
    {',', "comma", rule_comma, ',', 98, 100, false, nullptr},
    {'.', "dot", rule_dot, '.', 95, 99, false, nullptr},
    {':', "colon", rule_colon, ':', 90, 96, false, nullptr},
    {';', "semicolon", rule_semicolon, ';', 96, 100, false, nullptr},
    {'-', "dash", rule_dash, '-', 99, 100, false, nullptr},
    {'_', "dash", rule_dash, '_', 90, 100, false, nullptr},
    {'\'', "quotes", rule_quotes, '\'', 96, 100, false, nullptr},
    {'~', "tilde", rule_tilde, '~', 99, 99, false, nullptr},
    {'^', "circumflex", rule_circumflex, '^', 99, 99, false, "liberation-serif"},
    {'=', "equals", rule_equals, '=', 100, 100, true, "liberation-serif"},
};

TEST(PunctuationRules, EachRuleOnItsGlyphInFourFaces) {
    for (const char* face : kFaces) {
        rule_page page(page_path(face));
        ASSERT_TRUE(page.ok()) << face;
        auto glyphs = pair_with_truth(page, kTruth);
        for (const glyph_case& c : kGlyphCases) {
            if (c.skip_face && std::string(c.skip_face) == face) continue;
            truth_glyph* t = find_glyph(glyphs, static_cast<unsigned char>(c.ch));
            ASSERT_NE(t, nullptr) << face << " " << c.ch;
            const punctuation_verdict v = run_rule(page, *t->g, c.rule);
            const int w = rule_page::weight_of(t->g->b, c.code);
            EXPECT_EQ(v.code, c.code) << face << " " << c.rule_name << " on " << c.ch;
            EXPECT_GE(w, c.wmin) << face << " " << c.rule_name << " on " << c.ch;
            EXPECT_LE(w, c.wmax) << face << " " << c.rule_name << " on " << c.ch;
            if (c.ends) {
                EXPECT_TRUE(v.ends) << face << " " << c.ch;
            }
        }
    }
}

// Near misses: the glyph has the rule's size or place but not its shape.
TEST(PunctuationRules, NearMissesDoNotFire) {
    const struct {
        char ch;
        int n;  // which occurrence
        const char* rule_name;
        punctuation_rule rule;
    } cases[] = {
        {'l', 0, "colon", rule_colon},        // tall and thin, but no gap
        {'i', 0, "colon", rule_colon},        // a gap under the dot, none above the foot
        {'i', 0, "semicolon", rule_semicolon},
        {',', 0, "quotes", rule_quotes},      // low in the line
        {'.', 0, "quotes", rule_quotes},
        {'o', 0, "dot", rule_dot},            // round, but of x-height
        {'\'', 0, "comma", rule_comma},       // high in the line
        {'-', 0, "tilde", rule_tilde},        // a bar, not a wave
        {'-', 0, "circumflex", rule_circumflex},
    };
    for (const char* face : kFaces) {
        rule_page page(page_path(face));
        auto glyphs = pair_with_truth(page, kTruth);
        for (const auto& c : cases) {
            truth_glyph* t = find_glyph(glyphs, static_cast<unsigned char>(c.ch), c.n);
            ASSERT_NE(t, nullptr) << face << " " << c.ch;
            EXPECT_EQ(run_rule(page, *t->g, c.rule).code, UNKNOWN) << face << " " << c.rule_name << " on " << c.ch;
            EXPECT_EQ(t->g->b->numac, 0) << face << " " << c.rule_name << " on " << c.ch;
        }
    }
}

// A hyphen above the base line and an underscore on it are the same bar.
TEST(PunctuationRules, HyphenAboveTheBaseLineUnderscoreOnIt) {
    for (const char* face : kFaces) {
        rule_page page(page_path(face));
        auto glyphs = pair_with_truth(page, kTruth);
        truth_glyph* hyphen = find_glyph(glyphs, U'-');
        truth_glyph* underscore = find_glyph(glyphs, U'_');
        ASSERT_TRUE(hyphen && underscore) << face;
        EXPECT_EQ(run_rule(page, *hyphen->g, rule_dash).code, '-') << face;
        EXPECT_EQ(rule_page::weight_of(hyphen->g->b, '_'), 0) << face;
        EXPECT_EQ(run_rule(page, *underscore->g, rule_dash).code, '_') << face;
        EXPECT_EQ(rule_page::weight_of(underscore->g->b, '-'), 0) << face;
    }
}

TEST(PunctuationRules, NoRuleFiresOnALetter) {
    for (const char* face : kFaces) {
        rule_page page(page_path(face));
        for (truth_glyph& t : pair_with_truth(page, kTruth)) {
            if (!((t.ch >= U'a' && t.ch <= U'z') || (t.ch >= U'A' && t.ch <= U'Z'))) continue;
            for (const punctuation_step& step : punctuation_rules())
                EXPECT_EQ(run_rule(page, *t.g, step.rule).code, UNKNOWN)
                    << face << " " << step.name << " on " << static_cast<char>(t.ch) << " (line " << t.line << ")";
        }
    }
}

// The whole per-box path: the upper dot of a colon or semicolon and the
// upper bar of an equals sign are split off as marks first, and the rules
// see the lower part with the mark counted in dots.
TEST(PunctuationRules, PerBoxPathGivesTheCharacter) {
    const struct {
        char ch;
        int wmin;
    } cases[] = {{',', 98}, {'.', 95}, {':', 95}, {';', 96}, {'-', 99}, {'_', 95}, {'\'', 100}, {'~', 99}, {'^', 99}, {'=', 97}};
    for (const char* face : kFaces) {
        rule_page page(page_path(face));
        auto glyphs = pair_with_truth(page, kTruth);
        for (const auto& c : cases) {
            if (std::string(face) == "liberation-serif" && (c.ch == '^' || c.ch == '=')) continue;
            truth_glyph* t = find_glyph(glyphs, static_cast<unsigned char>(c.ch));
            ASSERT_NE(t, nullptr) << face << " " << c.ch;
            box* b = t->g->b;
            rule_page::reset(b);
            const box before = *b;
            const std::uint16_t r = whatletter(b, page.page_job().thresholdValue);
            EXPECT_EQ(r, static_cast<unsigned char>(c.ch)) << face << " " << c.ch;
            ASSERT_GT(b->numac, 0) << face << " " << c.ch;
            EXPECT_EQ(b->alt_code[0], static_cast<unsigned char>(c.ch)) << face << " " << c.ch;
            EXPECT_EQ(b->c, static_cast<unsigned char>(c.ch)) << face << " " << c.ch;
            EXPECT_GE(b->weights[0], c.wmin) << face << " " << c.ch;
            EXPECT_EQ(b->x0, before.x0);
            EXPECT_EQ(b->y0, before.y0);
            EXPECT_EQ(b->x1, before.x1);
            EXPECT_EQ(b->y1, before.y1);
        }
    }
}

// Drawn boxes on a line with m1 = 10, m2 = 30, m3 = 60, m4 = 75.
class DrawnPunctuation : public drawn_box_test {
protected:
    // The art is placed with its top-left corner at (x, y) on a 100 x 100
    // page; the box is the art's ink bounds.
    rule_context draw(const std::vector<std::string>& art, int x, int y, bool on_line = true) {
        box_free_alternatives(&b);
        free_pix(page);
        free_pix(own);
        page = make_blank_pix(100, 100);
        int bx0 = 1000, by0 = 1000, bx1 = -1, by1 = -1;
        for (int r = 0; r < static_cast<int>(art.size()); r++)
            for (int c = 0; c < static_cast<int>(art[r].size()); c++)
                if (art[r][c] == '#') {
                    page.pixels[(x + c) + (y + r) * page.width] = 0;
                    bx0 = std::min(bx0, x + c), bx1 = std::max(bx1, x + c);
                    by0 = std::min(by0, y + r), by1 = std::max(by1, y + r);
                }
        clear_marks(page);
        b = box{};
        b.c = UNKNOWN;
        b.x0 = bx0, b.x1 = bx1, b.y0 = by0, b.y1 = by1;
        if (on_line) b.m1 = 10, b.m2 = 30, b.m3 = 60, b.m4 = 75;
        b.image = &page;
        own = make_blank_pix(bx1 - bx0 + 1, by1 - by0 + 1);
        for (int yy = by0; yy <= by1; yy++)
            for (int xx = bx0; xx <= bx1; xx++)
                own.pixels[(xx - bx0) + (yy - by0) * own.width] = page.pixels[xx + yy * page.width];
        rule_context ctx;
        measure_rule_context(ctx, &b, &own, 160);
        return ctx;
    }
};

std::vector<std::string> bar(int w, int h) { return std::vector<std::string>(h, std::string(w, '#')); }

TEST_F(DrawnPunctuation, BarBelowTheXHeightIsACertainHyphen) {
    // W = 13 > 3H: no penalty.
    const rule_context ctx = draw(bar(13, 4), 20, 45);
    const punctuation_verdict v = rule_dash(ctx);
    EXPECT_EQ(v.code, '-');
    EXPECT_TRUE(v.ends);
    EXPECT_EQ(rule_page::weight_of(&b, '-'), 100);
}

TEST_F(DrawnPunctuation, BarOnTheBaseLineIsAnUnderscore) {
    // W = 13 > 3H, bottom on the base line: 100.
    rule_context ctx = draw(bar(13, 4), 20, 58);
    EXPECT_EQ(rule_dash(ctx).code, '_');
    EXPECT_EQ(rule_page::weight_of(&b, '_'), 100);
    // A short bar, W = 7, H = 4: 98 x 99% = 97, W < 2H -> 95, 2W >= 3H.
    ctx = draw(bar(7, 4), 20, 58);
    EXPECT_EQ(rule_dash(ctx).code, '_');
    EXPECT_EQ(rule_page::weight_of(&b, '_'), 95);
}

TEST_F(DrawnPunctuation, BarWithAMergedDotIsEquals) {
    rule_context ctx = draw(bar(12, 4), 20, 45);
    b.dots = 1;
    ctx.box = &b;
    const punctuation_verdict v = rule_dash(ctx);
    EXPECT_EQ(v.code, '=');
    EXPECT_FALSE(v.ends);
    EXPECT_EQ(rule_page::weight_of(&b, '='), 97);
}

// A lower bar whose upper bar was split off as a macron: setac composes
// what the rule adds with the macron, so the rule adds '-' and the box
// holds '=' (not the identity sign that '=' with a macron would make).
TEST_F(DrawnPunctuation, LowerBarUnderASplitMacronIsEquals) {
    rule_context ctx = draw(bar(12, 4), 20, 45);
    b.dots = 1;
    b.mod = MACRON;
    ctx.box = &b;
    rule_dash(ctx);
    ASSERT_EQ(b.numac, 1);
    EXPECT_EQ(b.alt_code[0], '=');
    EXPECT_EQ(b.weights[0], 97);
}

TEST_F(DrawnPunctuation, TwoBarsAreACertainEquals) {
    std::vector<std::string> art = bar(12, 3);
    for (int i = 0; i < 3; i++) art.push_back(std::string(12, '.'));
    for (int i = 0; i < 3; i++) art.push_back(std::string(12, '#'));
    const rule_context ctx = draw(art, 20, 40);
    const punctuation_verdict v = rule_equals(ctx);
    EXPECT_EQ(v.code, '=');
    EXPECT_TRUE(v.ends);
    EXPECT_EQ(rule_page::weight_of(&b, '='), 100);
}

std::vector<std::string> disc() {
    return {"..####..", ".######.", "########", "########", "########", "########", ".######.", "..####.."};
}

TEST_F(DrawnPunctuation, RoundBlobOnTheBaseLineIsADot) {
    const rule_context ctx = draw(disc(), 20, 52);
    EXPECT_EQ(rule_dot(ctx).code, '.');
    EXPECT_EQ(rule_page::weight_of(&b, '.'), 99);
    EXPECT_EQ(rule_page::weight_of(&b, ':'), 0);
}

TEST_F(DrawnPunctuation, RoundBlobWithAMergedDotIsAColonFirst) {
    rule_context ctx = draw(disc(), 20, 52);
    b.dots = 1;
    ctx.box = &b;
    EXPECT_EQ(rule_dot(ctx).code, '.');
    ASSERT_EQ(b.numac, 2);
    EXPECT_EQ(b.alt_code[0], ':');
    EXPECT_EQ(b.weights[0], 99);
    EXPECT_EQ(b.alt_code[1], '.');
    EXPECT_EQ(b.weights[1], 99 * 98 / 100);
}

TEST_F(DrawnPunctuation, RingIsNoDot) {
    const rule_context ctx =
        draw({"..####..", ".######.", "###..###", "##....##", "##....##", "###..###", ".######.", "..####.."}, 20, 52);
    EXPECT_EQ(rule_dot(ctx).code, UNKNOWN);
}

// Small print at 150 dpi (x height 7): a comma is a blob of two by two
// pixels with one pixel of tail below the base line, a full stop the blob
// alone on it.  The comma's tail is too near to break the roundness, so
// its depth below the line tells the two apart.
TEST_F(DrawnPunctuation, SmallCommaWithAOnePixelTailIsNoDot) {
    struct small_mark {
        std::vector<std::string> art;
        int y;  // top row; the base line is row 57
        std::uint16_t dot;
    };
    const small_mark marks[] = {
        {{"##", "##", ".#"}, 56, UNKNOWN},   // a comma, its tail to the right
        {{"##", "##", "#."}, 56, UNKNOWN},   // to the left
        {{"##", "##"}, 56, '.'},             // a full stop
        {{".#.", "###", ".#."}, 55, '.'},    // a round full stop on the line
    };
    for (const small_mark& m : marks) {
        draw(m.art, 20, m.y);
        b.m1 = 46, b.m2 = 50, b.m3 = 57, b.m4 = 60;
        rule_context ctx;
        measure_rule_context(ctx, &b, &own, 160);
        EXPECT_EQ(rule_dot(ctx).code, m.dot) << m.art[0] << "/" << m.art.back();
        if (m.dot == UNKNOWN) {
            EXPECT_EQ(rule_comma(ctx).code, ',') << m.art.back();
        }
    }
}

// On no line every height is 0: the gates that need the line fail.
TEST_F(DrawnPunctuation, BoxOnNoLinePassesNoPlaceGate) {
    for (const auto& art : {bar(12, 4), disc(), bar(3, 9)}) {
        const rule_context ctx = draw(art, 20, 45, false);
        for (const punctuation_rule rule : {rule_dash, rule_dot, rule_comma, rule_quotes, rule_tilde, rule_circumflex})
            EXPECT_EQ(rule(ctx).code, UNKNOWN);
    }
}

}  // namespace
