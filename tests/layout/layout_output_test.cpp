// The layout output on hand-made box lists: text lines in the output forms,
// spaces, empty lines between paragraphs, the XML elements, and the helpers
// (line buffer, median line gap, least indentation).
#include "layout/layout_output.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "layout/box_page.h"
#include "layout/result_line.h"

namespace {

// Runs the output step on the hand-made page and hands back the stored lines as strings. The
// return code is checked with EXPECT because an ASSERT would need a function returning void. The
// calling test's own comparison still runs when this check fails.
std::vector<std::string> store(box_page& page, int format = UTF8) {
    page.j.output_format = format;
    EXPECT_EQ(store_boxtree(&page.j, page.j.mode), 0);
    return page.results();
}

TEST(LayoutOutputText, LinesSpacesAndUnknownBoxes) {
    box_page page;
    page.set_line(1, 10, 20, 40, 50, 10, 200);
    page.set_line(2, 60, 70, 90, 100, 10, 200);
    add_text_line(page, "ab c_", 1, 20);
    add_spacing(page, 10, 40, 8, 70, 2, '\n');
    add_text_line(page, "_ d", 2, 70);
    EXPECT_EQ(store(page), (std::vector<std::string>{"ab c_", "_ d"}));
    // Stored lines count from 0, so index 1 is the second line; the index just past the last one
    // must give a null pointer instead of a stale line.
    EXPECT_STREQ(get_result_line(&page.j, 1), "_ d");
    EXPECT_EQ(get_result_line(&page.j, 2), nullptr);
}

// The expected counts follow 1 + (x1 - x0) / (2 * avX) in integer arithmetic: with avX 5, a
// difference of 9 gives 1 space, 10 gives 2 and 20 gives 3. The cases sit on both sides of each
// step, so a rounding change or an off-by-one in the width shows up.
TEST(LayoutOutputText, SpaceBoxWidthGivesNumberOfSpaces) {
    struct space_case {
        int width_minus_one, avX;
        size_t spaces;
    };
    // The last case has avX 0, where a division by it must not happen; the result is then a single
    // space, however wide the box is.
    for (const space_case& sc : {space_case{0, 5, 1}, space_case{9, 5, 1}, space_case{10, 5, 2},
                                 space_case{19, 5, 2}, space_case{20, 5, 3}, space_case{30, 0, 1}}) {
        box_page page;
        page.j.avX = sc.avX;
        page.set_line(1, 10, 20, 40, 50, 10, 200);
        page.add_char(10, 20, 19, 40, 1, 'a');
        add_spacing(page, 21, 20, 21 + sc.width_minus_one, 40, 1, ' ');
        page.add_char(60, 20, 69, 40, 1, 'b');
        EXPECT_EQ(store(page), std::vector<std::string>{"a" + std::string(sc.spaces, ' ') + "b"})
            << "x1 - x0 = " << sc.width_minus_one << ", avX = " << sc.avX;
    }
}

// A weight equal to the certainty is still accepted (95 against 95), and one below it is not (94
// against 95). The pair 60 and 50 shows that the limit is taken from the job and is not a fixed
// number.
TEST(LayoutOutputText, UncertainResultPrintsAsUnknown) {
    struct certainty_case {
        int weight, certainty;
        const char* unknown;
        const char* expected;
    };
    for (const certainty_case& cc : {certainty_case{95, 95, "_", "a"}, certainty_case{94, 95, "_", "_"},
                                     certainty_case{60, 50, "_", "a"}, certainty_case{94, 95, "?", "?"},
                                     certainty_case{94, 95, "", ""}}) {
        box_page page;
        page.j.certainty = cc.certainty;
        page.j.unknown_string = cc.unknown;
        page.set_line(1, 10, 20, 40, 50, 10, 200);
        box* b = page.add_char(10, 20, 19, 40, 1, 'a', cc.weight);
        testing::internal::CaptureStderr();
        EXPECT_EQ(store(page), std::vector<std::string>{cc.expected}) << cc.weight << " " << cc.certainty;
        // An empty unknown string is simply nothing, not an error.
        EXPECT_EQ(testing::internal::GetCapturedStderr().find("#BUG"), std::string::npos);
        // The output step also writes to the box: a rejected result leaves its code as UNKNOWN, so
        // code that reads the boxes afterwards sees the same decision as the printed text.
        EXPECT_EQ(b->c, std::strcmp(cc.expected, "a") == 0 ? 'a' : UNKNOWN);
    }
}

// Code 0 in an alternative means that its text is in alt_string. The first alternative, "ij", wins
// over 'u' with the lower weight 90, so one box yields two characters and the line becomes "ijk".
TEST(LayoutOutputText, StringAlternativeIsPrinted) {
    box_page page;
    page.set_line(1, 10, 20, 40, 50, 10, 200);
    box* b = page.add(10, 20, 29, 40, 1, 0);
    b->numac = 2;
    b->alt_code[0] = 0;
    // The string is a heap copy made with strdup, not a pointer to the literal, which could not be
    // freed or changed.
    b->alt_string[0] = strdup("ij");
    b->weights[0] = 100;
    b->alt_code[1] = 'u';
    b->alt_string[1] = nullptr;
    b->weights[1] = 90;
    page.add_char(31, 20, 40, 40, 1, 'k');
    EXPECT_EQ(store(page), std::vector<std::string>{"ijk"});
}

// Each code in each output form, through the character decoder.
struct escape_case {
    const char* name;
    int format;
    std::uint16_t code;
    // Includes the leading "x" that the test puts before the code, in the spelling of the same
    // output form.
    const char* expected;
};

class LayoutOutputEscaping : public ::testing::TestWithParam<escape_case> {};

// The tested code follows a plain letter, so the test also shows that converting it leaves the
// text before it intact. In SGML even that letter is written as a number: 'x' is 120 and 'A' is
// 65, giving "&#120;&#65;".
TEST_P(LayoutOutputEscaping, CodesAreWrittenInTheOutputForm) {
    const escape_case& ec = GetParam();
    box_page page;
    page.set_line(1, 10, 20, 40, 50, 10, 200);
    page.add_char(10, 20, 19, 40, 1, 'x');
    page.add_char(21, 20, 30, 40, 1, ec.code);
    const auto lines = store(page, ec.format);
    // A fatal check, because the next line indexes the vector and an empty result would be read
    // out of bounds.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], ec.expected);
}

// The last argument names each case after its name field, so a failure reports the form and the
// character instead of an index. The names must be unique and usable as identifiers.
INSTANTIATE_TEST_SUITE_P(
    Forms, LayoutOutputEscaping,
    ::testing::Values(escape_case{"html_ampersand", HTML, '&', "x&amp;"},
                      escape_case{"html_less", HTML, '<', "x&lt;"},
                      escape_case{"html_umlaut", HTML, 0xE4, "x&auml;"},
                      escape_case{"tex_percent", TeX, '%', "x\\%"},
                      escape_case{"tex_underscore", TeX, '_', "x\\_"},
                      escape_case{"tex_umlaut", TeX, 0xE4, "x\\\"a"},
                      escape_case{"utf8_umlaut", UTF8, 0xE4, "x\xC3\xA4"},
                      escape_case{"latin1_umlaut", ISO8859_1, 0xE4, "x\xE4"},
                      escape_case{"ascii_umlaut", ASCII, 0xE4, "x(0xe4)"},
                      escape_case{"sgml_letters", SGML, 'A', "&#120;&#65;"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LayoutOutputText, WideLineGapGivesEmptyLines) {
    box_page page;
    // Lines 30 rows high, 20 rows apart, and 60 rows before line 5.
    int m3 = 0;
    // Entry 0 is a filler so that gaps[L] is the gap above line L. The rows come out as 20 to 50,
    // 70 to 100, 120 to 150, 170 to 200 and 260 to 290.
    const int gaps[] = {0, 20, 20, 20, 20, 60};
    for (int L = 1; L <= 5; L++) {
        const int m2 = m3 + gaps[L];
        page.set_line(L, m2 - 8, m2, m2 + 30, m2 + 38, 10, 200);
        if (L > 1) add_spacing(page, 10, m3, 8, m2, L, '\n');
        page.add_char(10, m2, 19, m2 + 30, L, static_cast<std::uint16_t>('a' + L - 1));
        m3 = m2 + 30;
    }
    // Median gap 20, so 60 is 25 beyond 7/4 of it: two started gaps.
    EXPECT_EQ(median_line_gap(&page.j.text_lines), 20);
    // The two line breaks are appended to the line before the gap, "d", so the empty lines add no
    // entries of their own and "e" keeps index 4.
    EXPECT_EQ(store(page), (std::vector<std::string>{"a", "b", "c", "d\n\n", "e"}));
}

TEST(LayoutOutputText, NoEmptyLinesAboveTheFirstLine) {
    box_page page;
    page.set_line(1, 500, 510, 540, 550, 10, 200);
    page.set_line(2, 560, 570, 600, 610, 10, 200);
    page.set_line(3, 620, 630, 660, 670, 10, 200);
    page.set_line(4, 680, 690, 720, 730, 10, 200);
    page.add(10, 10, 400, 300, 0, PICTURE);  // off the lines, sorted first
    add_spacing(page, 10, 300, 8, 510, 1, '\n');
    page.add_char(10, 510, 19, 540, 1, 'a');
    for (int L = 2; L <= 4; L++) {
        add_spacing(page, 10, 480 + 60 * L, 8, 510 + 60 * L, L, '\n');
        page.add_char(10, 450 + 60 * L, 19, 480 + 60 * L, L, static_cast<std::uint16_t>('a' + L - 1));
    }
    // The median gap is 30; the 510 rows above line 1 are margin, not a gap.
    EXPECT_EQ(store(page), (std::vector<std::string>{"_", "a", "b", "c", "d"}));
}

// In a text form the markup string is the result itself: it appears exactly as stored, with its
// quotes unescaped, and with no second copy after it. The XML form treats such a string
// differently, as StringsAreEscapedAndMarkupFollowsItsBox shows.
TEST(LayoutOutputText, MarkupResultIsWrittenOnce) {
    const char* barcode = "<barcode type=\"39\" chars=\"3\" code=\"AB\" crc=\"X\" error=\"0.000\" />";
    box_page page;
    page.set_line(1, 10, 20, 40, 50, 10, 200);
    box* b = page.add(10, 20, 300, 40, 1, 0);
    b->numac = 1;
    b->alt_code[0] = 0;
    b->alt_string[0] = strdup(barcode);
    b->weights[0] = 99;
    EXPECT_EQ(store(page), std::vector<std::string>{barcode});
}

TEST(LayoutOutputText, TracesTheCounters) {
    box_page page;
    page.j.verbose = 1;
    page.set_line(1, 10, 20, 40, 50, 10, 200);
    add_text_line(page, "ab cd", 1, 20);
    // Lowering only the weight makes the code printable but not accepted, which is what separates
    // the two counters in the trace.
    page.boxes().back()->weights[0] = 90;  // d is uncertain
    testing::internal::CaptureStderr();
    EXPECT_EQ(store(page), std::vector<std::string>{"ab c_"});
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.rfind("# store boxtree to lines ...", 0), 0u) << err;
    // Two boxes since the space, four printable codes, three written.
    const std::string tail = "... 2 lines, boxes= 4, chars= 3\n";
    // Without this check a shorter trace would make the subtraction below wrap around, and substr
    // would throw instead of reporting a plain failure.
    ASSERT_GE(err.size(), tail.size());
    EXPECT_EQ(err.substr(err.size() - tail.size()), tail) << err;
}

TEST(LayoutOutputText, PageWithoutLinesWarnsAndStillPrints) {
    box_page page;
    page.add(10, 10, 19, 30, 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(store(page), std::vector<std::string>{"_"});
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    box_page verbose_page;  // the warning is a diagnostic: only with -v
    verbose_page.add(10, 10, 19, 30, 0);
    verbose_page.j.verbose = 2;
    testing::internal::CaptureStderr();
    EXPECT_EQ(store(verbose_page), std::vector<std::string>{"_"});
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.rfind("# Warning: non-positive median line gap of 0\n", 0), 0u) << err;
}

TEST(LayoutOutputText, EmptyPageGivesOneEmptyLine) {
    box_page page;
    testing::internal::CaptureStderr();
    EXPECT_EQ(store(page), std::vector<std::string>{""});
    // Ends the capture begun above and drops the text on purpose. Only one stderr capture can be
    // open at a time, so leaving it open would break the next test that starts one.
    testing::internal::GetCapturedStderr();
}

// A whole small page in XML, element for element.
TEST(LayoutOutputXml, PageBlockLinesBoxesAndSpaces) {
    // Sizes of boxes count both edges: x 5 to 14 gives dx 10, y 12 to 40 gives dy 29. A line takes
    // x from its recorded range (5 to 60 gives dx 56), but its height is the plain difference from
    // first to last row, 50 - 10 = 40. Each line opens with a space element that repeats the
    // rectangle of its first box.
    box_page page;
    page.set_line(1, 10, 20, 40, 50, 5, 60);
    page.set_line(2, 70, 80, 100, 110, 6, 30);
    page.add_char(5, 12, 14, 40, 1, 'a');
    add_spacing(page, 16, 12, 23, 40, 1, ' ');
    box* b = page.add_char(25, 20, 34, 40, 1, 'b', 98);
    // The best alternative goes into value, and achars lists only the others, "h,lo", while numac
    // and weights cover all three. A code and a string alternative are mixed here to check that
    // both reach the list.
    b->numac = 3;
    b->alt_code[1] = 'h', b->weights[1] = 90, b->alt_string[1] = nullptr;
    b->alt_code[2] = 0, b->weights[2] = 80, b->alt_string[2] = strdup("lo");
    add_spacing(page, 6, 40, 4, 80, 2, '\n');
    page.add(6, 80, 15, 100, 2);  // unknown, no alternatives
    page.add_char(17, 80, 26, 100, 2, '&');
    const auto lines = store(page, XML);
    // The page and block tags are not lines of their own: the opening tags are put in front of the
    // first stored line and the closing ones behind the last.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0],
              "<page x=\"0\" y=\"0\" dx=\"0\" dy=\"0\">\n"
              "<block x=\"0\" y=\"0\" dx=\"0\" dy=\"0\">\n"
              "<line x=\"5\" y=\"10\" dx=\"56\" dy=\"40\" value=\"1\">\n"
              " <space x=\"5\" y=\"12\" dx=\"10\" dy=\"29\" />\n"
              " <box x=\"5\" y=\"12\" dx=\"10\" dy=\"29\" value=\"a\" numac=\"1\" weights=\"100\" />\n"
              " <space x=\"16\" y=\"12\" dx=\"8\" dy=\"29\" />\n"
              " <box x=\"25\" y=\"20\" dx=\"10\" dy=\"21\" value=\"b\" numac=\"3\" weights=\"98,90,80\" achars=\"h,lo\" />\n"
              "</line>\n");
    EXPECT_EQ(lines[1],
              "<line x=\"6\" y=\"70\" dx=\"25\" dy=\"40\" value=\"2\">\n"
              " <space x=\"6\" y=\"80\" dx=\"10\" dy=\"21\" />\n"
              " <box x=\"6\" y=\"80\" dx=\"10\" dy=\"21\" value=\"_\" />\n"
              " <box x=\"17\" y=\"80\" dx=\"10\" dy=\"21\" value=\"&amp;\" numac=\"1\" weights=\"100\" />\n"
              "</line>\n"
              "</block>\n</page>\n");
}

// Line 0 holds what lies on no text line (a picture, a speck); its entry in
// the line record keeps the range the line finder starts from, x0 at the
// page width and x1 at 0.
TEST(LayoutOutputXml, LineZeroTakesTheRectangleOfItsBoxes) {
    // The expected rectangle is the union of the two boxes: x 20 to 599 gives dx 580, and y 100 to
    // 452 gives dy 353. Using the recorded range would give a start of 600 and an end of 0, hence
    // a negative width.
    box_page page;
    page.set_line(0, 0, 0, 0, 0, 600, 0);
    page.set_line(1, 10, 20, 40, 50, 5, 60);
    page.add(300, 100, 599, 399, 0, PICTURE);
    page.add(20, 450, 22, 452, 0);
    add_spacing(page, 40, 10, 40, 10, 0, '\n');  // a line end gets no element, so no share of the rectangle
    page.add_char(5, 12, 14, 40, 1, 'a');
    const auto lines = store(page, XML);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0],
              "<page x=\"0\" y=\"0\" dx=\"0\" dy=\"0\">\n"
              "<block x=\"0\" y=\"0\" dx=\"0\" dy=\"0\">\n"
              "<line x=\"20\" y=\"100\" dx=\"580\" dy=\"353\" value=\"0\">\n"
              " <space x=\"300\" y=\"100\" dx=\"300\" dy=\"300\" />\n"
              " <box x=\"300\" y=\"100\" dx=\"300\" dy=\"300\" value=\"(PICTURE)\" />\n"
              " <box x=\"20\" y=\"450\" dx=\"3\" dy=\"3\" value=\"_\" />\n"
              "</line>\n");
    EXPECT_EQ(lines[1].rfind("<line x=\"5\" y=\"10\" dx=\"56\" dy=\"40\" value=\"1\">\n", 0), 0u) << lines[1];
}

TEST(LayoutOutputXml, LineOfNothingButLineEndsHasNoElement) {
    box_page page;
    page.set_line(0, 0, 0, 0, 0, 600, 0);
    page.set_line(1, 10, 20, 40, 50, 5, 60);
    add_spacing(page, 40, 10, 40, 10, 0, '\n');
    page.add_char(5, 12, 14, 40, 1, 'a');
    const auto lines = store(page, XML);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0],
              "<page x=\"0\" y=\"0\" dx=\"0\" dy=\"0\">\n"
              "<block x=\"0\" y=\"0\" dx=\"0\" dy=\"0\">\n"
              "<line x=\"5\" y=\"10\" dx=\"56\" dy=\"40\" value=\"1\">\n"
              " <space x=\"5\" y=\"12\" dx=\"10\" dy=\"29\" />\n"
              " <box x=\"5\" y=\"12\" dx=\"10\" dy=\"29\" value=\"a\" numac=\"1\" weights=\"100\" />\n"
              "</line>\n</block>\n</page>\n");
}

// With no line to attach them to, the opening and closing tags form a single stored entry, so the
// result is still well-formed XML.
TEST(LayoutOutputXml, PageWithoutBoxesIsStillADocument) {
    box_page page;
    testing::internal::CaptureStderr();
    EXPECT_EQ(store(page, XML), std::vector<std::string>{"<page x=\"0\" y=\"0\" dx=\"0\" dy=\"0\">\n"
                                                         "<block x=\"0\" y=\"0\" dx=\"0\" dy=\"0\">\n"
                                                         "</block>\n</page>\n"});
    testing::internal::GetCapturedStderr();
}

TEST(LayoutOutputXml, StringsAreEscapedAndMarkupFollowsItsBox) {
    const char* barcode = "<barcode type=\"unknown\" />";
    box_page page;
    page.set_line(1, 10, 20, 40, 50, 10, 200);
    box* q = page.add(10, 20, 19, 40, 1, 0);
    q->numac = 2;
    q->alt_string[0] = strdup("a\"b"), q->alt_code[0] = 0, q->weights[0] = 100;
    q->alt_string[1] = strdup("<c>"), q->alt_code[1] = 0, q->weights[1] = 90;
    box* bar = page.add(30, 20, 300, 40, 1, 0);
    bar->numac = 1;
    bar->alt_string[0] = strdup(barcode), bar->alt_code[0] = 0, bar->weights[0] = 99;
    page.add(310, 20, 319, 40, 1);
    page.j.unknown_string = "<?>";
    const auto lines = store(page, XML);
    ASSERT_EQ(lines.size(), 1u);
    const std::string& s = lines[0];
    // The "<c>" alternative is left out of achars but still counted in numac and weights, so a
    // reader cannot pair the lists by position alone.
    EXPECT_NE(s.find(" value=\"a&quot;b\" numac=\"2\" weights=\"100,90\" achars=\"\" />\n"), std::string::npos) << s;
    // A barcode box shows the unknown string as its value, and the raw markup comes as an element
    // right after it. Inside the attribute the unknown string has to be escaped; the markup must
    // not be.
    EXPECT_NE(s.find(" value=\"&lt;?&gt;\" numac=\"1\" weights=\"99\" />\n" + std::string(barcode) + "\n"),
              std::string::npos)
        << s;
    EXPECT_NE(s.find("<box x=\"310\" y=\"20\" dx=\"10\" dy=\"21\" value=\"&lt;?&gt;\" />\n"), std::string::npos) << s;
}

// The capacity grows in steps of 512 and must exceed text plus zero: 4 bytes fit in 512, 604 need
// 1024, and 603 + 420 + 1 = 1024 already move on to 1536. The caller has to keep the returned
// pointer, since growing may move the buffer, and frees it at the end.
TEST(LayoutOutputHelpers, AppendGrowsTheBufferInSteps) {
    int capacity = 0;
    char* buffer = append_to_line(nullptr, "abc", &capacity);
    ASSERT_NE(buffer, nullptr);
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(capacity, 512);
    const std::string long_text(600, 'x');
    buffer = append_to_line(buffer, long_text.c_str(), &capacity);
    EXPECT_EQ(capacity, 1024);  // 603 bytes and the zero
    EXPECT_EQ(std::string(buffer), "abc" + long_text);
    buffer = append_to_line(buffer, std::string(420, 'y').c_str(), &capacity);
    EXPECT_EQ(capacity, 1536);  // exactly 1024 bytes with the zero is not enough room
    EXPECT_EQ(std::strlen(buffer), 1023u);
    std::free(buffer);
}

TEST(LayoutOutputHelpers, AppendingNothingIsReported) {
    int capacity = 0;
    char* buffer = append_to_line(nullptr, "ab", &capacity);
    // The cast gives both list entries the same type; a bare nullptr beside a string literal would
    // leave the loop's element type undeducible.
    for (const char* nothing : {static_cast<const char*>(nullptr), ""}) {
        testing::internal::CaptureStderr();
        // The same pointer comes back, so a caller that assigns the result keeps its line, and
        // neither text nor capacity changes.
        EXPECT_EQ(append_to_line(buffer, nothing, &capacity), buffer);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "\n#BUG: appending 0 to a line makes no sense!");
        EXPECT_STREQ(buffer, "ab");
        EXPECT_EQ(capacity, 512);
    }
    std::free(buffer);
}

// The result is the element at index n / 2 of the sorted gaps, so an even count takes the upper of
// the middle two: 20, 100 gives 100, and 20, 20, 30, 80 gives 30.
TEST(LayoutOutputHelpers, MedianLineGap) {
    struct gap_case {
        std::vector<int> m2;  // of lines 1, 2, ...
        std::vector<int> m3;
        int expected;
    };
    // The first gap is measured from the top of the page (line 0's base line 0).
    for (const gap_case& gc : {gap_case{{}, {}, 0}, gap_case{{100}, {130}, 100},
                               gap_case{{100, 150}, {130, 180}, 100},        // 100, 20
                               gap_case{{30, 80, 130, 240}, {60, 110, 160, 270}, 30},  // 30, 20, 20, 80
                               gap_case{{10, 50, 90}, {40, 80, 120}, 10}}) {           // 10, 10, 10
        text_line_record t{};
        t.num = static_cast<int>(gc.m2.size()) + 1;
        for (size_t i = 0; i < gc.m2.size(); i++) t.m2[i + 1] = gc.m2[i], t.m3[i + 1] = gc.m3[i];
        EXPECT_EQ(median_line_gap(&t), gc.expected) << gc.m2.size() << " lines";
    }
    text_line_record none{};
    EXPECT_EQ(median_line_gap(&none), 0);
}

// Each box's left edge is shifted by y0 * dy / dx before comparing, so the lowest box can win on a
// slanted page although its raw x is larger. A dx of 0 means no correction and must not be divided
// by.
TEST(LayoutOutputHelpers, LeastIndentFollowsTheSlopeAndSkipsInsertedBoxes) {
    struct indent_case {
        int dx, dy, expected;
    };
    for (const indent_case& ic : {indent_case{0, 0, 40}, indent_case{100, 0, 40},
                                  indent_case{100, 10, 46},    // 40 + 600/100; 50 + 4000/100 = 90
                                  indent_case{100, -10, 10}}) {  // 40 - 6 = 34; 50 - 40
        box_page page;
        page.add(40, 60, 50, 70, 1);
        page.add(50, 400, 60, 410, 3);
        // At x 5 this box would be the minimum in every case if it counted, for example 5 + 6 = 11
        // instead of 46 for the slope 10/100.
        add_spacing(page, 5, 60, 30, 70, 1, ' ');
        EXPECT_EQ(get_least_line_indent(&page.j.box_list, ic.dx, ic.dy), ic.expected) << ic.dx << " " << ic.dy;
    }
}

TEST(LayoutOutputHelpers, LeastIndentTraces) {
    box_page page;
    page.j.verbose = 1;
    page.add(40, 60, 50, 70, 1);
    page.add(50, 400, 60, 410, 3);
    testing::internal::CaptureStderr();
    EXPECT_EQ(get_least_line_indent(&page.j.box_list, 100, -10), 10);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "get_least_line_indent: rot.vector dxdy 100 -10\n"
              "# Line  1, unadjusted xy  40  60, adjusted x 34\n"
              "# Line  3, unadjusted xy  50 400, adjusted x 10\n"
              "# Minimum adjusted x: 10 (min_indent)\n");
}

}  // namespace
