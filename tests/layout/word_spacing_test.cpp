// Word pitch detection and the insertion of space and line-end boxes, on
// box lists laid out by hand.
#include "layout/word_spacing.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "layout/box_page.h"

namespace {

// Boxes of this size fail to allocate while set (see operator new below).
bool fail_box_allocations = false;

}  // namespace

// Lets a test make box_new fail.  Weak, so that another test file with a
// replacement of its own does not clash with this one (the out-of-memory
// test then skips itself).
__attribute__((weak)) void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (fail_box_allocations && size == sizeof(box)) return nullptr;
    try {
        return ::operator new(size);  // what the library's own version does
    } catch (...) {
        return nullptr;
    }
}

namespace {

// Runs both passes as the pipeline does and returns the codes in order.
std::string spaced(box_page& page) {
    find_word_pitch(&page.j);
    insert_spaces(nullptr, &page.j);
    return page.codes();
}

// Underscores for the letters of text, so that it reads like the codes.
std::string as_codes(std::string text) {
    for (char& c : text)
        if (c != ' ' && c != '\n') c = '_';
    return text;
}

struct prose_case {
    const char* name;
    std::vector<const char*> lines;
    int scale_percent;
    int letter_gap;
    int word_gap;
};

class WordSpacingProse : public ::testing::TestWithParam<prose_case> {};

TEST_P(WordSpacingProse, SpacesBetweenWordsAndLineEndsBetweenLines) {
    const prose_case& pc = GetParam();
    box_page page;
    std::string expected;
    int y = 100;
    for (size_t i = 0; i < pc.lines.size(); i++) {
        const int L = static_cast<int>(i) + 1;
        const int right = lay_out_words(page, pc.lines[i], L, y, y + 29, 50, pc.scale_percent, pc.letter_gap, pc.word_gap);
        page.set_line(L, y - 8, y, y + 29, y + 38, 50, right);
        if (i) expected += '\n';
        expected += pc.lines[i];
        y += 60;
    }
    EXPECT_EQ(spaced(page), as_codes(expected));
    for (size_t i = 1; i <= pc.lines.size(); i++) EXPECT_EQ(page.j.text_lines.mono[i], 0) << "line " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Pages, WordSpacingProse,
    ::testing::Values(
        prose_case{"serif_body_text",
                   {"the quick brown fox jumps over the lazy dog", "pack my box with five dozen liquor jugs"},
                   100,
                   2,
                   12},
        prose_case{"tight_letters_narrow_spaces",
                   {"a small font set tight with narrow word gaps", "still the words come apart"},
                   60,
                   1,
                   6},
        prose_case{"wide_letters_loose_words", {"a wide face with loose spacing between words"}, 150, 4, 24},
        prose_case{"three_lines",
                   {"first line of text", "second line here", "and the third one ends it"},
                   100,
                   3,
                   15}),
    [](const auto& info) { return std::string(info.param.name); });

// A typewriter page: every glyph centred in a cell of 20 columns, spaces
// are empty cells.  Narrow glyphs leave wide white gaps that must not count.
TEST(WordSpacingMono, FixedPitchPageUsesFourThirdsOfTheCellAsPitch) {
    box_page page;
    const std::vector<const char*> lines = {"int main iii lil", "if ill il x", "return mill 10"};
    const int narrow[] = {4, 6}, wide[] = {14, 16, 12, 10};
    std::string expected;
    for (size_t i = 0; i < lines.size(); i++) {
        const int L = static_cast<int>(i) + 1;
        const int y = 100 + 50 * static_cast<int>(i);
        const std::string text = lines[i];
        for (size_t cell = 0; cell < text.size(); cell++) {
            const char ch = text[cell];
            if (ch == ' ') continue;
            const int w = (ch == 'i' || ch == 'l' || ch == '1') ? narrow[cell % 2] : wide[cell % 4];
            const int x0 = 40 + 20 * static_cast<int>(cell) + (20 - w) / 2;
            page.add(x0, y, x0 + w - 1, y + 25, L);
        }
        page.set_line(L, y - 5, y, y + 25, y + 32, 40, 40 + 20 * static_cast<int>(text.size()));
        if (i) expected += '\n';
        expected += text;
    }
    EXPECT_EQ(spaced(page), as_codes(expected));
    for (int L = 1; L <= 3; L++) {
        EXPECT_EQ(page.j.text_lines.mono[L], 1) << "line " << L;
        EXPECT_EQ(page.j.text_lines.pitch[L], 26) << "line " << L;
    }
    EXPECT_EQ(page.j.spacewidth, 26);
}

TEST(WordSpacingPitch, LineOfEqualGapsGetsNoWordGap) {
    box_page page;
    // Proportional letters and every gap 3 or 4 white columns.
    const int right = lay_out_words(page, "abcdefghijklmnopq", 1, 100, 130, 10, 100, 3, 3);
    page.set_line(1, 90, 100, 130, 140, 10, right);
    EXPECT_EQ(spaced(page), std::string(17, '_'));
    // The largest gap measures 4 + 2, so the threshold is 6 + 10.
    EXPECT_EQ(page.j.text_lines.pitch[1], 16);
}

TEST(WordSpacingPitch, GivenSpaceWidthOverridesEveryLine) {
    box_page page;
    lay_out_words(page, "some words on a line", 1, 100, 130, 10, 100, 2, 12);
    lay_out_words(page, "and more words", 2, 160, 190, 10, 100, 2, 12);
    page.set_line(1, 90, 100, 130, 140, 10, 400);
    page.set_line(2, 150, 160, 190, 200, 10, 300);
    page.j.spacewidth = 30;
    find_word_pitch(&page.j);
    EXPECT_EQ(page.j.spacewidth, 30);
    for (int L = 0; L <= 2; L++) {
        EXPECT_EQ(page.j.text_lines.pitch[L], 30) << "line " << L;
        EXPECT_EQ(page.j.text_lines.mono[L], 0) << "line " << L;
    }
}

TEST(WordSpacingPitch, PageWithoutLinesIsLeftAlone) {
    box_page page;
    page.add(10, 10, 20, 30, 0);
    page.add(30, 10, 40, 30, 0);
    testing::internal::CaptureStderr();
    page.j.verbose = 1;
    find_word_pitch(&page.j);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(page.j.spacewidth, 0);
}

TEST(WordSpacingPitch, PageWithoutSamplesGetsTheDefaultThreshold) {
    box_page page;
    page.add(10, 10, 20, 30, 1);
    page.set_line(1, 5, 10, 30, 35, 10, 20);
    find_word_pitch(&page.j);
    EXPECT_EQ(page.j.spacewidth, 2);
    EXPECT_EQ(page.j.text_lines.pitch[1], 2);
}

// Which neighbours give a gap sample: read back from the trace of line 1.
struct sample_case {
    const char* name;
    int second_x0, second_width, second_height;
    std::uint16_t second_code;
    int expected_gaps;
};

class WordSpacingSampling : public ::testing::TestWithParam<sample_case> {};

TEST_P(WordSpacingSampling, OnlyPlausibleNeighboursAreSampled) {
    const sample_case& sc = GetParam();
    box_page page;
    page.add(100, 50, 109, 79, 1);  // centre 104.5
    page.add(sc.second_x0, 50, sc.second_x0 + sc.second_width - 1, 50 + sc.second_height - 1, 1, sc.second_code);
    page.set_line(1, 45, 50, 79, 85, 100, 400);
    page.j.verbose = 1;
    testing::internal::CaptureStderr();
    find_word_pitch(&page.j);
    const std::string err = testing::internal::GetCapturedStderr();
    char want[64];
    std::snprintf(want, sizeof want, "\n#  line  1 num_gaps= %2d", sc.expected_gaps);
    EXPECT_NE(err.find(want), std::string::npos) << err;
    EXPECT_EQ(err.rfind("# check for word pitch", 0), 0u) << err;
    EXPECT_NE(err.find(" (WARNING num_gaps<8)"), std::string::npos);
    EXPECT_EQ(err.find(" (WARNING", err.find("line  1")), std::string::npos) << "warned for a line: " << err;
}

INSTANTIATE_TEST_SUITE_P(
    Neighbours, WordSpacingSampling,
    ::testing::Values(sample_case{"centre_distance_3_too_close", 103, 10, 30, UNKNOWN, 0},
                      sample_case{"centre_distance_4", 104, 10, 30, UNKNOWN, 1},
                      sample_case{"centre_distance_149", 249, 10, 30, UNKNOWN, 1},
                      sample_case{"centre_distance_150_too_far", 250, 10, 30, UNKNOWN, 0},
                      sample_case{"four_rows_high", 120, 10, 4, UNKNOWN, 1},
                      sample_case{"flat_box_of_three_rows", 120, 10, 3, UNKNOWN, 0},
                      sample_case{"picture", 120, 10, 30, PICTURE, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WordSpacingPitch, TracesTheResultOfEachLine) {
    box_page page;
    const int right = lay_out_words(page, "words of a line with gaps", 1, 100, 130, 10, 100, 2, 14);
    page.set_line(1, 90, 100, 130, 140, 10, right);
    page.j.verbose = 1;
    testing::internal::CaptureStderr();
    find_word_pitch(&page.j);
    const std::string err = testing::internal::GetCapturedStderr();
    // 20 letters, 19 gaps: 14 letter gaps of 2 or 3 white columns and 5
    // word gaps of 14 (pdist counts 2 more).  The threshold lies halfway
    // between the widest letter gap and the word gap: (5 + 16) / 2 + 1.
    const std::string result = " result: distance >= 11 considered space\n# ...";
    const std::string overall = " overall space width is 11 proportional\n";
    EXPECT_NE(err.find("\n# ... mono: v="), std::string::npos) << err;
    EXPECT_NE(err.find(" (v<0.22) line=1 numdists=19\n# ..."), std::string::npos) << err;
    EXPECT_NE(err.find(" prop: min=  4 max= 16 pitch= 11 @ "), std::string::npos) << err;
    EXPECT_NE(err.find(result), std::string::npos) << err;
    EXPECT_EQ(err.substr(err.size() - overall.size()), overall) << err;
    EXPECT_EQ(page.j.text_lines.pitch[1], 11);
    // The whole page (line 0) is traced before its value is spread over
    // the lines: its entry still holds the value the line finder left.
    const size_t page_result = err.find(" result: ");
    ASSERT_NE(page_result, std::string::npos) << err;
    EXPECT_LT(err.find("line=0 numdists="), page_result) << err;
    const std::string unspread = " result: distance >= 0 considered space\n# ...";
    EXPECT_EQ(err.compare(page_result, unspread.size(), unspread), 0) << err;
    EXPECT_EQ(page.j.spacewidth, 11);
}

// The word-gap rule on one pair of boxes, with the line's pitch set by hand.
struct gap_case {
    const char* name;
    int mono;
    int pitch;
    int gap_white;   // white columns between the boxes
    int next_width;  // width of the second box
    bool space;
};

class WordSpacingGapRule : public ::testing::TestWithParam<gap_case> {};

TEST_P(WordSpacingGapRule, DecidesFromTheLinePitch) {
    const gap_case& gc = GetParam();
    box_page page;
    page.add(100, 50, 119, 80, 1);  // 20 wide
    const int x0 = 120 + gc.gap_white;
    page.add(x0, 50, x0 + gc.next_width - 1, 80, 1);
    page.set_line(1, 40, 50, 80, 90, 100, 300);
    page.j.text_lines.pitch[1] = gc.pitch;
    page.j.text_lines.mono[1] = gc.mono;
    insert_spaces(nullptr, &page.j);
    EXPECT_EQ(page.codes(), gc.space ? "_ _" : "__");
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, WordSpacingGapRule,
    ::testing::Values(
        // Proportional: the gap g is the white columns plus 2.
        gap_case{"gap_just_below_pitch", 0, 12, 9, 20, false}, gap_case{"gap_at_pitch", 0, 12, 10, 20, true},
        // A narrow box counts its plain gap: the wide side gaps of l, i and
        // r in sans faces are letter gaps, not a third more.
        gap_case{"narrow_box_gap_as_any_other", 0, 12, 9, 11, false},
        gap_case{"narrow_box_gap_at_pitch", 0, 12, 10, 4, true},
        // Monospaced: the centre distance counts, white columns do not.
        gap_case{"mono_centre_distance_at_pitch", 1, 26, 6, 20, true},
        gap_case{"mono_centre_distance_below_pitch", 1, 26, 5, 20, false},
        // A narrow box far apart: on a proportional line its white gap
        // counts; on a monospaced one its centre distance (46) falls short.
        gap_case{"narrow_box_far_apart", 0, 47, 45, 4, true},
        gap_case{"mono_narrow_box_far_apart", 1, 47, 34, 4, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Inside a number a digit narrower than the cell of the wide digits is
// measured from the cell's edge; everywhere else the boxes' own gap counts.
TEST(WordSpacingDigits, NarrowDigitInsideANumberIsMeasuredFromItsCell) {
    const struct {
        std::uint16_t p, b;
        int p0, p1, b0, b1;  // the two boxes' columns
        int cell;
        int gap;
        const char* what;
    } cases[] = {
        {'2', '0', 100, 119, 124, 143, 20, 6, "two wide digits: their own gap"},
        {'1', '0', 106, 113, 124, 143, 20, 6, "a 1 before a digit: from its cell's right edge"},
        {'0', '1', 100, 119, 130, 137, 20, 6, "a 1 after a digit: from its cell's left edge"},
        {'1', '1', 106, 113, 130, 137, 20, 6, "two 1s: both cells"},
        {'1', '.', 106, 113, 120, 123, 20, 2, "a 1 before a decimal point"},
        {'1', ',', 106, 113, 120, 123, 20, 2, "a 1 before a comma"},
        {',', '1', 100, 103, 130, 137, 20, 28, "a 1 after a comma may start a word"},
        {'1', 'a', 106, 113, 124, 143, 20, 12, "a 1 beside a letter may be an l"},
        {'a', '1', 100, 119, 130, 137, 20, 12, "a letter before a 1"},
        {'1', '0', 106, 113, 124, 143, 0, 12, "no wide digit on the page: no cell"},
    };
    for (const auto& c : cases) {
        box p{}, b{};
        p.x0 = c.p0, p.x1 = c.p1, p.c = c.p;
        b.x0 = c.b0, b.x1 = c.b1, b.c = c.b;
        EXPECT_EQ(word_gap(b, p, c.cell), c.gap) << c.what;
    }
}

// An f drawn as an outline: the stem (columns 10 to 14) with a hook at
// the top reaching to column 24, over the x-height band of rows 15 to 40.
box drawn_f(int hook_bottom) {
    box f{};
    f.x0 = 10, f.x1 = 24, f.y0 = 0, f.y1 = 40, f.c = 'f';
    f.m2 = 15, f.m3 = 40;
    const int pts[6][2] = {{10, 0}, {24, 0}, {24, hook_bottom}, {14, hook_bottom}, {14, 40}, {10, 40}};
    for (int i = 0; i < 6; i++) f.frame_points[i][0] = pts[i][0], f.frame_points[i][1] = pts[i][1];
    f.num_frames = 1;
    f.frame_end[0] = 6;
    return f;
}

TEST(WordSpacingBody, GapAfterAnFIsTakenFromItsBody) {
    const box f = drawn_f(4);
    EXPECT_EQ(body_right_edge(f), 14);
    box next{};
    next.x0 = 30, next.x1 = 40, next.c = 't';
    EXPECT_EQ(word_gap(next, f, 0), 17);  // from the stem, not the hook (7)
    // A hook that comes down into the band reaches the body there.
    EXPECT_EQ(body_right_edge(drawn_f(20)), 24);
    // Another letter of the same outline keeps its box's edge.
    box l = f;
    l.c = 'l';
    EXPECT_EQ(word_gap(next, l, 0), 7);
    // No outline, or nothing above the x-height: the box's edge.
    box bare = f;
    bare.num_frames = 0;
    EXPECT_EQ(body_right_edge(bare), 24);
    box low = f;
    low.y0 = 15;
    EXPECT_EQ(body_right_edge(low), 24);
}

// Figures of one width on a proportional line: the 1s of "10 11 2010"
// stand in cells as wide as the other digits, and no space comes between
// the digits of a number, while the spaces between the numbers stay.  So
// too on a slanted line, whose gaps are measured between the upright ink
// (here the boxes have no image, and their columns are the ink's).
TEST(WordSpacingDigits, TabularOnesKeepTheirNumbersTogether) {
    for (const int shear : {0, 100}) {
    SCOPED_TRACE(shear);
    box_page page;
    const char* text = "10 11 2010 1";
    int x = 50;
    for (const char* ch = text; *ch; ch++) {
        if (*ch == ' ') {
            x += 14;  // a word space: 14 white columns more
            continue;
        }
        // Cells of 26 columns: a wide digit is 18 wide, a 1 is 6 wide in the
        // middle, so that its side gaps alone (14 white columns to a wide
        // digit) would pass for word gaps.
        const int w = *ch == '1' ? 6 : 18;
        const int x0 = x + (26 - w) / 2;
        page.add_char(x0, 100, x0 + w - 1, 130, 1, static_cast<std::uint16_t>(*ch));
        x += 26;
    }
    page.set_line(1, 92, 100, 130, 138, 50, x);
    page.j.text_lines.pitch[1] = 15;  // between digit gaps of 10 and word gaps of 24
    page.j.text_lines.shear[1] = shear;
    insert_spaces(nullptr, &page.j);
    std::string got;
    for (box* b : page.boxes()) got += static_cast<char>(b->c);
    EXPECT_EQ(got, text);
    }
}

// A table row has few word gaps, so its own threshold may fall among the
// letter gaps.  Figures have one advance: a gap inside a number no wider
// than the digit gaps elsewhere on the page (here at most 8) is no word
// gap, whatever the row's threshold; wider gaps between digits (10, 12)
// and the gaps beside letters still follow it.
TEST(WordSpacingDigits, FigureGapsOfThePageKeepATableRowsNumbersWhole) {
    box_page page;
    struct row {
        int line;
        const char* text;
        std::vector<int> gaps;  // white columns after each character but the last
        int pitch;
    };
    const row rows[] = {
        {1, "2030 445 897 62", {6, 7, 8, 30, 6, 7, 30, 8, 6, 30, 7}, 12},
        {2, "897 33 44 ab c", {8, 8, 12, 5, 10, 5, 12, 7, 8}, 7},
    };
    for (const row& r : rows) {
        int x = 50;
        size_t g = 0;
        for (const char* ch = r.text; *ch; ch++) {
            if (*ch == ' ') continue;
            const int y = 100 * r.line;
            page.add_char(x, y, x + 17, y + 30, r.line, static_cast<std::uint16_t>(*ch));
            x += 18 + (g < r.gaps.size() ? r.gaps[g] : 0);
            g++;
        }
        page.set_line(r.line, 100 * r.line - 8, 100 * r.line, 100 * r.line + 30, 100 * r.line + 38, 50, x);
        page.j.text_lines.pitch[r.line] = r.pitch;
    }
    page.j.spacewidth = 12;  // the page's word threshold
    insert_spaces(nullptr, &page.j);
    std::string got;
    for (box* b : page.boxes()) got += static_cast<char>(b->c);
    // "ab" keeps its gap of 7 as a space: only digits go by the figure gap.
    EXPECT_EQ(got, "2030 445 897 62\n897 33 44 a b c");
}

// The centre distances of a proportional line of a few words may spread
// as little as a fixed-pitch face's (v below 0.22); they do not lie on
// whole multiples of one cell, as fixed-pitch letters do.
TEST(WordSpacingMono, FewProportionalSamplesAreNotMonospaced) {
    // "Page 10 and 11 of 2010" in DejaVu Serif 12 pt at 300 dpi.
    std::vector<int> mdist = {27, 29, 30, 31, 32, 32, 32, 32, 32, 33, 33, 37, 47, 47, 47, 48};
    std::vector<int> pdist = {4, 6, 6, 6, 6, 7, 10, 12, 12, 12, 15, 17, 24, 25, 27, 28};
    const pitch_estimate prop = estimate_pitch(mdist.data(), pdist.data(), 16, 1, 0);
    EXPECT_LT(prop.v, 0.22);
    EXPECT_FALSE(looks_monospaced(prop));
    // The same words in cells of 30 columns (one or two cells apart, a
    // pixel of jitter): monospaced.
    std::vector<int> cells = {30, 30, 31, 30, 29, 60, 30, 30, 61, 30, 30, 30, 60, 30, 31, 30};
    std::vector<int> gaps = {8, 12, 10, 6, 14, 40, 9, 11, 38, 12, 8, 10, 41, 7, 13, 9};
    const pitch_estimate mono = estimate_pitch(cells.data(), gaps.data(), 16, 1, 0);
    EXPECT_TRUE(looks_monospaced(mono));
}

TEST(WordSpacingInsert, InsertedBoxesCarryGeometryCodeAndLine) {
    box_page page;
    page.set_line(1, 40, 50, 80, 90, 100, 300);
    page.set_line(2, 100, 110, 140, 150, 95, 300);  // the slope moves line 2's left edge
    box* a = page.add(100, 45, 119, 80, 1);
    box* b = page.add(150, 50, 169, 82, 1);
    box* c = page.add(102, 105, 121, 141, 2);
    for (box* x : {a, b, c}) x->m1 = 10 * x->line, x->m2 = 11 * x->line, x->m3 = 12 * x->line, x->m4 = 13 * x->line;
    page.j.text_lines.pitch[1] = page.j.text_lines.pitch[2] = 12;
    const int nC = page.j.nC;
    pix image{};
    insert_spaces(&image, &page.j);
    ASSERT_EQ(page.codes(), "_ _\n_");
    const auto boxes = page.boxes();
    const box* space = boxes[1];
    const box* line_end = boxes[3];
    struct expect {
        const box* s;
        int x0, x1, y0, y1, ref_x, ref_y, line, m1;
        std::uint16_t code;
    };
    for (const expect& e : {expect{space, 121, 148, 50, 82, 149, 50, 1, 10, ' '},
                            expect{line_end, 95, 100, 82, 105, 101, 105, 2, 20, '\n'}}) {
        SCOPED_TRACE(e.code);
        EXPECT_EQ(e.s->x0, e.x0);
        EXPECT_EQ(e.s->x1, e.x1);
        EXPECT_EQ(e.s->y0, e.y0);
        EXPECT_EQ(e.s->y1, e.y1);
        EXPECT_EQ(e.s->ref_x, e.ref_x);
        EXPECT_EQ(e.s->ref_y, e.ref_y);
        EXPECT_EQ(e.s->line, e.line);
        EXPECT_EQ(e.s->m1, e.m1);
        EXPECT_EQ(e.s->num, -1);
        EXPECT_EQ(e.s->c, e.code);
        ASSERT_EQ(e.s->numac, 1);
        EXPECT_EQ(e.s->alt_code[0], e.code);
        EXPECT_EQ(e.s->weights[0], 100);
        EXPECT_EQ(e.s->alt_string[0], nullptr);
        EXPECT_EQ(e.s->image, &image);
        EXPECT_EQ(e.s->mod, 0);
        EXPECT_EQ(e.s->dots + e.s->boxes + e.s->subboxes, 0);
    }
    // Spaces and line ends are not counted components.
    EXPECT_EQ(page.j.nC, nC);
    EXPECT_EQ(page.j.box_list.count, 5);
}

TEST(WordSpacingInsert, LineEndsOnlyBetweenLinesAndBoxesOffLinesStandApart) {
    box_page page;
    for (int L = 1; L <= 3; L++) page.set_line(L, 50 * L, 50 * L + 10, 50 * L + 30, 50 * L + 40, 10, 300);
    page.j.text_lines.pitch[1] = page.j.text_lines.pitch[2] = page.j.text_lines.pitch[3] = 100;
    page.add(10, 10, 20, 30, 0);  // off every line: sorted before line 1
    page.add(10, 60, 20, 80, 1);
    page.add(25, 60, 35, 80, 1);
    page.add(10, 110, 20, 130, 2);
    page.add(300, 5, 310, 20, 0);  // a speck on no line between lines
    page.add(10, 160, 20, 180, 3);
    page.add(25, 160, 35, 180, 3);
    insert_spaces(nullptr, &page.j);
    // The first box gets nothing; every rise of the line number one line end.
    EXPECT_EQ(page.codes(), "_\n__\n_ _\n__");
}

// Two words on line 1 (a gap of 30 white columns, pitch 12) and one word
// on line 2: one space and one line end to insert.
void two_words_and_a_line(box_page& page) {
    page.set_line(1, 40, 50, 80, 90, 100, 300);
    page.set_line(2, 100, 110, 140, 150, 100, 300);
    page.add(100, 50, 119, 80, 1);
    page.add(150, 50, 169, 80, 1);
    page.add(100, 110, 119, 140, 2);
    page.j.text_lines.pitch[1] = 12;
}

TEST(WordSpacingInsert, TracesEveryInsertedBox) {
    box_page page;
    two_words_and_a_line(page);
    page.j.verbose = 1;
    testing::internal::CaptureStderr();
    insert_spaces(nullptr, &page.j);
    const std::string err = testing::internal::GetCapturedStderr();
    const auto boxes = page.boxes();
    char want[256];
    std::snprintf(want, sizeof want,
                  "# insert space between words (dy=51) ..."
                  "\n# insert space &32; at x=  121   50 box= %p"
                  "\n# insert space &10; at x=  100   80 box= %p found 2\n",
                  static_cast<void*>(boxes[1]), static_cast<void*>(boxes[3]));
    EXPECT_EQ(err, want);
}

TEST(WordSpacingInsert, TypicalLineHeightIgnoresOutliers) {
    text_line_record t{};
    EXPECT_EQ(typical_line_height(t), 0);
    struct height_case {
        std::vector<int> heights;
        int expected;
    };
    for (const height_case& hc : {height_case{{40, 42, 38, 60}, 40},  // mean 45; 60 is no typical line
                                  height_case{{10, 100}, 55},         // none near the mean 55
                                  height_case{{5, 6}, 5}}) {          // below 8: the plain mean
        t.num = static_cast<int>(hc.heights.size()) + 1;
        for (size_t i = 0; i < hc.heights.size(); i++) t.m1[i + 1] = 7, t.m4[i + 1] = 7 + hc.heights[i] - 1;
        EXPECT_EQ(typical_line_height(t), hc.expected) << hc.heights[0];
    }
}

TEST(WordSpacingInsert, FailedAllocationKeepsTheListIntact) {
    fail_box_allocations = true;
    box* probe = box_new(nullptr);
    fail_box_allocations = false;
    if (probe) {
        box_free(probe);
        GTEST_SKIP() << "box_new does not allocate through nothrow operator new here";
    }
    box_page page;
    two_words_and_a_line(page);
    testing::internal::CaptureStderr();
    fail_box_allocations = true;
    EXPECT_EQ(insert_spaces(nullptr, &page.j), 0);
    fail_box_allocations = false;
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(page.codes(), "___");
    EXPECT_EQ(page.j.box_list.count, 3);
    EXPECT_NE(err.find("malloc failed"), std::string::npos) << err;
    // Reported once: the pass gives up instead of failing for every gap.
    EXPECT_EQ(err.find("malloc failed", err.find("malloc failed") + 1), std::string::npos) << err;
}

}  // namespace
