// Growing a bar group: the candidates looked up by their left column must
// give the group that passes over every candidate in list order give.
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
