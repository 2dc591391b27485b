// Gates of the members widened for italic letters read upright: each case
// is a glyph of a tuning face as recognition hands it over (its box
// sheared upright by the line's slant), beside the near misses the member
// must still refuse.  A case places the drawing in its line: at the
// x-height, up to the capital height, or down into the descender zone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "rules/drawn_box_fixture.h"
#include "rules/rule_family.h"
#include "rules/rule_page.h"

namespace {

// capitals: a line of capitals alone, whose x-height the line finder puts
// at the capitals' top, its capital height two pixels above it.
enum class zone { x_height, ascender, descender, both, capitals };

// A member of the chain, or one of the rules after it.
struct gate_rule {
    gate_rule(rule_member m) : member(m) {}
    gate_rule(after_chain_rule a) : after(a) {}
    rule_member member = nullptr;
    after_chain_rule after = nullptr;
};

struct gate_case {
    const char* what;
    gate_rule rule;
    zone where;
    std::vector<std::string> art;
    char32_t code;   // the character the member gives or must not give
    int min_weight;  // at least this weight, or 0: the member must not give it
};

// The drawing written as a 1-bit page beside a row of rings from the
// x-height down to the base line, so that the line gets its guide lines
// where the case's zone puts them, and scanned with the rules off: the
// glyph's box then carries its traced outline and holes.
class glyph_on_line {
public:
    glyph_on_line(const std::vector<std::string>& art, zone where) {
        const int H = static_cast<int>(art.size()), W = static_cast<int>(art[0].size());
        int top = 0, base = H - 1;  // rows of the drawing at the x-height and on the base line
        if (where == zone::ascender) top = (2 * H) / 5;
        if (where == zone::descender) base = (2 * H) / 3;
        if (where == zone::both) top = H / 5, base = (3 * H) / 4;
        top_ = top, base_ = base, tall_ = where == zone::ascender || where == zone::both;
        capitals_ = where == zone::capitals;
        const int o = base - top + 1;  // the rings' height
        const int width = 40 + W + 4 * (o + 12), height = H + 40;
        std::vector<std::string> rows(static_cast<std::size_t>(height), std::string(static_cast<std::size_t>(width), '0'));
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++)
                if (art[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == '#')
                    rows[static_cast<std::size_t>(20 + y)][static_cast<std::size_t>(20 + x)] = '1';
        for (int k = 0; k < 4; k++) {
            const int r = o / 2, cx = 20 + W + 12 + k * (o + 12) + r, cy = 20 + base - r;
            for (int y = cy - r; y <= cy + r; y++)
                for (int x = cx - r; x <= cx + r; x++) {
                    const int d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
                    if (d <= r * r && d >= (r - 3) * (r - 3))
                        rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = '1';
                }
        }
        // A name of its own: ctest runs the tests of this file side by side.
        static int serial = 0;
        path_ = testing::TempDir() + "/italic-gate-" + testing::UnitTest::GetInstance()->current_test_info()->name() +
                "-" + std::to_string(serial++) + ".pbm";
        {
            std::ofstream out(path_);
            out << "P1\n" << width << " " << height << "\n";
            for (const std::string& r : rows) out << r << "\n";
        }
        page_ = std::make_unique<rule_page>(path_);
    }
    ~glyph_on_line() { std::remove(path_.c_str()); }
    glyph_on_line(const glyph_on_line&) = delete;
    glyph_on_line& operator=(const glyph_on_line&) = delete;

    bool ok() { return page_->ok() && !page_->glyphs().empty(); }
    // The weight the member gives code on the drawing's box (the page's
    // first), its guide lines set where the zone puts them (the line's own
    // are measured from a few rings only).
    int weight(gate_rule rule, char32_t code) {
        rule_glyph& g = page_->glyphs().front();
        const int xh = base_ - top_;
        g.b->m2 = g.b->y0 + top_, g.b->m3 = g.b->y0 + base_;
        g.b->m1 = tall_ ? g.b->y0 : g.b->m2 - (capitals_ ? 2 : (2 * xh) / 3), g.b->m4 = g.b->m3 + xh / 2;
        if (rule.member)
            page_->run(g, rule.member);
        else
            page_->run_after(g, rule.after);
        return rule_page::weight_of(g.b, static_cast<std::uint16_t>(code));
    }

private:
    int top_ = 0, base_ = 0;
    bool tall_ = false;  // the drawing's top at the capital height
    bool capitals_ = false;
    std::string path_;
    std::unique_ptr<rule_page> page_;
};

void check(const std::vector<gate_case>& cases) {
    for (const gate_case& c : cases) {
        glyph_on_line line(c.art, c.where);
        ASSERT_TRUE(line.ok()) << c.what;
        const int w = line.weight(c.rule, c.code);
        if (c.min_weight > 0)
            EXPECT_GE(w, c.min_weight) << c.what;
        else
            EXPECT_EQ(w, 0) << c.what;
    }
}

// Nimbus Mono PS Italic s, 10 pt at 200 dpi: the upper terminal turns
// down in a serif at the right edge, so the top row runs out to that edge
// as a 5's bar does; but it starts right of the bow below, rounded off.
// A 5 whose bar starts at its stem, the same s reaching up to the capital
// height (a 5 there, not an S) and the same shape hanging below the base
// line (an old-style 5) stay no s.
const std::vector<std::string> mono_s = {
    "....########", "..####.#####", "..#.......#.", ".##.......#.", "..###.......", "....######..",
    ".........##.", "..........##", "##........##", ".##.......##", ".#####.####.", ".#.######...",
};

TEST(ItalicGates, SmallSWhoseUpperTerminalReachesTheRightEdge) {
    std::vector<std::string> five = mono_s;
    five[0] = "############", five[1] = "##..........", five[2] = "##..........", five[3] = "##..........",
    five[4] = "##.#####....", five[5] = "#####..###..";
    check({
        {"typewriter italic s", rule_s, zone::x_height, mono_s, U's', 99},
        {"5 with its bar at the stem", rule_s, zone::x_height, five, U's', 0},
        {"the s at capital height", rule_s, zone::ascender, mono_s, U's', 0},
        {"the s at capital height", rule_s, zone::ascender, mono_s, U'S', 0},
        {"old-style 5", rule_s, zone::descender, mono_s, U's', 0},
    });
}

// Liberation Sans Bold Italic at 11 pt and 150 dpi: the u's left side
// steps out by a column half-way down and its right side bulges where the
// stem meets the bowl, as the two bows of a sharp s do; but it stands at
// the x-height, its top no higher than that line.  The sharp s of the
// same page, which rises to the capital height, keeps its reading.
TEST(ItalicGates, SharpSRisesAboveTheXHeight) {
    const std::vector<std::string> u = {
        ".###....####", ".###.....###", ".###.....###", ".###.....###", ".###.....###", ".###....####", "####....###.",
        ".###.....###", ".###.....###", ".###....####", ".####.######", ".###########", "..#####.###.",
    };
    const std::vector<std::string> sharp_s = {
        "....#####....", "...#######...", "..####..###..", ".###....###..", ".###....###..", ".###...###...",
        ".####..###...", ".###..###....", ".###..###....", ".###..####...", ".###...####..", "####....####.",
        ".###......###", ".###......###", ".###.....####", ".###.#######.", "####.######..",
    };
    check({
        {"bold italic u", rule_symbols, zone::x_height, u, U'\u00DF', 0},
        {"bold italic sharp s", rule_symbols, zone::ascender, sharp_s, U'\u00DF', 98},
    });
}

// DejaVu Sans Bold Oblique q, 10 pt at 200 dpi: the bowl's bottom runs
// into the stem as one heavy stroke and comes in from the left only over
// the rows down to the stem alone.  A 4 whose bar reaches out left on
// every row down to its stem (set as an old-style figure, hanging below
// the base line) and a JetBrains Mono Bold Q, whose ring of capital height
// rounds off the same way into a tail that hangs below, stay no q.
TEST(ItalicGates, SmallQWhoseBowlRunsIntoTheStem) {
    const std::vector<std::string> q = {
        "......#####...####.", "....###############", "...################", "...################",
        "..#######...#######", ".#######.....######", ".######......######", ".#####.......######",
        "######.......######", ".######.......#####", ".######......######", ".######.....#######",
        ".#######...########", "..#################", "...################", "....########..#####",
        "......#####..######", ".............######", ".............######", "..............#####",
        "..............#####", "..............#####", ".............######", ".............#####.",
    };
    const std::vector<std::string> four = {
        ".........######.....", "........########....", "........########....", ".......#########....",
        ".......#########....", "......##########....", ".....#####.#####....", "....#####.######....",
        "...#####..######....", "....####...#####....", "...####....#####....", "..#####....#####....",
        ".#####....######....", "#####.....######....", "####.....########...", ".###################",
        "###################.", "###################.", ".#################..", ".........#######....",
        "...........#####....", "...........#####....", "..........#####.....",
    };
    std::vector<std::string> capital_q = {
        ".....#######.....", "...###########...", "..#############..", ".###############.", "######....#######",
        "#####......######", "#####.......#####",
    };
    for (int y = 7; y < 20; y++) capital_q.push_back("####........#####");
    for (const char* r : {"#####.......#####", "#####......######", "######....#######", ".###############.",
                          "..#############..", "...###########...", ".....#########...", "........######...",
                          ".........######..", "..........#####..", "...........#####.", "...........#####.",
                          "............#####", ".............####"})
        capital_q.push_back(r);
    check({
        {"bold oblique q", rule_q, zone::descender, q, U'q', 99},
        {"old-style 4", rule_q, zone::descender, four, U'q', 0},
        {"monospaced bold Q", rule_q, zone::both, capital_q, U'q', 0},
    });
}

// C059 Italic u at 11 pt and 150 dpi: its arms lean and its exit stroke
// stands apart at the lower right, so the lower rows cross three strokes
// as a percent sign's rings and slash do; but it stays within the
// x-height.  A percent sign of the digits' height keeps its reading.
TEST(ItalicGates, PercentStandsAsHighAsTheDigits) {
    const std::vector<std::string> u = {
        "####.....##.", "..##....##..", "..##....##..", ".##.....##..", ".##....##...", ".##....##...",
        "###...###...", "##....###..#", "##...###..#.", "#####.####..", ".###...##...",
    };
    const std::vector<std::string> percent = {
        ".###.....##", "#..#....#..", "#..#...#...", "#..#..#....", ".##..#.....", "....#......",
        "...#..##...", "..#..#..#..", ".#...#..#..", "#....#..#..", "......##...",
    };
    check({
        {"italic u", rule_percent, zone::x_height, u, U'%', 0},
        {"percent sign", rule_percent, zone::ascender, percent, U'%', 96},
    });
}

// Liberation Serif Italic l at 11 pt and 150 dpi, read upright: a flag at
// the top left and an exit stroke at the foot that curls out right by a
// stroke's width, over the box's whole width.  It is an l and no L; an L
// of the same height and stem, whose arm reaches out a quarter of the
// height, stays an L.
TEST(ItalicGates, CapitalLReachesOutAQuarterOfItsHeight) {
    const std::vector<std::string> l = {
        "###.", ".##.", ".##.", ".##.", ".##.", ".##.", ".##.", ".##.",
        "##..", "##..", ".##.", ".##.", ".##.", ".##.", "##..", "####",
    };
    std::vector<std::string> capital_l(15, "##....");
    capital_l.push_back("######");
    check({
        {"italic l, no L", rule_l, zone::ascender, l, U'L', 0},
        {"italic l", rule_l, zone::ascender, l, U'l', 99},
        {"L", rule_l, zone::ascender, capital_l, U'L', 99},
    });
}

// Universalis ADF Italic f at 11 pt and 150 dpi, read upright: the
// hook's top row starts right of the stem and is narrower than the
// crossbar, which reaches out on both sides of the stem.  Two F's whose
// top corner is rounded off by a pixel at a low resolution (DejaVu Sans
// at 200 dpi, Universalis ADF Bold at 150 dpi, its arm as high as the
// x-height) have a top bar as long as the arm and stay F's.
TEST(ItalicGates, CapitalFHasATopBarAsLongAsItsArm) {
    const std::vector<std::string> f = {
        "..####", ".###..", ".##...", ".##...", ".##...", ".#....", "#####.", ".##...", ".##...",
        ".##...", ".#....", ".##...", ".##...", ".##...", ".##...", ".#....", ".##...",
    };
    const std::vector<std::string> sans_f = {
        ".###########", "############", "####........", "###.........", "###.........", "###.........",
        "###.........", "####........", "###########.", "###########.", "####........", "###.........",
        "###.........", "###.........", "###.........", "###.........", "###.........", "###.........",
        "###.........", ".##.........",
    };
    const std::vector<std::string> bold_f = {
        ".######.", "########", "########", "##......", "##......", "###.....", "########", "########",
        "###.....", "##......", "##......", "##......", "##......", "##......", "##......", "##......",
    };
    check({
        {"italic f", rule_F, zone::ascender, f, U'F', 0},
        {"sans F", rule_F, zone::ascender, sans_f, U'F', 96},
        {"bold F", rule_F, zone::ascender, bold_f, U'F', 96},
    });
}

// Nimbus Mono PS Italic k at 11 pt and 150 dpi, read upright: the serifs
// at the top and the foot stand out left of the stem, so the outline's
// left side dips in to the stem as to an X's notch; but the stem keeps to
// that column over most of the height.  An X and an x, whose arms meet in
// a point, and a Times-like x, whose heavy arm makes a broad notch, keep
// their readings.
TEST(ItalicGates, XsNotchIsAPointWhereTheArmsMeet) {
    const std::vector<std::string> k = {
        ".###........", "...#........", "...#........", "..##........", "...#...####.", "...#...##...", "...#..##....",
        "..####......", "..####......", "...##.##....", "...#..##....", "...#...##...", "..##....##..", "####...#####",
    };
    const std::vector<std::string> x = {
        "...####..####", "...##.....##.", "....##...##..", ".....##.##...", "......##.....",
        ".....###.....", "....##.##....", "...##...##...", ".###.....##..", "#####..#####.",
    };
    const std::vector<std::string> capital_x = {
        "####.....####", ".##.......##.", "..##.....##..", "...##...##...", "....##.##....",
        ".....###.....", ".....###.....", "....##.##....", "...##...##...", "..##.....##..",
        ".##.......##.", "####.....####",
    };
    const std::vector<std::string> serif_x = {
        "########...######..", "..#####.....###....", "...####.....##.....", "....####...##......",
        "....####...#.......", ".....####.##.......", "......#####........", "......#####........",
        ".......####........", ".......#####.......", ".......#####.......", "......##.####......",
        ".....##..####......", ".....#....####.....", "....##.....####....", "...##......####....",
        "...##.......####...", "..##........#####..", "######.....########",
    };
    check({
        {"serif x", rule_x, zone::x_height, serif_x, U'x', 99},
        {"typewriter italic k, no X", rule_x, zone::ascender, k, U'X', 0},
        {"typewriter italic k, no x", rule_x, zone::ascender, k, U'x', 0},
        {"x", rule_x, zone::x_height, x, U'x', 99},
        {"X", rule_x, zone::ascender, capital_x, U'X', 99},
    });
}

// Liberation Sans Bold Italic r at 11 pt and 150 dpi, read upright: the
// stem wobbles out right by a pixel half-way down, which is no F's arm.
// A narrow F of the same size, whose arm reaches out a quarter of its
// width beyond the stem, stays an F.
TEST(ItalicGates, CapitalFsArmReachesOutBeyondTheStem) {
    const std::vector<std::string> r = {
        "#...###.", "########", "#######.", "####....", "###.....", "###.....", "###.....",
        "####....", "###.....", "###.....", "###.....", "###.....", "####....",
    };
    const std::vector<std::string> narrow_f = {
        "#######", "#######", "###....", "###....", "###....", "###....", "######.",
        "######.", "###....", "###....", "###....", "###....", "###....",
    };
    check({
        {"bold italic r", rule_F, zone::x_height, r, U'F', 0},
        {"narrow F", rule_F, zone::ascender, narrow_f, U'F', 96},
    });
}

// A heavy serif r, as a bolder page at 150 dpi sets it: the entry serif and
// the arm run together into a level bar over the stem, and the foot serif
// sits under it, so the r has every mark of a T but its height.  A T
// stands as high as the capitals on a line of small letters and on a line
// of capitals alone; a 7 leans and is no T at any height.
TEST(ItalicGates, CapitalTRisesAboveTheXHeight) {
    const std::vector<std::string> r = {
        ".###.###.", "#########", "..###....", "..###....", "..###....", "..###....",
        "..###....", "..###....", "..###....", "..###....", ".#####...",
    };
    const std::vector<std::string> t = {
        "###########", "###########", "....###....", "....###....", "....###....",
        "....###....", "....###....", "....###....", "....###....", "....###....",
        "....###....", "....###....", "....###....", "....###....", "...#####...",
    };
    const std::vector<std::string> seven = {
        "###########", "###########", ".......###.", "......###..", "......###..",
        ".....###...", ".....###...", "....###....", "....###....", "...###.....",
        "...###.....", "..###......", "..###......", ".###.......", ".###.......",
    };
    check({
        {"heavy r, no T", rule_t, zone::x_height, r, U'T', 0},
        {"T on a line of small letters", rule_t, zone::ascender, t, U'T', 99},
        {"T on a line of capitals", rule_t, zone::capitals, t, U'T', 99},
        {"the r's shape at capital height", rule_t, zone::capitals, r, U'T', 95},
        {"7, no T", rule_t, zone::ascender, seven, U'T', 0},
        {"7 on a line of capitals, no T", rule_t, zone::capitals, seven, U'T', 0},
    });
}

// Nimbus Roman Italic s at 11 pt and 150 dpi (grey, thresholded): the top
// terminal is a flat bar out to the right over a bow that starts at the
// left edge, as a 5 is drawn, but the box keeps within the x-height.  The
// same drawing standing up to the capitals is a 5, and so is an old-style
// 5 that hangs below the base line from the x-height.
TEST(ItalicGates, FiveRisesAboveTheXHeightOrHangsBelowTheLine) {
    const std::vector<std::string> s = {
        "...#####.", "...#...#.", "..###..#.", "...##....", "...###...",
        "....###..", ".....##..", ".#...##..", "##...##..", "######...",
    };
    const std::vector<std::string> five = {
        "..#######.", "..#######.", "..##......", "..##......", "..##......", ".######...",
        ".#######..", "......###.", ".......##.", ".......##.", ".......##.", "##.....##.",
        "###...###.", ".######...",
    };
    check({
        {"italic s, no 5", rule_digits, zone::x_height, s, U'5', 0},
        {"5", rule_digits, zone::ascender, five, U'5', 95},
        {"old-style 5", rule_digits, zone::descender, five, U'5', 95},
        {"5 on a line of capitals", rule_digits, zone::capitals, five, U'5', 95},
    });
}

// FreeMono Italic q at 10 pt and 200 dpi: the stem leans down to a foot
// serif that juts out right of the stroke just above it, which a g's tail,
// turning back left from the stem, never does.  The g of the same page,
// its tail ending in a bar to the left, stays a g.
TEST(ItalicGates, GsTailDoesNotStepOutRightOfTheStem) {
    const std::vector<std::string> q = {
        "....######..####", "...###...##.###.", "..##......###...", ".##........##...", "##.........##...",
        "#..........##...", "#..........#....", "#.........##....", "##........##....", "###.....####....",
        ".########.##....", "...####...#.....", "..........#.....", ".........##.....", ".........##.....",
        ".........#......", ".....#######....",
    };
    const std::vector<std::string> g = {
        "....######..###.", "...##...#######.", "..##......###...", ".##.......##....", "##.........#....",
        "#.........##....", "#.........##....", "#.........##....", "##.......##.....", "##......###.....",
        ".##########.....", "...####..##.....", ".........##.....", ".........#......", "........##......",
        ".......##.......", ".#######........",
    };
    check({
        {"typewriter italic q, no g", rule_g, zone::descender, q, U'g', 0},
        {"typewriter italic g", rule_g, zone::descender, g, U'g', 95},
    });
}

// Linden Hill Italic d at 12 pt and 300 dpi (grey), its copy sheared
// upright as recognition reads it: the bowl and the stem down its right
// side are an italic a's, the stem's top bending left over the bowl like
// an a's arch, but the stem rises to the capital height.  The same
// drawing kept within the x-height still reads as an a.
TEST(ItalicGates, SmallAKeepsToTheXHeight) {
    const std::vector<std::string> d = {
        ".........####....", "......########...", ".........####....", "..........###....",
        "..........###....", "..........###....", "..........###....", "..........###....",
        "..........###....", "..........###....", "..........###....", "..........###....",
        "...........###...", "...........###...", "..........###....", "......###.###....",
        ".....####.###....", "....#...#####....", "...#.....####....", "..##.....####....",
        "..#.......###....", ".##.......###....", ".#........###....", "##........###....",
        ".##.......####...", ".##.......####...", "###.......###....", "###......####....",
        "###......#.##....", "###.....#..##...#", "###....##..##..#.", "####..##..###.##.",
        "#######...#####..", "#######...####...", ".#####....###....", "..##......##.....",
    };
    check({
        {"italic d, no a", rule_a, zone::ascender, d, U'a', 0},
        {"the d's shape within the x-height", rule_a, zone::x_height, d, U'a', 95},
    });
}

// FreeSerif Italic o at 10 pt and 200 dpi: the o's hairline on top
// breaks into a slit a pixel wide, down which the opening of a u seems to
// reach the bottom; a u of the same size, its stems apart at the top,
// stays a u.
TEST(ItalicGates, UOpensWideAtTheTop) {
    const std::vector<std::string> o = {
        "....###.###.", "...##....###", "..###....###", ".###.....###", ".##......###", "###......###",
        "###......###", "##......###.", "##......##..", "##.....###..", "###...###...", ".######.....",
    };
    const std::vector<std::string> u = {
        "###.....###.", ".##......##.", ".##......##.", ".##......##.", ".##......##.", ".##......##.",
        ".##......##.", ".##......##.", ".##.....###.", ".###...####.", "..#####.###.", "...###...###",
    };
    check({
        {"italic o broken on top, no u", rule_u, zone::x_height, o, U'u', 0},
        {"u", rule_u, zone::x_height, u, U'u', 95},
    });
}

// Karla Italic l at 10 pt and 200 dpi, its copy sheared upright a little
// short of its own slant: a plain stroke that still steps two columns
// over nineteen rows, which is no slash.  A slash of the same height and
// stroke that leans by a seventh of its height stays one.
TEST(ItalicGates, SlashLeansBySeventhOfItsHeight) {
    const std::vector<std::string> l = {
        "..##", "..##", "..##", "..##", "..##", "..##", "..##", ".###", ".###", ".###",
        ".###", ".##.", ".##.", ".##.", ".##.", ".##.", ".##.", "###.", "###.",
    };
    std::vector<std::string> slash;
    for (int y = 0; y < 19; y++) {
        std::string r(5, '.');
        const int x = 3 - (3 * y) / 18;
        r[static_cast<std::size_t>(x)] = r[static_cast<std::size_t>(x + 1)] = '#';
        slash.push_back(r);
    }
    check({
        {"italic l", rule_brackets, zone::ascender, l, U'/', 0},
        {"steep slash", rule_brackets, zone::ascender, slash, U'/', 99},
    });
}

// Linden Hill Italic q at 12 pt and 300 dpi: its stem ends in a foot that
// spreads out on both sides, so there is ink at the lower left as under
// an open-tail g; but a g's tail turns back left at the stem's foot and
// reaches no further right than the stem.  DejaVu Serif Bold Italic g at
// 200 dpi, whose tail turns back into a hook at the lower left, stays a g
// and no q.
TEST(ItalicGates, QsFootSpreadsBothWaysAndGsTailTurnsBack) {
    const std::vector<std::string> q = {
        ".............#.", ".......###...#.", "......########.", "....##...#####.", "....#.....####.", "...##.....####.",
        "..##......####.", "..##......###..", ".###......###..", ".##.......###..", ".##.......###..", "###.......###..",
        "###.......###..", "###......####..", "###......####..", "###.....#.###..", "####...#..###..", "####..##..###..",
        ".######...###..", ".#####....##...", "..###.....##...", "..........##...", ".........###...", ".........###...",
        ".........###...", ".........###...", ".........###...", ".........###...", ".........###...", ".........###...",
        ".........###...", "........#####..", "......#########", "...###########.",
    };
    const std::vector<std::string> g = {
        ".......########..", ".....############", "...#######.######", "..######...#####.", ".######....#####.",
        ".#####.....#####.", ".######.....#####", ".#####.....######", "######.....#####.", "######.....#####.",
        "######.....#####.", ".######....######", "..######..#######", "..##############.", "...#######.#####.",
        "......##...#####.", "...........#####.", "..##.......#####.", "..###.....#####..", "..############...",
        "..##########.....",
    };
    check({
        {"italic q", rule_q, zone::descender, q, U'q', 96},
        {"italic q, no g", rule_g, zone::descender, q, U'g', 0},
        {"bold italic g", rule_g, zone::descender, g, U'g', 95},
        {"bold italic g, no q", rule_q, zone::descender, g, U'q', 0},
    });
}

// The drawing read as it stands, as one box: marks whose dot stands apart
// under the stroke (the slanted lines glue it on; the page's own boxes
// would keep it apart), and letters that need their pixels exactly as
// recognition had them (scanned as a page, the drawing's edges change by
// a pixel here and there).
class DrawnGates : public drawn_box_test {
protected:
    void check(const std::vector<gate_case>& cases) {
        for (const gate_case& c : cases) {
            draw_art(c.art);
            const int h = page.height;  // top at the capital height (or the x-height), foot on the base line
            if (c.where == zone::x_height)
                b.m2 = 0, b.m1 = -(h / 2), b.m3 = h - 1, b.m4 = h + h / 3;
            else
                b.m1 = 0, b.m2 = (2 * h) / 5, b.m3 = h - 1, b.m4 = h + h / 3;
            rule_context ctx;
            measure_rule_context(ctx, &b, &own, 160);
            c.rule.member(ctx);
            const int w = rule_page::weight_of(&b, static_cast<std::uint16_t>(c.code));
            if (c.min_weight > 0)
                EXPECT_GE(w, c.min_weight) << c.what;
            else
                EXPECT_EQ(w, 0) << c.what;
        }
    }
};

// Junicode ? at 12 pt and 300 dpi: the ball at the top is joined to the
// arc, so no row crosses the hook twice; the stroke swings from the left
// out to the right half and back, which no ! does.  The ! of the same
// page and the ! of Liberation Serif Italic at 9 pt read upright (its
// narrow stroke wobbling by a column) stay ! and no ?.
TEST_F(DrawnGates, QuestionMarkWhoseBallJoinsTheArc) {
    const std::vector<std::string> question = {
        ".####......", "#######....", "########...", ".########..", "......###..", "........##.", "........##.",
        ".........##", ".........##", ".........##", "........###", ".......####", "......#####", "....######.",
        "..#######..", ".#######...", ".#####.....", ".####......", ".###.......", ".##........", "..#........",
        "..##.......", "...........", "...........", "...........", "...........", "...........", "...........",
        ".####......", ".#####.....", "######.....", "######.....", ".#####.....", "...#.......",
    };
    const std::vector<std::string> exclamation = {
        "..###.", ".#####", ".#####", ".#####", ".#####", ".#####", ".#####", ".#####", ".####.", "..###.", "..###.",
        "..###.", "..###.", "..###.", "..###.", "..###.", "..###.", "..###.", "..###.", "..##..", "..##..", "..##..",
        "...#..", "...#..", "......", "......", "......", "......", "......", ".####.", ".#####", "######", ".#####",
        ".#####", "...#..",
    };
    const std::vector<std::string> italic_exclamation = {
        ".####", ".###.", ".###.", ".###.", ".###.", ".##..", ".###.", ".###.", ".###.", ".###.", ".##..", ".##..", ".##..",
        "..##.", "..#..", ".##..", ".##..", ".##..", ".....", ".....", ".....", ".##..", "####.", "####.", ".##..",
    };
    check({
        {"question mark", rule_symbols, zone::ascender, question, U'?', 98},
        {"question mark, no !", rule_symbols, zone::ascender, question, U'!', 0},
        {"exclamation mark", rule_symbols, zone::ascender, exclamation, U'!', 99},
        {"exclamation mark, no ?", rule_symbols, zone::ascender, exclamation, U'?', 0},
        {"italic exclamation mark", rule_symbols, zone::ascender, italic_exclamation, U'!', 96},
        {"italic exclamation mark, no ?", rule_symbols, zone::ascender, italic_exclamation, U'?', 0},
    });
}

// Nimbus Roman Bold Italic n at 12 pt and 300 dpi, read upright: the
// right stem bows in by a few columns between its top and the exit
// stroke, which passed for a K's arms coming in to the middle.  A K's
// arms meet well inside; the K of the same face at 200 dpi and a bold
// sans K keep their readings.
TEST_F(DrawnGates, KsArmsMeetWellInside) {
    const std::vector<std::string> n = {
        ".......##......####.......", "##########....#######.....", "#########....########.....", "..#######...##########....",
        "...######..##...######....", "....#####..##...######....", "...######.##....######....", "...######.#.....######....",
        "...#######......######....", "...########.....######....", "...#######......######....", "...#######......######....",
        "...######......######.....", "...#######......######....", "...######.......######....", "...######......######.....",
        "...#######......######....", "...######.......######...#", "...######.......#####...##", "...######......######..##.",
        "...######.......##########", "...######.......#########.", "....####.........#######..", "..................####....",
    };
    const std::vector<std::string> serif_k = {
        "#########..######..", "..#####.....###....", "..#####.....##.....", "...####.....##.....", "...####....##......",
        "..#####...##.......", "..#####..#.........", "...####.##.........", "...########........", "..#########........",
        "...####.####.......", "...####.#####......", "..#####..####......", "..#####..#####.....", "...####....####....",
        "...####....#####...", "..#####.....####...", "..#####....######..", ".#########.########",
    };
    const std::vector<std::string> sans_k = {
        ".####........######.", "######......######..", "######.....######...", "######....######....", "######...######.....",
        "######.#######......", "#############.......", "############........", "###########.........", "###########.........",
        "###########.........", "############........", "#############.......", "######.#######......", "######..#######.....",
        "######...#######....", "######....#######...", "######.....#######..", "######......#######.", ".####........#######",
    };
    check({
        {"bold italic n", rule_K, zone::x_height, n, U'K', 0},
        {"bold italic K", rule_K, zone::ascender, serif_k, U'K', 99},
        {"bold sans K", rule_K, zone::ascender, sans_k, U'K', 99},
    });
}

// Liberation Mono Italic l at 9 pt and 300 dpi, read upright: a flag
// standing out left at the top and a foot curling out right at the bottom
// of an upright stem, so the left margin moves from the top row to the
// bottom one as a backslash's does, but not over the middle half.  A
// backslash of the same height, which leans all the way, stays one.
TEST(ItalicGates, BackslashLeansOverTheMiddleToo) {
    std::vector<std::string> l = {"#########.......", "########........", ".....####......."};
    for (int y = 3; y < 22; y++) l.push_back(y == 6 ? "......##........" : "......###.......");
    for (const char* r : {".......##.......", ".......###......", ".......#####....", "........########", ".........#######"})
        l.push_back(r);
    std::vector<std::string> backslash;
    for (int y = 0; y < 27; y++) {
        std::string r(16, '.');
        const int x = (12 * y) / 26;
        for (int k = x; k < x + 3; k++) r[static_cast<std::size_t>(k)] = '#';
        backslash.push_back(r);
    }
    check({
        {"typewriter italic l", rule_brackets, zone::ascender, l, U'\\', 0},
        {"backslash", rule_brackets, zone::ascender, backslash, U'\\', 96},
    });
}

// Liberation Serif Italic s at 11 pt and 150 dpi, read upright: seven
// columns by eleven rows, its upper bow bulging out on the rows just above
// and below the quarter height rather than on it.  The same shape at the
// digits' height (a 5's stem wobbling by a pixel) stays no S.
TEST(ItalicGates, SmallSWhoseBowBulgesOffTheQuarterHeight) {
    const std::vector<std::string> s = {
        ".#####.", "##...#.", ".#....#", "###....", ".###...", "..####.",
        "....###", ".....##", ".....##", "##...##", ".#####.",
    };
    check({
        {"small italic s", rule_s, zone::x_height, s, U's', 95},
        {"the shape at capital height", rule_s, zone::ascender, s, U'S', 0},
    });
}

// Nimbus Roman Italic i at 10 pt and 200 dpi, its dot split off and its
// copy sheared upright a little short of its slant: five columns by
// twelve rows, a flag at the top, a stem drifting a column or two, and
// the exit curl as a bar at the foot.  A z is about as wide as tall; the
// z of the same page keeps its reading.
TEST(ItalicGates, ZIsAboutAsWideAsTall) {
    const std::vector<std::string> i = {
        ".####", "..###", "..###", "..###", "..##.", ".###.", ".###.", ".##..", ".##..", "###.#", "#####", ".##..",
    };
    const std::vector<std::string> z = {
        "#########..", ".########..", ".#.....#...", "......#....", ".....#.....", ".....#.....", "....##.....",
        "...##......", "...#.......", "...#.......", "..####.....", ".######..##", "....####.##", ".......####",
    };
    check({
        {"italic i stem", rule_z, zone::x_height, i, U'z', 0},
        {"italic z", rule_z, zone::x_height, z, U'z', 97},
    });
}

// Universalis ADF Italic f at 11 pt and 150 dpi, sheared upright a little
// short of its slant: a stroke that leans as a slash does, but with a
// crossbar row two and a half times the stroke's width.  A thin slash of
// the same height (one or two pixels a row) stays one.
TEST(ItalicGates, SlashIsOfOneWidthAllAlong) {
    const std::vector<std::string> f = {
        ".....####", "....###..", "...##....", "...##....", "...##....", "...#.....", ".#####...", "..##.....", "..##.....",
        "..##.....", "..#......", ".##......", ".##......", ".##......", ".##......", ".#.......", "##.......",
    };
    std::vector<std::string> slash;
    for (int y = 0; y < 17; y++) {
        std::string r(9, '.');
        const int x0 = 8 - (8 * y) / 16, x1 = 8 - (8 * (y + 1) - 1) / 16;
        for (int x = std::max(0, x1); x <= x0; x++) r[static_cast<std::size_t>(x)] = '#';
        slash.push_back(r);
    }
    check({
        {"italic f", rule_brackets, zone::ascender, f, U'/', 0},
        {"thin slash", rule_brackets, zone::ascender, slash, U'/', 96},
    });
}

// C059 Italic g at 12 pt and 300 dpi: a two-storey g, a bowl on top of a
// wider loop, its ear standing up a little above the x-height; the digit
// member read it as an 8 (and a 6).  A 6 or an 8 stands as high as the
// capitals and on the base line; an 8 of two rings of the same size does
// stay an 8.
TEST(ItalicGates, EightAndSixDoNotHangBelowTheBaseLine) {
    const std::vector<std::string> g = {
        "...................##...", "................######..", ".......######..########.", "....#############..####.",
        "....#####.....####...##.", "...#####.......####.....", "..#####........####.....", "..####..........####....",
        "..#####..........####...", "..#####.........#####...", "..####..........#####...", "..####..........#####...",
        "...####..........####...", "...#####........#####...", "....####.......#####....", ".....####.....#####.....",
        "....###############.....", "..###############.......", "..###...................", "..###...................",
        "..####..................", "..######................", "..###############.......", "....#################...",
        ".....#################..", "...###################..", ".#####...........######.", ".####..............#####",
        "#####...............####", "####................####", "####................###.", ".####...............####",
        "..####.............####.", "..######.........#####..", "...#################....", ".......############.....",
    };
    std::vector<std::string> eight;
    for (int y = 0; y < 34; y++) {
        std::string r(20, '.');
        const int cy = y < 16 ? 8 : 25, ry = y < 16 ? 8 : 9, rx = y < 16 ? 8 : 9;
        for (int x = 0; x < 20; x++) {
            const int dx = x - 10, dy = y - cy;
            const int d = dx * dx * ry * ry + dy * dy * rx * rx, out = rx * rx * ry * ry;
            const int in = (rx - 4) * (rx - 4) * (ry - 4) * (ry - 4);
            if (d <= out && dx * dx * (ry - 4) * (ry - 4) + dy * dy * (rx - 4) * (rx - 4) >= in)
                r[static_cast<std::size_t>(x)] = '#';
        }
        eight.push_back(r);
    }
    check({
        {"italic g, no 8", rule_digits, zone::descender, g, U'8', 0},
        {"italic g, no 6", rule_digits, zone::descender, g, U'6', 0},
        {"8", rule_digits, zone::ascender, eight, U'8', 95},
    });
}

// C059 Italic k at 11 pt and 150 dpi, sheared upright a little short of
// its slant: the stem drifts from the middle of the top out to the lower
// left corner, as a 6's side bows out, and the looped arm closes a bowl
// on the right.  A 6's side comes back in at the bottom of its bowl; the
// 6 of the same face and size keeps its reading.
TEST(ItalicGates, SixsSideComesBackInAtTheBottom) {
    const std::vector<std::string> k = {
        "..#####....", "....##.....", "....##.....", "....##.....", "....##.....", "...##......",
        "...##..###.", "...##.#####", "..####...##", "..###...##.", "..##...##..", ".#######...",
        ".##...#....", ".##...##..#", ".##...##..#", "##....##.#.", "##....###..",
    };
    const std::vector<std::string> six = {
        "....####...", "..###..##..", "..##....##.", ".###....##.", ".##.....##.", "###........",
        ".##........", "###.#####..", "####...###.", "###.....##.", "###.....##.", ".##......##",
        ".##......##", ".##.....###", ".##.....##.", "..##...##..", "....#####..",
    };
    check({
        {"italic k", rule_digits, zone::ascender, k, U'6', 0},
        {"italic 6", rule_digits, zone::ascender, six, U'6', 98},
    });
}

// DejaVu Serif Bold Italic s at 12 pt and 300 dpi: the top and bottom
// rows of its arcs are narrow, as the stubs of a dollar's bar are; but
// they stand out by a row only.  The same s with stubs of three rows above
// and below is a dollar.
TEST_F(DrawnGates, DollarsStubsStandOutForAFewRows) {
    const std::vector<std::string> s = {
        "........######..........", "....################....", "...###################..", "..########......#######.",
        ".########.........#####.", "########...........###..", "#######............###..", ".#######.............##.",
        "#########...............", "###########.............", "##############..........", "#################.......",
        ".####################...", "..####################..", "...####################.", "....###################.",
        ".......################.", "...........############.", "..............##########", ".##............#########",
        "###............#########", "###............########.", "####...........########.", "######.........########.",
        "#######......#########..", "#####################...", ".##################.....", ".......#######..........",
    };
    std::vector<std::string> dollar(3, "..........####..........");
    dollar.insert(dollar.end(), s.begin(), s.end());
    for (int k = 0; k < 3; k++) dollar.push_back("..........####..........");
    check({
        {"bold italic s", rule_symbols, zone::x_height, s, U'$', 0},
        {"dollar", rule_symbols, zone::ascender, dollar, U'$', 98},
    });
}

// Liberation Sans Bold Italic c at 9 pt and 300 dpi, read upright: its
// lower terminal turns up into a spur at the right, as a G's does; but it
// stands at the x-height.  The same shape at the capital height is a G.
TEST(ItalicGates, CapitalGRisesAboveTheXHeight) {
    const std::vector<std::string> c = {
        ".......#####.......", "....###########....", "....#############..", "...######..######..", "..######....######.",
        ".######......#####.", ".#####........###..", ".######............", ".#####.............", ".#####.............",
        ".#####.............", "######.............", ".#####.............", ".#####.............", ".######.......####.",
        "..#####......######", "..######....######.", "...#######..######.", "....#############..", ".....###########...",
        "........######.....",
    };
    check({
        {"bold italic c", rule_g, zone::x_height, c, U'G', 0},
        {"the shape at capital height", rule_g, zone::ascender, c, U'G', 95},
    });
}

// PT Mono l at 10 pt and 200 dpi: a flag standing out left at the top of
// the stem and a foot curling out right as far as an L's arm.  An L's
// stem is cut square at the top or has serifs on both sides: the serifed
// L's of DejaVu Serif Bold Italic and Quattrocento at 150 dpi, whose top
// serifs reach one column right of the stem, stay L's.
TEST(ItalicGates, CapitalLHasNoFlag) {
    std::vector<std::string> l = {"####.......", "#####......", "..###......"};
    for (int y = 3; y < 17; y++) l.push_back("...##......");
    for (const char* r : {"...###...##", "...########", "....######."}) l.push_back(r);
    const std::vector<std::string> serif_l = {
        "########.......", "########.......", "..######.......", "..#####........", "..####.........", "..####.........",
        "..####.........", "..#####........", "..#####........", "..####.........", "..####.........", "..####.........",
        "..#####........", "..#####......##", "..####.......##", "..############.", "##############.",
    };
    std::vector<std::string> light_l = {"#####......"};
    for (int y = 1; y < 12; y++) light_l.push_back("..##.......");
    for (const char* r : {"..##......#", "..##.....#.", "##########."}) light_l.push_back(r);
    check({
        {"typewriter l, no L", rule_l, zone::ascender, l, U'L', 0},
        {"bold italic serif L", rule_l, zone::ascender, serif_l, U'L', 99},
        {"light serif L", rule_l, zone::ascender, light_l, U'L', 99},
    });
}

// Liberation Sans Italic "an" glued at 10 pt and 200 dpi: the a's stem
// and the n's stems stand as an M's strokes do, but the box stays within
// the x-height.  An M of capital height (Gentium Plus Bold at 150 dpi)
// keeps its reading.
TEST(ItalicGates, CapitalMRisesAboveTheXHeight) {
    const std::vector<std::string> an = {
        "...#######......###.######...", "..#########.....###########..", ".####....###....#####...###..",
        ".###.....###....###.....###..", "..........###...####......##.", "..........###...###......###.",
        "...##########...###......###.", ".############...###......###.", "####......###...##.......###.",
        ".###......###...###.......###", "###.......###...###......###.", "####.....####...###......###.",
        ".###....#####...###......###.", ".########.#####.##.......###.", "..######...###.###.......###.",
    };
    const std::vector<std::string> capital_m = {
        "####.........####.", "#####.......#####.", ".####.......####..", ".#####......####..", ".#####.....#####..",
        ".##.##.....#####..", ".##.###...##.###..", ".##.###...##.###..", ".##..###.##..###..", ".##..###.##..###..",
        ".##...####...###..", ".##...####...###..", ".##....##....###..", "####...##...######",
    };
    check({
        {"glued an", rule_M, zone::x_height, an, U'M', 0},
        {"M", rule_M, zone::ascender, capital_m, U'M', 96},
    });
}

// C059 Bold s at 10 pt and 200 dpi: its counters close up into two holes
// stacked with a waist between them, as an 8's are; but it stands within
// the x-height.  The same shape rising to the capital height is an 8.
TEST(ItalicGates, EightStandsAsHighAsTheCapitals) {
    const std::vector<std::string> s = {
        "...########.", ".###########", "####....####", "####.....###", "#######...#.", "##########..", ".##########.",
        "..##########", "##...#######", "##......####", "###.....####", "###########.", "#########...",
    };
    check({
        {"bold s", rule_digits, zone::x_height, s, U'8', 0},
        {"the shape at capital height", rule_digits, zone::ascender, s, U'8', 95},
    });
}

// P052 Italic a at 11 pt and 150 dpi whose bowl's bottom hairline broke:
// two strokes joined at the top and open at the bottom, as an n's stems
// and arch are; but its left side curves in over the top rows, where an
// n's stem rises to the top.  A sans n and a bold italic n with an entry
// flag keep their readings.
TEST_F(DrawnGates, SmallNsLeftStemRisesToTheTop) {
    const std::vector<std::string> a = {
        "...#####.", "..#...##.", ".#....##.", "##....##.", "##...##..", ".#....##.",
        "##...###.", "##....##.", "##....#..", "###..####", "##...##..",
    };
    const std::vector<std::string> sans_n = {
        "##..####...", "##########.", "####...###.", "###.....##.", "##......###", "##.......##", "##.......##",
        "##.......##", "##.......##", "##.......##", "##.......##", "##.......##", "##.......##",
    };
    const std::vector<std::string> italic_n = {
        ".......##......####.......", "##########....#######.....", "#########....########.....", "..#######...##########....",
        "...######..##...######....", "....#####..##...######....", "...######.##....######....", "...######.#.....######....",
        "...#######......######....", "...########.....######....", "...#######......######....", "...#######......######....",
        "...######......######.....", "...#######......######....", "...######.......######....", "...######......######.....",
        "...#######......######....", "...######.......######...#", "...######.......#####...##", "...######......######..##.",
        "...######.......##########", "...######.......#########.", "....####.........#######..", "..................####....",
    };
    check({
        {"italic a", rule_n, zone::x_height, a, U'n', 0},
        {"sans n", rule_n, zone::x_height, sans_n, U'n', 99},
        {"bold italic n", rule_n, zone::x_height, italic_n, U'n', 85},
    });
}

}  // namespace
