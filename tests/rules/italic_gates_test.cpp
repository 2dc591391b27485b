// Gates of the members widened for italic letters read upright: each case
// is a glyph of a tuning face as recognition hands it over (its box
// sheared upright by the line's slant), beside the near misses the member
// must still refuse.  A case places the drawing in its line: at the
// x-height, up to the capital height, or down into the descender zone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rules/drawn_box_fixture.h"
#include "rules/rule_family.h"
#include "rules/rule_page.h"

namespace {

enum class zone { x_height, ascender, descender };

struct gate_case {
    const char* what;
    rule_member member;
    zone where;
    std::vector<std::string> art;
    char32_t code;   // the character the member gives or must not give
    int min_weight;  // at least this weight, or 0: the member must not give it
};

class ItalicGates : public drawn_box_test {
protected:
    void run(const gate_case& c) {
        draw_art(c.art);
        const int h = page.height;
        switch (c.where) {
        case zone::x_height:  // top at the x-height, foot on the base line
            b.m2 = 0, b.m3 = h - 1, b.m1 = -(3 * h) / 4, b.m4 = h + h / 2;
            break;
        case zone::ascender:  // top at the capital height
            b.m1 = 0, b.m2 = (2 * h) / 5, b.m3 = h - 1, b.m4 = h + h / 3;
            break;
        case zone::descender:  // the lowest third hangs below the base line
            b.m2 = 0, b.m3 = (2 * h) / 3, b.m1 = -(h / 2), b.m4 = h + 1;
            break;
        }
        rule_context ctx;
        measure_rule_context(ctx, &b, &own, 160);
        c.member(ctx);
    }
    void check(const std::vector<gate_case>& cases) {
        for (const gate_case& c : cases) {
            run(c);
            const int w = rule_page::weight_of(&b, c.code);
            if (c.min_weight > 0)
                EXPECT_GE(w, c.min_weight) << c.what;
            else
                EXPECT_EQ(w, 0) << c.what;
        }
    }
};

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

TEST_F(ItalicGates, SmallSWhoseUpperTerminalReachesTheRightEdge) {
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
TEST_F(ItalicGates, SharpSRisesAboveTheXHeight) {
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

}  // namespace
