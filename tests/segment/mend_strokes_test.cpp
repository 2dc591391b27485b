// The closing of two-level pages whose letters fell apart into strokes.
#include "segment/mend_strokes.h"

#include <gtest/gtest.h>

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
