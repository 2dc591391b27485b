// Accent detection: the six marks above letters rendered in three faces
// (acute, grave, circumflex, diaeresis, ring, tilde, and the dot of an i),
// the box's top moved below the mark, the composed letter once a base
// letter is known, and the drawn edge cases: a low box is never examined,
// a one-row mark gives nothing (but for the dot of a narrow stem), a
// neighbour's ink reaching in is no mark.
#include "rules/detect_accent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/ascii_pix.h"
#include "main/job.h"
#include "pgm2asc/alternatives.h"
#include "pgm2asc/whatletter.h"
#include "rules/truth_glyphs.h"

namespace {

const char* const kFaces[] = {"dejavu-sans", "liberation-serif", "nimbus-roman"};
const char* const kTruth = TARN_SOURCE_DIR "/tests/data/core-accents.txt";
std::string page_path(const std::string& face) { return TARN_SOURCE_DIR "/tests/data/core-accents-" + face + ".pbm"; }

struct accent_case {
    char32_t ch;
    int result;
    std::uint16_t modifier;
    std::uint16_t base;  // the letter under the mark
};

// "high á é à è â ê ä ë å ã õ ñ dog"
const accent_case kAccents[] = {
    {U'i', 1, DOT_ABOVE, 'i'},          {U'á', 1, ACUTE_ACCENT, 'a'}, {U'é', 1, ACUTE_ACCENT, 'e'},
    {U'à', 1, GRAVE_ACCENT, 'a'},       {U'è', 1, GRAVE_ACCENT, 'e'}, {U'â', 1, CIRCUMFLEX, 'a'},
    {U'ê', 1, CIRCUMFLEX, 'e'},         {U'ä', 2, DIAERESIS, 'a'},    {U'ë', 2, DIAERESIS, 'e'},
    {U'å', 1, RING_ABOVE, 'a'},         {U'ã', 1, TILDE, 'a'},        {U'õ', 1, TILDE, 'o'},
    {U'ñ', 1, TILDE, 'n'},
};

TEST(DetectAccent, MarksAboveLettersInThreeFaces) {
    for (const char* face : kFaces) {
        rule_page page(page_path(face));
        ASSERT_TRUE(page.ok()) << face;
        auto glyphs = pair_with_truth(page, kTruth);
        for (const accent_case& c : kAccents) {
            truth_glyph* t = find_glyph(glyphs, c.ch);
            ASSERT_NE(t, nullptr) << face << " U+" << std::hex << static_cast<int>(c.ch);
            box* b = t->g->b;
            const box before = *b;
            std::uint16_t m = 0x20;
            const int r = detect_accent(b, page.page_job().thresholdValue, 2, &m);
            EXPECT_EQ(r, c.result) << face << " U+" << std::hex << static_cast<int>(c.ch);
            EXPECT_EQ(m, c.modifier) << face << " U+" << std::hex << static_cast<int>(c.ch);
            EXPECT_EQ(b->mod, c.modifier) << face;
            EXPECT_EQ(b->dots, c.result) << face;
            // The top moved below the mark, onto the letter's first ink
            // row or the empty row above it.
            EXPECT_GT(b->y0, before.y0 + 1) << face << " U+" << std::hex << static_cast<int>(c.ch);
            EXPECT_LT(b->y0, before.y1) << face;
            EXPECT_EQ(b->x0, before.x0);
            EXPECT_EQ(b->y1, before.y1);
            *b = before;
        }
    }
}

TEST(DetectAccent, LettersWithoutAMarkGetNone) {
    for (const char* face : kFaces) {
        rule_page page(page_path(face));
        auto glyphs = pair_with_truth(page, kTruth);
        for (char32_t ch : {U'h', U'g', U'd', U'o'}) {
            truth_glyph* t = find_glyph(glyphs, ch);
            ASSERT_NE(t, nullptr) << face;
            box* b = t->g->b;
            const box before = *b;
            b->dots = 3;  // cleared when no gap is found
            std::uint16_t m = 0x20;
            EXPECT_EQ(detect_accent(b, page.page_job().thresholdValue, 2, &m), 0) << face;
            EXPECT_EQ(m, 0x20) << face << " " << static_cast<char>(ch);
            EXPECT_EQ(b->dots, 0) << face;
            *b = before;
        }
    }
}

// Mode 0 only looks: the box is left as it was.
TEST(DetectAccent, ModeZeroWritesNothing) {
    rule_page page(page_path("dejavu-sans"));
    auto glyphs = pair_with_truth(page, kTruth);
    truth_glyph* t = find_glyph(glyphs, U'á');
    ASSERT_NE(t, nullptr);
    const box before = *t->g->b;
    std::uint16_t m = 0;
    EXPECT_EQ(detect_accent(t->g->b, page.page_job().thresholdValue, 0, &m), 1);
    EXPECT_EQ(m, ACUTE_ACCENT);
    EXPECT_EQ(t->g->b->y0, before.y0);
    EXPECT_EQ(t->g->b->mod, before.mod);
    EXPECT_EQ(t->g->b->dots, before.dots);
}

// The per-box routine splits the mark off and leaves it on the box, so a
// base letter that a rule adds comes out composed; its bounds come back.
TEST(DetectAccent, PerBoxRoutineComposesTheBaseLetter) {
    for (const char* face : kFaces) {
        rule_page page(page_path(face));
        auto glyphs = pair_with_truth(page, kTruth);
        for (const accent_case& c : kAccents) {
            if (c.ch == U'i') continue;
            truth_glyph* t = find_glyph(glyphs, c.ch);
            ASSERT_NE(t, nullptr) << face;
            box* b = t->g->b;
            rule_page::reset(b);
            const box before = *b;
            whatletter(b, page.page_job().thresholdValue);
            EXPECT_EQ(b->mod, c.modifier) << face << " U+" << std::hex << static_cast<int>(c.ch);
            EXPECT_EQ(b->y0, before.y0);
            EXPECT_EQ(b->x1, before.x1);
            // What the letter rules will add, here by hand.
            setac(b, c.base, 100);
            EXPECT_EQ(b->c, c.ch) << face << " U+" << std::hex << static_cast<int>(c.ch);
        }
    }
}

class DrawnAccent : public ::testing::Test {
protected:
    job j{};
    job* saved = nullptr;
    pix page{};
    box b{};

    void SetUp() override {
        saved = current_job;
        job_init(&j);
        current_job = &j;
    }
    void TearDown() override {
        free_pix(page);
        job_free(&j);
        current_job = saved;
    }
    // The box covers the whole art; the line's x-height line is at row
    // x_line, the base line at the last row.
    box* draw(const std::vector<std::string>& art, int left, int right, int x_line) {
        free_pix(page);
        page = make_pix(art);
        clear_marks(page);
        b = box{};
        b.c = UNKNOWN;
        b.x0 = left, b.x1 = right, b.y0 = 0, b.y1 = page.height - 1;
        b.m1 = 0, b.m2 = x_line, b.m3 = page.height - 1, b.m4 = page.height + 4;
        b.image = &page;
        b.dots = 7;
        b.mod = 0x55;
        return &b;
    }
};

TEST_F(DrawnAccent, LowBoxIsNeverExamined) {
    draw({"#####", ".....", "#####", "#####"}, 0, 4, 0);
    std::uint16_t m = 0x20;
    EXPECT_EQ(detect_accent(&b, 160, 2, &m), 0);
    EXPECT_EQ(m, 0x20);
    EXPECT_EQ(b.dots, 7);
    EXPECT_EQ(b.mod, 0x55);
}

TEST_F(DrawnAccent, OneRowMarkGivesNoModifier) {
    draw({"..####..", "........", "########", "##....##", "##....##", "##....##", "########"}, 0, 7, 2);
    std::uint16_t m = 0x20;
    EXPECT_EQ(detect_accent(&b, 160, 2, &m), 0);
    EXPECT_EQ(m, 0);
    EXPECT_EQ(b.dots, 7);
    EXPECT_EQ(b.mod, 0x55);
    EXPECT_EQ(b.y0, 2);  // moved onto the letter all the same
}

// The i of small print: a dot of one row over a stem two pixels wide.
// The dot is split off like any mark, so it must be named, or the stem
// alone reads as l or I; beside it the one-row mark over a wide letter
// above stays a mark of nothing.
TEST_F(DrawnAccent, OneRowDotOverANarrowStemIsADot) {
    std::vector<std::string> art{"##", "..", ".."};
    for (int i = 0; i < 9; i++) art.push_back("##");
    draw(art, 0, 1, 3);
    std::uint16_t m = 0x20;
    EXPECT_EQ(detect_accent(&b, 160, 2, &m), 1);
    EXPECT_EQ(m, 0x02D9);
    EXPECT_EQ(b.dots, 1);
    EXPECT_EQ(b.mod, 0x02D9);
    EXPECT_EQ(b.y0, 3);

    // A mark wider than a dot over the stem stays nothing.
    std::vector<std::string> wide{"######", "......", "......"};
    for (int i = 0; i < 15; i++) wide.push_back("..##..");
    draw(wide, 0, 5, 3);
    m = 0x20;
    EXPECT_EQ(detect_accent(&b, 160, 2, &m), 0);
    EXPECT_EQ(m, 0);
}

// Ink of the left neighbour runs on into the box's first column above
// the gap: not a mark of this letter.
TEST_F(DrawnAccent, InkReachingInFromTheLeftIsNoMark) {
    draw({"####......", "####......", "####......", "..........", "..######..", "..#....#..", "..#....#..",
          "..#....#..", "..######.."},
         1, 9, 4);
    std::uint16_t m = 0x20;
    EXPECT_EQ(detect_accent(&b, 160, 2, &m), 0);
    EXPECT_EQ(m, 0);
    EXPECT_EQ(b.mod, 0);
    EXPECT_EQ(b.dots, 0);
}

// A narrow upright stroke above the letter, taller than a dot: a mark of
// no known shape, counted but with modifier 0.
TEST_F(DrawnAccent, NarrowMarkOfNoKnownShape) {
    std::vector<std::string> art(6, "...##....");
    art.push_back(".........");
    art.push_back("#########");
    for (int i = 0; i < 5; i++) art.push_back("#.......#");
    art.push_back("#########");
    draw(art, 0, 8, 7);
    std::uint16_t m = 0x20;
    EXPECT_EQ(detect_accent(&b, 160, 2, &m), 1);
    EXPECT_EQ(m, 0);
    EXPECT_EQ(b.dots, 1);
    EXPECT_EQ(b.mod, 0);
    EXPECT_EQ(b.y0, 6);  // the empty row under the mark
}

}  // namespace
