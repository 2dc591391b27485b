// Dividing glued characters: which boxes are never tried, and the pass
// switched off.  Splits of real glued letters are checked on rendered
// pages with the rules.
#include "pgm2asc/divide_chars.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "segment/repair_fixture.h"
#include "segment/scan_boxes.h"

namespace {

TEST(DivideChars, SwitchedOffWritesOnlyItsTwoMessages) {
    for (int mode : {16, 0x100}) {  // off, or the rules that read the pieces off
        repair_job r(20, 20);
        r.j.verbose = 2;
        testing::internal::CaptureStderr();
        divide_chars(r.page(), mode);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "# try to divide unknown chars !(mode&16), numC 0\n");
    }
}

// A solid block, a single stem with a bar, and a box of two strokes that
// is too small: none of them is searched (no "divide box" trace).
TEST(DivideChars, BoxesWhoseMiddleRowCrossesOneStrokeAreNeverTried) {
    repair_job r({"..............................",
                  ".########...#######...........",
                  ".########......#..............",
                  ".########......#.........###..",
                  ".########......#.........#.#..",
                  ".########......#.........#.#..",
                  ".########......#..............",
                  ".########......#..............",
                  ".########......#..............",
                  ".............................."});
    ASSERT_EQ(scan_boxes(r.page()), 3);
    r.j.verbose = 2;
    r.j.certainty = 95;
    testing::internal::CaptureStderr();
    divide_chars(r.page(), 0);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.find("divide box"), std::string::npos) << err;
    for (box* b : r.boxes()) EXPECT_EQ(b->numac, 0);
}

// Two glued "nn" shapes: both are searched, and their pieces recognised,
// unless the budget is spent during the first.
TEST(DivideChars, StopsOnceItsBudgetIsSpent) {
    const std::vector<std::string> nn = {
        ".#.#####...#####.......",
        ".##.....#.#.....#......",
        ".#......##......#......",
        ".#......#.......#......",
        ".#......#.......#......",
        ".#......#.......#......",
        ".#......#.......#......",
        ".#......#.......#......",
        ".#......#.......#......",
        ".#......#.......#......",
    };
    std::vector<std::string> rows(1, std::string(50, '.'));
    for (const std::string& row : nn) rows.push_back(row + "." + row + "...");
    rows.push_back(std::string(50, '.'));
    const long long saved = division_budget();
    for (const long long budget : {saved, 1LL}) {
        SCOPED_TRACE(budget);
        set_division_budget(budget);
        repair_job r(rows);
        ASSERT_EQ(scan_boxes(r.page()), 2);
        r.j.verbose = 2;
        r.j.certainty = 95;
        testing::internal::CaptureStderr();
        divide_chars(r.page(), 0);
        const std::string err = testing::internal::GetCapturedStderr();
        int searched = 0;
        for (std::size_t at = err.find("# divide box"); at != std::string::npos; at = err.find("# divide box", at + 1))
            searched++;
        EXPECT_EQ(searched, budget == 1 ? 1 : 2) << err;
        EXPECT_NE(err.find("try to split"), std::string::npos) << err;
        EXPECT_EQ(err.find("# divide_chars: budget of 1 pixels spent, stopped at box 1 of 2") != std::string::npos,
                  budget == 1)
            << err;
    }
    set_division_budget(saved);
}

}  // namespace
