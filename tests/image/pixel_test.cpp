// Pixel reads and writes with marks and bounds, and the smoothing read.
#include <gtest/gtest.h>

#include <cstring>

#include "fixtures/ascii_pix.h"
#include "fixtures/job_guard.h"
#include "core/error.h"
#include "image/pix.h"

namespace {

TEST(Pixel, OutsideReadsWhiteWithoutMarksAndIgnoresWrites) {
    scoped_pix img({"#.", ".#"}, {"01", "30"});
    const std::vector<unsigned char> before = img.bytes();
    const int outside[][2] = {{-1, 0}, {0, -1}, {2, 0}, {0, 2}, {-5, 7}};
    for (const auto& xy : outside) {
        SCOPED_TRACE(testing::Message() << xy[0] << "," << xy[1]);
        EXPECT_EQ(read_pixel(&img.p, xy[0], xy[1]), 248);
        EXPECT_EQ(read_marks(&img.p, xy[0], xy[1]), 0);
        change_pixel(&img.p, xy[0], xy[1], 0, 0);
    }
    EXPECT_EQ(img.bytes(), before);
}

TEST(Pixel, GreyAndMarksAreSplitAtBitThree) {
    unsigned char byte = 0x97;  // grey 144, marks 7
    pix p{&byte, 1, 1, 1};
    EXPECT_EQ(read_pixel(&p, 0, 0), 144);
    EXPECT_EQ(read_marks(&p, 0, 0), 7);

    struct {
        unsigned char before;
        int and_mask, or_mask;
        unsigned char after;
    } const cases[] = {
        {0x90, 255, 3, 0x93},    // set marks, keep the grey
        {0x97, 248, 0, 0x90},    // clear marks
        {0x95, 7, 200, 0xcd},    // new grey, marks kept
        {0x35, 0, 248, 0xf8},    // white, no marks
        {0xff, 63, 0, 0x3f},     // darken
        {0x05, 255, 192, 0xc5},  // lighten
        {0x12, 255, 0x1ff, 0xff},  // only the low eight bits count
    };
    for (const auto& c : cases) {
        byte = c.before;
        change_pixel(&p, 0, 0, c.and_mask, c.or_mask);
        EXPECT_EQ(byte, c.after) << std::hex << int(c.before) << " & " << c.and_mask << " | " << c.or_mask;
    }
}

TEST(Pixel, PlainReadIgnoresNeighboursWhenNotFiltering) {
    // The centre is bright between two dark neighbours: a smoothing
    // pattern, which must not apply while nrun is 0 (or without a job).
    scoped_pix img({"...", "#.#", "..."});
    EXPECT_EQ(read_pixel(&img.p, 1, 1), 248);
    job_guard g;
    g.j.nrun = 0;
    EXPECT_EQ(read_pixel(&img.p, 1, 1), 248);
    g.j.nrun = 1;
    EXPECT_EQ(read_pixel(&img.p, 1, 1), 0);
}

// The six smoothing patterns (1 dark, 0 bright, 2 either) in row order.
constexpr int kPatterns[6][9] = {
    {0, 0, 0, 0, 0, 1, 1, 0, 0}, {0, 0, 0, 1, 0, 1, 0, 0, 0}, {1, 0, 0, 0, 0, 1, 0, 0, 0},
    {1, 1, 0, 0, 1, 0, 2, 1, 1}, {0, 0, 1, 0, 0, 0, 2, 1, 0}, {0, 1, 0, 0, 0, 0, 1, 2, 0},
};

bool matches(const int* pattern, int bits) {
    for (int i = 0; i < 9; i++) {
        const int dark = (bits >> i) & 1;
        if (pattern[i] != 2 && pattern[i] != dark) return false;
    }
    return true;
}

TEST(Pixel, SmoothingFlipsExactlyTheMatchingNeighbourhoods) {
    job_guard g;
    g.j.nrun = 1;
    g.j.thresholdValue = 168;
    // Every one of the 512 neighbourhoods against a direct match.  Dark
    // pixels are 0x40 (below 128), bright ones 0x88 (above 128 but, with
    // marks, still showing that only the top bit decides).
    for (int bits = 0; bits < 512; bits++) {
        unsigned char px[9];
        for (int i = 0; i < 9; i++) px[i] = ((bits >> i) & 1) ? 0x40 : 0x8b;
        pix p{px, 3, 3, 1};
        int expected = px[4] & ~7;
        for (const auto& pattern : kPatterns)
            if (matches(pattern, bits)) expected = pattern[4] == 1 ? 168 : 0;
        ASSERT_EQ(read_pixel(&p, 1, 1), expected) << "neighbourhood bits " << bits;
    }
}

TEST(Pixel, SmoothingTreatsMissingNeighboursAsDark) {
    job_guard g;
    g.j.nrun = 1;
    // Pattern 4 wants its bottom row dark in the middle and right; on the
    // image's last row those neighbours are missing and so count as dark.
    scoped_pix bottom({"##..", ".#.."});
    EXPECT_EQ(read_pixel(&bottom.p, 1, 1), 160);
    scoped_pix inner({"##..", ".#..", "...."});
    EXPECT_EQ(read_pixel(&inner.p, 1, 1), 0);
}

TEST(Pixel, TreeInsertRejectsPositionsOutsideThePattern) {
    unsigned char tree[TREE_ARRAY_SIZE] = {};
    const int pattern[9] = {};
    try {
        tree_insert(tree, pattern, 10, -1);
        FAIL() << "no internal error";
    } catch (const internal_error& e) {
        EXPECT_EQ(e.condition, "i >= 0 && i <= 9");
        EXPECT_EQ(e.module, "pixel");
    }
    // A pattern inserted below the virtual root marks its path and leaf.
    tree_insert(tree, kPatterns[1], 0, -1);
    int n = -1;
    for (int i = 0; i < 9; i++) {
        n = kPatterns[1][i] ? 2 * n + 3 : 2 * n + 2;
        EXPECT_EQ(tree[n], i < 8 ? 1 : 2) << "level " << i;
    }
}

}  // namespace
