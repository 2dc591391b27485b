// Outline tracing on small generated bitmaps: areas, perimeters, corner
// points, marks and the misuse codes.
#include "segment/outline.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "fixtures/ascii_pix.h"
#include "segment/segment_job.h"

namespace {

using points = std::vector<std::pair<int, int>>;

// A box as the component scan starts it at (x, y).
box start_box(pix* img, int x, int y) {
    box b{};
    b.x0 = b.x1 = b.ref_x = x;
    b.y0 = b.y1 = b.ref_y = y;
    b.boxes = 1;
    b.image = img;
    return b;
}

points frame_points_of(const box& b, int f) {
    points v;
    for (int i = f > 0 ? b.frame_end[f - 1] : 0; i < b.frame_end[f]; i++)
        v.emplace_back(b.frame_points[i][0], b.frame_points[i][1]);
    return v;
}

}  // namespace

struct trace_case {
    const char* name;
    std::vector<std::string> rows;
    int x, y, direction, diagonal;
    int result, area, steps;
    points corners;
    int x0, y0, x1, y1;
};

TEST(OutlineTrace, AreaPerimeterAndCorners) {
    const trace_case cases[] = {
        {"one pixel", {"...", ".#.", "..."}, 1, 1, 2, 1, 1, 1, 0, {{1, 1}}, 1, 1, 1, 1},
        {"2x2 square", {"....", ".##.", ".##.", "...."}, 1, 1, 2, 1, 4, 4, 4, {{1, 1}, {1, 2}, {2, 2}, {2, 1}}, 1, 1, 2, 2},
        {"3x3 ring, outside", {".....", ".###.", ".#.#.", ".###.", "....."}, 1, 1, 2, 1, 8, 9, 8,
         {{1, 1}, {1, 3}, {3, 3}, {3, 1}}, 1, 1, 3, 3},
        {"3x3 ring, its hole", {".....", ".###.", ".#.#.", ".###.", "....."}, 1, 2, 6, 1, 4, -1, 4,
         {{1, 2}, {2, 1}, {3, 2}, {2, 3}}, 1, 1, 3, 3},
        {"ring with a 2x2 hole", {"......", "..##..", ".#..#.", ".#..#.", "..##..", "......"}, 1, 2, 6, 1, 8, -4, 8,
         {{1, 2}, {2, 1}, {3, 1}, {4, 2}, {4, 3}, {3, 4}, {2, 4}, {1, 3}}, 1, 1, 4, 4},
        // Counter-clockwise on the screen: down the left edge first.
        {"block on the image border", {"####.", "####.", "####."}, 3, 0, 6, 1, 10, 12, 10,
         {{3, 0}, {0, 0}, {0, 2}, {3, 2}}, 0, 0, 3, 2},
        {"pixels touching at a corner", {"#.", ".#"}, 0, 0, 6, 1, 2, 2, 2, {{0, 0}, {1, 1}}, 0, 0, 1, 1},
        // 4-connected tracing: the corner neighbour is another component.
        {"corner pixels, 4-connected", {"#.", ".#"}, 0, 0, 6, 0, 1, 1, 0, {{0, 0}}, 0, 0, 0, 0},
        {"2x2 square, 4-connected", {"....", ".##.", ".##.", "...."}, 1, 1, 2, 0, 4, 4, 4,
         {{1, 1}, {1, 2}, {2, 2}, {2, 1}}, 1, 1, 2, 2},
        {"block, 4-connected", {"####.", "####.", "####."}, 3, 0, 6, 0, 10, 12, 10,
         {{3, 0}, {0, 0}, {0, 2}, {3, 2}}, 0, 0, 3, 2},
        {"3x3 ring, outside, 4-connected", {".....", ".###.", ".#.#.", ".###.", "....."}, 1, 1, 2, 0, 8, 9, 8,
         {{1, 1}, {1, 3}, {3, 3}, {3, 1}}, 1, 1, 3, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        segment_job job;
        scoped_pix img(c.rows);
        clear_marks(img.p);
        box b = start_box(img.get(), c.x, c.y);
        EXPECT_EQ(frame_vector(&b, c.x, c.y, 160, 1, c.diagonal, c.direction), c.result);
        ASSERT_EQ(b.num_frames, 1);
        EXPECT_EQ(b.frame_area[0], c.area);
        EXPECT_EQ(b.frame_steps[0], c.steps);
        EXPECT_EQ(frame_points_of(b, 0), c.corners);
        EXPECT_EQ((std::vector<int>{b.x0, b.y0, b.x1, b.y1}), (std::vector<int>{c.x0, c.y0, c.x1, c.y1}));
    }
}

TEST(OutlineTrace, MarksThePixelsPassedAndTheirLightSideNeighbours) {
    struct {
        std::vector<std::string> rows;
        int x, y, direction;
        std::vector<std::string> marks;
    } cases[] = {
        // Only horizontal probes mark the light pixel they look at.
        {{".....", "..#..", "....."}, 2, 1, 2, {"00000", "01110", "00000"}},
        {{"......", ".##...", ".##...", "......"}, 1, 1, 2, {"000000", "111100", "111100", "000000"}},
        // The walk around the outside never looks into the hole, so the
        // scan still finds the hole's edge untraced.
        {{".....", ".###.", ".#.#.", ".###.", "....."}, 1, 1, 2, {"00000", "11111", "11011", "11111", "00000"}},
    };
    for (const auto& c : cases) {
        segment_job job;
        scoped_pix img(c.rows);
        clear_marks(img.p);
        box b = start_box(img.get(), c.x, c.y);
        frame_vector(&b, c.x, c.y, 160, 1, 1, c.direction);
        EXPECT_EQ(pix_marks(img.p), c.marks);
    }
}

TEST(OutlineTrace, SetsTheMarkGivenWithoutClearingOthers) {
    segment_job job;
    scoped_pix img({"...", ".#.", "..."});
    clear_marks(img.p);
    img.at(1, 1) |= 2;
    box b = start_box(img.get(), 1, 1);
    frame_vector(&b, 1, 1, 160, 4, 1, 2);
    EXPECT_EQ(pix_marks(img.p), (std::vector<std::string>{"000", "464", "000"}));
}

TEST(OutlineTrace, MisuseIsRefused) {
    segment_job job;
    scoped_pix img({"....", ".##.", ".##.", "...."});
    clear_marks(img.p);

    box b = start_box(img.get(), 1, 1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(frame_vector(&b, 1, 1, 160, 1, 1, 4), -7);  // (1, 2) is ink too
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "ERROR frame_vector: no border\n");
    EXPECT_EQ(b.num_frames, 0);

    testing::internal::CaptureStderr();
    EXPECT_EQ(frame_vector(&b, -1, 0, 160, 1, 1, 6), 0);
    EXPECT_EQ(frame_vector(&b, 4, 1, 160, 1, 1, 2), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(b.num_frames, 0);

    b.num_frames = MaxNumFrames;
    for (int f = 0; f < MaxNumFrames; f++) b.frame_end[f] = 0;
    EXPECT_EQ(frame_vector(&b, 1, 1, 160, 1, 1, 2), -2);
    EXPECT_EQ(b.num_frames, MaxNumFrames);
    EXPECT_EQ(pix_marks(img.p), (std::vector<std::string>{"0000", "0000", "0000", "0000"}));
}

TEST(OutlineTrace, FurtherFramesAppendBehindTheEarlierOnes) {
    // The block's outline ends going right along y = 2, and the lone pixel
    // at (6, 2) lies straight ahead: it must still start an outline of its
    // own instead of stretching the block's last corner.
    segment_job job;
    scoped_pix img({"####....", "####....", "####..#."});
    clear_marks(img.p);
    box b = start_box(img.get(), 3, 0);
    ASSERT_EQ(frame_vector(&b, 3, 0, 160, 1, 1, 6), 10);
    ASSERT_EQ(frame_vector(&b, 6, 2, 160, 1, 1, 2), 1);
    ASSERT_EQ(b.num_frames, 2);
    EXPECT_EQ(frame_points_of(b, 0), (points{{3, 0}, {0, 0}, {0, 2}, {3, 2}}));
    EXPECT_EQ(frame_points_of(b, 1), (points{{6, 2}}));
    EXPECT_EQ(b.frame_area[1], 1);
    EXPECT_EQ(b.frame_steps[1], 0);
}

TEST(OutlineTrace, LongOutlinesAreThinnedToTheStore) {
    // A comb with 60 teeth has about 240 corners.  The stored polygon is
    // thinned to at most MAX_FRAME_VECTORS points, all of them pixels of the
    // comb, while area and bounding box stay exact.
    const int teeth = 60, tooth_height = 6, w = 2 * teeth + 3, h = tooth_height + 4;
    scoped_pix img(w, h);
    int ink = 0;
    for (int x = 1; x < w - 1; x++) {
        img.at(x, h - 2) = 0, ink++;
        if (x % 2 == 1)
            for (int y = 1; y < h - 2; y++) img.at(x, y) = 0, ink++;
    }
    clear_marks(img.p);
    segment_job job;
    box b = start_box(img.get(), 1, 1);
    const int result = frame_vector(&b, 1, 1, 160, 1, 1, 2);
    ASSERT_EQ(b.num_frames, 1);
    EXPECT_EQ(b.frame_area[0], ink);
    EXPECT_EQ(result, b.frame_steps[0]);
    EXPECT_GT(b.frame_steps[0], 2 * teeth * tooth_height);  // up and down every tooth
    EXPECT_LE(b.frame_end[0], MAX_FRAME_VECTORS);
    EXPECT_GT(b.frame_end[0], MAX_FRAME_VECTORS / 2);
    EXPECT_EQ(b.frame_points[0][0], 1);
    EXPECT_EQ(b.frame_points[0][1], 1);
    for (int i = 0; i < b.frame_end[0]; i++)
        EXPECT_EQ(img.at(b.frame_points[i][0], b.frame_points[i][1]) & 0xF8, 0) << "point " << i;
    EXPECT_EQ((std::vector<int>{b.x0, b.y0, b.x1, b.y1}), (std::vector<int>{1, 1, w - 2, h - 2}));
}

TEST(OutlineTrace, ByteWalkAgreesWithTheWalkThroughThePixelReads) {
    // With no smoothing read on, the walk reads the bytes at an index it
    // steps along; the same walk through the pixel reads must give the
    // same frames, areas, moves, bounds and marks.  Random ink blobs give
    // outlines of every shape, long ones thinned to the store, edges of
    // the image, both connectivities and thresholds off the multiples of 8.
    std::mt19937 rng(17);
    segment_job job;
    for (int round = 0; round < 400; round++) {
        // Every fourth image is small, one blob with a ragged edge traced
        // from its edge into one box again and again: the store fills and
        // is thinned while the box is small, where every move still
        // stores a point.
        const bool crowded = round % 4 == 0;
        const int size = crowded ? 16 : 40;
        const int w = 1 + static_cast<int>(rng() % size), h = 1 + static_cast<int>(rng() % size);
        const int ink = 20 + static_cast<int>(rng() % 60);
        scoped_pix a(w, h), v(w, h);
        // Its distance from the image's edge: 0 paper, 1 and 2 the blob's
        // ragged edge, further in the blob.
        auto depth = [&](int x, int y) { return std::min({x, y, w - 1 - x, h - 1 - y}); };
        auto edge = [&](int x, int y) { return depth(x, y) == 1 || depth(x, y) == 2; };
        for (int i = 0; i < w * h; i++) {
            const int d = depth(i % w, i / w);
            const bool dark = crowded ? d > 2 || (d > 0 && rng() % 6 != 0) : static_cast<int>(rng() % 100) < ink;
            a.p.pixels[i] = v.p.pixels[i] =
                static_cast<unsigned char>((dark ? rng() % 150 : 150 + rng() % 106) & ~7);
        }
        // Mostly thresholds between the classes; now and then one below
        // 128 (the word test takes another form there) or one at which
        // every pixel is light or every pixel dark.
        const int odd_thresholds[] = {0, 1, 60, 127, 128, 250, 255, 256, 300};
        const int thr = rng() % 4 == 0 ? odd_thresholds[rng() % 9] : 140 + static_cast<int>(rng() % 30);
        const int diagonal = static_cast<int>(rng() % 2);
        box ba = start_box(a.get(), 0, 0), bv = start_box(v.get(), 0, 0);
        for (int t = 0; t < (crowded ? 40 : 4); t++) {
            int x = static_cast<int>(rng() % w), y = static_cast<int>(rng() % h);
            while (crowded && w > 2 && h > 2 && !edge(x, y))
                x = static_cast<int>(rng() % w), y = static_cast<int>(rng() % h);
            const int dir = static_cast<int>(rng() % 8), mark = 1 + static_cast<int>(rng() % 7);
            const int ra = frame_vector(&ba, x, y, thr, mark, diagonal, dir);
            const int rv = frame_vector_through_view(&bv, x, y, thr, mark, diagonal, dir);
            ASSERT_EQ(ra, rv) << "round " << round << " trace " << t;
        }
        ASSERT_EQ(ba.num_frames, bv.num_frames) << "round " << round;
        // Points past the ones written must read (0, 0): both walks keep
        // the store up to the farthest point written.
        ASSERT_EQ(ba.frame_points.size(), bv.frame_points.size()) << "round " << round;
        for (int f = 0; f < ba.num_frames; f++) {
            ASSERT_EQ(frame_points_of(ba, f), frame_points_of(bv, f)) << "round " << round << " frame " << f;
            ASSERT_EQ(ba.frame_area[f], bv.frame_area[f]) << "round " << round;
            ASSERT_EQ(ba.frame_steps[f], bv.frame_steps[f]) << "round " << round;
        }
        ASSERT_EQ(std::vector<int>({ba.x0, ba.y0, ba.x1, ba.y1}), std::vector<int>({bv.x0, bv.y0, bv.x1, bv.y1}));
        ASSERT_EQ(std::vector<unsigned char>(a.p.pixels, a.p.pixels + w * h),
                  std::vector<unsigned char>(v.p.pixels, v.p.pixels + w * h))
            << "round " << round;
    }
}
