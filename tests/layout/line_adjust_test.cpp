// The second estimate of the guide lines from recognised characters.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "layout/text_line_detect.h"
#include "layout_job.h"

namespace {

void set_line(text_line_record& r, int L, int m1, int m2, int m3, int m4, int wt) {
    r.m1[L] = m1;
    r.m2[L] = m2;
    r.m3[L] = m3;
    r.m4[L] = m4;
    r.wt[L] = wt;
    if (r.num <= L) r.num = L + 1;
}

// A recognised box on line L, carrying the line's heights as the line
// assignment leaves them.
box* add_char(layout_job& t, int L, int x0, int y0, int x1, int y1, char code, int weight = 99) {
    box* b = t.add(x0, y0, x1, y1);
    const text_line_record& r = t.j.text_lines;
    const int s = slope_offset(r, x1);
    b->line = L;
    b->m1 = r.m1[L] + s;
    b->m2 = r.m2[L] + s;
    b->m3 = r.m3[L] + s;
    b->m4 = r.m4[L] + s;
    b->numac = 1;
    b->alt_code[0] = static_cast<std::uint16_t>(code);
    b->weights[0] = weight;
    b->c = static_cast<std::uint16_t>(code);
    return b;
}

TEST(TextLinesAdjust, NothingToDoWithoutLines) {
    layout_job t(100, 100);
    t.j.verbose = 1;
    t.j.text_lines.num = 1;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(adjust_text_lines(), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST(TextLinesAdjust, SamplesOfRecognisedCharactersReplaceTheHeights) {
    layout_job t(300, 200);
    text_line_record& r = t.j.text_lines;
    r.dx = 1024;
    r.num = 1;
    set_line(r, 1, 10, 15, 30, 35, 56);
    set_line(r, 2, 50, 55, 70, 72, 56);
    // Line 1: all four heights get samples.
    add_char(t, 1, 0, 16, 5, 30, 'a');
    add_char(t, 1, 10, 16, 15, 30, 'n');
    add_char(t, 1, 20, 9, 25, 30, 'b');
    add_char(t, 1, 30, 16, 35, 36, 'g');
    add_char(t, 1, 40, 2, 45, 30, 'k', 90);  // not certain enough
    // In no class, and as tall as the capitals: it becomes a 'Z'.
    box* z = add_char(t, 1, 50, 2, 55, 30, 'z');
    box* far = add_char(t, 1, 100, 45, 105, 52, 'x');
    // Line 2: only x-height letters, bottoms 70 and 76.
    add_char(t, 2, 0, 56, 5, 70, 'n');
    add_char(t, 2, 10, 56, 15, 76, 'n');
    t.j.verbose = 1;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(adjust_text_lines(), 1);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "# adjust text lines "
              "\n#  line=   1 m=    9  +7 +21 +27  n=  1  3  3  1  w=  78 diff= 3"
              "\n#  line=   2 m=   50  +6 +23 +31  n=  0  2  2  0  w=  50 diff= 4"
              "\n#  changed_chars= 1\n");
    EXPECT_EQ(z->c, 'Z');
    EXPECT_EQ(r.m1[1], 9);
    EXPECT_EQ(r.m2[1], 16);
    EXPECT_EQ(r.m3[1], 30);
    EXPECT_EQ(r.m4[1], 36);
    // Line 2: m4 from the x-height (m3 + 17/4), then pushed below the
    // lowest base sample mirrored at the base line (2 * 76 - 73 + 2).
    EXPECT_EQ(r.m2[2], 56);
    EXPECT_EQ(r.m3[2], 73);
    EXPECT_EQ(r.m4[2], 81);
    // The box far below line 1 is taken off it; the others carry the new
    // heights.
    EXPECT_EQ(far->line, 0);
    EXPECT_EQ(far->m1 | far->m2 | far->m3 | far->m4, 0);
    const box* a = t.boxes()[0];
    EXPECT_EQ(a->line, 1);
    EXPECT_EQ(a->m1, 9);
    EXPECT_EQ(a->m4, 36);
}

struct fixup_case {
    const char* name;
    int m[4];
    int expect[4];
};

class TextLinesAdjustFixups : public ::testing::TestWithParam<fixup_case> {};

TEST_P(TextLinesAdjustFixups, WithoutSlopeOnlyQualityAndFixups) {
    // No slope vector: no samples are taken and no box moves; each line
    // loses 10 % quality and gets its descender zone repaired.
    const fixup_case& c = GetParam();
    layout_job t(300, 200);
    text_line_record& r = t.j.text_lines;
    r.dx = 0;
    r.num = 1;
    set_line(r, 1, c.m[0], c.m[1], c.m[2], c.m[3], 100);
    box* b = add_char(t, 1, 0, 150, 5, 190, 'a');  // far outside, certain
    adjust_text_lines();
    EXPECT_EQ(r.m1[1], c.expect[0]);
    EXPECT_EQ(r.m2[1], c.expect[1]);
    EXPECT_EQ(r.m3[1], c.expect[2]);
    EXPECT_EQ(r.m4[1], c.expect[3]);
    EXPECT_EQ(r.wt[1], 90);
    EXPECT_EQ(b->line, 1);
}

INSTANTIATE_TEST_SUITE_P(TextLinesAdjust, TextLinesAdjustFixups,
                         ::testing::Values(fixup_case{"kept", {10, 15, 30, 36}, {10, 15, 30, 36}},
                                           fixup_case{"descender_quarter", {10, 11, 20, 20}, {10, 11, 20, 22}},
                                           fixup_case{"bottom_below_base", {10, 30, 20, 18}, {10, 30, 20, 21}}),
                         [](const ::testing::TestParamInfo<fixup_case>& i) { return std::string(i.param.name); });

TEST(TextLinesAdjust, BoxesOnASlantedLineStayOnIt) {
    // Slope 1/16: at column 320 the line lies 20 rows lower than its
    // stored heights.  The box there is on its line and gets the heights
    // shifted to its column.
    layout_job t(400, 200);
    text_line_record& r = t.j.text_lines;
    r.dx = 16384;
    r.dy = 1024;
    r.num = 1;
    set_line(r, 1, 10, 15, 30, 35, 100);
    add_char(t, 1, 0, 16, 5, 30, 'a');
    box* right = add_char(t, 1, 315, 36, 320, 50, 'a');
    add_char(t, 1, 200, 21, 205, 38, 'z');
    adjust_text_lines();
    EXPECT_EQ(right->line, 1);
    EXPECT_EQ(right->m2, r.m2[1] + 20);
    EXPECT_EQ(r.m2[1], 16);
    EXPECT_EQ(r.m3[1], 30);
}

TEST(TextLinesAdjust, SmallTopLineGapsAreOpenedFromTheSampledSide) {
    // Only capitals sampled: m1 moves to their top and m2 follows two rows
    // below it; only descenders sampled: m3 follows two rows above m4.
    layout_job t(300, 200);
    text_line_record& r = t.j.text_lines;
    r.dx = 1024;
    r.num = 1;
    set_line(r, 1, 10, 11, 30, 35, 100);
    add_char(t, 1, 0, 12, 5, 30, 'B');
    set_line(r, 2, 60, 70, 80, 81, 100);
    add_char(t, 2, 0, 70, 5, 81, 'q');
    adjust_text_lines();
    EXPECT_EQ(r.m1[1], 12);
    EXPECT_EQ(r.m2[1], 14);
    EXPECT_EQ(r.m4[2], 81);
    EXPECT_EQ(r.m3[2], 79);
}

// The case of letters whose capital is the small letter made taller, on a
// line with the heights 10, 20, 40, 48 (a gap of 10 rows between the top
// lines, middle at row 15) and one recognised 'a' that confirms them.
struct case_fix {
    const char* name;
    char code;
    int top, bottom;
    char expect;  // 0: unchanged
};

void PrintTo(const case_fix& c, std::ostream* os) { *os << c.name; }

class TextLinesAdjustCase : public ::testing::TestWithParam<case_fix> {};

TEST_P(TextLinesAdjustCase, HeightOnTheLineDecidesTheCase) {
    const case_fix& c = GetParam();
    layout_job t(300, 200);
    text_line_record& r = t.j.text_lines;
    r.dx = 1024;
    r.num = 1;
    set_line(r, 1, 10, 20, 40, 48, 100);
    add_char(t, 1, 0, 20, 9, 40, 'a');
    box* b = add_char(t, 1, 20, c.top, 29, c.bottom, c.code, 90);
    const int changed = adjust_text_lines();
    EXPECT_EQ(changed, c.expect ? 1 : 0);
    EXPECT_EQ(b->c, c.expect ? c.expect : c.code);
    if (c.expect) {
        // The other case is added above the old best, which stays second.
        ASSERT_EQ(b->numac, 2);
        EXPECT_EQ(b->alt_code[0], c.expect);
        EXPECT_EQ(b->weights[0], (90 + 101) / 2);
        EXPECT_EQ(b->alt_code[1], c.code);
    }
}

INSTANTIATE_TEST_SUITE_P(
    TextLinesAdjust, TextLinesAdjustCase,
    ::testing::Values(case_fix{"small_o_at_capital_height", 'o', 10, 40, 'O'},
                      case_fix{"capital_o_at_x_height", 'O', 20, 40, 'o'},
                      case_fix{"small_x_at_capital_height", 'x', 11, 40, 'X'},
                      case_fix{"capital_w_at_x_height", 'W', 19, 40, 'w'},
                      case_fix{"small_s_at_x_height_stays", 's', 20, 40, 0},
                      case_fix{"capital_c_at_capital_height_stays", 'C', 10, 40, 0},
                      case_fix{"near_the_middle_stays", 'o', 14, 40, 0},
                      case_fix{"capital_p_descending_at_x_height", 'P', 20, 48, 'p'},
                      case_fix{"capital_p_on_the_base_line_stays", 'P', 20, 40, 0},
                      case_fix{"small_p_on_the_base_line_at_capital_height", 'p', 10, 40, 'P'},
                      case_fix{"small_y_descending_at_capital_height_stays", 'y', 10, 48, 0},
                      case_fix{"capital_y_descending_at_x_height", 'Y', 20, 48, 'y'},
                      case_fix{"small_z_descending_at_capital_height_stays", 'z', 10, 48, 0},
                      case_fix{"raised_small_o_stays", 'o', 10, 24, 0},
                      case_fix{"other_letter_stays", 'a', 10, 40, 0}),
    [](const ::testing::TestParamInfo<case_fix>& i) { return std::string(i.param.name); });

TEST(TextLinesAdjust, CaseStaysWhereTheLineCannotTell) {
    // A line without a recognised letter of a top class (its heights may be
    // guesses), a line whose top lines lie two rows apart, and a page
    // without slope vector (nothing sampled) change no letter.
    struct {
        const char* name;
        int dx;
        int m2;
        bool sample;
    } cases[] = {{"no_sample", 1024, 20, false}, {"top_lines_close", 1024, 12, true}, {"no_slope", 0, 20, true}};
    for (const auto& c : cases) {
        layout_job t(300, 200);
        text_line_record& r = t.j.text_lines;
        r.dx = c.dx;
        r.num = 1;
        set_line(r, 1, 10, c.m2, 40, 48, 100);
        if (c.sample) add_char(t, 1, 0, c.m2, 9, 40, 'a');
        box* b = add_char(t, 1, 20, 10, 29, 40, 'o', 90);
        EXPECT_EQ(adjust_text_lines(), 0) << c.name;
        EXPECT_EQ(b->c, 'o') << c.name;
    }
}

}  // namespace

// Which tops sample the two top lines, on a line found at 10, 20, 40, 48
// (a gap of 10 rows between the top lines) whose b, d, a and n confirm
// them: a top nearer the other line than a quarter of the gap, and level
// with the letters of the other class there (within an eighth of the
// gap), is no sample.  A glued pair of small letters read as M, two of
// them on a short line, once pulled the capital line onto the x-height.
struct top_sample {
    const char* name;
    char code;
    int top;
    int m1, m2;  // the heights after adjusting
};

void PrintTo(const top_sample& c, std::ostream* os) { *os << c.name; }

class TextLinesAdjustTops : public ::testing::TestWithParam<top_sample> {};

TEST_P(TextLinesAdjustTops, TopsNearTheOtherLineAreNoSamples) {
    const top_sample& c = GetParam();
    layout_job t(300, 200);
    text_line_record& r = t.j.text_lines;
    r.dx = 1024;
    r.num = 1;
    set_line(r, 1, 10, 20, 40, 48, 100);
    add_char(t, 1, 0, 10, 9, 40, 'b');
    add_char(t, 1, 10, 10, 19, 40, 'd');
    add_char(t, 1, 20, 20, 29, 40, 'a');
    add_char(t, 1, 30, 20, 39, 40, 'n');
    add_char(t, 1, 40, c.top, 49, 40, c.code);
    add_char(t, 1, 60, c.top, 69, 40, c.code);
    adjust_text_lines();
    EXPECT_EQ(r.m1[1], c.m1);
    EXPECT_EQ(r.m2[1], c.m2);
}

INSTANTIATE_TEST_SUITE_P(
    TextLinesAdjust, TextLinesAdjustTops,
    ::testing::Values(top_sample{"capital_at_the_x_height", 'M', 20, 10, 20},
                      top_sample{"capital_level_with_the_small_letters", 'M', 21, 10, 20},
                      top_sample{"capital_two_rows_above_the_small_letters", 'M', 18, 14, 20},  // not level: a sample
                      top_sample{"capital_a_little_low", 'M', 17, 14, 20},  // 4 * 3 >= 10: (10 + 10 + 17 + 17) / 4
                      top_sample{"digit_at_the_capital_line", '7', 11, 11, 20},
                      top_sample{"small_letter_at_the_capital_line", 'n', 10, 10, 20},
                      top_sample{"small_letter_a_little_high", 'n', 13, 10, 17}),  // (20 + 20 + 13 + 13) / 4
    [](const ::testing::TestParamInfo<top_sample>& i) { return std::string(i.param.name); });

TEST(TextLinesAdjust, CapitalsAtTheXHeightLineOfALineOfCapitalsMendIt) {
    // A line of capitals alone was found with its x-height line on their
    // tops: no small letter confirms that line, so the capitals sample the
    // capital line there, as they always did.  One small letter confirms
    // nothing either.
    for (const bool one_small : {false, true}) {
        layout_job t(300, 200);
        text_line_record& r = t.j.text_lines;
        r.dx = 1024;
        r.num = 1;
        set_line(r, 1, 10, 20, 40, 48, 100);
        add_char(t, 1, 0, 20, 9, 40, 'B');
        add_char(t, 1, 20, 20, 29, 40, 'M');
        add_char(t, 1, 40, 20, 49, 40, 'D');
        if (one_small) add_char(t, 1, 60, 20, 69, 40, 'a');
        adjust_text_lines();
        EXPECT_EQ(r.m1[1], 20) << one_small;
    }
}

TEST(TextLinesAdjust, SmallLettersBelowTheAscendersMendAnXHeightLineFoundTooLow) {
    // A face of tall x-height, its line found with the x-height line at 24,
    // near the base line: the small letters' tops at 13 lie near the
    // capital line but three rows below the ascenders' tops, and sample the
    // x-height line there.
    layout_job t(300, 200);
    text_line_record& r = t.j.text_lines;
    r.dx = 1024;
    r.num = 1;
    set_line(r, 1, 10, 24, 40, 48, 100);
    add_char(t, 1, 0, 10, 9, 40, 'b');
    add_char(t, 1, 10, 10, 19, 40, 'd');
    add_char(t, 1, 20, 13, 29, 40, 'a');
    add_char(t, 1, 30, 13, 39, 40, 'n');
    adjust_text_lines();
    EXPECT_EQ(r.m1[1], 10);
    EXPECT_EQ(r.m2[1], 13);
}

TEST(TextLinesAdjust, CloseTopLinesTakeEverySample) {
    // Two rows between the top lines tell nothing about which is which:
    // both capitals count, whatever their height.
    layout_job t(300, 200);
    text_line_record& r = t.j.text_lines;
    r.dx = 1024;
    r.num = 1;
    set_line(r, 1, 10, 12, 40, 48, 100);
    add_char(t, 1, 0, 8, 9, 40, 'B');
    add_char(t, 1, 20, 12, 29, 40, 'M');
    adjust_text_lines();
    EXPECT_EQ(r.m1[1], 10);
}
