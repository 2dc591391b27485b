// Grey bands: a flat grey band with dark text on it is evened out to the
// paper's white while its text stays dark; a page without a band, a photo
// of varying greys and a black panel are left byte for byte as they were.
#include "segment/grey_bands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "fixtures/ascii_pix.h"

namespace {

struct grey_page {
    pix p;
    grey_page(int w, int h, int v) : p(make_blank_pix(w, h, static_cast<unsigned char>(v))) {}
    ~grey_page() { free_pix(p); }
    grey_page(const grey_page&) = delete;
    grey_page& operator=(const grey_page&) = delete;
    void paint(int x0, int y0, int x1, int y1, int v) {
        for (int y = y0; y <= y1; y++)
            for (int x = x0; x <= x1; x++) p.pixels[x + y * p.width] = static_cast<unsigned char>(v);
    }
    // Strokes 3 wide, 20 high, 15 apart: text of grey v.
    void text(int x0, int y0, int x1, int v) {
        for (int x = x0; x + 2 <= x1; x += 15) paint(x, y0, x + 2, y0 + 19, v);
    }
    int at(int x, int y) const { return p.pixels[x + y * p.width]; }
    std::vector<unsigned char> bytes() const { return {p.pixels, p.pixels + p.width * p.height}; }
};

TEST(GreyBands, TextOnAGreyBandKeepsItsContrastAndTheBandTurnsWhite) {
    grey_page g(800, 600, 250);
    g.text(20, 20, 780, 40);
    g.paint(20, 100, 779, 400, 127);  // the band
    for (int y = 120; y < 380; y += 40) g.text(40, y, 760, 40);
    ASSERT_EQ(even_grey_bands(&g.p, 0), 1);
    EXPECT_GE(g.at(300, 205), 240);  // between the strokes of a band line
    EXPECT_LE(g.at(40, 125), 100);   // a stroke on the band
    EXPECT_EQ(g.at(20, 25), 40);     // the text on the paper is untouched
    EXPECT_EQ(g.at(5, 5), 250);
}

TEST(GreyBands, PagesWithoutAFlatGreyBandStayAsTheyWere) {
    grey_page plain(800, 600, 245);
    for (int y = 20; y < 560; y += 40) plain.text(20, y, 780, 30);
    const auto before = plain.bytes();
    EXPECT_EQ(even_grey_bands(&plain.p, 0), 0);
    EXPECT_EQ(plain.bytes(), before);

    grey_page photo(800, 600, 250);  // greys falling from 200 to 80 across the picture
    for (int y = 100; y < 500; y++)
        for (int x = 100; x < 700; x++) photo.paint(x, y, x, y, 200 - (x - 100) / 5);
    grey_page panel(800, 600, 250);  // a black panel is turned over later, not here
    panel.paint(100, 100, 700, 400, 20);
    for (grey_page* g : {&photo, &panel}) {
        const auto b = g->bytes();
        EXPECT_EQ(even_grey_bands(&g->p, 0), 0);
        EXPECT_EQ(g->bytes(), b);
    }
}

TEST(GreyBands, TheSmallestBandFillsOneWindowOfTheClosing) {
    // The closing keeps a grey area that fills a whole window of 17 x 17
    // cells (136 pixels), cut to 9 x 9 cells at a corner of the page; a
    // cell's width less and it is filled in like text.
    struct block_case {
        const char* what;
        int x0, y0, cells_w, cells_h;
        int evened;
    };
    const block_case cases[] = {
        {"9 x 9 cells in the top left corner", 0, 0, 9, 9, 1},
        {"8 x 9 cells in the top left corner", 0, 0, 8, 9, 0},
        {"9 x 9 cells in the bottom right corner", 800 - 72, 600 - 72, 9, 9, 1},
        {"17 x 17 cells in the middle", 304, 200, 17, 17, 1},
        {"17 x 16 cells in the middle", 304, 200, 17, 16, 0},
    };
    for (const block_case& c : cases) {
        grey_page g(800, 600, 250);
        g.paint(c.x0, c.y0, c.x0 + 8 * c.cells_w - 1, c.y0 + 8 * c.cells_h - 1, 127);
        const auto before = g.bytes();
        EXPECT_EQ(even_grey_bands(&g.p, 0), c.evened) << c.what;
        if (c.evened) {
            EXPECT_GE(g.at(c.x0 + 4, c.y0 + 4), 240) << c.what;
        } else {
            EXPECT_EQ(g.bytes(), before) << c.what;
        }
    }
}

TEST(GreyBands, CellBackgroundsAreThoseOfAPlainWindowedClosing) {
    // Each cell's lightest pixel over its even rows, then the largest of
    // those over the 17 x 17 cells around it (cut at the page's edges) and
    // the smallest of that over the same window, cell by cell.  Pages of
    // uneven size, so that the last cells are cut short.
    std::mt19937 rng(13);
    for (int round = 0; round < 12; round++) {
        const int w = 128 + static_cast<int>(rng() % 90), h = 128 + static_cast<int>(rng() % 90);
        grey_page g(w, h, 0);
        const int patch = 1 + static_cast<int>(rng() % 30);  // blotches of this size
        for (int y = 0; y < h; y += patch)
            for (int x = 0; x < w; x += patch)
                g.paint(x, y, std::min(w, x + patch) - 1, std::min(h, y + patch) - 1, static_cast<int>(rng() % 256));
        for (int i = 0; i < w * h / 20; i++) g.p.pixels[rng() % (w * h)] = static_cast<unsigned char>(rng() % 256);
        // A dark corner with one light pixel in the last column: the
        // corner's small windows keep it, so the last cell's lightest
        // pixel must take in the last column.
        if (round % 2 == 0) {
            g.paint(w - 72, h - 72, w - 1, h - 1, 0);
            g.paint(w - 1, (h - 1) & ~1, w - 1, (h - 1) & ~1, 250);
        }
        const int cw = (w + 7) / 8, ch = (h + 7) / 8;
        std::vector<int> cell(static_cast<size_t>(cw) * ch, 0);
        for (int y = 0; y < h; y += 2)
            for (int x = 0; x < w; x++) cell[(y / 8) * cw + x / 8] = std::max(cell[(y / 8) * cw + x / 8], g.at(x, y));
        auto window = [&](const std::vector<int>& in, bool largest) {
            std::vector<int> out(in.size());
            for (int cy = 0; cy < ch; cy++)
                for (int cx = 0; cx < cw; cx++) {
                    int m = largest ? 0 : 255;
                    for (int y = std::max(0, cy - 8); y <= std::min(ch - 1, cy + 8); y++)
                        for (int x = std::max(0, cx - 8); x <= std::min(cw - 1, cx + 8); x++)
                            m = largest ? std::max(m, in[y * cw + x]) : std::min(m, in[y * cw + x]);
                    out[cy * cw + cx] = m;
                }
            return out;
        };
        ASSERT_EQ(background_cells(&g.p), window(window(cell, true), false)) << "round " << round;
    }
}

}  // namespace
