// Members on italic glyphs read upright: the letters of four italic faces
// (a Times-like serif, an oblique sans, a schoolbook and a typewriter
// italic) at 300 and 200 dpi, each box sheared upright by its line's
// slant as recognition does, and the gates widened for the italic forms
// checked against the near misses they must still leave alone.
#include <gtest/gtest.h>

#include "rules/outline_glyph_pages.h"

namespace {

class ItalicRules : public testing::Test {
protected:
    static void SetUpTestSuite() { pages_ = new std::vector<glyph_page>(load_glyph_pages("italic")); }
    static void TearDownTestSuite() {
        free_glyph_pages(*pages_);
        delete pages_;
        pages_ = nullptr;
    }
    static std::vector<glyph_page>& pages() { return *pages_; }
    static std::vector<glyph_page>* pages_;
};
std::vector<glyph_page>* ItalicRules::pages_ = nullptr;

TEST_F(ItalicRules, EveryLineIsSlantedAndEveryBoxHandedOverUpright) {
    for (glyph_page& p : pages()) {
        ASSERT_TRUE(p.page->ok()) << p.name;
        EXPECT_EQ(p.page->upright_count(), p.page->glyphs().size()) << p.name;
        EXPECT_EQ(p.glyphs.size(), 37u) << p.name << ": every box pairs with its letter";
    }
}

// The bar of an italic e rises to the right, so no single row crosses the
// letter as one stroke; an o, a c (whose ball terminal stands apart from
// its back), an a and a u must stay no e.
TEST_F(ItalicRules, SmallEWithARisingBar) {
    expect_read(pages(), rule_e, {{U'e', 'e', 96, 100}});
    expect_not_read(pages(), rule_e, U"coaus", "e");
}

}  // namespace
