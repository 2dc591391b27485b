// Skipping light (or dark) bytes a word at a time, against the byte-by-byte test,
// for every threshold (below 128 and from 128 on the word test differs)
// and for runs that end inside a word, at its ends and past the row.
#include "image/light_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

int plain_skip(const unsigned char* row, int x, int n, int threshold) {
    while (x < n && (row[x] & ~7) >= threshold) x++;
    return x;
}

TEST(SkipLight, SameStopAsTheByteTestForEveryThreshold) {
    std::mt19937 rng(7);
    for (int threshold = 0; threshold <= 257; threshold++) {
        for (int round = 0; round < 40; round++) {
            const int n = static_cast<int>(rng() % 40);
            std::vector<unsigned char> row(static_cast<std::size_t>(n) + 8);
            // Long light runs with values near the threshold, marks set.
            for (auto& v : row) {
                const int near = threshold + static_cast<int>(rng() % 24) - 12;
                v = static_cast<unsigned char>(rng() % 6 ? std::clamp(near, 0, 255) : rng() % 256);
            }
            for (int x = 0; x <= n; x++)
                ASSERT_EQ(skip_light(row.data(), x, n, threshold), plain_skip(row.data(), x, n, threshold))
                    << "threshold " << threshold << " n " << n << " from " << x;
        }
    }
}

int plain_skip_dark(const unsigned char* row, int x, int n, int threshold) {
    while (x < n && (row[x] & ~7) < threshold) x++;
    return x;
}

TEST(SkipDark, SameStopAsTheByteTestForEveryThreshold) {
    std::mt19937 rng(8);
    for (int threshold = 0; threshold <= 257; threshold++) {
        for (int round = 0; round < 40; round++) {
            const int n = static_cast<int>(rng() % 40);
            std::vector<unsigned char> row(static_cast<std::size_t>(n) + 8);
            // Long dark runs (strokes) with values near the threshold, marks set.
            for (auto& v : row) {
                const int near = threshold + static_cast<int>(rng() % 24) - 20;
                v = static_cast<unsigned char>(rng() % 6 ? std::clamp(near, 0, 255) : rng() % 256);
            }
            for (int x = 0; x <= n; x++)
                ASSERT_EQ(skip_dark(row.data(), x, n, threshold), plain_skip_dark(row.data(), x, n, threshold))
                    << "threshold " << threshold << " n " << n << " from " << x;
        }
    }
}

}  // namespace
