// Dividing glued characters: which boxes are never tried, and the pass
// switched off.  Splits of real glued letters are checked on rendered
// pages with the rules.
#include "pgm2asc/divide_chars.h"

#include <gtest/gtest.h>

#include <string>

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

}  // namespace
