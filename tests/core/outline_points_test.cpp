// The outline point store must read exactly like the fixed array of
// MAX_FRAME_VECTORS zeroed points it replaces, whatever is written, moved
// or copied, and refuse an index outside that array.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "core/error.h"
#include "core/outline_points.h"

namespace {

using plain_points = int[MAX_FRAME_VECTORS][2];

void expect_same(const outline_points& store, const plain_points& plain, const char* after) {
    for (int k = 0; k < MAX_FRAME_VECTORS; k++) {
        ASSERT_EQ(store[k][0], plain[k][0]) << "x of point " << k << " after " << after;
        ASSERT_EQ(store[k][1], plain[k][1]) << "y of point " << k << " after " << after;
    }
}

// Random writes (mostly appends, as the tracer does), range moves (as the
// thinning and the cut do), copies both ways, trims and plain reads, each
// checked against a plain array doing the same.
TEST(OutlinePoints, ReadsLikeTheFixedArrayItReplaces) {
    std::mt19937 rng(29);
    for (int round = 0; round < 200; round++) {
        outline_points store;
        plain_points plain = {};
        const int steps = static_cast<int>(rng() % 300);
        for (int s = 0; s < steps; s++) {
            const int top = std::min(MAX_FRAME_VECTORS, store.size() + 3);
            switch (rng() % 8) {
                case 0:
                case 1:
                case 2: {  // write a point at or near the end
                    const int k = static_cast<int>(rng() % static_cast<unsigned>(top));
                    const int x = static_cast<int>(rng() % 4000) - 5, y = static_cast<int>(rng() % 6000);
                    store[k][0] = x, store[k][1] = y;
                    plain[k][0] = x, plain[k][1] = y;
                    break;
                }
                case 3: {  // move a range down or up, overlapping
                    const int from = static_cast<int>(rng() % static_cast<unsigned>(top));
                    const int to = static_cast<int>(rng() % static_cast<unsigned>(top));
                    const int n = static_cast<int>(rng() % static_cast<unsigned>(MAX_FRAME_VECTORS - std::max(from, to) + 1));
                    if (n == 0) break;
                    outline_points::point* p = store.block(std::max(from, to) + n);
                    std::memmove(p[to], p[from], sizeof(p[0]) * static_cast<size_t>(n));
                    std::memmove(plain[to], plain[from], sizeof(plain[0]) * static_cast<size_t>(n));
                    break;
                }
                case 4: {  // copy out, change the copy, copy back
                    outline_points copy = store;
                    const int k = static_cast<int>(rng() % static_cast<unsigned>(top));
                    copy[k][0] += 7;
                    expect_same(store, plain, "changing a copy");
                    if (rng() % 2) {
                        store = copy;
                        plain[k][0] += 7;
                    }
                    break;
                }
                case 5: {  // room for all, a few written, the rest given back
                    const int before = store.size();
                    outline_points::point* p = store.block(MAX_FRAME_VECTORS);
                    const int n = static_cast<int>(rng() % 5);
                    for (int k = before; k < before + n && k < MAX_FRAME_VECTORS; k++) p[k][0] = plain[k][0] = k;
                    store.fit(std::min(MAX_FRAME_VECTORS, before + n));
                    break;
                }
                case 6: {  // a fresh store assigned over a longer one
                    if (rng() % 4) break;
                    outline_points shorter;
                    shorter[1][1] = 5;
                    store = shorter;
                    std::memset(plain, 0, sizeof plain);
                    plain[1][1] = 5;
                    break;
                }
                default: {  // reads through a const store never make room
                    const outline_points& view = store;
                    const int before = store.size();
                    const int k = static_cast<int>(rng() % MAX_FRAME_VECTORS);
                    ASSERT_EQ(view[k][0], plain[k][0]);
                    ASSERT_EQ(store.size(), before);
                    break;
                }
            }
        }
        expect_same(store, plain, "a round");
        outline_points moved = std::move(store);
        expect_same(moved, plain, "a move");
        const plain_points none = {};
        expect_same(store, none, "being moved from");  // NOLINT(bugprone-use-after-move)
    }
}

TEST(OutlinePoints, IndexOutsideTheArrayIsAnInternalError) {
    outline_points store;
    const outline_points& view = store;
    for (int k : {-1, MAX_FRAME_VECTORS, 1000}) {
        EXPECT_THROW(store[k][0] = 1, internal_error) << k;
        EXPECT_THROW((void)view[k][0], internal_error) << k;
    }
    EXPECT_THROW((void)store.block(MAX_FRAME_VECTORS + 1), internal_error);
    store[MAX_FRAME_VECTORS - 1][1] = 9;
    EXPECT_EQ(store.size(), MAX_FRAME_VECTORS);
    EXPECT_EQ(view[MAX_FRAME_VECTORS - 1][1], 9);
    EXPECT_EQ(view[0][0], 0);
}

}  // namespace
