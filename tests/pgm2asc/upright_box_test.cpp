// The phase a slanted letter is sheared upright at: found from the columns
// of the dark pixels alone, it must be the one the plain count over every
// pixel finds, for letters above, across and below the base line, either
// slant, marks in the bytes and thresholds off the multiples of eight.
#include "pgm2asc/upright_box.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <vector>

#include "layout/slant.h"

namespace {

int plain_offset(int y, int m3, int shear, int phase) {
    const long long h = static_cast<long long>(m3 - y) * shear + phase;
    return static_cast<int>(h >= 0 ? h / SHEAR_ONE : -((-h + SHEAR_ONE - 1) / SHEAR_ONE));
}

int plain_phase(const pix& own, int top, int m3, int shear, int threshold) {
    const int W = own.width, H = own.height;
    const int span = std::abs(plain_offset(top, m3, shear, 0)) + std::abs(plain_offset(top + H - 1, m3, shear, 0)) + 2;
    std::vector<int> cols(static_cast<std::size_t>(W + 2 * span));
    int best = 0;
    long long best_score = -1;
    for (int phase = 0; phase < SHEAR_ONE; phase += SHEAR_ONE / 8) {
        std::fill(cols.begin(), cols.end(), 0);
        for (int y = 0; y < H; y++) {
            const int off = plain_offset(top + y, m3, shear, phase);
            for (int x = 0; x < W; x++)
                if ((own.pixels[x + y * W] & ~7) < threshold) {
                    const int c = x - off + span;
                    if (c >= 0 && c < static_cast<int>(cols.size())) cols[static_cast<std::size_t>(c)]++;
                }
        }
        long long score = 0;
        for (int v : cols) score += static_cast<long long>(v) * v;
        if (score > best_score) best_score = score, best = phase;
    }
    return best;
}

TEST(UprightPhase, SameAsThePlainCountOverEveryPixel) {
    std::mt19937 rng(17);
    int phases_seen = 0;
    for (int round = 0; round < 600; round++) {
        const int w = 1 + static_cast<int>(rng() % 30), h = 1 + static_cast<int>(rng() % 40);
        std::vector<unsigned char> bytes(static_cast<std::size_t>(w) * h, 0xF8);
        // Slanted strokes: a few leaning bars of dark pixels, some noise.
        const int lean = static_cast<int>(rng() % 5) - 2;
        for (int s = 0, strokes = 1 + static_cast<int>(rng() % 3); s < strokes; s++) {
            const int x0 = static_cast<int>(rng() % w), width = 1 + static_cast<int>(rng() % 4);
            for (int y = 0; y < h; y++)
                for (int x = x0 + lean * (h - y) / 4; x < x0 + lean * (h - y) / 4 + width; x++)
                    if (x >= 0 && x < w) bytes[static_cast<std::size_t>(x + y * w)] = static_cast<unsigned char>(rng() % 100);
        }
        for (auto& b : bytes)
            if (rng() % 20 == 0) b = static_cast<unsigned char>(rng() % 256);
        const pix own{bytes.data(), w, h, 1};
        const int top = static_cast<int>(rng() % 200);
        const int m3 = top + static_cast<int>(rng() % (2 * h + 1)) - h / 2;
        const int shear = (rng() % 2 ? 1 : -1) * static_cast<int>(rng() % 600);
        const int threshold = 100 + static_cast<int>(rng() % 100);
        const int want = plain_phase(own, top, m3, shear, threshold);
        ASSERT_EQ(upright_phase(own, top, m3, shear, threshold), want)
            << "round " << round << " " << w << " x " << h << " shear " << shear;
        if (want != 0) phases_seen++;
    }
    EXPECT_GT(phases_seen, 50);  // the letters do choose phases other than the first
}

}  // namespace
