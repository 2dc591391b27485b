// The box record: copies own their strings, freeing, cutting pixels into a
// small image, and the two sort orders.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "fixtures/ascii_pix.h"
#include "core/box.h"

namespace {

// Slot 0 of the template holds a code and no string, so the copy must keep the null there and
// duplicate only slots 1 and 2. Both boxes are freed later, which works only if they share no
// string.
TEST(Box, CopyOwnsItsAlternativeStrings) {
    box* fresh = box_new(nullptr);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->numac, 0);
    EXPECT_EQ(fresh->num_frames, 0);

    box* templ = box_new(nullptr);
    templ->x0 = 3;
    templ->c = 'a';
    templ->numac = 3;
    templ->alt_code[0] = 'a';
    // Heap strings from strdup, since the box takes them over and releases them itself.
    templ->alt_string[1] = strdup("fi");
    templ->alt_string[2] = strdup("ffl");
    // num_frames is still 0 here, yet the point must reach the copy: the points are copied
    // whatever the frame count says.
    templ->frame_points[5][1] = 11;

    box* copy = box_new(templ);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->x0, 3);
    EXPECT_EQ(copy->c, 'a');
    EXPECT_EQ(copy->numac, 3);
    EXPECT_EQ(copy->frame_points[5][1], 11);
    EXPECT_EQ(copy->alt_string[0], nullptr);
    for (int i : {1, 2}) {
        ASSERT_NE(copy->alt_string[i], nullptr);
        EXPECT_NE(copy->alt_string[i], templ->alt_string[i]);
        EXPECT_STREQ(copy->alt_string[i], templ->alt_string[i]);
    }
    // The copy goes first, so that a string shared with the template would show up as damage in
    // the two checks below.
    EXPECT_EQ(box_free(copy), 0);
    EXPECT_STREQ(templ->alt_string[1], "fi");
    EXPECT_STREQ(templ->alt_string[2], "ffl");

    // The slots are nulled and numac returns to 0, so the box_free that follows finds no string to
    // free a second time.
    EXPECT_EQ(box_free_alternatives(templ), 0);
    EXPECT_EQ(templ->numac, 0);
    EXPECT_EQ(templ->alt_string[1], nullptr);
    EXPECT_EQ(templ->alt_string[2], nullptr);
    EXPECT_EQ(box_free(templ), 0);
    EXPECT_EQ(box_free(fresh), 0);
    EXPECT_EQ(box_free(nullptr), 0);
}

TEST(Box, CopyboxCopiesGreyWithoutMarksAndWhiteOutside) {
    scoped_pix src({"#..", ".#.", "..#"}, {"030", "000", "000"});
    unsigned char buffer[6];
    std::memset(buffer, 0x11, sizeof buffer);
    pix target{buffer, 0, 0, 0};
    // The 3 x 2 rectangle at (1, 1) covers columns 1 to 3 of a source that has only 0 to 2, so the
    // third pixel of each row lies outside and comes back as 248, white with the low three bits
    // clear.
    EXPECT_EQ(copybox(&src.p, 1, 1, 3, 2, &target, 6), 0);
    EXPECT_EQ(target.width, 3);
    EXPECT_EQ(target.height, 2);
    EXPECT_EQ(target.bpp, 1);
    const unsigned char expected[6] = {0, 248, 248, 248, 0, 248};
    EXPECT_EQ(0, std::memcmp(buffer, expected, 6));

    EXPECT_EQ(copybox(&src.p, 0, 0, 2, 1, &target, 6), 0);
    EXPECT_EQ(buffer[1], 248);  // the marks 3 are gone
}

TEST(Box, CopyboxAgreesWithThePixelReadOnRandomRectangles) {
    // The copy reads rows directly; it must give what read_pixel gives,
    // marks cleared and white outside, wherever the rectangle lies.
    // Every other round is wide enough for rows of more than one word.
    std::mt19937 rng(7);
    for (int round = 0; round < 400; round++) {
        const int size = round % 2 ? 40 : 9;
        const int w = 1 + static_cast<int>(rng() % size), h = 1 + static_cast<int>(rng() % 9);
        std::vector<unsigned char> bytes(static_cast<size_t>(w) * h);
        for (auto& b : bytes) b = static_cast<unsigned char>(rng());
        pix src{bytes.data(), w, h, 1};
        // x runs from -4 to size + 1 and y from -4 to 10, so rectangles also stick out over the
        // edges or miss the image altogether.
        const int x = static_cast<int>(rng() % (size + 6)) - 4, y = static_cast<int>(rng() % 15) - 4;
        const int dx = static_cast<int>(rng() % (size - 1)), dy = static_cast<int>(rng() % 8);
        // One byte more than the rectangle needs: it keeps the vector non-empty when dx or dy is
        // 0, and its 0x11 changes if the copy runs too far.
        std::vector<unsigned char> out(static_cast<size_t>(dx) * dy + 1, 0x11);
        pix target{out.data(), 0, 0, 0};
        ASSERT_EQ(copybox(&src, x, y, dx, dy, &target, dx * dy), 0);
        ASSERT_EQ(out.back(), 0x11) << "round " << round << ": written past the rectangle";
        for (int j = 0; j < dy; j++)
            for (int i = 0; i < dx; i++)
                ASSERT_EQ(out[static_cast<size_t>(i + j * dx)], read_pixel(&src, x + i, y + j))
                    << "round " << round << " at " << i << "," << j;
    }
}

TEST(Box, CopyboxRefusesWhatDoesNotFit) {
    scoped_pix src({"##", "##"});
    unsigned char buffer[4] = {1, 2, 3, 4};
    // Odd sizes mark the target, so that a refused call that touched its fields would be seen.
    pix target{buffer, 9, 8, 7};
    pix no_buffer{nullptr, 0, 0, 0};
    struct {
        pix* target;
        int dx, dy, capacity;
        const char* message;
    } const cases[] = {
        {&target, 5, 1, 4, " error-copybox x=    1     2  d=    5     1\n"},  // one over
        {&target, -1, 1, 4, " error-copybox x=    1     2  d=   -1     1\n"},
        {&target, 1, -2, 4, " error-copybox x=    1     2  d=    1    -2\n"},
        {&no_buffer, 1, 1, 4, " error-copybox x=    1     2  d=    1     1\n"},
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(copybox(&src.p, 1, 2, c.dx, c.dy, c.target, c.capacity), 1);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
    }
    EXPECT_EQ(target.width, 9);
    EXPECT_EQ(target.height, 8);
    EXPECT_EQ(target.bpp, 7);
    EXPECT_EQ(buffer[0], 1);
    // Comes last because success overwrites the target's fields and buffer.
    EXPECT_EQ(copybox(&src.p, 0, 0, 2, 2, &target, 4), 0);  // exactly the capacity
}

TEST(Box, SortOrdersByLineThenLeftEdge) {
    struct {
        int line_a, x_a, line_b, x_b, expected;
    } const cases[] = {
        {2, 0, 1, 9, 1},   // b on an earlier line
        {1, 9, 2, 0, -1},  // b on a later line
        {1, 5, 1, 4, 1},   // same line, b further left
        {1, 4, 1, 5, -1},
        {1, 4, 1, 4, -1},  // equal keys never swap, in either order
    };
    for (const auto& c : cases) {
        box a{}, b{};
        a.line = c.line_a;
        a.x0 = c.x_a;
        b.line = c.line_b;
        b.x0 = c.x_b;
        EXPECT_EQ(box_order(&a, &b), c.expected) << c.line_a << "/" << c.x_a << " vs " << c.line_b << "/" << c.x_b;
    }

    // The extremes are here because a compare that subtracts would overflow, as in 2147483647 -
    // (-3).
    int v[] = {5, -3, 5, 0, 2147483647, -2147483647 - 1};
    std::qsort(v, 6, sizeof v[0], compare_ints);
    const int sorted[] = {-2147483647 - 1, -3, 0, 5, 5, 2147483647};
    EXPECT_EQ(0, std::memcmp(v, sorted, sizeof v));
    // Both are 5 after the sort; unlike box_order, equal values give 0.
    EXPECT_EQ(compare_ints(&v[3], &v[4]), 0);
}

}  // namespace
