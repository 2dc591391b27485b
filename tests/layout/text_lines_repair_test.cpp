// The line finder on lines that one scale or one height class cannot
// measure: a headline far larger than the text below it, lines of small
// letters without ascenders, lines of capitals and digits, a broken letter
// whose lower part sits below the x-height, marks at the far end of a
// slanted line, and lines set so tight that descenders touch the capitals
// below.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "layout/text_line_detect.h"
#include "layout_job.h"

namespace {

struct guides {
    int m1, m2, m3, m4;
};

void expect_guides(const layout_job& t, int L, guides g) {
    const text_line_record& r = t.j.text_lines;
    EXPECT_EQ(r.m1[L], g.m1) << "line " << L;
    EXPECT_EQ(r.m2[L], g.m2) << "line " << L;
    EXPECT_EQ(r.m3[L], g.m3) << "line " << L;
    EXPECT_EQ(r.m4[L], g.m4) << "line " << L;
}

// The letters of add_line at k times the size: 'A' capital (top .. top +
// 15k - 1), 'x' small letter (from top + 5k), 'g' descender letter (down
// to top + 20k - 1), 6k wide at a pitch of 10k.
void add_big_line(layout_job& t, int top, const std::string& letters, int x, int k) {
    for (const char c : letters) {
        const int x1 = x + 6 * k - 1;
        switch (c) {
        case 'A': t.add(x, top, x1, top + 15 * k - 1, true); break;
        case 'x': t.add(x, top + 5 * k, x1, top + 15 * k - 1, true); break;
        case 'g': t.add(x, top + 5 * k, x1, top + 20 * k - 1, true); break;
        default: break;
        }
        x += 10 * k;
    }
}

// Body lines of the usual letters below a headline of k times their size.
// The mean height of the page is about 13 rows; a headline of three times
// the size reaches the limit of a line-sized box, one of four times passes
// it.  The headline's heights must be its own, and the body lines keep the
// heights they have without it.
class TextLinesHeadline : public ::testing::TestWithParam<int> {};

TEST_P(TextLinesHeadline, TakesItsHeightsFromItsOwnLetters) {
    const int k = GetParam();
    layout_job t(400, 400);
    add_big_line(t, 10, "AxgxAx", 10, k);
    const int body = 10 + 20 * k + 10;
    for (int l = 0; l < 8; l++) add_line(t, body + 25 * l, "AxxgxAxgxxAgxxAgxA", 10);
    detect_lines1(&t.j.page, 0, 0, 400, 400);
    const text_line_record& r = t.j.text_lines;
    ASSERT_EQ(r.num, 10);
    expect_guides(t, 1, {10, 10 + 5 * k, 10 + 15 * k - 1, 10 + 20 * k - 1});
    EXPECT_EQ(r.wt[1], 100);
    EXPECT_EQ(r.x0[1], 10);
    EXPECT_EQ(r.x1[1], 10 + 50 * k + 6 * k - 1);
    for (int l = 0; l < 8; l++) expect_guides(t, 2 + l, {body + 25 * l, body + 25 * l + 5, body + 25 * l + 14, body + 25 * l + 19});
}

INSTANTIATE_TEST_SUITE_P(TextLines, TextLinesHeadline, ::testing::Values(2, 3, 4),
                         [](const ::testing::TestParamInfo<int>& i) { return "size_x" + std::to_string(i.param); });

TEST(TextLinesHeadline, TallBoxesWithoutALevelNeighbourStartNoLine) {
    // A single tall box (an initial, a bracket, a rule) does not make a
    // headline: it is no line-sized box, as before.
    layout_job t(400, 200);
    t.add(10, 10, 40, 69, true);
    for (int l = 0; l < 4; l++) add_line(t, 90 + 25 * l, "AxxgxAxgxxAgxxAgxA", 10);
    detect_lines1(&t.j.page, 0, 0, 400, 200);
    ASSERT_EQ(t.j.text_lines.num, 5);
    expect_guides(t, 1, {90, 95, 104, 109});
}

struct flat_case {
    const char* name;
    const char* letters;
    bool bracket;   // a bracket from row 39 down to 56, after the letters
    guides expect;  // of the flat line at row 40
};

void PrintTo(const flat_case& c, std::ostream* os) { *os << c.name; }

class TextLinesFlatOnAPage : public ::testing::TestWithParam<flat_case> {};

// A flat line among lines whose four heights are told apart (gaps 5, 9 and
// 5 rows) takes the missing gaps from them: small letters keep their top
// as the x-height and get the capital height above it, capitals and
// digits keep their top as the capital height and get the x-height below
// it; both get the descender line below the base line, which a bracket
// reaching less far down does not move.
TEST_P(TextLinesFlatOnAPage, TakesTheMissingGapsFromThePage) {
    const flat_case& c = GetParam();
    layout_job t(300, 200);
    add_line(t, 10, "AxxgxAxgxxAg");
    add_line(t, 40, c.letters);
    if (c.bracket) t.add(85, 39, 88, 56, true);
    add_line(t, 70, "xAgxxAxgxxAx");
    add_line(t, 100, "gxAxxAxgAxxg");
    detect_lines1(&t.j.page, 0, 0, 300, 200);
    const text_line_record& r = t.j.text_lines;
    ASSERT_EQ(r.num, 5);
    expect_guides(t, 1, {10, 15, 24, 29});
    expect_guides(t, 2, c.expect);
    expect_guides(t, 3, {70, 75, 84, 89});
    // The line keeps the quality that says its heights were not measured.
    EXPECT_LT(r.wt[2], 100);
}

INSTANTIATE_TEST_SUITE_P(TextLines, TextLinesFlatOnAPage,
                         ::testing::Values(flat_case{"small_letters", "xxxxxxxx", false, {40, 45, 54, 59}},
                                           flat_case{"capitals_and_digits", "AAAAAAAA", false, {40, 45, 54, 59}},
                                           flat_case{"capitals_and_a_bracket", "AAAAAAAA", true, {40, 45, 54, 59}}),
                         [](const ::testing::TestParamInfo<flat_case>& i) { return std::string(i.param.name); });

TEST(TextLinesFlatOnAPage, AloneOnThePageTheGuessStays) {
    // With no measured line to learn from, the finder's guess stands (the
    // x-height a quarter of the way down, as on a page of its own).
    layout_job t(200, 80);
    add_line(t, 15, "xxxxxx");
    add_line(t, 45, "AAAAAA");
    detect_lines1(&t.j.page, 0, 0, 200, 80);
    ASSERT_EQ(t.j.text_lines.num, 3);
    expect_guides(t, 1, {20, 23, 29, 32});
}

TEST(TextLinesBrokenLetter, LowerPartBelowTheXHeightIsNoLetterOfTheLine) {
    // "AxgxAx(" with the g broken in two: its upper part (rows 15 .. 20) is
    // too small to count, its lower loop (rows 21 .. 29) is tall enough to
    // be taken for a letter, and the bracket reaching down to the
    // descender line lets it pass the line's bottom test.  Its top lies
    // below the middle of both neighbours, so it does not set the
    // x-height.
    layout_job t(200, 80);
    add_line(t, 10, "Ax x");
    t.add(20, 15, 25, 20, true);  // upper part of the g
    t.add(20, 21, 25, 29, true);  // lower loop
    add_line(t, 10, "Ax", 50);
    t.add(72, 10, 75, 29, true);  // a bracket, capital top to descender
    detect_lines1(&t.j.page, 0, 0, 200, 80);
    ASSERT_EQ(t.j.text_lines.num, 2);
    EXPECT_EQ(t.j.text_lines.m2[1], 15);
}

TEST(TextLinesSlant, MarksAtTheFarEndOfASlantedLineWidenItsRange) {
    // Slope 1/16: at column 250 the line lies 15 rows lower than at column
    // 0.  Dots after the last letter take part in no step but the last;
    // compared with the line's heights at their own column they belong to
    // it.
    layout_job t(300, 100);
    t.j.text_lines.dx = 16384;
    t.j.text_lines.dy = 1024;
    add_line(t, 15, "AxxgxAxgxxAgxxAgxA", 70, 16384, 1024);
    for (int x = 255; x <= 275; x += 10) {
        const int s = x / 16;
        t.add(x, 27 + s, x + 2, 29 + s, true);
    }
    detect_lines1(&t.j.page, 0, 0, 300, 100);
    ASSERT_EQ(t.j.text_lines.num, 2);
    EXPECT_EQ(t.j.text_lines.x1[1], 277);
}

// A line set larger than the text (1.6 times, not enough to be measured
// as a headline) has descenders twice the mean height of the page: they
// are letters of the line, and its bottom line is theirs.
TEST(TextLinesTight, DescendersOfALargerLineAreNoGluedBoxes) {
    layout_job t(400, 300);
    for (int i = 0; i < 6; i++) {
        const int x = 10 + 16 * i;
        if (i % 3 == 0) t.add(x, 10, x + 9, 33, true);       // capital, 24 rows
        else if (i % 3 == 1) t.add(x, 18, x + 9, 33, true);  // small letter
        else t.add(x, 18, x + 9, 41, true);                  // descender, 24 rows from the x-height
    }
    for (int l = 0; l < 8; l++) add_line(t, 60 + 25 * l, "AxxgxAxgxxAgxxAgxA", 10);
    detect_lines1(&t.j.page, 0, 0, 400, 300);
    ASSERT_EQ(t.j.text_lines.num, 10);
    expect_guides(t, 1, {10, 18, 33, 41});
    expect_guides(t, 2, {60, 65, 74, 79});
}

// Four lines at a pitch of 17 rows: each descender of a line (top + 5 ..
// top + 19) and each bracket ('(': top .. top + 19) runs into the capital
// below it (from top + 17 on), and each such pair is one box.  A bracket
// glued so starts at its line's top like a capital, but reaches the next
// line's base line: it must neither pull that line into its own nor move
// its own bottom line.  Every line keeps its own guides, as at a wide
// pitch.
TEST(TextLinesTight, DescendersGluedToTheCapitalsBelowKeepTheLinesApart) {
    const char* lines[] = {"AgxxxAxgxxAxx(AxxA", "AxAAgxgAx(xAxAxAgx", "gxAxgxAxxAxxxAxgAA", "xgxxAxxxxAxxxgxAxA"};
    constexpr int pitch = 17, top = 10;
    layout_job t(220, 120);
    for (int col = 0; col < 18; col++) {
        const int x = 10 * col;
        int open_top = -1, open_bottom = -1;  // the box being built in this column
        for (int l = 0; l < 4; l++) {
            const int y = top + pitch * l;
            int y0 = 0, y1 = 0;
            switch (lines[l][col]) {
            case 'A': y0 = y, y1 = y + 14; break;
            case 'x': y0 = y + 5, y1 = y + 14; break;
            case 'g': y0 = y + 5, y1 = y + 19; break;
            case '(': y0 = y, y1 = y + 19; break;
            }
            if (open_top >= 0 && y0 <= open_bottom) {
                open_bottom = y1;  // touches the letter above
                continue;
            }
            if (open_top >= 0) t.add(x, open_top, x + 5, open_bottom, true);
            open_top = y0, open_bottom = y1;
        }
        t.add(x, open_top, x + 5, open_bottom, true);
    }
    detect_lines1(&t.j.page, 0, 0, 220, 120);
    ASSERT_EQ(t.j.text_lines.num, 5);
    for (int l = 0; l < 4; l++) {
        const int y = top + pitch * l;
        expect_guides(t, 1 + l, {y, y + 5, y + 14, y + 19});
    }
}

}  // namespace
