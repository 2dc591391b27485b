// Dark panels: a solid dark rectangle with white lettering is turned over
// so that its letters are black on white, and the black text beside it,
// a halftone photo, a big black blot and a dark panel without text stay
// as they are.
#include "segment/dark_panels.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "segment/repair_fixture.h"

namespace {

void paint(repair_job& r, int x0, int y0, int x1, int y1, int v) {
    for (int y = y0; y <= y1; y++)
        for (int x = x0; x <= x1; x++) r.j.page.pixels[x + y * r.j.page.width] = static_cast<unsigned char>(v);
}

// Letters as strokes: an l 3 x 20 and an o ring 12 x 14, in turn.
void letters(repair_job& r, int x, int y, int n, int v) {
    for (int k = 0; k < n; k++, x += 18) {
        if (k % 2 == 0) {
            paint(r, x, y, x + 2, y + 19, v);
        } else {
            paint(r, x, y + 6, x + 11, y + 8, v), paint(r, x, y + 17, x + 11, y + 19, v);
            paint(r, x, y + 6, x + 2, y + 19, v), paint(r, x + 9, y + 6, x + 11, y + 19, v);
        }
    }
}

TEST(DarkPanels, WhiteLetteringOnAPanelIsTurnedOver) {
    repair_job r(600, 400);
    paint(r, 0, 0, 599, 399, 255);
    letters(r, 20, 10, 20, 0);                 // black text on the page
    paint(r, 20, 60, 420, 140, 0);             // the panel
    letters(r, 60, 90, 16, 255);               // its white lettering
    paint(r, 450, 60, 560, 170, 0);            // a big black blot
    for (int y = 200; y < 300; y++)            // a halftone: dots at a pitch of 4
        for (int x = 20; x < 300; x++)
            if (x % 4 < 3 && y % 4 < 3) paint(r, x, y, x, y, 0);
    paint(r, 320, 220, 580, 300, 0);           // a dark panel without text
    const std::vector<panel_rect> panels = find_dark_panels(r.page(), 160);
    ASSERT_EQ(panels.size(), 1u);
    EXPECT_EQ(panels[0].x0, 20);
    EXPECT_EQ(panels[0].y0, 60);
    EXPECT_EQ(panels[0].x1, 420);
    EXPECT_EQ(panels[0].y1, 140);

    EXPECT_EQ(invert_dark_panels(r.page(), 160, 0), 1);
    EXPECT_TRUE(r.dark(61, 95));     // the l of the lettering is ink now
    EXPECT_FALSE(r.dark(30, 70));    // and the panel is background
    EXPECT_TRUE(r.dark(21, 15));     // the text on the page is untouched
    EXPECT_TRUE(r.dark(500, 100));   // so are the blot,
    EXPECT_TRUE(r.dark(400, 250));   // the panel without text
    EXPECT_TRUE(r.dark(20, 200));    // and the halftone
    EXPECT_FALSE(r.dark(23, 200));
}

TEST(DarkPanels, TurningOverKeepsEveryPixelClearOfTheThreshold) {
    repair_job r(400, 200);
    paint(r, 0, 0, 399, 199, 255);
    paint(r, 10, 10, 150, 50, 149);  // the lightest dark value
    paint(r, 30, 25, 120, 30, 176);  // the darkest light value
    ASSERT_EQ(invert_dark_panels(r.page(), 160, 0), 1);
    EXPECT_GE(r.j.page.pixels[20 + 20 * 400], 176);
    EXPECT_LE(r.j.page.pixels[40 + 27 * 400], 149);
}

TEST(DarkPanels, TheSmallestPanelIs64By24Pixels) {
    // A dark rectangle with a light stroke in it is a panel from 64 x 24
    // pixels on, lying on the cells or trimmed to its edges from cells
    // that it half fills.
    struct size_case {
        int x0, y0, w, h;
        std::size_t panels;
    };
    const size_case cases[] = {
        {16, 16, 64, 24, 1}, {16, 16, 63, 24, 0}, {16, 16, 64, 23, 0},
        {12, 16, 64, 24, 1}, {12, 16, 63, 24, 0},
    };
    for (const size_case& c : cases) {
        repair_job r(300, 200);
        paint(r, 0, 0, 299, 199, 255);
        paint(r, c.x0, c.y0, c.x0 + c.w - 1, c.y0 + c.h - 1, 0);
        paint(r, c.x0 + 10, c.y0 + 12, c.x0 + 20, c.y0 + 12, 255);
        EXPECT_EQ(find_dark_panels(r.page(), 160).size(), c.panels)
            << c.w << " x " << c.h << " at " << c.x0 << ", " << c.y0;
    }
}

TEST(DarkPanels, CellCountsAreThoseOfAPlainCountOfTheEvenRows) {
    // Random greys with marks, pages of uneven size, thresholds from below
    // the darkest byte to above the lightest.
    std::mt19937 rng(19);
    for (int round = 0; round < 40; round++) {
        const int w = 1 + static_cast<int>(rng() % 60), h = 1 + static_cast<int>(rng() % 40);
        std::vector<unsigned char> px(static_cast<size_t>(w) * h);
        for (auto& v : px) v = static_cast<unsigned char>(rng() % 256);
        const pix p{px.data(), w, h, 1};
        for (int threshold : {-3, 0, 1, 100, 150, 160, 161, 248, 249, 255, 256, 300}) {
            const int cw = (w + 7) / 8, ch = (h + 7) / 8;
            std::vector<int> want(static_cast<size_t>(cw) * ch, 0);
            for (int y = 0; y < h; y += 2)
                for (int x = 0; x < w; x++) want[(y / 8) * cw + x / 8] += (px[x + y * w] & 0xF8) < threshold;
            ASSERT_EQ(dark_cell_counts(&p, threshold), want) << "round " << round << " threshold " << threshold;
        }
    }
}

}  // namespace
