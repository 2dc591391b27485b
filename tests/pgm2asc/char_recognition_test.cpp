// The recognition pass and the per-box routine on drawn pages: a certain
// box is left alone, a picture is neither recognised nor counted, mode
// bit 0x100 switches the rules off, the summary and listing lines, and
// the private copy that keeps a box's own ink and erases its neighbours'.
#include "pgm2asc/char_recognition.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "codes/stderr_capture.h"
#include "core/list.h"
#include "fixtures/ascii_pix.h"
#include "main/job.h"
#include "pgm2asc/alternatives.h"
#include "pgm2asc/whatletter.h"
#include "segment/region_fill.h"

namespace {

// A 100 x 60 page with one text line (m1 10, m2 20, m3 40, m4 50) and
// boxes the test draws on it.
class RecognitionPass : public ::testing::Test {
protected:
    job j{};
    job* saved = nullptr;

    void SetUp() override {
        saved = current_job;
        job_init(&j);
        current_job = &j;
        j.page = make_blank_pix(100, 60);
        clear_marks(j.page);
        j.thresholdValue = 160;
    }
    void TearDown() override {
        job_free(&j);
        current_job = saved;
    }
    box* add_box(int x0, int y0, int x1, int y1, bool ink, std::uint16_t code = UNKNOWN) {
        box* b = box_new(nullptr);
        b->x0 = x0, b->y0 = y0, b->x1 = x1, b->y1 = y1;
        b->ref_x = x0, b->ref_y = y0;
        b->c = code;
        b->boxes = 1;
        b->line = 1;
        b->m1 = 10, b->m2 = 20, b->m3 = 40, b->m4 = 50;
        b->image = &j.page;
        if (ink)
            for (int y = y0; y <= y1; y++)
                for (int x = x0; x <= x1; x++) j.page.pixels[x + y * j.page.width] = 0;
        list_append(&j.box_list, b);
        return b;
    }
    std::string run(int mode) {
        return capture_stderr([&] { char_recognition(&j.page, mode); });
    }
};

TEST_F(RecognitionPass, CertainBoxesAndPicturesAreLeftAlone) {
    box* hyphen = add_box(5, 30, 18, 33, true);
    box* picture = add_box(25, 28, 38, 31, true, PICTURE);
    box* certain = add_box(45, 30, 58, 33, true);
    setac(certain, 'Q', 100);
    box* doubtful = add_box(65, 30, 78, 33, true);
    setac(doubtful, 'Q', 90);
    box* empty = add_box(90, 30, 90, 30, false);  // nothing to recognise
    j.verbose = 1;
    const std::string err = run(0);

    EXPECT_EQ(hyphen->c, '-');
    EXPECT_EQ(picture->c, PICTURE);
    EXPECT_EQ(picture->numac, 0);
    ASSERT_EQ(certain->numac, 1);  // no whatletter for it
    EXPECT_EQ(certain->c, 'Q');
    EXPECT_EQ(doubtful->c, '-');  // below the certainty: recognised again
    EXPECT_EQ(testac(doubtful, 'Q'), 90);
    EXPECT_EQ(empty->c, UNKNOWN);
    // Unknown before: the hyphen, the doubtful box's 'Q' is a code, the
    // empty box.  The picture is not one of the chars handled.
    EXPECT_EQ(err, "# char recognition unknown= 2 picts= 1 boxes= 5\n#  1 of 4 chars unidentified\n");
}

TEST_F(RecognitionPass, ModeBit0x100SwitchesTheRulesOff) {
    box* hyphen = add_box(5, 30, 18, 33, true);
    j.verbose = 1;
    const std::string err = run(0x100);
    EXPECT_EQ(hyphen->c, UNKNOWN);
    EXPECT_EQ(hyphen->numac, 0);
    EXPECT_EQ(err, "# char recognition unknown= 1 picts= 0 boxes= 1\n#  1 of 1 chars unidentified\n");
}

TEST_F(RecognitionPass, QuietWithoutVerboseAndEmptyListReturnsAtOnce) {
    EXPECT_EQ(run(0), "");
    j.verbose = 1;
    EXPECT_EQ(run(0), "# char recognition unknown= 0 picts= 0 boxes= 0\n# ");
}

// Verbose bit 8 lists every box handled with the code it got.
TEST_F(RecognitionPass, ListingOfEachCode) {
    add_box(5, 30, 18, 33, true);
    add_box(90, 30, 90, 30, false);
    j.verbose = 8;
    const std::string err = run(0);
    const size_t hyphen = err.find("\n# code= 002d -");
    const size_t unknown = err.find("\n# code= e000 _");
    ASSERT_NE(hyphen, std::string::npos) << err;
    ASSERT_NE(unknown, std::string::npos) << err;
    EXPECT_LT(hyphen, unknown);
    EXPECT_NE(err.find("# list box", hyphen), std::string::npos);
    EXPECT_NE(err.find(" 1 of 2 chars unidentified\n"), std::string::npos);
}

// The per-box routine gives back the box's bounds; a box without ink keeps
// one row and one column for the rules and comes back unchanged.
TEST_F(RecognitionPass, WhatletterRestoresTheBounds) {
    box* hyphen = add_box(5, 30, 18, 33, true);
    hyphen->x0 = 3, hyphen->y0 = 27, hyphen->x1 = 20, hyphen->y1 = 35;  // loose bounds
    EXPECT_EQ(whatletter(hyphen, 160), '-');
    EXPECT_EQ(hyphen->x0, 3);
    EXPECT_EQ(hyphen->y0, 27);
    EXPECT_EQ(hyphen->x1, 20);
    EXPECT_EQ(hyphen->y1, 35);
    box* empty = add_box(60, 25, 70, 35, false);
    empty->m1 = empty->m2 = empty->m3 = empty->m4 = 0;  // on no line: no place gate holds
    EXPECT_EQ(whatletter(empty, 160), UNKNOWN);
    EXPECT_EQ(empty->x0, 60);
    EXPECT_EQ(empty->y1, 35);
}

// The private copy of the rectangle x 5..14, y 3..10.  The letter is the
// stroke in columns 9..10 (start pixel (9, 10)).  Neighbours reach in from
// the left (row 5), the top (column 12) and the right (row 8) and are
// erased; one reaching in from the left in row 7 joins the letter and
// stays; ink entering across the bottom edge (column 6) is not examined
// and stays.
TEST(PrivateCopy, NeighboursInkIsErasedUnlessConnected) {
    job j{};
    job_init(&j);
    job* saved = current_job;
    current_job = &j;
    pix page = make_pix({
        "....................",  // 0
        "............#.......",  // 1
        "............#.......",  // 2
        ".........##.#.......",  // 3
        ".........##.#.......",  // 4
        "...####..##.........",  // 5
        ".........##.........",  // 6
        "...#######..........",  // 7
        ".........##..####...",  // 8
        "......#..##.........",  // 9
        "......#..##.........",  // 10
        "......#.............",  // 11
        "......#.............",  // 12
        "....................",  // 13
    });
    clear_marks(page);
    pix copy;
    ASSERT_TRUE(copy_own_pixels(&page, 5, 3, 14, 10, 9, 10, 160, copy));
    EXPECT_EQ(pix_rows(copy), (std::vector<std::string>{
                                  "....##....",
                                  "....##....",
                                  "....##....",  // left neighbour gone
                                  "....##....",
                                  "#####.....",  // joined to the letter: kept
                                  "....##....",  // right neighbour gone
                                  ".#..##....",  // from below: kept
                                  ".#..##....",
                              }));
    std::free(copy.pixels);
    free_pix(page);
    job_free(&j);
    current_job = saved;
}

// The copy done the plain way: every pixel pair across the top, left and
// right edges tested through the pixel reads.
std::vector<unsigned char> plain_own_pixels(pix* page, int l, int t, int r, int b, int sx, int sy, int thr) {
    const int W = r - l + 1, H = b - t + 1;
    std::vector<unsigned char> bytes(static_cast<size_t>(W) * H);
    pix copy{bytes.data(), 0, 0, 0};
    EXPECT_EQ(copybox(page, l, t, W, H, &copy, W * H), 0);
    bool reached = false;
    auto reach_in = [&](int xo, int yo, int xi, int yi, int cx, int cy) {
        if (read_pixel(page, xo, yo) < thr && read_pixel(page, xi, yi) < thr && !(read_marks(&copy, cx, cy) & 1)) {
            fill_region(&copy, cx, cy, thr, 1);
            reached = true;
        }
    };
    if (t > 0)
        for (int x = l; x <= r; x++) reach_in(x, t - 1, x, t, x - l, 0);
    if (l > 0)
        for (int y = t; y <= b; y++) reach_in(l - 1, y, l, y, 0, y - t);
    if (r < page->width - 1)
        for (int y = t; y <= b; y++) reach_in(r + 1, y, r, y, W - 1, y - t);
    if (!reached) return bytes;
    fill_region(&copy, sx - l, sy - t, thr, 2);
    for (unsigned char& p : bytes)
        if ((p & 7) == 1 && (p & ~7) < thr) p = 0xF8;
    return bytes;
}

TEST(PrivateCopy, SameCopyAsTestingEveryPairAcrossTheEdges) {
    // Random strokes over a page, rectangles anywhere on it (at its edges
    // too), a start pixel inside: the edges without ink on both sides are
    // passed over at once, and that must not change the copy.
    job j{};
    job_init(&j);
    job* saved = current_job;
    current_job = &j;
    std::mt19937 rng(41);
    int erased = 0;
    for (int round = 0; round < 300; round++) {
        const int w = 8 + static_cast<int>(rng() % 30), h = 8 + static_cast<int>(rng() % 30);
        std::vector<std::string> rows(static_cast<size_t>(h), std::string(static_cast<size_t>(w), '.'));
        for (int stroke = 0; stroke < 6; stroke++) {
            const bool across = rng() % 2 != 0;
            const int x = static_cast<int>(rng() % w), y = static_cast<int>(rng() % h);
            const int n = 2 + static_cast<int>(rng() % 20);
            for (int k = 0; k < n; k++) {
                const int px = across ? x + k : x, py = across ? y : y + k;
                if (px < w && py < h) rows[py][px] = '#';
            }
        }
        pix page = make_pix(rows);
        clear_marks(page);
        const int l = static_cast<int>(rng() % w), t = static_cast<int>(rng() % h);
        const int r = l + static_cast<int>(rng() % (w - l)), b = t + static_cast<int>(rng() % (h - t));
        const int sx = l + static_cast<int>(rng() % (r - l + 1)), sy = t + static_cast<int>(rng() % (b - t + 1));
        const int thr = 120 + static_cast<int>(rng() % 60);
        const std::vector<unsigned char> want = plain_own_pixels(&page, l, t, r, b, sx, sy, thr);
        pix copy;
        ASSERT_TRUE(copy_own_pixels(&page, l, t, r, b, sx, sy, thr, copy));
        const std::vector<unsigned char> got(copy.pixels, copy.pixels + want.size());
        ASSERT_EQ(got, want) << "round " << round;
        std::vector<unsigned char> plain_copy(want.size());
        pix raw{plain_copy.data(), 0, 0, 0};
        ASSERT_EQ(copybox(&page, l, t, r - l + 1, b - t + 1, &raw, static_cast<int>(want.size())), 0);
        erased += got != plain_copy;
        std::free(copy.pixels);
        free_pix(page);
    }
    EXPECT_GT(erased, 10);  // rounds in which neighbours' ink was erased
    job_free(&j);
    current_job = saved;
}

}  // namespace
