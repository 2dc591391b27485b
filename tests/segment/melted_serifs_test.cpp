// Cutting serifs that melt two characters together.
#include "segment/melted_serifs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "segment/repair_fixture.h"

namespace {

// "rn" printed tight: the top bar of the r runs into the n.  The box is
// columns 1 .. 16, rows 1 .. 23 (h = 22: the cut is 3 rows deep).
std::vector<std::string> rn_page() {
    std::vector<std::string> rows(25, std::string(20, '.'));
    // The bar runs over three stems two columns wide. It bridges columns 5 .. 9 between the first
    // two, with 7 in the middle, and columns 12 .. 14 between the last two, which is the arch of
    // the n.
    for (int x = 1; x <= 16; x++) rows[1][x] = '#';
    for (int y = 2; y <= 23; y++)
        for (int x : {3, 4, 10, 11, 15, 16}) rows[y][x] = '#';
    return rows;
}

// Rows 0 and 24 are both blank, so turning the page over moves the bar from row 1 to row 23 and
// the ink still fills rows 1 .. 23: the same box fits both pages.
std::vector<std::string> flipped(std::vector<std::string> rows) {
    std::reverse(rows.begin(), rows.end());
    return rows;
}

TEST(SerifMelted, TopBarBetweenTwoStemsIsCutAndTheBoxSplit) {
    repair_job r(rn_page());
    r.add(1, 1, 16, 23);
    const int nC = r.j.nC;
    remove_melted_serifs(r.page());
    std::vector<std::string> want = rn_page();
    want[1][7] = '.';  // the cut, in the middle of the gap between the stems
    EXPECT_EQ(pix_rows(r.j.page), want);
    // With its one bar pixel gone, column 7 is white from top to bottom, so the left part ends at
    // 6 and the right part starts at 8.
    EXPECT_EQ(r.rects(), (std::vector<std::string>{"1,1-6,23", "8,1-16,23"}));
    EXPECT_EQ(r.j.nC, nC + 1);
    EXPECT_EQ(r.boxes()[0]->num, nC);
    // Whitening sets the two top bits: the cut pixels read at least 192.
    for (int y = 1; y <= 3; y++) EXPECT_GE(r.j.page.pixels[7 + y * 20], 192);
}

TEST(SerifMelted, BottomBarIsCutAndTheRightPartKeepsTheCutColumn) {
    const auto page = flipped(rn_page());
    repair_job r(page);
    r.add(1, 1, 16, 23);
    remove_melted_serifs(r.page());
    std::vector<std::string> want = page;
    want[23][7] = '.';
    EXPECT_EQ(pix_rows(r.j.page), want);
    EXPECT_EQ(r.rects(), (std::vector<std::string>{"1,1-6,23", "7,1-16,23"}));
}

// The crossbar in row 8 lies below the three rows of the cut, so column 7 still holds ink there.
// The bar pixel is whitened all the same, but the box is not split.
TEST(SerifMelted, CutWithoutAWhitePathKeepsTheBoxWhole) {
    auto page = rn_page();
    for (int x = 3; x <= 11; x++) page[8][x] = '#';  // a crossbar between the first two stems
    repair_job r(page);
    r.add(1, 1, 16, 23);
    remove_melted_serifs(r.page());
    // Edited only after the run, so one page serves first as input and then as the expected
    // result.
    page[1][7] = '.';
    EXPECT_EQ(pix_rows(r.j.page), page);
    EXPECT_EQ(r.rects(), (std::vector<std::string>{"1,1-16,23"}));
}

struct untouched_case {
    const char* name;
    std::vector<std::string> page;
    int x0, x1;
    std::uint16_t c;
};

class SerifUntouched : public ::testing::TestWithParam<untouched_case> {};

// Both the pixels and the boxes are compared, since a cut can change the page without splitting a
// box.
TEST_P(SerifUntouched, NoCut) {
    const untouched_case& c = GetParam();
    repair_job r(c.page);
    r.add(c.x0, 1, c.x1, 23, c.c);
    const auto before = r.rects();
    remove_melted_serifs(r.page());
    EXPECT_EQ(pix_rows(r.j.page), c.page);
    EXPECT_EQ(r.rects(), before);
}

std::vector<std::string> thick_bar() {
    auto p = rn_page();
    for (int y = 2; y <= 3; y++)
        for (int x = 1; x <= 16; x++) p[y][x] = '#';
    return p;  // three rows: 8 * 3 >= 22
}

// One white column, 5, parts the first two stems. The bar also spans columns 8 .. 11 before the
// third stem, and no cut is expected there either.
std::vector<std::string> narrow_gap() {
    std::vector<std::string> rows(25, std::string(20, '.'));
    for (int x = 1; x <= 16; x++) rows[1][x] = '#';
    for (int y = 2; y <= 23; y++)
        for (int x : {3, 4, 6, 7, 12, 13}) rows[y][x] = '#';
    return rows;
}

// Clearing columns 1 .. 8 removes the first stem and leaves the bar from column 9 on. The case's
// box starts at the stem in column 10, so that last bit of serif stays outside it.
std::vector<std::string> lone_n() {
    auto p = rn_page();
    for (int y = 1; y <= 23; y++)
        for (int x = 1; x <= 8; x++) p[y][x] = '.';
    return p;
}

// The last case uses the very page and box that are cut above, so only its character code can hold
// the cut back. The names become test names and must be unique, without spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Serif, SerifUntouched,
    ::testing::Values(untouched_case{"ThickBar", thick_bar(), 1, 16, UNKNOWN},
                      untouched_case{"GapOfOnePixel", narrow_gap(), 1, 16, UNKNOWN},
                      // An n: its arch ends with its second stem.
                      untouched_case{"LoneN", lone_n(), 10, 16, UNKNOWN},
                      untouched_case{"Recognised", rn_page(), 1, 16, 'm'}),
    [](const auto& info) { return std::string(info.param.name); });

// The whole output is compared, so one extra line fails the test. Each part is traced by its left
// column and top row: 1 1 and 8 1.
TEST(SerifMelted, TraceCountsCutsAndNewBoxes) {
    repair_job r(rn_page());
    r.add(1, 1, 16, 23);
    r.j.verbose = 1;
    testing::internal::CaptureStderr();
    remove_melted_serifs(r.page());
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "# searching melted serifs ..."
              "\n cut box x=   1   1"
              "\n cut box x=   8   1"
              "   1 cluster corrected, 1 new boxes\n");
}

// Only two fragments are looked for, which leaves the rest of the detailed trace free to change.
TEST(SerifMelted, DetailedTraceNamesTheCut) {
    repair_job r(rn_page());
    r.add(1, 1, 16, 23);
    r.j.verbose = 4;
    testing::internal::CaptureStderr();
    remove_melted_serifs(r.page());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("# melted serifs corrected on 6 3 j1=0 j3=12"), std::string::npos) << err;
    EXPECT_NE(err.find(" => splitted"), std::string::npos) << err;
}

}  // namespace
