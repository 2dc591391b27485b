// The ink of a component, against a plain fill that reads every
// neighbour through read_pixel: the same pixels in the same order, the
// same edge count, also for boxes at the page's edges and with other
// components inside the rectangle.
#include "segment/component_ink.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "fixtures/job_guard.h"

namespace {

// Dark means strictly below this value, so a byte of 160 counts as paper.
constexpr int THRESHOLD = 160;

// Fills from one seed over 8-connected dark pixels, using an explicit stack and staying inside the
// box. The cells are listed in the order they are popped and the tests compare them one by one, so
// a change to the seed search or the push order changes the expected result.
component_ink plain_ink(pix* p, const box* b) {
    component_ink ink;
    const int w = b->x1 - b->x0 + 1, h = b->y1 - b->y0 + 1;
    auto dark = [&](int x, int y) { return read_pixel(p, x, y) < THRESHOLD; };
    auto inside = [&](int x, int y) { return x >= b->x0 && x <= b->x1 && y >= b->y0 && y <= b->y1; };
    int sx = -1, sy = -1;
    // The reference point is tried first, then its surroundings row by row, from the upper left (k
    // = 1) to straight below (k = 8). The first dark pixel inside the box becomes the seed.
    for (int k = 0; k < 9 && sx < 0; k++) {
        const int x = b->ref_x + (k == 0 ? 0 : (k - 1) % 3 - 1), y = b->ref_y + (k == 0 ? 0 : (k - 1) / 3 - 1);
        if (inside(x, y) && dark(x, y)) sx = x, sy = y;
    }
    if (sx < 0) return ink;
    std::vector<char> seen(static_cast<std::size_t>(w) * h, 0);
    std::vector<int> stack{(sy - b->y0) * w + (sx - b->x0)};
    // Pixels are marked when pushed, not when popped; otherwise one reached from two neighbours
    // would be counted twice.
    seen[static_cast<std::size_t>(stack[0])] = 1;
    while (!stack.empty()) {
        const int i = stack.back();
        stack.pop_back();
        const int x = b->x0 + i % w, y = b->y0 + i / w;
        ink.black++;
        // Cells are indices into the page, while i and the seen flags count within the box.
        ink.cells.push_back(x + y * p->width);
        // Only the four direct neighbours decide, and they are read from the page without the box
        // test, so ink running on past the rectangle makes no edge there.
        if (!dark(x - 1, y) || !dark(x + 1, y) || !dark(x, y - 1) || !dark(x, y + 1)) ink.edge++;
        for (int dy = -1; dy <= 1; dy++)
            for (int dx = -1; dx <= 1; dx++) {
                const int nx = x + dx, ny = y + dy;
                // Must come before k is computed: a column outside the box would wrap into a
                // neighbouring row.
                if (!inside(nx, ny)) continue;
                const int k = (ny - b->y0) * w + (nx - b->x0);
                if (seen[static_cast<std::size_t>(k)] || !dark(nx, ny)) continue;
                seen[static_cast<std::size_t>(k)] = 1;
                stack.push_back(k);
            }
    }
    return ink;
}

TEST(ComponentInk, SamePixelsAndEdgesAsAPlainFillOnRandomPages) {
    job_guard guard;
    std::mt19937 rng(11);
    for (int round = 0; round < 400; round++) {
        const int W = 4 + static_cast<int>(rng() % 30), H = 4 + static_cast<int>(rng() % 20);
        std::vector<unsigned char> px(static_cast<std::size_t>(W) * H);
        const unsigned fill = 2 + rng() % 4;  // ink density
        // Ink is 0 to 149 and paper 160 to 255, with one pixel in two to five inked on average.
        for (auto& v : px) v = static_cast<unsigned char>(rng() % fill == 0 ? rng() % 150 : 160 + rng() % 96);
        pix page{px.data(), W, H, 1};
        for (int k = 0; k < 5; k++) {
            box b{};
            b.x0 = static_cast<int>(rng() % W), b.y0 = static_cast<int>(rng() % H);
            b.x1 = b.x0 + static_cast<int>(rng() % (W - b.x0)), b.y1 = b.y0 + static_cast<int>(rng() % (H - b.y0));
            // The reference point may fall on paper, which exercises the search around it.
            b.ref_x = b.x0 + static_cast<int>(rng() % (b.x1 - b.x0 + 1));
            b.ref_y = b.y0 + static_cast<int>(rng() % (b.y1 - b.y0 + 1));
            const component_ink want = plain_ink(&page, &b), got = trace_ink(&page, &b, THRESHOLD);
            ASSERT_EQ(got.cells, want.cells) << "round " << round << " box " << k;
            ASSERT_EQ(got.black, want.black);
            ASSERT_EQ(got.edge, want.edge) << "round " << round << " box " << k;
            const component_ink counted = count_ink(&page, &b, THRESHOLD);
            ASSERT_EQ(counted.black, want.black) << "round " << round << " box " << k;
            ASSERT_EQ(counted.edge, want.edge) << "round " << round << " box " << k;
            ASSERT_TRUE(counted.cells.empty());
        }
    }
}

TEST(ComponentInk, SmoothingReadTakesThePlainPath) {
    // With the smoothing read on, pixels are read through read_pixel; the
    // fill must still find the same component.
    job_guard guard;
    guard.j.nrun = 1;
    std::vector<unsigned char> px = {255, 0, 0, 255, 255, 0, 255, 255, 0, 0, 0, 255};
    pix page{px.data(), 4, 3, 1};
    box b{};
    b.x0 = 0, b.x1 = 3, b.y0 = 0, b.y1 = 2, b.ref_x = 1, b.ref_y = 0;
    const component_ink got = trace_ink(&page, &b, THRESHOLD), want = plain_ink(&page, &b);
    EXPECT_EQ(got.cells, want.cells);
    EXPECT_EQ(got.edge, want.edge);
}

}  // namespace
