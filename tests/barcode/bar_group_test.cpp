// Growing a bar group: the candidates looked up by their top row and left
// column must give the group that passes over every candidate in list
// order give.
#include "barcode/bar_group.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

bar_group grow_plain(const std::vector<const box*>& bars, const box* seed, int bar_w) {
    bar_group g(seed, bar_w);
    for (bool grown = true; grown;) {
        grown = false;
        for (const box* o : bars)
            if (o != seed && g.join(o)) grown = true;
    }
    return g;
}

}  // namespace

TEST(BarGroup, SameGroupAsPassingOverEveryCandidate) {
    // Rows of bars of random widths, gaps and heights, some out of line,
    // in random list order, with strokes elsewhere on the page: each seed
    // must grow the same group, members in the same order.
    std::mt19937 rng(41);
    for (int round = 0; round < 200; round++) {
        std::vector<box> store(60);
        int x = static_cast<int>(rng() % 50);
        for (auto& b : store) {
            if (rng() % 8 == 0) x = static_cast<int>(rng() % 2000);  // a stroke elsewhere
            b = box{};
            b.x0 = x;
            b.x1 = x + static_cast<int>(rng() % 4);
            b.y0 = 100 + static_cast<int>(rng() % (rng() % 5 == 0 ? 60 : 5));
            b.y1 = b.y0 + 30 + static_cast<int>(rng() % 50);
            x = b.x1 + 1 + static_cast<int>(rng() % (rng() % 10 == 0 ? 80 : 6));
        }
        std::vector<const box*> bars;
        for (const auto& b : store) bars.push_back(&b);
        std::shuffle(bars.begin(), bars.end(), rng);
        const bar_candidates indexed = bar_candidates_of(bars);
        for (int k = 0; k < 5; k++) {
            const box* seed = bars[rng() % bars.size()];
            const int w = 1 + static_cast<int>(rng() % 4);
            const bar_group want = grow_plain(bars, seed, w), got = grow_group(indexed, seed, w);
            ASSERT_EQ(got.members, want.members) << "round " << round;
            ASSERT_EQ((std::vector<int>{got.x0, got.x1, got.y0, got.y1, got.bars}),
                      (std::vector<int>{want.x0, want.x1, want.y0, want.y1, want.bars}))
                << "round " << round;
        }
    }
}

TEST(BarGroup, SameGroupOnPagesOfRowsAndTiltedBars) {
    // Rows of tall strokes one above another, near enough for the tops of
    // one row to come within the tolerance of the next, and barcodes whose
    // bars drift down or up bar by bar (a tilted page, where a bar lines
    // up with the last one only): the lookup by row and column must give
    // the group of the plain passes.
    std::mt19937 rng(53);
    for (int round = 0; round < 200; round++) {
        std::vector<box> store(80);
        int x = 0, y = 100, row_start = static_cast<int>(rng() % 40);
        const int drift = static_cast<int>(rng() % 5) - 2;
        x = row_start;
        for (auto& b : store) {
            if (rng() % 12 == 0) x = row_start, y += 6 + static_cast<int>(rng() % 40);  // the next row
            b = box{};
            b.x0 = x;
            b.x1 = x + static_cast<int>(rng() % 5);
            y += drift;
            b.y0 = y + static_cast<int>(rng() % 3);
            b.y1 = b.y0 + 25 + static_cast<int>(rng() % (rng() % 6 == 0 ? 60 : 8));
            x = b.x1 + 1 + static_cast<int>(rng() % (rng() % 10 == 0 ? 40 : 5));
        }
        std::vector<const box*> bars;
        for (const auto& b : store) bars.push_back(&b);
        std::shuffle(bars.begin(), bars.end(), rng);
        const bar_candidates indexed = bar_candidates_of(bars);
        for (int k = 0; k < 8; k++) {
            const box* seed = bars[rng() % bars.size()];
            const int w = 1 + static_cast<int>(rng() % 3);
            const bar_group want = grow_plain(bars, seed, w), got = grow_group(indexed, seed, w);
            ASSERT_EQ(got.members, want.members) << "round " << round;
            ASSERT_EQ((std::vector<int>{got.x0, got.x1, got.y0, got.y1, got.bars}),
                      (std::vector<int>{want.x0, want.x1, want.y0, want.y1, want.bars}))
                << "round " << round;
        }
    }
}
