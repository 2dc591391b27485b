// The upright extent of a box of a slanted line reads the page's bytes
// for rows on the page; it must find what the pixel reads find, for boxes
// reaching over the page's edges, rows below the base line, marks in the
// bytes and thresholds off the multiples of eight.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "core/box.h"
#include "image/pix.h"
#include "layout/slant.h"

namespace {

upright_extent plain_extent(const box& b, int shear, int threshold) {
    if (shear == 0) return {b.x0, b.x1};
    bool any = false;
    upright_extent e{0, 0};
    const int last_row = b.y0 <= b.m3 ? std::min(b.y1, b.m3) : b.y1;
    for (int y = b.y0; y <= last_row; y++) {
        int first = b.x0;
        while (first <= b.x1 && read_pixel(b.image, first, y) >= threshold) first++;
        if (first > b.x1) continue;
        int last = b.x1;
        while (read_pixel(b.image, last, y) >= threshold) last--;
        const int off = shear_offset(y, b.m3, shear);
        if (!any || first - off < e.x0) e.x0 = first - off;
        if (!any || last - off > e.x1) e.x1 = last - off;
        any = true;
    }
    if (!any) return {b.x0, b.x1};
    return e;
}

TEST(ShearedExtent, BytesAgreeWithThePixelReads) {
    std::mt19937 rng(23);
    for (int round = 0; round < 500; round++) {
        const int w = 1 + static_cast<int>(rng() % 40), h = 1 + static_cast<int>(rng() % 30);
        const int threshold = round % 5 ? 100 + static_cast<int>(rng() % 120) : 250 + static_cast<int>(rng() % 8);
        // Paper, ink, and bytes either side of the threshold.
        std::vector<unsigned char> bytes(static_cast<std::size_t>(w) * h);
        for (auto& v : bytes) {
            const int near = std::clamp(threshold + static_cast<int>(rng() % 16) - 8, 0, 255);
            v = static_cast<unsigned char>(rng() % 3 ? 200 + rng() % 56 : rng() % 2 ? near : rng() % 256);
        }
        pix page{bytes.data(), w, h, 1};
        box b{};
        b.image = &page;
        b.x0 = static_cast<int>(rng() % (w + 4)) - 3, b.x1 = b.x0 + static_cast<int>(rng() % 12);
        b.y0 = static_cast<int>(rng() % (h + 4)) - 3, b.y1 = b.y0 + static_cast<int>(rng() % 12);
        b.m3 = b.y0 + static_cast<int>(rng() % 16) - 2;
        const int shear = static_cast<int>(rng() % 800) - 400;
        const upright_extent got = sheared_extent(b, shear, threshold), want = plain_extent(b, shear, threshold);
        ASSERT_EQ(got.x0, want.x0) << "round " << round;
        ASSERT_EQ(got.x1, want.x1) << "round " << round;
    }
}

}  // namespace
