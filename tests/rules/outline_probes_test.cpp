// The probes on a box's outline vectors.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "core/box.h"
#include "rules/probes.h"

namespace {

using outline = std::vector<std::pair<int, int>>;

box outlined_box(int x0, int y0, int x1, int y1, const std::vector<outline>& outlines) {
    box b{};
    b.x0 = x0, b.y0 = y0, b.x1 = x1, b.y1 = y1;
    int n = 0;
    for (const auto& o : outlines) {
        for (const auto& [x, y] : o) {
            b.frame_points[n][0] = x;
            b.frame_points[n][1] = y;
            n++;
        }
        b.frame_end[b.num_frames++] = n;
    }
    return b;
}

TEST(Probes, FrameMaxDeviation) {
    // Box 10 x 10.  Outline 0: a tent; outline 1: a square.
    box b = outlined_box(0, 0, 9, 9, {{{0, 0}, {5, 5}, {9, 0}}, {{0, 0}, {9, 0}, {9, 9}, {0, 9}}});
    // (5,5) lies half the box height below the chord (0,0)-(9,0): 512².
    EXPECT_EQ(frame_max_deviation(&b, 0, 2), 512 * 512);
    EXPECT_EQ(frame_max_deviation(&b, 0, 1), 0);  // only the start vector: on the chord
    EXPECT_EQ(frame_max_deviation(&b, 1, 1), 0);  // nothing between
    // From (9,9) on outline 1 round past its end to (0,0): the vector (0,9)
    // lies (5, -4.1) tenths of the box off the chord's midpoint (5,5).
    EXPECT_EQ(frame_max_deviation(&b, 5, 3), 512 * 512 + 409 * 409);
    // A vector beyond the end of the chord is measured from that end.
    box beyond = outlined_box(0, 0, 9, 9, {{{0, 0}, {9, 1}, {4, 1}}});
    EXPECT_EQ(frame_max_deviation(&beyond, 0, 2), (1024 * 5 / 10) * (1024 * 5 / 10));

    testing::internal::CaptureStderr();
    EXPECT_EQ(frame_max_deviation(&b, 0, 7), -1);
    EXPECT_EQ(frame_max_deviation(&b, -1, 2), -1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Error in ocr0 L131: idx out of rangeError in ocr0 L131: idx out of range");
    box none = outlined_box(0, 0, 3, 3, {});
    testing::internal::CaptureStderr();
    EXPECT_EQ(frame_max_deviation(&none, 0, 0), -1);
    EXPECT_EQ(frame_max_deviation(&b, 1, 4), -1);  // the two lie on different outlines
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(Probes, FrameNearestVector) {
    box b = outlined_box(0, 0, 15, 15,
                         {{{0, 0}, {15, 0}, {15, 15}, {0, 15}},            // 0..3
                          {{4, 4}, {11, 4}, {11, 11}, {4, 11}, {4, 4}}});  // 4..8, first and last alike
    EXPECT_EQ(frame_nearest_vector(&b, 0, 3, 14, 14), 2);
    EXPECT_EQ(frame_nearest_vector(&b, 0, 1, 14, 14), 1);  // (15,15) is not in the range
    EXPECT_EQ(frame_nearest_vector(&b, 2, 2, 0, 0), 2);    // i0 = i1: that vector only
    EXPECT_EQ(frame_nearest_vector(&b, 3, 1, 14, 1), 1);   // round the end: 3, 0, 1
    EXPECT_EQ(frame_nearest_vector(&b, 3, 0, 14, 1), 0);   // 3, 0
    EXPECT_EQ(frame_nearest_vector(&b, 4, 8, 4, 4), 4);    // equal distances: the earlier
    EXPECT_EQ(frame_nearest_vector(&b, 5, 4, 4, 4), 8);    // 5 6 7 8 4: 8 comes first
    // Far left of the box, the vectors on its right edge are all further
    // off than the centre plus the margin: none is taken, the result is i1.
    EXPECT_EQ(frame_nearest_vector(&b, 1, 2, -1000, 7), 2);
    EXPECT_EQ(frame_nearest_vector(&b, 0, 1, -1000, 7), 0);

    testing::internal::CaptureStderr();
    EXPECT_EQ(frame_nearest_vector(&b, 0, 9, 1, 1), -1);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.rfind("Error in ocr0 L209: idx 0-9 out of range\n", 0), 0u) << err;
    box none = outlined_box(0, 0, 3, 3, {});
    testing::internal::CaptureStderr();
    EXPECT_EQ(frame_nearest_vector(&none, 0, 0, 1, 1), -1);
    EXPECT_EQ(frame_nearest_vector(&b, 0, 5, 1, 1), -1);  // different outlines
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace
