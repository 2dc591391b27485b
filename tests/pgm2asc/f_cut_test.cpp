// Cutting an italic f from the letter its bar or hook runs into, on drawn
// upright copies: which columns a cut may pass, what each side gets, and
// when the stem left under the bar is an i.  Whether the pieces read as
// letters is checked on rendered pages (paragraph_test).
#include "pgm2asc/f_cut.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int T = 160;

struct drawing {
    std::vector<unsigned char> pixels;
    pix image;
    box b{};
};

// '#' ink, anything else paper; guide lines m1 = 0 (ascenders), m2 = 6
// (x-height), m3 = 17 (base line), m4 = 21.
drawing draw(const std::vector<std::string>& rows) {
    drawing d;
    const int w = static_cast<int>(rows[0].size()), h = static_cast<int>(rows.size());
    for (const std::string& r : rows)
        for (char c : r) d.pixels.push_back(c == '#' ? 0 : 0xF8);
    d.image = pix{d.pixels.data(), w, h, 1};
    d.b.x0 = 0, d.b.x1 = w - 1, d.b.y0 = 0, d.b.y1 = h - 1;
    d.b.m1 = 0, d.b.m2 = 6, d.b.m3 = 17, d.b.m4 = 21;
    d.b.c = UNKNOWN;
    d.b.image = &d.image;
    return d;
}

bool ink(const f_cut_piece& p, int x, int y) { return (p.pixels[x + y * p.image.width] & ~7) < T; }

// An f whose hook ends in a ball over the i (taking its dot) and whose bar
// runs into the i's stem at the x-height.
const std::vector<std::string> fi = {
    "....#####...",  // 0 the hook
    "...##...##..",
    "...#....##..",  // 2 its ball over the i
    "...#........",
    "...#........",
    "...#........",
    "..########..",  // 6 the bar, into the i
    "...#....##..",
    "...#....##..",
    "...#....##..",
    "...#....##..",
    "...#....##..",
    "...#....##..",
    "...#....##..",
    "...#....##..",
    "...#....##..",
    "...#....###.",
    "...#.....##.",  // 17 the i's foot on the base line
    "...#........",
    "..#.........",
    ".##.........",
};

// The same f with a t: the t's stem rises above the bar it shares.
std::vector<std::string> ft() {
    std::vector<std::string> rows = fi;
    rows[1] = "...##.......";
    rows[2] = "...#........";
    for (int y = 3; y < 6; y++) rows[static_cast<std::size_t>(y)] = "...#....##..";
    return rows;
}

// The f with a short t whose bar reaches out to the right: the cut above
// the bar leaves the t whole, barely rising above the x-height.
std::vector<std::string> short_t() {
    std::vector<std::string> rows;
    for (const std::string& r : fi) rows.push_back(r + "....");
    rows[1] = "...##...........";
    rows[2] = "...#............";
    rows[5] = "...#....##......";
    rows[6] = "..##############";
    return rows;
}

TEST(FCut, TheFKeepsItsHookAndBarAndTheIItsStem) {
    drawing d = draw(fi);
    f_cut_piece f, rest;
    ASSERT_TRUE(cut_glued_f(d.b, d.image, T, 6, f_cut_rows::through_bar, f, rest));
    EXPECT_TRUE(ink(f, 9, 2));  // the hook's ball
    EXPECT_TRUE(ink(f, 9, 6));  // the bar's end over the i
    EXPECT_FALSE(ink(rest, 9, 6));
    EXPECT_EQ(rest.b.y0, 7);  // the stem starts under the bar
    EXPECT_EQ(rest.b.x0, 8);
    EXPECT_GT(f.b.num_frames, 0);
    EXPECT_EQ(f.b.image, &f.image);
    EXPECT_EQ(rest.b.image, &rest.image);
    // Above the bar only: the next letter keeps the bar's end.
    ASSERT_TRUE(cut_glued_f(d.b, d.image, T, 6, f_cut_rows::above_bar, f, rest));
    EXPECT_TRUE(ink(f, 9, 2));
    EXPECT_TRUE(ink(rest, 9, 6));
    EXPECT_EQ(rest.b.y0, 6);
}

// A cut passes only where the bar or the hook crosses the column, and only
// after a letter that rises into the ascender zone.
TEST(FCut, RefusesColumnsThroughAStemAndLettersThatDoNotRise) {
    drawing d = draw(fi);
    f_cut_piece f, rest;
    EXPECT_FALSE(cut_glued_f(d.b, d.image, T, 3, f_cut_rows::through_bar, f, rest));  // the f's stem
    EXPECT_FALSE(cut_glued_f(d.b, d.image, T, 8, f_cut_rows::through_bar, f, rest));  // the i's stem
    EXPECT_FALSE(cut_glued_f(d.b, d.image, T, 10, f_cut_rows::through_bar, f, rest)); // the foot
    // The same pair without the f's top (an r or a c glued to the i by
    // its arm): nothing rises above the x-height.
    std::vector<std::string> no_top(fi);
    for (int y = 0; y < 6; y++) no_top[static_cast<std::size_t>(y)] = std::string(12, '.');
    drawing low = draw(no_top);
    EXPECT_FALSE(cut_glued_f(low.b, low.image, T, 6, f_cut_rows::through_bar, f, rest));
    // A box of two stems joined by a bar low down (an n, an h's shoulder
    // at mid-height): the column meets the bar below the x-height band.
    std::vector<std::string> h = fi;
    h[6] = "...#........";
    h[12] = "...######...";
    drawing hd = draw(h);
    EXPECT_FALSE(cut_glued_f(hd.b, hd.image, T, 6, f_cut_rows::through_bar, f, rest));
}

// The stem under the bar reads as one of the stem letters (or as an i with
// the bar's stub for an accent): it is an i unless the stem goes on up
// through the bar (a t) or the f's side took an ascender (an l).
TEST(FCut, TheStemUnderTheBarIsAnIUnlessItGoesOnUp) {
    const struct {
        const char* name;
        std::vector<std::string> rows;
        std::uint16_t read_as, expected;
    } cases[] = {
        {"fi read l", fi, 'l', 'i'},
        {"fi read L", fi, 'L', 'i'},
        {"fi read t", fi, 't', 'i'},
        {"fi read 1", fi, '1', 'i'},
        {"fi read n", fi, 'n', 'n'},  // no stem letter: left as read
        {"ft read t", ft(), 't', 't'},
        {"ft read l", ft(), 'l', 'l'},
        {"short t with its bar read t", short_t(), 't', 't'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        drawing d = draw(c.rows);
        f_cut_piece f, rest;
        const bool whole_t = c.rows.size() > 0 && c.rows[6].size() > 12;
        ASSERT_TRUE(cut_glued_f(d.b, d.image, T, 6, whole_t ? f_cut_rows::above_bar : f_cut_rows::through_bar, f, rest));
        EXPECT_EQ(stem_under_the_bar(f, rest, 6, T, c.read_as), c.expected);
    }
}

// A stem whose top rises above the x-height by more than a quarter of the
// ascender zone is no i's, whatever the f took.
TEST(FCut, AStemRisingAboveTheXHeightIsNoI) {
    drawing d = draw(fi);
    f_cut_piece f, rest;
    ASSERT_TRUE(cut_glued_f(d.b, d.image, T, 6, f_cut_rows::through_bar, f, rest));
    rest.b.m2 = 10;  // the x-height line three rows under the stem's top
    EXPECT_EQ(stem_under_the_bar(f, rest, 6, T, 'l'), 'l');
}

}  // namespace
