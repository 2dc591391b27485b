// The glyph fixture pages of the outline and digit rule tests: one text
// rendered in four faces of different families (a Times-like serif, a
// grotesque sans, a typewriter face and a book face) at 300 and 200 dpi,
// loaded once per test suite and paired with the characters of the text.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "rules/truth_glyphs.h"

struct glyph_page {
    std::string name;  // face and resolution, for messages
    std::unique_ptr<rule_page> page;
    std::vector<truth_glyph> glyphs;
};

// Pairs the boxes of each text line with its characters like
// pair_with_truth, but first drops the smallest boxes of a line that has
// more boxes than characters: thin strokes of the small sizes break into
// a glyph and a speck under the renderer's hard threshold.
inline std::vector<truth_glyph> pair_dropping_pieces(rule_page& page, const std::string& truth_path) {
    std::vector<truth_glyph> out;
    const std::vector<std::vector<char32_t>> lines = truth_lines(truth_path);
    for (size_t li = 0; li < lines.size(); li++) {
        std::vector<rule_glyph*> boxes = line_boxes(page, li);
        auto area = [](const rule_glyph* g) { return (g->b->x1 - g->b->x0 + 1) * (g->b->y1 - g->b->y0 + 1); };
        while (boxes.size() > lines[li].size()) {
            size_t smallest = 0;
            for (size_t k = 1; k < boxes.size(); k++)
                if (area(boxes[k]) < area(boxes[smallest])) smallest = k;
            boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(smallest));
        }
        if (boxes.size() != lines[li].size()) continue;
        for (size_t k = 0; k < boxes.size(); k++)
            out.push_back({lines[li][k], static_cast<int>(li) + 1, static_cast<int>(k), boxes[k]});
    }
    return out;
}

// kind: "outline" or "digits"; the pages are tests/data/glyphs/KIND-FACE-DPI.pbm
// with the text in tests/data/glyphs/KIND-text.txt.
inline std::vector<glyph_page> load_glyph_pages(const std::string& kind, int mode = 0,
                                                const std::vector<const char*>& faces = {"serif", "sans", "mono",
                                                                                         "book"},
                                                const std::vector<int>& dpis = {300, 200}) {
    const std::string dir = TARN_SOURCE_DIR "/tests/data/glyphs/";
    std::vector<glyph_page> pages;
    for (const char* face : faces)
        for (int dpi : dpis) {
            glyph_page p;
            p.name = std::string(face) + "-" + std::to_string(dpi);
            p.page = std::make_unique<rule_page>(dir + kind + "-" + p.name + ".pbm", mode);
            p.glyphs = pair_dropping_pieces(*p.page, dir + kind + "-text.txt");
            pages.push_back(std::move(p));
        }
    return pages;
}

// Each page set up its own job as the current one; they go in the reverse
// order so that the job current before them comes back.
inline void free_glyph_pages(std::vector<glyph_page>& pages) {
    while (!pages.empty()) pages.pop_back();
}

// A suite that loads its glyph pages once for all its tests: Pages::load()
// gives them.
template <typename Pages>
class glyph_page_suite : public testing::Test {
protected:
    static void SetUpTestSuite() { pages_ = new std::vector<glyph_page>(Pages::load()); }
    static void TearDownTestSuite() {
        free_glyph_pages(*pages_);
        delete pages_;
        pages_ = nullptr;
    }
    static std::vector<glyph_page>& pages() { return *pages_; }
    static inline std::vector<glyph_page>* pages_ = nullptr;
};

// One character a member must read: the code it must give as its best
// alternative and the range its weight must lie in.
struct glyph_case {
    char32_t ch;
    std::uint16_t code;
    int min_weight, max_weight;
};

// Runs member on every occurrence of each case's character on every page.
inline void expect_read(std::vector<glyph_page>& pages, rule_member member, const std::vector<glyph_case>& cases) {
    for (glyph_page& p : pages) {
        ASSERT_TRUE(p.page->ok()) << p.name;
        for (const glyph_case& c : cases) {
            truth_glyph* t = find_glyph(p.glyphs, c.ch);
            ASSERT_NE(t, nullptr) << p.name << " has no box for " << static_cast<char>(c.ch);
            for (int n = 0; (t = find_glyph(p.glyphs, c.ch, n)) != nullptr; n++) {
                p.page->run(*t->g, member);
                const box* b = t->g->b;
                const std::string what = p.name + " '" + static_cast<char>(c.ch) + "' #" + std::to_string(n);
                ASSERT_GT(b->numac, 0) << what;
                EXPECT_EQ(b->alt_code[0], c.code) << what;
                const int w = rule_page::weight_of(b, c.code);
                EXPECT_GE(w, c.min_weight) << what;
                EXPECT_LE(w, c.max_weight) << what;
            }
        }
    }
}

// The member gives none of codes (or only a weight below limit) to the
// boxes of the characters in near.
inline void expect_not_read(std::vector<glyph_page>& pages, rule_member member, const std::u32string& near,
                            const std::string& codes, int limit = 1) {
    for (glyph_page& p : pages)
        for (char32_t ch : near)
            for (int n = 0; truth_glyph* t = find_glyph(p.glyphs, ch, n); n++) {
                p.page->run(*t->g, member);
                for (char code : codes)
                    EXPECT_LT(rule_page::weight_of(t->g->b, static_cast<unsigned char>(code)), limit)
                        << p.name << " '" << static_cast<char>(ch) << "' read as '" << code << "'";
            }
}
