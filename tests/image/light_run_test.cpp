// Skipping light (or dark) bytes and classing bytes a word at a time,
// against the byte-by-byte test,
// for every threshold (below 128 and from 128 on the word test differs)
// and for runs that end inside a word, at its ends and past the row.
#include "image/light_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

// A start past the end gives the start back, or the end where nothing
// is light (or for skip_dark nothing dark).
int plain_skip(const unsigned char* row, int x, int n, int threshold) {
    if (x > n && threshold > 248) return n;
    while (x < n && (row[x] & ~7) >= threshold) x++;
    return x;
}

int plain_skip_dark(const unsigned char* row, int x, int n, int threshold) {
    if (x > n && threshold <= 0) return n;
    while (x < n && (row[x] & ~7) < threshold) x++;
    return x;
}

TEST(SkipLightAndDark, SameStopAsTheByteTestForEveryThreshold) {
    std::mt19937 rng(7);
    for (int threshold = 0; threshold <= 257; threshold++) {
        for (int round = 0; round < 40; round++) {
            const int n = static_cast<int>(rng() % (round % 4 == 0 ? 140 : 40));
            std::vector<unsigned char> row(static_cast<std::size_t>(n) + 8);
            // Every fourth row long enough, and its runs long enough, to be
            // passed many words at once.
            const int longest = round % 4 == 0 ? 90 : 21;
            // On odd rounds values near the threshold, marks set; on even
            // ones runs of up to 20 light or dark bytes, so that the word
            // tests pass whole words of either.
            bool light = rng() % 2 != 0;
            int run = 0;
            for (auto& v : row) {
                const int near = threshold + static_cast<int>(rng() % 24) - 12;
                if (round % 2) {
                    v = static_cast<unsigned char>(rng() % 6 ? std::clamp(near, 0, 255) : rng() % 256);
                    continue;
                }
                if (run-- <= 0) light = !light, run = static_cast<int>(rng() % longest);
                const int lo = light ? std::clamp(threshold, 0, 255) : 0, hi = light ? 255 : threshold - 1;
                v = static_cast<unsigned char>(hi < lo ? rng() % 256 : lo + static_cast<int>(rng() % (hi - lo + 1)));
                if (!light && hi >= 0) v = static_cast<unsigned char>((std::min<int>(v, hi) & ~7) | (rng() % 8));
            }
            for (int x = 0; x <= n + 2; x++) {
                ASSERT_EQ(skip_light(row.data(), x, n, threshold), plain_skip(row.data(), x, n, threshold))
                    << "threshold " << threshold << " n " << n << " from " << x;
                ASSERT_EQ(skip_dark(row.data(), x, n, threshold), plain_skip_dark(row.data(), x, n, threshold))
                    << "dark, threshold " << threshold << " n " << n << " from " << x;
            }
            // The classes of the bytes from some start on, either way round;
            // the byte past the end stays as it was.
            const int from = n > 0 ? static_cast<int>(rng() % n) : 0;
            for (bool flip : {false, true}) {
                std::vector<unsigned char> got(row.size(), 7), want(row.size(), 7);
                class_bytes(row.data() + from, got.data() + from, n - from, threshold, flip);
                for (int x = from; x < n; x++) want[x] = ((row[x] & ~7) >= threshold) != flip;
                ASSERT_EQ(got, want) << "classes, threshold " << threshold << " n " << n << " flip " << flip;
            }
        }
    }
}

TEST(SkipLight, SkipAtLeastStopsAtTheFirstByteBelowForEveryLeast) {
    std::mt19937 rng(8);
    for (int least = -1; least <= 257; least++) {
        for (int round = 0; round < 40; round++) {
            const int n = static_cast<int>(rng() % (round % 4 == 0 ? 140 : 40));
            std::vector<unsigned char> row(static_cast<std::size_t>(n) + 8);
            for (auto& v : row) {
                // mostly at or just above; every fourth row long stretches so
                const bool stretch = round % 4 == 0;
                const int near = least + static_cast<int>(rng() % 6) - (stretch ? 0 : 1);
                v = static_cast<unsigned char>(rng() % (stretch ? 64 : 8) ? std::clamp(near, 0, 255) : rng() % 256);
            }
            for (int x = 0; x <= n; x++) {
                int want = x;
                while (want < n && row[static_cast<std::size_t>(want)] >= least) want++;
                ASSERT_EQ(skip_at_least(row.data(), x, n, least), want) << "least " << least << " n " << n << " from " << x;
            }
        }
    }
}

TEST(SkipDark, SameStopAsTheByteTestForEveryThreshold) {
    std::mt19937 rng(8);
    for (int threshold = 0; threshold <= 257; threshold++) {
        for (int round = 0; round < 40; round++) {
            const int n = static_cast<int>(rng() % (round % 4 == 0 ? 140 : 40));
            std::vector<unsigned char> row(static_cast<std::size_t>(n) + 8);
            // Long dark runs (strokes) with values near the threshold, marks
            // set; every fourth row long stretches of dark alone.
            const bool stretch = round % 4 == 0;
            for (auto& v : row) {
                const int near = threshold + static_cast<int>(rng() % 24) - (stretch ? 24 : 20);
                v = static_cast<unsigned char>(rng() % (stretch ? 64 : 6) ? std::clamp(near, 0, 255) : rng() % 256);
            }
            for (int x = 0; x <= n; x++)
                ASSERT_EQ(skip_dark(row.data(), x, n, threshold), plain_skip_dark(row.data(), x, n, threshold))
                    << "threshold " << threshold << " n " << n << " from " << x;
        }
    }
}

}  // namespace
