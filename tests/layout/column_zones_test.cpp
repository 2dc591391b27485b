// The column finder on drawn pages of character boxes: a headline above
// three columns and a sidebar comes out in reading order; a table, a page
// of one column and a typewriter page whose word spaces line up stay one
// zone.
#include "layout/column_zones.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int kW = 10, kH = 20, kPitch = 30;  // character box, line pitch

// A line of words (their letter counts) from x, each letter a box kW wide
// with 2 pixels between letters and gap pixels between words.
void add_line(std::vector<zone_rect>& v, int x, int y, const std::vector<int>& words, int gap = 14) {
    for (int n : words) {
        for (int k = 0; k < n; k++, x += kW + 2) v.push_back({x, y, x + kW - 1, y + kH - 1});
        x += gap - 2;
    }
}

// A column of text lines width pixels wide, filled with words of varying
// length (the last line of a paragraph shorter).
void add_column(std::vector<zone_rect>& v, int x, int y, int width, int lines) {
    for (int l = 0; l < lines; l++) {
        std::vector<int> words;
        int used = 0, k = l;
        const int limit = l % 7 == 6 ? width / 2 : width;
        for (;;) {
            const int n = 2 + (k++ * 5) % 7;
            const int w = n * (kW + 2) + 12;
            if (used + w > limit) break;
            words.push_back(n);
            used += w;
        }
        add_line(v, x, y + l * kPitch, words);
    }
}

std::string describe(const std::vector<zone_rect>& zones) {
    std::string s;
    for (const zone_rect& z : zones)
        s += std::to_string(z.x0) + "," + std::to_string(z.y0) + "-" + std::to_string(z.x1) + "," +
             std::to_string(z.y1) + " ";
    return s;
}

TEST(ColumnZones, HeadlineThenColumnsThenSidebar) {
    std::vector<zone_rect> boxes;
    add_line(boxes, 20, 10, {6, 3, 9, 4, 7, 5, 8, 6, 4, 9, 5, 7, 6, 8, 3, 6}, 18);  // the headline, across
    add_column(boxes, 20, 80, 400, 24);
    add_column(boxes, 470, 80, 400, 24);
    add_column(boxes, 920, 80, 400, 20);
    add_column(boxes, 1390, 90, 300, 12);  // the sidebar, shorter
    const std::vector<zone_rect> zones = find_column_zones(boxes, kW, kH);
    ASSERT_EQ(zones.size(), 5u) << describe(zones);
    EXPECT_LT(zones[0].y1, 80) << describe(zones);  // the headline first
    for (std::size_t i = 1; i < zones.size(); i++) {
        EXPECT_GE(zones[i].y0, 80) << describe(zones);
        if (i > 1) {
            EXPECT_GT(zones[i].x0, zones[i - 1].x1) << "columns left to right: " << describe(zones);
        }
    }
    EXPECT_GE(zones[4].x0, 1390) << describe(zones);
}

TEST(ColumnZones, AHeadlineWhoseWordSpaceStandsOverAGutterComesFirstWhole) {
    std::vector<zone_rect> boxes;
    add_line(boxes, 20, 10, {8, 8, 8});    // ends at 327: a wide space over the gutter
    add_line(boxes, 480, 10, {8, 8, 8});
    add_column(boxes, 20, 80, 400, 24);
    add_column(boxes, 470, 80, 400, 24);
    const std::vector<zone_rect> zones = find_column_zones(boxes, kW, kH);
    ASSERT_EQ(zones.size(), 3u) << describe(zones);
    EXPECT_EQ(zones[0].y1, 29) << describe(zones);
    EXPECT_GT(zones[0].x1, 470) << describe(zones);  // both halves of the headline
}

TEST(ColumnZones, TablesAndSingleColumnsStayOneZone) {
    // A table: a name column and four number columns, wide gaps between.
    std::vector<zone_rect> table;
    for (int r = 0; r < 12; r++) {
        add_line(table, 20, 10 + r * kPitch, {4 + r % 5, 6 - r % 3});
        for (int c = 0; c < 4; c++) add_line(table, 400 + c * 220, 10 + r * kPitch, {2 + (r + c) % 3});
    }
    EXPECT_TRUE(find_column_zones(table, kW, kH).empty()) << describe(find_column_zones(table, kW, kH));

    // One column of paragraphs with blank lines between them.
    std::vector<zone_rect> prose;
    add_column(prose, 20, 10, 900, 10);
    add_column(prose, 20, 400, 900, 10);
    EXPECT_TRUE(find_column_zones(prose, kW, kH).empty()) << describe(find_column_zones(prose, kW, kH));

    // A typewriter page: every word four letters and one space, so the
    // word spaces line up from line to line, through all twelve lines.
    std::vector<zone_rect> typed;
    for (int l = 0; l < 12; l++) add_line(typed, 20, 10 + l * kPitch, std::vector<int>(14, 4), 2 + 2 * kW);
    EXPECT_TRUE(find_column_zones(typed, kW, kH).empty()) << describe(find_column_zones(typed, kW, kH));
}

TEST(ColumnZones, ShortRegionsAreNotCut) {
    // Two blocks side by side of five lines each: too few lines to tell a
    // gutter from a gap that happens to line up.
    std::vector<zone_rect> boxes;
    add_column(boxes, 20, 10, 400, 5);
    add_column(boxes, 470, 10, 400, 5);
    EXPECT_TRUE(find_column_zones(boxes, kW, kH).empty());
}

}  // namespace
