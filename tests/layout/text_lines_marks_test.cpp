// The line finder on lines whose highest box is not a whole letter (the
// hook of "?", the stroke of "!" before the dot is glued on), on slanted
// lines whose highest box lies at the far end, and with quote marks
// reaching above the top line: every box of the line must fall into the
// line's x range, or the line assignment leaves it without a line and it
// is printed apart from its word.
#include <gtest/gtest.h>

#include <string>

#include "layout/text_line_detect.h"
#include "layout_job.h"
#include "segment/repair.h"

namespace {

// The line numbers the line assignment gives to the boxes, in list order,
// as a string of digits.
std::string assigned_lines(layout_job& t) {
    assign_lines_to_boxes();
    std::string out;
    for (const box* b : t.boxes()) out += char('0' + b->line);
    return out;
}

struct marks_case {
    const char* name;
    std::string letters;
    int dx, dy;
};

class TextLinesMarks : public ::testing::TestWithParam<marks_case> {};

TEST_P(TextLinesMarks, DescendersAtBothEndsBelongToTheLine) {
    // The highest box is a short one ("!" stroke) or, on the slanted page,
    // one at the far right end of the line.  The descender letters at both
    // ends must still count: they set the descender line and the x range.
    const marks_case& c = GetParam();
    layout_job t(400, 120);
    t.j.text_lines.dx = c.dx;
    t.j.text_lines.dy = c.dy;
    add_line(t, 40, c.letters, 0, c.dx, c.dy);
    if (c.dx) {
        // Raise the last capital by a row so that it is the top box.
        box* last = t.boxes().back();
        last->y0--;
    }
    detect_lines1(&t.j.page, 0, 0, 400, 120);
    const text_line_record& r = t.j.text_lines;
    ASSERT_EQ(r.num, 2);
    EXPECT_EQ(r.m3[1], 54);
    EXPECT_EQ(r.m4[1], 59);
    EXPECT_EQ(r.x0[1], 0);
    EXPECT_EQ(r.x1[1], 10 * static_cast<int>(c.letters.size()) - 5);
    EXPECT_EQ(assigned_lines(t), std::string(t.boxes().size(), '1'));
}

INSTANTIATE_TEST_SUITE_P(TextLines, TextLinesMarks,
                         ::testing::Values(marks_case{"exclamation_on_top", "gxAxx!xAxg", 0, 0},
                                           marks_case{"slanted_top_at_far_end", "gxAxxgxAxxAxgxxgA", 16384, -1024}),
                         [](const ::testing::TestParamInfo<marks_case>& i) { return std::string(i.param.name); });

TEST(TextLinesMarksQuote, ClosingQuoteAboveTheTopLineWidensTheLine) {
    // A closing quote whose top lies two rows above the capitals, eight
    // columns after the last letter: too small to be a character of the
    // line, but inside its band, so it widens the line and gets its line.
    layout_job t(300, 100);
    add_line(t, 30, "AxxgxA");
    box* quote = t.add(63, 28, 64, 33, true);
    detect_lines1(&t.j.page, 0, 0, 300, 100);
    ASSERT_EQ(t.j.text_lines.num, 2);
    EXPECT_EQ(t.j.text_lines.m1[1], 30);
    EXPECT_EQ(t.j.text_lines.x1[1], 64);
    assign_lines_to_boxes();
    EXPECT_EQ(quote->line, 1);
}

TEST(TextLinesMarksQuote, SpeckBetweenLinesStaysOutside) {
    // A speck in the white space between two lines is in neither band: it
    // widens no line, whatever its column.
    layout_job t(300, 100);
    add_line(t, 10, "AxxgxA");
    add_line(t, 50, "AxxgxA");
    t.add(150, 36, 151, 37, true);
    detect_lines1(&t.j.page, 0, 0, 300, 100);
    ASSERT_EQ(t.j.text_lines.num, 3);
    EXPECT_EQ(t.j.text_lines.x1[1], 55);
    EXPECT_EQ(t.j.text_lines.x1[2], 55);
}

}  // namespace
