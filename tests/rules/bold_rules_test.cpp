// Members on bold glyphs whose heavy serifs or slabs the gates first
// missed: DejaVu Sans Mono Bold at 300 and 200 dpi, beside the letters
// that share their stems.
#include <gtest/gtest.h>

#include "pgm2asc/whatletter.h"
#include "rules/outline_glyph_pages.h"
#include "rules/scanned_glyph.h"

namespace {

struct bold_mono_pages {
    static std::vector<glyph_page> load() { return load_glyph_pages("bold", 0, {"mono"}); }
};
class BoldMonoRules : public glyph_page_suite<bold_mono_pages> {};

// The slab foot of a bold typewriter i is taller than a sixth of the
// letter; the stroke width is compared above it.  Read as recognition
// reads a box (the dot split off as an accent first); the stems without
// a dot (and the j, whose stem goes down) stay no i.
TEST_F(BoldMonoRules, DottedIOnATallSlab) {
    for (glyph_page& p : pages()) {
        ASSERT_TRUE(p.page->ok()) << p.name;
        int seen = 0;
        for (truth_glyph& t : p.glyphs) {
            rule_page::reset(t.g->b);
            const std::uint16_t got = whatletter(t.g->b, p.page->page_job().thresholdValue);
            if (t.ch == U'i') {
                EXPECT_EQ(got, 'i') << p.name << " i #" << seen;
                seen++;
            } else {
                EXPECT_NE(got, 'i') << p.name << " '" << static_cast<char>(t.ch) << "'";
            }
        }
        EXPECT_EQ(seen, 2) << p.name;
    }
}

// DejaVu Sans Bold N, 12 pt at 300 dpi: a quarter of the way down the
// diagonal is still one stroke with the left stem, so the gap under the
// open top follows the first run of that row.  An H of the same stems (a
// bar across instead of the diagonal) stays no N.
TEST(DrawnBold, NWhoseDiagonalLeavesTheStemLow) {
    std::vector<std::string> n = {".#########..............#######.", "###########............#########"};
    for (int k = 0; k < 11; k++) {
        std::string r = "###########............#########";
        for (int x = 11; x < 11 + k; x++) r[static_cast<std::size_t>(x)] = '#';
        n.push_back(r);
    }
    for (int k = 0; k < 22; k++) {
        std::string r = "#########..............#########";
        for (int x = 10 + k / 2; x < 17 + k / 2 + 1 && x < 23; x++) r[static_cast<std::size_t>(x)] = '#';
        n.push_back(r);
    }
    n.push_back(".#######..............#########.");
    scanned_glyph N(n);
    ASSERT_NE(N.b, nullptr);
    N.run(rule_N);
    EXPECT_GE(N.weight_of('N'), 97);
    std::vector<std::string> h = n;
    for (std::size_t y = 2; y + 1 < h.size(); y++) h[y] = y >= 16 && y <= 20 ? "################################" : "#########..............#########";
    scanned_glyph H(h);
    ASSERT_NE(H.b, nullptr);
    H.run(rule_N);
    EXPECT_EQ(H.weight_of('N'), 0);
}

}  // namespace
