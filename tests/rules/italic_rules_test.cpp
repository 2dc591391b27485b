// Members on italic glyphs read upright: the letters of five italic faces
// (two Times-like serifs, an oblique sans, a schoolbook and a typewriter
// italic) at 300 and 200 dpi, each box sheared upright by its line's
// slant as recognition does, and the gates widened for the italic forms
// checked against the near misses they must still leave alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "rules/drawn_box_fixture.h"
#include "pgm2asc/whatletter.h"
#include "rules/outline_glyph_pages.h"
#include "rules/scanned_glyph.h"

namespace {

// The pages of the faces named (at 300 and 200 dpi, or at 300 only),
// loaded once per suite.
template <const char* const* Faces, int N, bool Only300 = false>
struct italic_page_set {
    static std::vector<glyph_page> load() {
        return load_glyph_pages("italic", 0, std::vector<const char*>(Faces, Faces + N),
                                Only300 ? std::vector<int>{300} : std::vector<int>{300, 200});
    }
};
template <const char* const* Faces, int N, bool Only300 = false>
using italic_pages = glyph_page_suite<italic_page_set<Faces, N, Only300>>;

constexpr const char* four_faces[] = {"serif", "sans", "mono", "book"};
constexpr const char* five_faces[] = {"serif", "sans", "mono", "book", "times"};
constexpr const char* times_face[] = {"times"};
constexpr const char* jetbrains_face[] = {"jetbrains"};
constexpr const char* cursive_y_faces[] = {"book", "times", "jetbrains"};
constexpr const char* p052_face[] = {"p052"};
constexpr const char* book_face[] = {"book"};
// The four faces; with them the Times-like cursive italic; and that face
// at 300 dpi alone: at 200 dpi at 10 pt its hairlines break, the e loses
// its bar and the a the top of its bowl, and no gate takes them.
using ItalicRules = italic_pages<four_faces, 4>;
using ItalicRulesWithTimes = italic_pages<five_faces, 5>;
using TimesItalic300 = italic_pages<times_face, 1, true>;
// JetBrains Mono Italic at 12 pt and 300 dpi, whose rings read upright
// step back a column here and there.
using JetBrainsItalic300 = italic_pages<jetbrains_face, 1, true>;
// The faces whose italic y is a u with a tail: C059, Nimbus Roman and
// JetBrains Mono Italic.
using CursiveY = italic_pages<cursive_y_faces, 3>;
constexpr const char* cursive_i_faces[] = {"book", "times"};
using CursiveI = italic_pages<cursive_i_faces, 2>;
constexpr const char* times12_face[] = {"times12"};
// Nimbus Roman Italic at 12 pt and 300 dpi.
using TimesItalic12 = italic_pages<times12_face, 1, true>;
// P052 Italic (a Palatino-like cursive) at 300 dpi, whose u enters with a
// stroke curling in at the top left and whose v is round at the bottom.
using P052Italic300 = italic_pages<p052_face, 1, true>;
// C059 Italic alone, whose v is round at the bottom too.
using BookItalic = italic_pages<book_face, 1>;
using BookItalic300 = italic_pages<book_face, 1, true>;

TEST_F(ItalicRulesWithTimes, EveryLineIsSlantedAndEveryBoxHandedOverUpright) {
    for (glyph_page& p : pages()) {
        ASSERT_TRUE(p.page->ok()) << p.name;
        EXPECT_EQ(p.page->upright_count(), p.page->glyphs().size()) << p.name;
        EXPECT_GE(p.glyphs.size(), 24u) << p.name << ": the boxes of the lines pair with their letters";
    }
}

// The bar of an italic e rises to the right, so no single row crosses the
// letter as one stroke; an o, a c (whose ball terminal stands apart from
// its back), an a and a u must stay no e.
TEST_F(ItalicRules, SmallEWithARisingBar) {
    expect_read(pages(), rule_e, {{U'e', 'e', 96, 100}});
    expect_not_read(pages(), rule_e, U"coaus", "e");
}
TEST_F(TimesItalic300, SmallEWithARisingBar) {
    expect_read(pages(), rule_e, {{U'e', 'e', 96, 100}});
    expect_not_read(pages(), rule_e, U"coaus", "e");
}

// An italic i ends in a stroke curling out to the right; the dot still
// decides, so the stems without one (l, t, and the hooked u, h, f, r)
// stay no i.
TEST_F(ItalicRulesWithTimes, DottedIWithAnExitStroke) {
    expect_read(pages(), rule_ij, {{U'i', 'i', 96, 100}});
    expect_not_read(pages(), rule_ij, U"ltuhfr", "i");
}

// The single-storey italic a: a bowl closed by a stem whose foot curls
// out to the right, so the box is wider than the stem.  The round letters
// and the stems with a bowl must stay no a.
TEST_F(ItalicRules, SingleStoreyAWithAnExitStroke) {
    expect_read(pages(), rule_a, {{U'a', 'a', 95, 100}});
    expect_not_read(pages(), rule_a, U"ocedqugs", "a");
}
TEST_F(TimesItalic300, SingleStoreyAWithAnExitStroke) {
    expect_read(pages(), rule_a, {{U'a', 'a', 95, 100}});
    expect_not_read(pages(), rule_a, U"ocedqugs", "a");
}

// An italic h whose right leg curls out to the right at the foot: the
// legs are taken above the curl.  The n, the b, the k, the l and the u
// must stay no h.
TEST_F(ItalicRules, SmallHWithAnExitStroke) {
    expect_read(pages(), rule_h, {{U'h', 'h', 96, 100}});
    expect_not_read(pages(), rule_h, U"nbklu", "h");
}

// An italic j has an entry stroke on top of its stem and a hook at its
// foot, so a column may cross three strokes as through a g's bowl and
// tail; but no row of its upper half crosses two sides of a bowl.
TEST_F(ItalicRules, OpenTailGNotForAnItalicJ) {
    expect_read(pages(), rule_g, {{U'g', 'g', 90, 100}});
    expect_not_read(pages(), rule_g, U"jyq", "g");
}

// Drawn boxes: glyphs of a hairline italic (Berenis ADF Italic, 12 pt at
// 300 dpi, sheared upright as recognition shears them), whose thin strokes
// break apart in the glyph pages, so they are copied here as drawn.
class DrawnItalic : public drawn_box_test {
protected:
    // Runs member on the drawing standing on the base line, its top at
    // the x-height, or, for a letter that ascends, at the ascender line
    // with the x-height at row xheight.
    void run(const std::vector<std::string>& art, rule_member member, int xheight = 0) {
        draw_art(art);
        const int h = page.height;
        b.m1 = xheight > 0 ? 0 : -(3 * h) / 4, b.m2 = xheight, b.m3 = h - 1, b.m4 = h + h / 2;
        rule_context ctx;
        measure_rule_context(ctx, &b, &own, 160);
        member(ctx);
    }
};

// Its bar starts at the back exactly half-way down and rises to the
// right; the eye's hairline does not close.  The same letter without its
// bar is a c, which stays no e.
TEST_F(DrawnItalic, SmallEWhoseBarStartsHalfWayDown) {
    const std::vector<std::string> e = {
        ".........###......", ".....#.....##.....", "....##......###...", "...##.......####..",
        "..###.......####..", ".###........####..", ".####........###..", ".####.......###...",
        "####........###...", ".####.......##....", ".####.....###.....", "######..###.......",
        "#########.........", ".#####............", ".####.............", ".####.............",
        "..####............", "..####............", "...###..........##", "....###........##.",
        "......###......#..", ".......#######....",
    };
    run(e, rule_e);
    EXPECT_EQ(b.numac > 0 ? b.alt_code[0] : UNKNOWN, 'e');
    std::vector<std::string> c = e;
    for (int y = 9; y <= 12; y++)
        for (int x = 6; x < 18; x++) c[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = '.';
    run(c, rule_e);
    EXPECT_EQ(rule_page::weight_of(&b, 'e'), 0);
}

// Linden Hill Italic u, 12 pt at 300 dpi, read upright: a curling entry
// stroke at the top left, the right stem bulging out where the bowl's
// hairline meets it and a short exit.  Its two stems stand apart up to
// the top, where the sharp s of the face (Linden Hill, 12 pt at 300 dpi)
// has one arch.
TEST_F(DrawnItalic, UWithACurlingEntryIsNoSharpS) {
    constexpr std::uint16_t SHARP_S = 0xDF;
    const std::vector<std::string> u = {
        "....##.........##..", "..#####.......###..", "#######.......###..", "#..####.......###..",
        "...####.......###..", "...###.......####..", "...###.......####..", "...###.......####..",
        "...###......#####..", "...###......####...", "...###.....#####...", "...###.....#.###...",
        "...###....##.###...", "..####...##..###...", "..####...#...###...", "..####..##...###..#",
        "..####.##....######", "..######.....#####.", "..#####......####..", "..####.......###...",
    };
    run(u, rule_symbols);
    EXPECT_EQ(rule_page::weight_of(&b, SHARP_S), 0);
    const std::vector<std::string> sharp_s = {
        ".........#####.........", ".......#########.......", "......###...#####......", ".....###......###......",
        ".....##........###.....", "....###........###.....", "....###........###.....", "...####.........##.....",
        "...####.........##.....", "...####........##......", "...###.........##......", "...###........##.......",
        "...###.......##........", "...###......##.........", "...###.....##..........", "...###.....##..........",
        "...###....##...........", ".#####....##...........", "######....###..........", "...###....###..........",
        "...###....####.........", "...###.....####........", "...###.....#####.......", "...###......#####......",
        "...###......######.....", "...###.......######....", "...###........######...", "...###.........#####...",
        "...###..........#####..", "...###...........#####.", "...###............####.", "...###....#.......####.",
        "...###....#........####", "...####...##.......###.", "...####...##.......###.", "########..###.....####.",
        "#########.###########..", "..........##.######....",
    };
    run(sharp_s, rule_symbols, 12);  // it rises a third above the x-height
    EXPECT_GT(rule_page::weight_of(&b, SHARP_S), 0);
}

// Accanthis ADF Italic f, 12 pt at 300 dpi, read upright: a descending
// f whose crossbar sticks out a pixel left of its 5-pixel stem (row 16;
// x-height at row 15, base line at row 38).  The same f with the bar cut
// back to the stem's left edge, or without a bar (a long s or a j's
// stroke), stays no f.
TEST_F(drawn_box_test, DescendingFWithAShortBarOnTheLeft) {
    std::vector<std::string> f = {
        ".......................#####", ".....................#######", "...................#########",
        "..................##......##", "..................##........", ".................##.........",
        "................##..........", "...............##...........", "...............###..........",
        "..............###...........", "..............###...........", ".............####...........",
        "..............###...........", ".............####...........", ".............####...........",
        ".............######.........", "...........##########.......", "............######..........",
        "............#####...........", ".............#####..........", ".............####...........",
        ".............####...........", ".............####...........", ".............####...........",
        ".............####...........", ".............####...........", "............#####...........",
        ".............####...........", ".............####...........", ".............####...........",
        "............#####...........", ".............####...........", ".............####...........",
        ".............####...........", "............#####...........", ".............####...........",
        ".............####...........", ".............####...........", "............#####...........",
        ".............####...........", ".............####...........", "............####............",
        ".............####...........", ".............###............", "............###.............",
        "............###.............", ".##.........###.............", "####.......###..............",
        "#####.....###...............", ".######.###.................",
    };
    auto weight = [&](const std::vector<std::string>& art) {
        draw_art(art);
        b.m1 = 0, b.m2 = 15, b.m3 = 38, b.m4 = static_cast<int>(art.size()) - 1;
        rule_context ctx;
        measure_rule_context(ctx, &b, &own, 160);
        rule_f(ctx);
        return rule_page::weight_of(&b, 'f');
    };
    EXPECT_GE(weight(f), 95);
    std::vector<std::string> cut = f;
    for (int y = 15; y <= 17; y++)
        for (int x = 0; x < 13; x++) cut[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = '.';
    EXPECT_EQ(weight(cut), 0);
    std::vector<std::string> bare = cut;
    for (int y = 15; y <= 17; y++)
        for (int x = 17; x < 28; x++) bare[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = '.';
    EXPECT_EQ(weight(bare), 0);
}

// Liberation Serif Italic at 11 pt and 150 dpi, read upright: the foot's
// curve comes out as far left as the middle.  The same back with the bar
// taken out is a c, and closed on the right an o; both stay no e.
TEST_F(DrawnItalic, SmallEWhoseFootComesOutAsFarAsTheMiddle) {
    const std::vector<std::string> e = {
        "...####.", ".##..###", "##....##", "#....##.", "##...##.", "#####...",
        "##......", "##......", "##......", "###...#.", ".#####..",
    };
    run(e, rule_e);
    EXPECT_EQ(b.numac > 0 ? b.alt_code[0] : UNKNOWN, 'e');
    std::vector<std::string> c = e;
    c[3] = "#.......", c[4] = "##......", c[5] = "##......";
    run(c, rule_e);
    EXPECT_EQ(rule_page::weight_of(&b, 'e'), 0);
    std::vector<std::string> o = e;
    o[3] = "#.....##", o[4] = "##....##", o[5] = "##....##", o[6] = "##....##", o[7] = "##....##", o[8] = "##...##.";
    run(o, rule_e);
    EXPECT_EQ(rule_page::weight_of(&b, 'e'), 0);
}

// URW Bookman Light Italic n, 12 pt at 300 dpi, read upright: the exit
// stroke stands apart from the right stem on the rows of the foot, which
// is no spreading foot; joined to the stem there, the same foot spreads
// and the n stays uncertain.
TEST_F(DrawnItalic, NWhoseExitStrokeStandsApartAtTheFoot) {
    std::vector<std::string> n = {
        "..............######...........", "....###.....###########........", "########..#####..#######.......",
        "########.###.......#####.......", "..########..........#####......", "...######...........#####......",
        "...#####............####.......", "...####.............####.......", "....####.............####......",
        "...#####............#####......", "...#####............#####......", "...#####............#####......",
        "...####.............####.......", "...####.............####.......", "...#####............#####......",
        "...#####............#####......", "...#####............#####......", "...####.............#####......",
        "...####.............####.......", "...####.............####.......", "...#####.............####......",
        "...#####.............####......", "...#####.............#####....#", "...####..............##########",
        "....##................########.", ".......................#####...",
    };
    run(n, rule_n);
    EXPECT_EQ(rule_page::weight_of(&b, 'n'), 100);
    n[21] = "...#####.............######....", n[22] = "...#####.............##########";
    run(n, rule_n);
    EXPECT_LE(rule_page::weight_of(&b, 'n'), 90);
}

// Nimbus Roman Italic l, 12 pt at 300 dpi, read upright: a flag at the top
// left and a hook curling out to the right of the stem above the bottom
// row.  A closing bracket of the same height, which bows out as far in
// the middle, stays no l.
TEST_F(DrawnItalic, SmallLWithAFlagAndAnExitHook) {
    std::vector<std::string> l = {"......#.....", "#######.....", ".######.....", "..#####.....", "...####....."};
    for (int y = 5; y < 29; y++) l.push_back(y % 4 == 1 ? "....###....." : "...####.....");
    for (const char* r : {"...###....##", "...####....#", "...####...#.", "...####..#..", "...######...", ".....####..."})
        l.push_back(r);
    run(l, rule_l);
    EXPECT_EQ(b.numac > 0 ? b.alt_code[0] : UNKNOWN, 'l');
    std::vector<std::string> bracket;
    for (int y = 0; y < 35; y++) {
        const int x = 1 + (6 * (17 - std::abs(y - 17))) / 17;
        std::string r(12, '.');
        for (int k = x; k < x + 4 && k < 12; k++) r[static_cast<std::size_t>(k)] = '#';
        bracket.push_back(r);
    }
    run(bracket, rule_l);
    EXPECT_EQ(rule_page::weight_of(&b, 'l'), 0);
}

// Nimbus Roman Italic z, 12 pt at 300 dpi, read upright: a straight top
// bar, the diagonal, and a bottom stroke that curls at its left end and
// swings up into a ball at its right.  With a flat foot instead (as a 2,
// a 1 or the foot serif of an i has) it stays no z.
TEST_F(DrawnItalic, SwashZ) {
    const std::vector<std::string> z = {
        "##############.....", "##############.....", "#############......", "##.........#.......", "#.........##.......",
        "#.........##.......", ".........##........", ".........#.........", "........#..........", "........#..........",
        ".......#...........", "......##...........", ".....##............", ".....##............", ".....#.............",
        "....#..............", "...#...............", "...##..............", "..#####............", ".########..........",
        ".#########......##.", ".#....######....###", "........####....###", "..........###...##.", "............#####..",
    };
    run(z, rule_z);
    EXPECT_EQ(b.numac > 0 ? b.alt_code[0] : UNKNOWN, 'z');
    std::vector<std::string> flat = z;
    for (int y = 20; y < 25; y++) flat[static_cast<std::size_t>(y)] = y < 22 ? "..#####............" : "###################";
    run(flat, rule_z);
    EXPECT_EQ(rule_page::weight_of(&b, 'z'), 0);
}

// A drawn glyph written as a page (with a row of rings of the line's
// x-height beside it, so that the line gets its guide lines: two thirds
// of the glyph's height, or all of it for a glyph of x-height) and
// scanned with the rules off: the glyph's box then carries its traced
// outline.
struct drawn_page {
    std::string path;
    std::unique_ptr<rule_page> page;
    drawn_page(const std::vector<std::string>& art, const std::string& name, bool x_height = false) {
        const int H = static_cast<int>(art.size()), W = static_cast<int>(art[0].size());
        const int o = x_height ? H - 1 : H * 2 / 3;  // the rings' height
        const int width = 40 + W + 4 * (o + 12), height = H + 40;
        std::vector<std::string> rows(static_cast<std::size_t>(height), std::string(static_cast<std::size_t>(width), '0'));
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++)
                if (art[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == '#') rows[static_cast<std::size_t>(20 + y)][static_cast<std::size_t>(20 + x)] = '1';
        // rings of o's on the same base line
        for (int k = 0; k < 4; k++) {
            const int cx = 20 + W + 12 + k * (o + 12) + o / 2, cy = 20 + H - o / 2 - 1, r = o / 2;
            for (int y = cy - r; y <= cy + r; y++)
                for (int x = cx - r; x <= cx + r; x++) {
                    const int d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
                    if (d <= r * r && d >= (r - 4) * (r - 4)) rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = '1';
                }
        }
        path = testing::TempDir() + "/" + name + ".pbm";
        std::ofstream out(path);
        out << "P1\n" << width << " " << height << "\n";
        for (const std::string& r : rows) {
            for (char c : r) out << c << ' ';
            out << "\n";
        }
        out.close();
        page = std::make_unique<rule_page>(path);
    }
    ~drawn_page() { std::remove(path.c_str()); }
    // The glyph's box: the first box of the page.
    rule_glyph& glyph() { return page->glyphs().front(); }
};

// DejaVu Sans Oblique f, 12 pt at 300 dpi, sheared upright: the lower
// edge of its crossbar steps down to the left, so the first rows under
// the bar's right end still hold the bar.  Without its hook (a t of this
// shape) it stays no f.
TEST(DrawnItalicPage, SmallFWhoseBarStepsDown) {
    std::vector<std::string> f = {
        ".........#########", ".......###########", "......###########.", ".....###########..",
        ".....#####........", ".....#####........", ".....####.........", "....#####.........",
        "....#####.........", "....#####.........", "....#####.........", ".################.",
        "################..", "################..", ".##############...", "....######........",
    };
    const char* stem[] = {".....####.........", "....#####........."};
    for (int k = 0; k < 22; k++) f.push_back(stem[(k / 2) % 2]);
    f.push_back("....####..........");
    {
        drawn_page page(f, "italic-f");
        ASSERT_TRUE(page.page->ok());
        rule_glyph& g = page.glyph();
        page.page->run(g, rule_f);
        EXPECT_GE(rule_page::weight_of(g.b, 'f'), 95);
    }
    std::vector<std::string> t = f;
    for (int y = 0; y < 4; y++) t[static_cast<std::size_t>(y)] = ".....####.........";
    drawn_page page(t, "italic-t");
    rule_glyph& g = page.glyph();
    page.page->run(g, rule_f);
    EXPECT_EQ(rule_page::weight_of(g.b, 'f'), 0);
}

// The right side of a ring read upright may step back by one column on
// its way down; a Q's tail pulls it back further (and the p, q, d, b and
// the digits keep their own shapes).
TEST_F(JetBrainsItalic300, RingWhoseRightSideStepsBack) {
    expect_read(pages(), rule_o, {{U'o', 'o', 95, 100}});
    expect_not_read(pages(), rule_o, U"pqdbcea", "o");
}

// The cursive y: a u whose right stem runs on below the base line into a
// tail turning back to the left.  Its arms open from the top, so neither
// converges like a v's nor closes like the bowl of a g; the g, the q, the
// u, the j, the p and the a must stay no y, and the y no open-tail g.
TEST_F(CursiveY, YWhoseTailHangsFromTheRightStem) {
    expect_read(pages(), rule_y, {{U'y', 'y', 99, 100}});
    expect_not_read(pages(), rule_y, U"gqujpa", "y");
    expect_not_read(pages(), rule_g, U"y", "g");
}

// A cursive u: its entry stroke curls in from the left edge at the top,
// so the top rows cross the left stem twice, and an exit stroke leaves
// its foot.  The round-bottomed v (whose right arm curves into the bowl
// above the foot), the n, the a, the o and the y stay no u; and the u,
// whose two stems stand alone above its bowl, is no M.
TEST_F(P052Italic300, UWithAnEntryStroke) {
    expect_read(pages(), rule_u, {{U'u', 'u', 85, 100}});
    expect_not_read(pages(), rule_u, U"vnaoy", "u");
    expect_not_read(pages(), rule_M, U"uvnw", "M");
}

// The round-bottomed cursive v: two upright arms joined like a u's bowl,
// the right one a hairline curving into the bowl above the foot.  The u
// (whose right stem comes down to the foot), the n, the o, the a, the c
// and the w stay no v, and the v no u.
void expect_round_v(std::vector<glyph_page>& pages) {
    expect_read(pages, rule_v, {{U'v', 'v', 98, 100}});
    expect_not_read(pages, rule_v, U"unoacw", "v");
    expect_not_read(pages, rule_u, U"v", "u");
}
TEST_F(P052Italic300, RoundBottomedV) { expect_round_v(pages()); }
TEST_F(BookItalic, RoundBottomedV) { expect_round_v(pages()); }

// The rounded cursive w: two bowls hanging from three stems, with an
// entry stroke flagging out over its first quarter at the top.  The u,
// the m, the n, the v and the o stay no w.
TEST_F(P052Italic300, RoundedWWithAnEntryStroke) {
    expect_read(pages(), rule_w, {{U'w', 'w', 98, 100}});
    expect_not_read(pages(), rule_w, U"umnvo", "w");
}

// An italic n whose exit stroke leaves the right foot: on the rows of the
// foot it stands apart from the stem, and the feet do not spread for it.
// The h, the m, the r, the u, the a, the k and the p stay no n.
TEST_F(BookItalic300, NWithAnExitStroke) {
    expect_read(pages(), rule_n, {{U'n', 'n', 99, 100}});
    expect_not_read(pages(), rule_n, U"hmruakp", "n");
}

// An italic i read as recognition reads it: the dot split off, the stem
// alone sheared upright, on which the curl of the exit stroke rises
// through the lowest third.  The l, the t, the j and the r, read the same
// way, stay no i.
TEST_F(CursiveI, IWhoseExitStrokeRisesThroughTheLowestThird) {
    auto read = [](glyph_page& p, truth_glyph& t) {
        rule_page::reset(t.g->on_page);
        return whatletter(t.g->on_page, p.page->page_job().thresholdValue);
    };
    for (glyph_page& p : pages()) {
        ASSERT_NE(find_glyph(p.glyphs, U'i'), nullptr) << p.name;
        for (int n = 0; truth_glyph* t = find_glyph(p.glyphs, U'i', n); n++)
            EXPECT_EQ(read(p, *t), 'i') << p.name << " #" << n;
        for (char32_t ch : std::u32string(U"ltjr"))
            for (int n = 0; truth_glyph* t = find_glyph(p.glyphs, ch, n); n++)
                EXPECT_NE(read(p, *t), 'i') << p.name << " '" << static_cast<char>(ch) << "'";
    }
}

// An italic m whose exit stroke curls out of the last foot, crossing the
// rows of the lowest third a fourth time.  The n, the u, the w, the h and
// the r stay no m.
TEST_F(BookItalic, MWithAnExitStroke) {
    expect_read(pages(), rule_m, {{U'm', 'm', 98, 100}});
    expect_not_read(pages(), rule_m, U"nuwhr", "m");
}

// A cursive italic h whose arch branches from the stem low down (Nimbus
// Roman Italic at 12 pt): its hairline crosses the upper rows of the gap
// between the legs.  The n, the b, the k, the l and the u stay no h.
TEST_F(TimesItalic12, HWhoseArchBranchesLow) {
    expect_read(pages(), rule_h, {{U'h', 'h', 96, 100}});
    expect_not_read(pages(), rule_h, U"nbklu", "h");
}

// URW Bookman Light Italic f, 12 pt at 300 dpi, read upright: a hook at
// the top right, the crossbar at the x-height, and the stem running on
// below the base line into a hook at the bottom left.  Without its
// crossbar (a long s, or a j's stem) it stays no f.
TEST(DrawnItalicF, FDescendingIntoAHook) {
    std::vector<std::string> f = {
        "....................######....", "..................##########..", ".................####...######",
        "................####.....#####", "................###.......###.", "...............####...........",
        "..............#####...........", "...............####...........", "...............####...........",
        "..............#####...........", "..............#####...........", ".............#######..........",
        ".........###############......", "...........#############......", "...............#####..........",
    };
    for (int y = 15; y < 40; y++) f.push_back(y % 5 == 4 ? "..............####............" : "..............#####...........");
    for (const char* r : {".##...........###.............", "#####........####.............", ".######......####.............",
                          ".#######....####..............", "..############................", ".....#######.................."})
        f.push_back(r);
    auto read = [](const std::vector<std::string>& art) {
        scanned_glyph gl(art);
        EXPECT_NE(gl.b, nullptr);
        if (!gl.b) return 0;
        // The line: x-height at the crossbar, base line six rows above the foot.
        gl.b->m1 = gl.b->y0;
        gl.b->m2 = gl.b->y0 + 12;
        gl.b->m3 = gl.b->y1 - 8;
        gl.b->m4 = gl.b->y1;
        gl.run(rule_f);
        return gl.weight_of('f');
    };
    EXPECT_GE(read(f), 98);
    f[11] = "..............#####...........", f[12] = "..............#####...........", f[13] = "..............#####...........";
    EXPECT_EQ(read(f), 0);
}

}  // namespace
