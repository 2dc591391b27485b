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

namespace {

// The strokes a box's rows cross set the weight its divisions start from.
TEST(DivisionWeights, StartWeightFollowsTheStrokes) {
    const struct {
        int strokes, weight;
    } cases[] = {{0, 0}, {1, 0}, {2, 98}, {3, 99}, {4, 100}, {7, 100}};
    for (const auto& c : cases) EXPECT_EQ(division_start_weight(c.strokes), c.weight) << c.strokes << " strokes";
}

TEST(DivisionWeights, MarksAndUnknownPiecesAreFragments) {
    for (std::uint16_t c : {std::uint16_t{UNKNOWN}, std::uint16_t{'_'}, std::uint16_t{'.'}, std::uint16_t{','},
                            std::uint16_t{'\''}, std::uint16_t{'!'}, std::uint16_t{';'}, std::uint16_t{'?'},
                            std::uint16_t{':'}, std::uint16_t{'-'}, std::uint16_t{'='}, std::uint16_t{'('},
                            std::uint16_t{')'}, std::uint16_t{'/'}, std::uint16_t{'\\'}})
        EXPECT_TRUE(rejected_piece(c)) << c;
    for (std::uint16_t c : {'r', 'n', 'i', 'l', '1', 'I', 't', 'f', '"', '|'}) EXPECT_FALSE(rejected_piece(c)) << c;
}

// The product of the start weight and the pieces' weights, truncated at
// every step; an r before an n costs one more; the text is stored a point
// lower only where that keeps it above certainty.
TEST(DivisionWeights, ProductOfThePiecesWithTheRnPenalty) {
    const struct {
        int w0;
        std::vector<std::uint16_t> codes;
        std::vector<int> weights;
        int q;
        int stored;  // with certainty 95
        const char* what;
    } cases[] = {
        {100, {'c', 'l'}, {100, 100}, 100, 99, "two certain pieces"},
        {98, {'c', 'l'}, {100, 100}, 98, 97, "two strokes: 98"},
        {99, {'t', 't'}, {99, 97}, 95, 95, "99 * 99 / 100 = 98, * 97 / 100 = 95: stays at 95"},
        {100, {'r', 'n'}, {100, 100}, 99, 98, "r before n: one less"},
        {100, {'n', 'r'}, {100, 100}, 100, 99, "n before r: no penalty"},
        {100, {'r', 'n', 'r', 'n'}, {100, 100, 100, 100}, 98, 97, "each r-n pair costs one"},
        {100, {'o', 'r', 'n'}, {96, 100, 100}, 95, 95, "96, then 96, then r-n: 95"},
    };
    for (const auto& c : cases) {
        const int q = division_weight(c.w0, c.codes.data(), c.weights.data(), static_cast<int>(c.codes.size()));
        EXPECT_EQ(q, c.q) << c.what;
        EXPECT_EQ(stored_division_weight(q, 95), c.stored) << c.what;
    }
    EXPECT_EQ(stored_division_weight(96, 95), 96);  // 95.04 truncates to 95: not above certainty
    EXPECT_EQ(stored_division_weight(97, 95), 96);
}

}  // namespace
