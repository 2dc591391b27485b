// Members on bold glyphs whose heavy serifs or slabs the gates first
// missed: DejaVu Sans Mono Bold at 300 and 200 dpi, beside the letters
// that share their stems.
#include <gtest/gtest.h>

#include "pgm2asc/whatletter.h"
#include "rules/outline_glyph_pages.h"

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

}  // namespace
