// The closing of two-level pages whose letters fell apart into strokes.
#include "segment/mend_strokes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using bytes = std::vector<unsigned char>;

// ASCII art to bytes: '#' ink (0), anything else paper (255).
bytes from_art(const std::vector<std::string>& art) {
    bytes img;
    for (const std::string& row : art)
        for (char c : row) img.push_back(c == '#' ? 0 : 255);
    return img;
}

std::vector<std::string> to_art(const bytes& img, int w) {
    std::vector<std::string> art;
    for (std::size_t i = 0; i < img.size(); i += static_cast<std::size_t>(w)) {
        std::string row;
        for (int x = 0; x < w; x++) row += img[i + static_cast<std::size_t>(x)] < 160 ? '#' : '.';
        art.push_back(row);
    }
    return art;
}

// A line of n letters, 3 px apart, each two stems 3 px wide and 16 rows
// tall with `gap` white columns between them, joined (gap 0) or left
// apart at the foot as a lost hairline leaves them.  `bars` adds a barcode
// of eight 2 px bars 40 rows tall, 2 px apart, after the letters.
bytes letters_line(int n, int gap, bool bars, int& w, int& h) {
    const int letter = 6 + std::max(gap, 1);
    w = 4 + n * (letter + 3) + (bars ? 34 : 0);
    h = 44;
    bytes img(static_cast<std::size_t>(w) * h, 255);
    auto put = [&](int x, int y) { img[static_cast<std::size_t>(y) * w + x] = 0; };
    for (int k = 0; k < n; k++) {
        const int x0 = 2 + k * (letter + 3);
        for (int y = 20; y < 36; y++)
            for (int d = 0; d < 3; d++) put(x0 + d, y), put(x0 + letter - 3 + d, y);
        if (gap == 0)
            for (int x = x0 + 3; x < x0 + letter - 3; x++) put(x, 35);
    }
    if (bars)
        for (int b = 0; b < 8; b++)
            for (int y = 2; y < 42; y++) put(w - 32 + 4 * b, y), put(w - 31 + 4 * b, y);
    return img;
}

// A line of n letters `spacing` px apart, each of stems `stem` px wide and
// `tall` rows tall with the given white columns between them.
bytes stems_line(int n, const std::vector<int>& gaps, int spacing, int& w, int& h, int stem = 3, int tall = 16) {
    int letter = stem;
    for (const int g : gaps) letter += g + stem;
    w = 4 + n * (letter + spacing);
    h = 44;
    bytes img(static_cast<std::size_t>(w) * h, 255);
    for (int k = 0; k < n; k++) {
        int x = 2 + k * (letter + spacing);
        for (std::size_t s = 0; s <= gaps.size(); s++) {
            for (int y = 36 - tall; y < 36; y++)
                for (int d = 0; d < stem; d++) img[static_cast<std::size_t>(y) * w + x + d] = 0;
            if (s < gaps.size()) x += stem + gaps[s];
        }
    }
    return img;
}

int components(const bytes& img, int w, int h) {
    std::vector<component_size> sizes;
    add_dark_components(img.data(), w, w, 0, h, 160, sizes);
    return static_cast<int>(sizes.size());
}

}  // namespace

TEST(MendStrokes, TwoLevelPagesOnly) {
    EXPECT_TRUE(two_level(from_art({"#..#", "...."}).data(), 4, 4, 2));
    bytes grey = from_art({"#..#", "...."});
    grey[5] = 128;
    EXPECT_FALSE(two_level(grey.data(), 4, 4, 2));
    grey[5] = 1;
    EXPECT_FALSE(two_level(grey.data(), 4, 4, 2));
    grey[5] = 254;
    EXPECT_FALSE(two_level(grey.data(), 4, 4, 2));
}

TEST(MendStrokes, ClosingFillsGapsOfTwoPixelsOnly) {
    // Two strokes two columns apart join; three apart they do not; a
    // corner's notch of one pixel fills; the rows outside the range are
    // left as they were.
    const std::vector<std::string> art = {
        "..........", "#..#.#...#", "#..#.#...#", "#..#.#...#", "#..#.#...#", "..........",
    };
    bytes img = from_art(art);
    close_dark_rows(img.data(), 10, 10, 6, 2, 4, 160);
    const std::vector<std::string> want = {
        "..........", "#..#.#...#", "######...#", "######...#", "#..#.#...#", "..........",
    };
    EXPECT_EQ(to_art(img, 10), want);
    // At the edges of the image the outside is paper: a stroke along the
    // border keeps its width.
    bytes edge = from_art({"#...", "#...", "#..."});
    close_dark_rows(edge.data(), 4, 4, 3, 0, 3, 160);
    EXPECT_EQ(to_art(edge, 4), (std::vector<std::string>{"#...", "#...", "#..."}));
}

TEST(MendStrokes, LargerSquaresFillWiderGapsAcrossAndDown) {
    // A gap fills when it is narrower than the square, across as down: an
    // even square reaches one pixel further one way than the other, and
    // its erosion must reach back the other way or the strokes would grow
    // or shift.  A lone stroke, and one along the image's border, stays
    // as it is.
    // The strokes stand three pixels clear of the border, as far as the
    // largest square reaches.
    for (int size = 2; size <= 5; size++) {
        for (int gap = 1; gap <= 5; gap++) {
            const int w = 3 + 2 + gap + 2 + 3, h = 10;
            std::vector<std::string> across(h, std::string(static_cast<std::size_t>(w), '.'));
            for (int y = 3; y < 7; y++)
                for (int x = 3; x < w - 3; x++)
                    if (x < 5 || x >= 5 + gap) across[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = '#';
            std::vector<std::string> want = across;
            if (gap < size)
                for (int y = 3; y < 7; y++)
                    for (int x = 5; x < 5 + gap; x++) want[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = '#';
            bytes img = from_art(across);
            close_dark_rows(img.data(), w, w, h, 0, h, 160, size);
            EXPECT_EQ(to_art(img, w), want) << "across, size " << size << ", gap " << gap;
            // The same turned on its side.
            std::vector<std::string> down(static_cast<std::size_t>(w), std::string(h, '.')), want_down = down;
            for (int y = 0; y < w; y++)
                for (int x = 0; x < h; x++) {
                    down[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = across[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)];
                    want_down[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = want[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)];
                }
            bytes turned = from_art(down);
            close_dark_rows(turned.data(), h, h, w, 0, w, 160, size);
            EXPECT_EQ(to_art(turned, h), want_down) << "down, size " << size << ", gap " << gap;
        }
        const std::vector<std::string> lone = {"#.........", "#.....#...", "#.....#...", "#.....#...", "#........."};
        bytes img = from_art(lone);
        close_dark_rows(img.data(), 10, 10, 5, 0, 5, 160, size);
        EXPECT_EQ(to_art(img, 10), lone) << "size " << size;
    }
}

TEST(MendStrokes, ClosingARangeOfRowsReadsTheRowsAroundIt) {
    // Closing a band of rows gives those rows as closing the whole image
    // does, and leaves the others: the band's closing reads the rows its
    // square reaches beyond it.  Scattered ink (a fixed pseudo-random
    // third of the pixels) breaks strokes at every band edge.
    constexpr int w = 13, h = 12;
    unsigned seed = 12345;
    bytes art(static_cast<std::size_t>(w) * h);
    for (unsigned char& v : art) {
        seed = seed * 1103515245u + 12345u;
        v = (seed >> 16) % 3 == 0 ? 0 : 255;
    }
    for (int size = 3; size <= 5; size++) {
        bytes whole = art;
        close_dark_rows(whole.data(), w, w, h, 0, h, 160, size);
        for (int y0 = 0; y0 + 2 <= h; y0++) {
            bytes band = art;
            close_dark_rows(band.data(), w, w, h, y0, y0 + 2, 160, size);
            for (int y = 0; y < h; y++) {
                const bytes& from = y >= y0 && y < y0 + 2 ? whole : art;
                EXPECT_TRUE(std::equal(band.begin() + y * w, band.begin() + (y + 1) * w, from.begin() + y * w))
                    << "size " << size << ", band at " << y0 << ", row " << y;
            }
        }
    }
}

TEST(MendStrokes, ClosingMendsWhenManyJoinAndFewLettersRunTogether) {
    struct mend_case {
        const char* name;
        dark_pieces open, closed;
        bool mends;
    };
    const mend_case cases[] = {
        {"an eighth join", {400, 10, 2}, {350, 10, 2}, true},
        {"fewer join", {400, 10, 2}, {351, 10, 2}, false},
        {"one letter run together for every eight joins", {400, 10, 2}, {300, 10, 14}, true},
        {"more run together", {400, 10, 2}, {300, 10, 15}, false},
        {"nothing joins", {400, 10, 2}, {400, 10, 2}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(closing_mends(c.open, c.closed), c.mends) << c.name;
    // A looser limit: one letter run together for every three joins.
    EXPECT_TRUE(closing_mends({400, 10, 2}, {300, 10, 35}, 3));
    EXPECT_FALSE(closing_mends({400, 10, 2}, {300, 10, 36}, 3));
}

TEST(MendStrokes, StrokesApartByTheirMedianWidth) {
    // Stems of 16 rows, 3 px wide: strokes.  Letters 11 px wide (over two
    // thirds of their height): not.
    // Stems beside a bar 40 rows tall and 2 px wide: a barcode's page.
    const std::vector<component_size> stems(20, {3, 16}), letters(20, {11, 16});
    EXPECT_TRUE(strokes_apart(stems));
    EXPECT_FALSE(strokes_apart(letters));
    std::vector<component_size> with_bar = stems;
    with_bar.push_back({2, 40});
    EXPECT_FALSE(strokes_apart(with_bar));
    // A long run: over three median heights wide and over half as tall.
    EXPECT_EQ(long_runs({{3, 16}, {3, 16}, {49, 16}, {48, 16}, {60, 8}}), 1);
}

TEST(MendStrokes, PageOfBrokenLettersIsClosed) {
    struct page_case {
        const char* name;
        int gap;
        bool bars;
        bool mended;
    };
    const page_case cases[] = {
        // Each letter's stems two columns apart: the closing joins them
        // and runs no letters together (they stand three apart).
        {"stems apart", 2, false, true},
        // Three columns apart the closing joins nothing.
        {"stems too far apart", 3, false, false},
        {"whole letters", 0, false, false},
        {"stems apart beside a barcode", 2, true, false},
    };
    for (const auto& c : cases) {
        int w = 0, h = 0;
        bytes img = letters_line(12, c.gap, c.bars, w, h);
        pix page{img.data(), w, h, 1};
        const bytes before = img;
        EXPECT_EQ(mend_broken_strokes(&page, 160, 0), c.mended) << c.name;
        if (!c.mended) {
            EXPECT_EQ(img, before) << c.name;
        } else {
            std::vector<component_size> sizes;
            add_dark_components(img.data(), w, w, 0, h, 160, sizes);
            EXPECT_EQ(sizes.size(), 12u) << c.name;
        }
    }
}

TEST(MendStrokes, StrokesStillApartAreClosedWider) {
    // Letters of three stems: two stand two columns apart, the third three
    // columns further.  The 3 x 3 closing joins the first two and leaves
    // the page strokes apart; the wider closing joins the third when the
    // letters stand further apart than it reaches, and not when it would
    // run the line together.
    struct wider_case {
        const char* name;
        int spacing;
        int components;  // after the pass, of 12 letters
    };
    const wider_case cases[] = {
        {"letters five apart", 5, 12},
        {"letters three apart", 3, 24},
    };
    for (const auto& c : cases) {
        int w = 0, h = 0;
        bytes img = stems_line(12, {2, 3}, c.spacing, w, h);
        ASSERT_EQ(components(img, w, h), 36) << c.name;
        pix page{img.data(), w, h, 1};
        EXPECT_TRUE(mend_broken_strokes(&page, 160, 0)) << c.name;
        EXPECT_EQ(components(img, w, h), c.components) << c.name;
    }
    // Stems all three apart: the first closing joins nothing, and a page
    // it does not mend is no page of broken strokes for the wider one
    // either.
    int w = 0, h = 0;
    bytes img = stems_line(12, {3, 3}, 5, w, h);
    const bytes before = img;
    pix page{img.data(), w, h, 1};
    EXPECT_FALSE(mend_broken_strokes(&page, 160, 0));
    EXPECT_EQ(img, before);
}

TEST(MendStrokes, SmallLettersAreNotClosedWider) {
    // Letters of four stems 1 px wide, the first two stems two columns
    // apart and the others three: the 3 x 3 closing joins the first two
    // and leaves the page strokes apart.  Letters 16 rows tall are then
    // closed wider into whole letters; letters 8 rows tall, whose counters
    // the larger square would shut, keep the 3 x 3 step.
    for (const int tall : {16, 8}) {
        int w = 0, h = 0;
        bytes img = stems_line(12, {2, 3, 3}, 5, w, h, 1, tall);
        ASSERT_EQ(components(img, w, h), 48) << tall;
        pix page{img.data(), w, h, 1};
        EXPECT_TRUE(mend_broken_strokes(&page, 160, 0)) << tall;
        EXPECT_EQ(components(img, w, h), tall == 16 ? 12 : 36) << tall;
    }
}
