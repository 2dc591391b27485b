// The classifier on drawn boxes: its features keep a shape's look across
// sizes and tell a small letter from its capital by the guide lines; the
// compiled-in model reads and its header is checked; it leaves certain
// boxes alone and never claims certainty 100.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "classifier/box_features.h"
#include "classifier/classifier_model.h"
#include "classifier/classify_box.h"
#include "core/box.h"
#include "fixtures/ascii_pix.h"
#include "main/job.h"
#include "pgm2asc/alternatives.h"

namespace {

// An open ring, the shape of c and C, drawn scale times as large.
std::vector<unsigned char> ring_mask(int scale, int& w, int& h) {
    const std::vector<std::string> c = {
        "..####..",
        ".#....#.",
        "#.......",
        "#.......",
        "#.......",
        "#.......",
        ".#....#.",
        "..####..",
    };
    w = 8 * scale, h = 8 * scale;
    std::vector<unsigned char> m(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) m[x + y * w] = c[y / scale][x / scale] == '#';
    return m;
}

std::vector<float> features_of(const std::vector<unsigned char>& m, int w, int h, int top, int m1, int m2, int m3,
                               int m4) {
    std::vector<float> f(FEATURE_COUNT);
    mask_features(m.data(), w, h, top, m1, m2, m3, m4, f.data());
    return f;
}

TEST(BoxFeatures, ABoxAndItsDoubleSizeCopyLookAlike) {
    int w1, h1, w2, h2;
    const auto small = ring_mask(2, w1, h1), large = ring_mask(4, w2, h2);
    // The same place against lines scaled with it.
    const auto a = features_of(small, w1, h1, 20, 10, 20, 35, 40);
    const auto b = features_of(large, w2, h2, 40, 20, 40, 70, 80);
    double grid = 0;
    for (int i = 0; i < FEATURE_GRID * FEATURE_GRID; ++i) grid += std::fabs(a[i] - b[i]);
    EXPECT_LT(grid / (FEATURE_GRID * FEATURE_GRID), 0.02);
    for (int i = FEATURE_GRID * FEATURE_GRID; i < FEATURE_COUNT; ++i)
        EXPECT_NEAR(a[i], b[i], 0.1) << "geometry feature " << i - FEATURE_GRID * FEATURE_GRID;
}

TEST(BoxFeatures, GuideLinesTellSmallFromCapital) {
    int w, h;
    const auto ring = ring_mask(2, w, h);
    // Lines: capitals from row 0, small letters from row 8, base line 23.
    const int m1 = 0, m2 = 8, m3 = 23, m4 = 30;
    const auto small = features_of(ring, w, h, 8, m1, m2, m3, m4);  // at the x-height
    const auto capital = features_of(ring, w, h, 0, m1, m2, m3, m4);  // at the capital line
    constexpr int G = FEATURE_GRID * FEATURE_GRID;
    // Same pixels, so the grid is the same; the top against m1 and m2 is not.
    for (int i = 0; i < G; ++i) ASSERT_EQ(small[i], capital[i]);
    EXPECT_NEAR(small[G + 3], 0.0, 0.01);    // the c starts at the x-height
    EXPECT_LT(capital[G + 3], -0.5);         // the C well above it
    EXPECT_NEAR(capital[G + 2], 0.0, 0.01);  // at the capital line
    EXPECT_EQ(small[G + 9], 0.0f);           // both have lines
}

TEST(BoxFeatures, HolesAreCounted) {
    const std::vector<std::string> rows = {
        "#####.#####",
        "#...#.#...#",
        "#####.#####",
    };
    const int w = 11, h = 3;
    std::vector<unsigned char> m(w * h);
    for (int i = 0; i < w * h; ++i) m[i] = rows[i / w][i % w] == '#';
    const auto f = features_of(m, w, h, 0, 0, 0, 0, 0);
    EXPECT_EQ(f[FEATURE_GRID * FEATURE_GRID + 7], 1.0f);  // two holes, halved
    EXPECT_EQ(f[FEATURE_GRID * FEATURE_GRID + 9], 1.0f);  // no guide lines
}

TEST(BoxFeatures, OnlyTheBoxOwnInkCounts) {
    // The box is columns 0..3; a neighbour's stroke reaches in from the
    // right at the top row without touching the box's own ink.
    scoped_pix img({
        "###.####",
        "#.......",
        "#.......",
        "###.....",
    });
    pix clean = make_pix({
        "###.....",
        "#.......",
        "#.......",
        "###.....",
    });
    box b{};
    b.x0 = 0, b.x1 = 3, b.y0 = 0, b.y1 = 3, b.ref_x = 0, b.ref_y = 3;
    box c = b;
    b.image = img.get();
    c.image = &clean;
    float fb[FEATURE_COUNT], fc[FEATURE_COUNT];
    ASSERT_TRUE(box_features(&b, 160, fb));
    ASSERT_TRUE(box_features(&c, 160, fc));
    for (int i = 0; i < FEATURE_COUNT; ++i) EXPECT_EQ(fb[i], fc[i]) << "feature " << i;
    free_pix(clean);

    pix empty = make_blank_pix(4, 4);
    b.image = &empty;
    EXPECT_FALSE(box_features(&b, 160, fb));
    free_pix(empty);
}

TEST(ClassifierModel, TheCompiledModelReads) {
    const classifier_model* m = builtin_classifier();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->inputs, FEATURE_COUNT);
    EXPECT_EQ(m->grid, FEATURE_GRID);
    EXPECT_LT(static_cast<long>(m->inputs) * m->hidden + static_cast<long>(m->hidden) * m->classes, 100000)
        << "multiply-adds per box";
    EXPECT_LT(classifier_model_size, 2u << 20);
    const std::string letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (char c : letters)
        EXPECT_NE(std::find(m->codes.begin(), m->codes.end(), static_cast<std::uint16_t>(c)), m->codes.end())
            << "class " << c;
}

// The compiled image with one change, and what reading it must say.
struct broken_model {
    const char* what;
    std::size_t offset;  // byte to change; SIZE_MAX: cut the last byte
    unsigned char value;
    const char* error;
};

TEST(ClassifierModel, ABrokenHeaderIsRefused) {
    const broken_model cases[] = {
        {"magic", 0, 'X', "bad magic"},
        {"version", 8, 2, "version 2"},
        {"inputs", 12, 7, "other features"},
        {"grid", 24, 20, "other features"},
        {"hidden count", 16, 0xFF, "does not match"},
        {"confidence", 31, 0x7F, "confidence"},
        {"first class code", 32, 0x0A, "no character code"},
        {"length", SIZE_MAX, 0, "does not match"},
    };
    for (const broken_model& c : cases) {
        std::vector<unsigned char> image(classifier_model_data, classifier_model_data + classifier_model_size);
        if (c.offset == SIZE_MAX) {
            image.pop_back();
        } else {
            image[c.offset] = c.value;
            if (c.offset == 32) image[33] = 0;
        }
        classifier_model m;
        std::string error;
        EXPECT_FALSE(read_classifier_model(image.data(), image.size(), m, error)) << c.what;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
    }
    classifier_model m;
    std::string error;
    EXPECT_TRUE(read_classifier_model(classifier_model_data, classifier_model_size, m, error)) << error;
}

// A drawn o on a line, asked with the job's settings.
class ClassifyBox : public ::testing::Test {
protected:
    job j{};
    job* saved = nullptr;
    box* b = nullptr;
    void SetUp() override {
        saved = current_job;
        job_init(&j);
        current_job = &j;
        j.page = make_pix({
            "..............",
            "..............",
            "....######....",
            "..##......##..",
            ".##........##.",
            ".##........##.",
            ".##........##.",
            ".##........##.",
            "..##......##..",
            "....######....",
            "..............",
            "..............",
        });
        b = box_new(nullptr);
        b->x0 = 1, b->x1 = 12, b->y0 = 2, b->y1 = 9;
        b->ref_x = 1, b->ref_y = 5;
        b->c = UNKNOWN;
        b->line = 1;
        b->m1 = -4, b->m2 = 2, b->m3 = 9, b->m4 = 12;
        b->image = &j.page;
    }
    void TearDown() override {
        box_free(b);
        job_free(&j);
        current_job = saved;
    }
};

TEST_F(ClassifyBox, ACertainBoxIsLeftAsItIs) {
    for (int weight : {95, 100}) {
        box_free_alternatives(b);
        setac(b, 'x', weight);
        classify_box(b, 160);
        ASSERT_EQ(b->numac, 1) << weight;
        EXPECT_EQ(b->c, 'x');
        EXPECT_EQ(b->weights[0], weight);
    }
}

TEST_F(ClassifyBox, AnswersStayBelowCertaintyOneHundred) {
    classify_box(b, 160);
    ASSERT_GT(b->numac, 0);
    EXPECT_EQ(b->c, 'o');
    for (int i = 0; i < b->numac; ++i) EXPECT_LT(b->weights[i], 100) << i;
    // Where nothing short of 100 is certain, the same answer is not certain.
    box_free_alternatives(b);
    j.certainty = 100;
    classify_box(b, 160);
    ASSERT_GT(b->numac, 0);
    EXPECT_LT(b->weights[0], 100);
}

TEST_F(ClassifyBox, DigitsOnlyKeepsLettersOut) {
    j.digits_only = 1;
    classify_box(b, 160);
    for (int i = 0; i < b->numac; ++i) {
        const int c = b->alt_code[i];
        EXPECT_FALSE((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) << static_cast<char>(c);
    }
}

// An i under a grave accent, as the network knows it: it names it ì only
// when the accent finder saw the mark (a modifier or a dot joined to the
// box).  Without one, a glued pair or a plain letter that looks accented to
// the network (an n read as ì) is not named so.
TEST(ClassifyAccents, AnAccentedLetterNeedsTheMarkTheAccentFinderSaw) {
    job j{};
    job_init(&j);
    job* saved = current_job;
    current_job = &j;
    std::vector<std::string> rows = {"..........", "..##......", "...##.....", "....##...."};
    rows.resize(6, std::string(10, '.'));
    rows.resize(14, "...##.....");
    rows.emplace_back(10, '.');
    j.page = make_pix(rows);
    box* b = box_new(nullptr);
    b->x0 = 2, b->x1 = 5, b->y0 = 1, b->y1 = 13;
    b->ref_x = 3, b->ref_y = 13;
    b->c = UNKNOWN;
    b->line = 1;
    b->m1 = 1, b->m2 = 6, b->m3 = 14, b->m4 = 17;
    b->image = &j.page;
    auto named = [&](std::uint16_t mod, int dots) {
        box_free_alternatives(b);
        b->c = UNKNOWN;
        b->mod = mod;
        b->dots = dots;
        classify_box(b, 160);
        for (int i = 0; i < b->numac; ++i)
            if (b->alt_code[i] >= 0xC0 && b->alt_code[i] != 0xDF) return true;
        return false;
    };
    EXPECT_TRUE(named('`', 0)) << "the finder's grave";
    EXPECT_TRUE(named(0, 1)) << "a dot joined to the box";
    EXPECT_FALSE(named(0, 0)) << "no mark seen";
    box_free(b);
    job_free(&j);
    current_job = saved;
}

}  // namespace
