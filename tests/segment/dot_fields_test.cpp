// Dot fields: the dots of a halftone screen are found, from the inside to
// the border, and punctuation, i dots and umlauts beside them are not.
#include "segment/dot_fields.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "segment/remove_dust.h"
#include "segment/repair_fixture.h"
#include "segment/scan_boxes.h"

namespace {

// A 2 x 2 dot screen at 45 degrees with a pitch of 4 pixels in the box
// x0..x1, y0..y1 of the page.
void draw_screen(repair_job& r, int x0, int y0, int x1, int y1) {
    for (int y = y0; y + 1 <= y1; y += 4)
        for (int x = x0 + ((y - y0) / 4 % 2) * 2; x + 1 <= x1; x += 4) r.ink(x, y, x + 1, y + 1);
}

// Marks that text has: an ellipsis, a colon, an umlaut over a stem and a
// column of full stops, each dot 4 x 4.
void draw_punctuation(repair_job& r, int x, int y) {
    for (int k = 0; k < 3; k++) r.ink(x + 8 * k, y, x + 8 * k + 3, y + 3);          // ...
    r.ink(x + 40, y - 12, x + 43, y - 9), r.ink(x + 40, y, x + 43, y + 3);           // :
    r.ink(x + 56, y - 14, x + 58, y - 12), r.ink(x + 64, y - 14, x + 66, y - 12);    // two dots
    r.ink(x + 59, y - 8, x + 63, y + 3);                                              // over a stem
}

TEST(DotFields, ScreenDotsGoAndPunctuationStays) {
    repair_job r(240, 120);
    draw_screen(r, 10, 10, 109, 69);
    draw_punctuation(r, 140, 40);
    ASSERT_GT(scan_boxes(r.page()), 300);
    box_table t = collect_boxes(&r.j.box_list);
    const std::vector<char> dot = find_dot_fields(t, r.j.thresholdValue);
    int screen = 0, found = 0;
    for (int id = 0; id < t.size(); id++) {
        const box* b = t.boxes[id];
        const bool in_screen = b->x1 < 120;
        screen += in_screen;
        if (in_screen) {
            found += dot[id];
        } else {
            EXPECT_FALSE(dot[id]) << "punctuation at " << b->x0 << "," << b->y0;
        }
    }
    EXPECT_EQ(found, screen);  // the corners and edges of the field too
}

TEST(DotFields, RemoveDustTakesTheScreenOffThePageBeforeMeasuringDust) {
    repair_job r(240, 120);
    draw_screen(r, 10, 10, 109, 69);
    r.ink(150, 30, 170, 60);  // a letter-sized block
    r.j.dust_size = -1;
    scan_boxes(r.page());
    const int before = r.j.nC;
    remove_dust(&r.j);
    EXPECT_EQ(r.boxes().size(), 1u);
    EXPECT_EQ(r.j.nC, 1) << before;
    EXPECT_FALSE(r.dark(10, 10));  // whitened
    EXPECT_TRUE(r.dark(160, 40));
}

TEST(DotFields, AFewSpecksAreNoField) {
    repair_job r(100, 60);
    for (int k = 0; k < 4; k++) r.ink(10 + 6 * k, 10 + 6 * (k % 2), 11 + 6 * k, 11 + 6 * (k % 2));
    scan_boxes(r.page());
    box_table t = collect_boxes(&r.j.box_list);
    for (char d : find_dot_fields(t, r.j.thresholdValue)) EXPECT_FALSE(d);
}

TEST(DotFields, LinesOfSmallPrintAreNoScreen) {
    // Lines of letters 6 to 7 pixels tall at a line pitch of 12, the way
    // 7 pt comes out at 150 dpi: rings (o, e: a hole inside) and stems
    // side by side, with lines above and below in reach.  A letter with a
    // hole is no screen dot, and the stems beside the rings then have too
    // few like neighbours to make a field.
    repair_job r(200, 100);
    for (int line = 0; line < 6; line++) {
        const int y = 10 + 12 * line;
        for (int k = 0; k < 14; k++) {
            const int x = 10 + 12 * k + (line % 2) * 3;
            if ((k + line) % 3 == 2) {
                r.ink(x, y + 1, x + 1, y + 6);  // a stem
            } else {
                r.ink(x, y, x + 5, y + 6);       // a ring ...
                r.erase(x + 2, y + 2, x + 3, y + 4);  // ... with its hole
            }
        }
    }
    scan_boxes(r.page());
    box_table t = collect_boxes(&r.j.box_list);
    const std::vector<char> dot = find_dot_fields(t, r.j.thresholdValue);
    for (int id = 0; id < t.size(); id++) EXPECT_FALSE(dot[id]) << "letter at " << t.boxes[id]->x0 << "," << t.boxes[id]->y0;
}

// Paints the '#' pixels of a small picture with its top left at x, y.
void stamp(repair_job& r, int x, int y, const std::vector<std::string>& rows) {
    for (int dy = 0; dy < static_cast<int>(rows.size()); dy++)
        for (int dx = 0; dx < static_cast<int>(rows[dy].size()); dx++)
            if (rows[dy][dx] == '#') r.ink(x + dx, y + dy, x + dx, y + dy);
}

// Lines of marks at a line pitch of 12 (7 pt at 150 dpi), the marks of a
// line at uneven gaps as letters stand, each line shifted a little, so
// that every mark has like marks left, right, above and below in reach.
void draw_print(repair_job& r, const std::vector<std::vector<std::string>>& marks) {
    for (int line = 0; line < 6; line++)
        for (int k = 0, x = 10 + 2 * line; k < 16; k++) {
            const auto& m = marks[(k + line) % marks.size()];
            stamp(r, x, 10 + 12 * line, m);
            x += static_cast<int>(m[0].size()) + 2 + (k * 7 + line) % 3;
        }
}

// A mark of a screen every pitch pixels at 45 degrees (every other row of
// marks shifted by half a pitch).
void draw_marks(repair_job& r, const std::vector<std::string>& mark, int pitch) {
    for (int row = 0; 10 + row * pitch + static_cast<int>(mark.size()) < 90; row++)
        for (int x = 10 + (row % 2) * pitch / 2; x + static_cast<int>(mark[0].size()) < 190; x += pitch)
            stamp(r, x, 10 + row * pitch, mark);
}

// What a screen and a broken hatch are made of goes whole, corners and
// edges included; the letters and letter pieces of small print at low
// resolution, as small as screen dots and as closely packed, make no
// field.  Each case would pass the neighbour test if shape did not count.
TEST(DotFields, OnlyMarksShapedLikeAScreensMakeAField) {
    const std::vector<std::string> stem = {"##", "##", "##", "##", "##", "##", "##"};
    const std::vector<std::string> serif_stem = {"##.", ".##", ".##", ".##", ".##", ".##", ".##"};
    const std::vector<std::string> left_side = {".#..", ".#..", "##..", "##..", ".#..", ".##.", "..##"};
    const std::vector<std::string> right_side = {"##..", "..#.", "...#", "...#", "...#", "..#.", "##.."};
    const std::vector<std::string> n = {"#.##.", "##..#", "#...#", "#...#", "#...#", "#...#"};
    const std::vector<std::string> c = {".###", "#...", "#...", "#...", "#...", ".###"};
    const std::vector<std::string> v = {"#...#", "#...#", ".#.#.", ".#.#.", "..#..", "..#.."};
    // A screen repeats its one mark at a pitch; print sets its marks in turn.
    struct mark_case {
        const char* name;
        std::vector<std::vector<std::string>> marks;
        int pitch;  // 0: lines of print
        bool field;
    };
    const mark_case cases[] = {
        {"round dots", {{".#.", "###", ".#."}}, 5, true},
        {"dots merged at a corner", {{"###...", "###...", "###...", "...###", "...###", "...###"}}, 9, true},
        {"dashes of a broken hatch", {{"#....", ".#...", "..#..", "...#.", "....#"}}, 7, true},
        {"steep dashes", {{"#..", "#..", ".#.", ".#.", "..#", "..#"}}, 8, true},
        {"stems", {stem}, 0, false},
        {"serif stems and the sides of round letters", {serif_stem, left_side, right_side}, 0, false},
        {"n, c and v", {n, c, v}, 0, false},
    };
    for (const mark_case& k : cases) {
        repair_job r(200, 100);
        if (k.pitch) {
            draw_marks(r, k.marks[0], k.pitch);
        } else {
            draw_print(r, k.marks);
        }
        ASSERT_GT(scan_boxes(r.page()), 30) << k.name;
        box_table t = collect_boxes(&r.j.box_list);
        const std::vector<char> dot = find_dot_fields(t, r.j.thresholdValue);
        int found = 0;
        for (char d : dot) found += d;
        EXPECT_EQ(found, k.field ? t.size() : 0) << k.name;
    }
}

}  // namespace

