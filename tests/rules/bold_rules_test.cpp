// Members on bold glyphs whose heavy serifs or slabs the gates first
// missed: DejaVu Sans Mono Bold at 300 and 200 dpi, beside the letters
// that share their stems.
#include <gtest/gtest.h>

#include "rules/outline_glyph_pages.h"

namespace {

class BoldMonoRules : public testing::Test {
protected:
    static void SetUpTestSuite() { pages_ = new std::vector<glyph_page>(load_glyph_pages("bold", 0, {"mono"})); }
    static void TearDownTestSuite() {
        free_glyph_pages(*pages_);
        delete pages_;
        pages_ = nullptr;
    }
    static std::vector<glyph_page>& pages() { return *pages_; }
    static inline std::vector<glyph_page>* pages_ = nullptr;
};

// The slab foot of a bold typewriter i is taller than a sixth of the
// letter; the stroke width is compared above it.  The stems without a dot
// (and the j, whose stem goes down) stay no i.
TEST_F(BoldMonoRules, DottedIOnATallSlab) {
    expect_read(pages(), rule_ij, {{U'i', 'i', 98, 100}});
    expect_not_read(pages(), rule_ij, U"ltfrI1!j", "i");
}

}  // namespace
