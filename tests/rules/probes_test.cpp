// The pixel probes on small drawn shapes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <vector>

#include "fixtures/ascii_pix.h"
#include "fixtures/job_guard.h"
#include "core/error.h"
#include "rules/probes.h"
#include "rules/shape_codes.h"

namespace {

constexpr int T = 160;

TEST(Probes, RunLength) {
    scoped_pix img({
        "..##.",
        "..#..",
        "####.",
    });
    struct {
        int x, y, max_len, colour, direction, expected;
    } const cases[] = {
        {0, 0, 9, WHITE, RIGHT, 2},   // white up to the first black
        {0, 0, 9, BLACK, RIGHT, 0},   // the start pixel has the other colour
        {2, 0, 9, BLACK, RIGHT, 2},
        {4, 1, 9, WHITE, RIGHT, 1},   // last column: only the start pixel
        {2, 0, 9, BLACK, UP, 1},      // row 0 going up
        {2, 0, 9, BLACK, DOWN, 3},    // down to the bottom edge
        {3, 2, 9, BLACK, LEFT, 4},
        {0, 0, 1, WHITE, DOWN, 1},    // capped by max_len
        {4, 0, 2, WHITE, DOWN, 2},
        {0, 0, 0, WHITE, RIGHT, 0},   // max_len 0
        {0, 0, -3, WHITE, RIGHT, 0},
        {0, 0, 9, WHITE, 5, 0},       // no such direction
        {0, 0, 9, WHITE, 0, 0},
        {-1, 0, 9, WHITE, RIGHT, 0},  // outside the image: nothing, though it reads white
        {5, 0, 9, WHITE, LEFT, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(run_length(&img.p, c.x, c.y, c.max_len, T, c.colour, c.direction), c.expected)
            << "from " << c.x << "," << c.y << " colour " << c.colour << " dir " << c.direction;
    // The threshold decides what is black: grey 128 is black below 160 only.
    unsigned char grey[3] = {128, 128, 255};
    pix g{grey, 3, 1, 1};
    EXPECT_EQ(run_length(&g, 0, 0, 9, 160, BLACK, RIGHT), 2);
    EXPECT_EQ(run_length(&g, 0, 0, 9, 128, BLACK, RIGHT), 0);
}

TEST(Probes, LineCrossings) {
    scoped_pix o({
        ".###.",
        "#...#",
        "#...#",
        "#...#",
        ".###.",
    });
    EXPECT_EQ(line_crossings(0, 4, 2, 2, &o.p, T), 2);   // through the middle of the o
    EXPECT_EQ(line_crossings(-3, 9, 2, 2, &o.p, T), 2);  // beyond the image: white
    EXPECT_EQ(line_crossings(2, 2, 0, 4, &o.p, T), 2);   // vertically
    EXPECT_EQ(line_crossings(1, 3, 1, 3, &o.p, T), 0);   // inside only
    EXPECT_EQ(line_crossings(0, 0, 1, 1, &o.p, T), 1);   // a single black point
    EXPECT_EQ(line_crossings(1, 1, 1, 1, &o.p, T), 0);
    EXPECT_EQ(line_crossings(1, 3, 0, 0, &o.p, T), 1);   // along the top bar: one run
    // The diagonal from the top left corner (white) samples (0,0) .. (4,4):
    // (1,1), (2,2), (3,3) are white, so it meets no ink at all.
    EXPECT_EQ(line_crossings(0, 4, 0, 4, &o.p, T), 0);
    // Samples are taken at truncated fractions: from (4,0) to (0,2) the
    // samples are (4,0) (3,0) (2,1) (1,1) (0,2).
    scoped_pix run({"...#.", ".##..", "....."});
    EXPECT_EQ(line_crossings(4, 0, 0, 2, &run.p, T), 1);
    scoped_pix beside({".#...", "...#.", "#...."});  // (1,0) and (3,1) lie beside it
    EXPECT_EQ(line_crossings(4, 0, 0, 2, &beside.p, T), 1);
}

TEST(Probes, RectColours) {
    scoped_pix img({
        "##..",
        "##..",
        "....",
    });
    struct {
        int x0, x1, y0, y1, mask, expected;
    } const cases[] = {
        {-9, -1, 0, 2, 1, 0},   // wholly left of the image: empty after clipping
        {0, 3, -5, -1, 3, 0},   // wholly above
        {0, 3, 0, 2, 3, 3},     // mixed: both colours
        {0, 1, 0, 1, 3, 1},     // black only
        {0, 1, 0, 1, 2, 0},
        {2, 3, 0, 2, 1, 0},     // white only
        {2, 3, 0, 2, 2, 2},
        {-4, 0, -4, 0, 1, 1},   // clipped to the corner pixel
        {1, 2, 1, 2, 3, 3},
        {3, 2, 0, 2, 3, 0},     // empty rows
        {0, 3, 0, 2, 0, 0},     // nothing asked for
    };
    for (const auto& c : cases)
        EXPECT_EQ(rect_colours(c.x0, c.x1, c.y0, c.y1, &img.p, T, c.mask), c.expected)
            << c.x0 << ".." << c.x1 << " x " << c.y0 << ".." << c.y1 << " mask " << c.mask;
}

TEST(Probes, LineOtherShareWalksTheBresenhamLine) {
    scoped_pix half({"###...", "......"});
    EXPECT_EQ(line_other_share(5, 0, 0, 0, &half.p, T, 100), 50);  // six pixels, three black
    EXPECT_EQ(line_other_share(0, 0, 5, 0, &half.p, T, 101), 50);
    EXPECT_EQ(line_other_share(0, 1, 5, 1, &half.p, T, 100), 0);
    EXPECT_EQ(line_other_share(0, 0, 0, 0, &half.p, T, 100), 100);  // one pixel
    EXPECT_EQ(line_other_share(3, 0, 3, 0, &half.p, T, 101), 100);

    // Exactly the pixels of the line from (0,0) to (4,2) are black.
    scoped_pix line({"##...", "..##.", "....#"});
    EXPECT_EQ(line_other_share(0, 0, 4, 2, &line.p, T, 100), 100);
    EXPECT_EQ(line_other_share(4, 2, 0, 0, &line.p, T, 100), 100);
    EXPECT_EQ(line_other_share(0, 0, 4, 2, &line.p, T, 1000), 1000);
    // One pixel off that line: 4 of 5.
    scoped_pix off({"##...", "..#..", "...##"});
    EXPECT_EQ(line_other_share(0, 0, 4, 2, &off.p, T, 100), 80);

    // Either end may come first: the pixels walked are the same.
    std::mt19937 rng(3);
    std::vector<std::string> rows(12, std::string(12, '.'));
    for (auto& r : rows)
        for (char& ch : r) ch = rng() % 3 ? '.' : '#';
    scoped_pix noise(rows);
    for (int i = 0; i < 200; i++) {
        const int x0 = int(rng() % 14) - 1, y0 = int(rng() % 14) - 1, x1 = int(rng() % 14) - 1, y1 = int(rng() % 14) - 1;
        ASSERT_EQ(line_other_share(x0, y0, x1, y1, &noise.p, T, 1000), line_other_share(x1, y1, x0, y0, &noise.p, T, 1000))
            << x0 << "," << y0 << " - " << x1 << "," << y1;
    }
}

TEST(Probes, LineBlockedShareSeesStrokeEdges) {
    scoped_pix img({
        ".......",
        ".......",
        "#######",
        ".......",
        "...#...",
    });
    EXPECT_EQ(line_blocked_share(0, 0, 6, 0, &img.p, T, 100), 0);    // open white space
    EXPECT_EQ(line_blocked_share(0, 1, 6, 1, &img.p, T, 100), 100);  // along the stroke's top edge
    EXPECT_EQ(line_blocked_share(0, 2, 6, 2, &img.p, T, 100), 100);  // on the stroke
    EXPECT_EQ(line_blocked_share(0, 2, 6, 2, &img.p, T, 101), 100);  // ink walled in by white
    scoped_pix band({".......", "#######", "#######", "#######", "......."});
    EXPECT_EQ(line_blocked_share(0, 2, 6, 2, &band.p, T, 101), 0);   // through the middle of ink
    // Row 4: the black pixel blocks and walls in the next one again, but
    // white on both sides frees it at once: 1 of 7.
    scoped_pix open({".......", ".......", "...#...", "......."});
    EXPECT_EQ(line_blocked_share(0, 2, 6, 2, &open.p, T, 100), 100 * 1 / 7);
    // A steep line looks right (first) and left (second).
    scoped_pix stem({
        ".#..",
        ".#..",
        ".#..",
        ".#..",
    });
    EXPECT_EQ(line_blocked_share(2, 0, 2, 3, &stem.p, T, 100), 100);  // right of the stem
    EXPECT_EQ(line_blocked_share(3, 3, 3, 0, &stem.p, T, 100), 0);
    // Freed once, a pixel stays free while its colour goes on even if one
    // side turns black later.
    scoped_pix later({
        ".....",
        ".....",
        "...##",
    });
    EXPECT_EQ(line_blocked_share(0, 1, 4, 1, &later.p, T, 100), 0);
}

TEST(Probes, PathConnectsAlongThinStrokes) {
    scoped_pix z({
        "#####",
        "...##",
        "..##.",
        ".##..",
        "#####",
    });
    EXPECT_EQ(path_connects(&z.p, 0, 0, 4, 4, T), 1);
    EXPECT_EQ(path_connects(&z.p, 4, 4, 0, 0, T), 1);
    EXPECT_EQ(path_connects(&z.p, 2, 2, 2, 2, T), 1);  // start is the target
    // The walk steps to the four side neighbours only: a stroke whose
    // pixels touch only at their corners does not connect.
    scoped_pix thin_z({
        "#####",
        "...#.",
        "..#..",
        ".#...",
        "#####",
    });
    EXPECT_EQ(path_connects(&thin_z.p, 0, 0, 4, 4, T), 0);

    scoped_pix u({
        "#...#",
        "#...#",
        "#####",
    });
    // The bottom lies outside the rectangle spanned by the two top ends.
    EXPECT_EQ(path_connects(&u.p, 0, 0, 4, 0, T), 0);
    EXPECT_EQ(path_connects(&u.p, 0, 0, 4, 1, T), 0);
    EXPECT_EQ(path_connects(&u.p, 0, 0, 4, 2, T), 1);

    scoped_pix two({
        "#..#",
        "#..#",
        "#..#",
    });
    EXPECT_EQ(path_connects(&two.p, 0, 0, 3, 2, T), 0);
    EXPECT_EQ(path_connects(&two.p, 1, 0, 2, 2, T), 1);  // the white between them
    EXPECT_EQ(path_connects(&two.p, 0, 2, 0, 0, T), 1);
}

TEST(Probes, GuidedWalk) {
    scoped_pix img({
        "........",
        "..###...",
        "........",
    });
    struct {
        int x, y, action_white, action_black, ex, ey;
    } const cases[] = {
        {7, 1, LEFT, STOP, 4, 1},    // left to the next black pixel
        {4, 1, STOP, LEFT, 1, 1},    // left across the stroke
        {3, 0, DOWN, STOP, 3, 1},
        {0, 1, RIGHT, STOP, 2, 1},
        {5, 1, RIGHT, STOP, 8, 1},   // out of the rectangle on the right
        {3, 2, UP, UP, 3, -1},       // out at the top
        {2, 1, STOP, STOP, 2, 1},
    };
    for (const auto& c : cases) {
        int x = c.x, y = c.y;
        guided_walk(&img.p, x, y, 0, 7, 0, 2, T, c.action_white, c.action_black);
        EXPECT_EQ(x, c.ex) << "from " << c.x << "," << c.y;
        EXPECT_EQ(y, c.ey) << "from " << c.x << "," << c.y;
    }
    // A smaller rectangle stops the walk earlier.
    int x = 7, y = 1;
    guided_walk(&img.p, x, y, 5, 7, 0, 2, T, LEFT, STOP);
    EXPECT_EQ(x, 4);
    // A rectangle whose corner is off the image leaves the point as it is.
    x = 7, y = 1;
    guided_walk(&img.p, x, y, -1, 7, 0, 2, T, LEFT, STOP);
    EXPECT_EQ(x, 7);
    // Actions that undo each other end instead of swinging for ever: the
    // rectangle 8 x 3 allows 8 + 3 + 2 = 13 moves, and the walk stops on the
    // fourteenth, an even one, back on the white start pixel.
    x = 1, y = 1;
    guided_walk(&img.p, x, y, 0, 7, 0, 2, T, RIGHT, LEFT);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 1);

    x = 7, y = 1;
    try {
        guided_walk(&img.p, x, y, 0, 7, 0, 2, T, 5, STOP);
        FAIL() << "no internal error";
    } catch (const internal_error& e) {
        EXPECT_EQ(e.condition, "action == 1 || action == 2 || action == 3 || action == 4 || action == 7");
        EXPECT_EQ(e.module, "pgm2asc");
    }
}

TEST(Probes, SmoothingReadAppliesToProbes) {
    // A bright pixel between two dark ones reads dark while nrun is set.
    scoped_pix img({"...", "#.#", "..."});
    EXPECT_EQ(run_length(&img.p, 0, 1, 9, T, BLACK, RIGHT), 1);
    job_guard g;
    g.j.nrun = 1;
    EXPECT_EQ(run_length(&img.p, 0, 1, 9, T, BLACK, RIGHT), 3);
    EXPECT_EQ(line_crossings(0, 2, 1, 1, &img.p, T), 1);
}

// The probes read the bytes directly when no smoothing read is on; on
// random images and arguments they must agree with the plain walks
// through read_pixel, edges, the outside and marks included.
int plain_run_length(pix* p, int x, int y, int max_len, int colour, int direction, int thr) {
    static constexpr int sx[5] = {0, 0, 0, 1, -1}, sy[5] = {0, -1, 1, 0, 0};
    auto inside = [&](int a, int b) { return a >= 0 && b >= 0 && a < p->width && b < p->height; };
    if (!inside(x, y) || direction < 1 || direction > 4 || max_len <= 0) return 0;
    int n = 0;
    while (inside(x, y) && n < max_len && (read_pixel(p, x, y) < thr ? 1 : 0) == colour) {
        n++;
        x += sx[direction];
        y += sy[direction];
    }
    return n;
}

int plain_line_crossings(int x0, int x1, int y0, int y1, pix* p, int thr) {
    const int dx = x1 - x0, dy = y1 - y0, n = std::max(std::abs(dx), std::abs(dy));
    int count = 0, previous = 0;
    for (int i = 0; i <= n; i++) {
        const int c = read_pixel(p, n ? x0 + i * dx / n : x0, n ? y0 + i * dy / n : y0) < thr ? 1 : 0;
        if (c && !previous) count++;
        previous = c;
    }
    return count;
}

int plain_rect_colours(int x0, int x1, int y0, int y1, pix* p, int mask, int thr) {
    int found = 0;
    for (int y = std::max(y0, 0); y <= std::min(y1, p->height - 1); y++)
        for (int x = std::max(x0, 0); x <= std::min(x1, p->width - 1); x++) found |= read_pixel(p, x, y) < thr ? 1 : 2;
    return found & mask;
}

TEST(Probes, DirectReadsAgreeWithThePlainWalksOnRandomImages) {
    std::mt19937 rng(11);
    for (int round = 0; round < 300; round++) {
        const int w = 1 + static_cast<int>(rng() % 12), h = 1 + static_cast<int>(rng() % 12);
        std::vector<unsigned char> bytes(static_cast<size_t>(w) * h);
        for (auto& b : bytes) b = static_cast<unsigned char>(rng() % 2 ? rng() % 160 : 160 + rng() % 96);
        pix img{bytes.data(), w, h, 1};
        // Thresholds off the multiples of 8 too: the marks must not count.
        const int thr = round % 2 ? T : 100 + static_cast<int>(rng() % 100);
        for (int k = 0; k < 20; k++) {
            const int x = static_cast<int>(rng() % (w + 4)) - 2, y = static_cast<int>(rng() % (h + 4)) - 2;
            const int len = static_cast<int>(rng() % 16) - 1, colour = static_cast<int>(rng() % 3);
            const int dir = static_cast<int>(rng() % 6);
            ASSERT_EQ(run_length(&img, x, y, len, thr, colour, dir), plain_run_length(&img, x, y, len, colour, dir, thr))
                << "round " << round << " run from " << x << "," << y << " len " << len << " dir " << dir;
            // Rows and columns (walked over the bytes either way) as often as slanted lines.
            const int shape = static_cast<int>(rng() % 3);
            const int x1 = shape == 1 ? x : static_cast<int>(rng() % (w + 4)) - 2;
            const int y1 = shape == 2 ? y : static_cast<int>(rng() % (h + 4)) - 2;
            ASSERT_EQ(line_crossings(x, x1, y, y1, &img, thr), plain_line_crossings(x, x1, y, y1, &img, thr))
                << "round " << round << " line " << x << "," << y << " to " << x1 << "," << y1;
            const int mask = static_cast<int>(rng() % 4);
            ASSERT_EQ(rect_colours(x, x1, y, y1, &img, thr, mask), plain_rect_colours(x, x1, y, y1, &img, mask, thr))
                << "round " << round << " rectangle " << x << ".." << x1 << " x " << y << ".." << y1;
        }
    }
}

// Rows are counted eight bytes at a time: long rows with runs that start,
// end or fill a word at every offset, and thresholds at the ends of the
// scale (nothing black, everything black, either side of 128), must count
// as the plain walk does, forwards and backwards, at any start column.
TEST(Probes, RowAndColumnCrossingsAgreeWithThePlainWalkOnLongLines) {
    std::mt19937 rng(29);
    const int thresholds[] = {0, 1, 8, 9, 120, 127, 128, 129, 136, 200, 248, 249, 255, 256, 300};
    for (int round = 0; round < 400; round++) {
        const int w = 1 + static_cast<int>(rng() % 70), h = 1 + static_cast<int>(rng() % 40);
        std::vector<unsigned char> bytes(static_cast<size_t>(w) * h);
        // Strokes: runs of one colour of random length, grey levels near the threshold too.
        for (size_t i = 0; i < bytes.size();) {
            const bool dark = rng() % 2 != 0;
            for (size_t run = 1 + rng() % 12; run > 0 && i < bytes.size(); run--, i++)
                bytes[i] = static_cast<unsigned char>(dark ? rng() % 140 : 100 + rng() % 156);
        }
        pix img{bytes.data(), w, h, 1};
        const int thr = round % 3 ? thresholds[rng() % std::size(thresholds)] : static_cast<int>(rng() % 257);
        for (int k = 0; k < 10; k++) {
            const int y = static_cast<int>(rng() % h), xa = static_cast<int>(rng() % w), xb = static_cast<int>(rng() % w);
            ASSERT_EQ(line_crossings(xa, xb, y, y, &img, thr), plain_line_crossings(xa, xb, y, y, &img, thr))
                << "round " << round << " row " << y << " from " << xa << " to " << xb << " threshold " << thr;
            const int x = static_cast<int>(rng() % w), ya = static_cast<int>(rng() % h), yb = static_cast<int>(rng() % h);
            ASSERT_EQ(line_crossings(x, x, ya, yb, &img, thr), plain_line_crossings(x, x, ya, yb, &img, thr))
                << "round " << round << " column " << x << " from " << ya << " to " << yb << " threshold " << thr;
        }
    }
}

}  // namespace
