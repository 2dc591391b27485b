// The non-text stage on drawn pages: hatching, the frame and connector of
// a flowchart, solid and dotted rules are found and taken off the page,
// and the text beside them (letters with a 3-pixel stroke, a word glued
// into one component, full stops, an ellipsis, i dots) stays.
#include "segment/non_text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "segment/dotted_rules.h"
#include "segment/line_art.h"
#include "segment/repair_fixture.h"
#include "segment/scan_boxes.h"

namespace {

// An l: a stem 3 wide and 20 high; an o: a ring 12 x 14 with 3-pixel walls.
void draw_l(repair_job& r, int x, int y) { r.ink(x, y, x + 2, y + 19); }
void draw_o(repair_job& r, int x, int y) {
    r.ink(x, y + 6, x + 11, y + 8);
    r.ink(x, y + 17, x + 11, y + 19);
    r.ink(x, y + 6, x + 2, y + 19);
    r.ink(x + 9, y + 6, x + 11, y + 19);
}
// A line of text: l and o in turn, 6 pixels apart, count letters.
void draw_text(repair_job& r, int x, int y, int count) {
    for (int k = 0; k < count; k++) (k % 2 ? draw_o(r, x + 18 * k, y) : draw_l(r, x + 18 * k, y));
}
// A word glued into one component: seven stems on a common foot.
void draw_glued_word(repair_job& r, int x, int y) {
    for (int k = 0; k < 7; k++) r.ink(x + 10 * k, y, x + 10 * k + 2, y + 19);
    r.ink(x, y + 17, x + 62, y + 19);
}

// Thin lines at 45 degrees, pitch pixels apart, filling the rectangle.
void draw_hatch(repair_job& r, int x0, int y0, int x1, int y1, int pitch) {
    for (int y = y0; y <= y1; y++)
        for (int x = x0; x <= x1; x++)
            if ((x + y) % pitch == 0) r.ink(x, y, x, y);
}

// Boxes of the page and the flags a detector gives them.
template <class Detector>
std::vector<std::pair<const box*, bool>> detect(repair_job& r, box_table& t, Detector d) {
    const text_measures m = measure_text(r.page(), t, r.j.thresholdValue);
    const std::vector<char> flags = d(t, m);
    std::vector<std::pair<const box*, bool>> out;
    for (int id = 0; id < t.size(); id++) out.emplace_back(t.boxes[id], flags[id] != 0);
    return out;
}

bool inside(const box* b, int x0, int y0, int x1, int y1) {
    return b->x0 >= x0 && b->x1 <= x1 && b->y0 >= y0 && b->y1 <= y1;
}

TEST(NonTextStage, TextMeasuresComeFromTheLetters) {
    repair_job r(400, 80);
    draw_text(r, 10, 10, 16);
    draw_hatch(r, 10, 40, 390, 75, 4);
    scan_boxes(r.page());
    box_table t = collect_boxes(&r.j.box_list);
    const text_measures m = measure_text(r.page(), t, r.j.thresholdValue);
    EXPECT_GE(m.height, 14);
    EXPECT_LE(m.height, 20);
    EXPECT_GE(m.stroke, 2.5);
    EXPECT_LE(m.stroke, 3.5);
}

TEST(LineArt, HatchFrameConnectorAndRulesGoTextStays) {
    repair_job r(600, 400);
    draw_text(r, 20, 10, 24);                       // a line of text
    draw_hatch(r, 20, 50, 580, 120, 4);             // a hatched banner
    r.ink(20, 140, 580, 142);                       // a solid rule, 3 high
    for (int x = 100; x <= 300; x++) r.ink(x, 180, x, 181), r.ink(x, 260, x, 261);  // a frame
    for (int y = 180; y <= 261; y++) r.ink(100, y, 101, y), r.ink(299, y, 300, y);
    draw_text(r, 130, 205, 6);                      // its label
    for (int k = 0; k < 120; k++) r.ink(320 + k, 200 + k / 2, 321 + k, 201 + k / 2);  // a connector
    draw_glued_word(r, 20, 300);                    // glued letters: text
    draw_text(r, 120, 300, 10);
    scan_boxes(r.page());
    box_table t = collect_boxes(&r.j.box_list);
    int hatch = 0;
    for (auto [b, art] : detect(r, t, [&](const box_table& bt, const text_measures& m) {
             return find_line_art(r.page(), bt, m, r.j.thresholdValue);
         })) {
        const bool text = inside(b, 20, 10, 600, 30) || inside(b, 130, 205, 250, 225) || b->y0 >= 300;
        if (text) {
            EXPECT_FALSE(art) << "text at " << b->x0 << "," << b->y0;
        } else if (inside(b, 20, 50, 580, 120) && b->x1 - b->x0 >= 60) {
            hatch++;
            EXPECT_TRUE(art) << "hatch line at " << b->x0 << "," << b->y0;
        } else if (b->y0 == 140 || b->y0 == 180 || b->x0 == 320) {
            EXPECT_TRUE(art) << "rule, frame or connector at " << b->x0 << "," << b->y0;
        }
    }
    EXPECT_GT(hatch, 100);
}

TEST(DottedRules, RowsAndColumnsOfEvenDotsGoPunctuationStays) {
    repair_job r(500, 300);
    draw_text(r, 20, 10, 20);
    for (int k = 0; k < 40; k++) r.ink(20 + 9 * k, 60, 22 + 9 * k, 62);      // a dotted rule
    for (int k = 0; k < 20; k++) r.ink(440, 40 + 10 * k, 442, 42 + 10 * k);  // a dotted border
    // Text with full stops after words, an ellipsis and i dots over stems.
    int x = 20;
    for (int w = 0; w < 6; w++) {
        draw_text(r, x, 100, 3);
        r.ink(x + 54, 116, x + 56, 118);  // a full stop after the word
        x += 70;
    }
    for (int k = 0; k < 3; k++) r.ink(20 + 7 * k, 160, 22 + 7 * k, 162);  // ...
    // i dots over the stems of words: as far apart as the letters between.
    for (int x : {60, 78, 114, 132, 168, 204, 222, 258}) r.ink(x, 140, x + 2, 142), r.ink(x, 146, x + 2, 162);
    scan_boxes(r.page());
    box_table t = collect_boxes(&r.j.box_list);
    int rule = 0;
    for (auto [b, dot] : detect(r, t, find_dotted_rules)) {
        if (b->y0 == 60 || b->x0 == 440) {
            rule++;
            EXPECT_TRUE(dot) << "rule dot at " << b->x0 << "," << b->y0;
        } else {
            EXPECT_FALSE(dot) << "text at " << b->x0 << "," << b->y0;
        }
    }
    EXPECT_EQ(rule, 60);
}

TEST(NonTextStage, RemovesTheMarksFromPageAndCounters) {
    repair_job r(400, 120);
    draw_text(r, 20, 10, 16);
    for (int k = 0; k < 30; k++) r.ink(20 + 9 * k, 60, 22 + 9 * k, 62);
    r.ink(20, 90, 380, 92);
    scan_boxes(r.page());
    const int before = r.j.nC;
    EXPECT_EQ(remove_non_text(&r.j), 31);
    EXPECT_EQ(r.j.nC, before - 31);
    EXPECT_EQ(static_cast<int>(r.boxes().size()), 24);  // 16 letters, 8 holes
    EXPECT_FALSE(r.dark(21, 61));
    EXPECT_FALSE(r.dark(200, 91));
    EXPECT_TRUE(r.dark(21, 15));
}

}  // namespace
