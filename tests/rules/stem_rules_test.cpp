// The stem and arch letter rules (d, u, mu, r, m, n, t, l, s, w, y, M, H,
// K) on rendered glyph pages in four faces of different families at 300
// and 200 dpi: each member must report its letters with the weights its
// tests give, and must leave the near misses alone.  A few synthetic
// boxes show the size and zone cases.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "rules/rule_page.h"
#include "rules/scanned_glyph.h"

namespace {

// The text of every stem-*.pbm page (see tests/data/glyphs/stem-pages.md):
// the letters of the members, then near misses.
const char32_t* const page_lines[] = {
    U"dDuU\u00b5rRmntT",
    U"lLsSwWyYMHK",
    U"hobpvf1INX5cOrn",
};

// Both arrays feed the page file name stem-<face>-<dpi>.pbm and the test name, so a new entry here
// needs a rendered page of that name for each value in the other array.
const char* const faces[] = {"dejavu-serif", "liberation-sans", "dejavu-mono", "p052"};
const char* const resolutions[] = {"300", "200"};

// The glyphs of one page by character (and occurrence).
class glyph_page {
public:
    // Pairs boxes with characters by position alone: boxes are grouped by line number, and the
    // i-th box of the k-th line is taken to be the i-th character of page_lines[k]. Nothing here
    // looks at the recognised code.
    explicit glyph_page(const std::string& name) : page_(TARN_SOURCE_DIR "/tests/data/glyphs/" + name) {
        // The map walks its keys in ascending order, which is what lets k follow the text rows
        // from the top line down.
        std::map<int, std::vector<rule_glyph*>> lines;
        for (rule_glyph& g : page_.glyphs()) lines[g.b->line].push_back(&g);
        size_t k = 0;
        for (auto& [line, glyphs] : lines) {
            if (line <= 0 || k >= std::size(page_lines)) continue;
            const std::u32string text = page_lines[k++];
            // One merged or split character would shift all later ones on the line to the wrong
            // glyph, so the whole line is dropped with a failure. k has already advanced, so the
            // next line still meets its own text. ADD_FAILURE is used because the fatal ASSERT
            // macros cannot return from a constructor.
            if (glyphs.size() != text.size()) {
                ADD_FAILURE() << name << ": line " << line << " has " << glyphs.size() << " boxes, expected "
                              << text.size();
                continue;
            }
            // Occurrences are stored in reading order across lines: index 0 of 'r' is the one in
            // the first row, index 1 the one in "cOrn".
            for (size_t i = 0; i < text.size(); i++) by_char_[text[i]].push_back(glyphs[i]);
        }
        EXPECT_EQ(k, std::size(page_lines)) << name;
    }
    // Counts n from zero and gives nullptr when the page has n or fewer boxes of that character,
    // for instance after a line was dropped. Callers must check before running a member.
    rule_glyph* find(char32_t c, size_t n = 0) {
        auto it = by_char_.find(c);
        return it == by_char_.end() || it->second.size() <= n ? nullptr : it->second[n];
    }
    rule_page& page() { return page_; }

private:
    rule_page page_;
    // The pointers lead into the glyph vector of page_, which is filled in its constructor and
    // must not grow or shrink afterwards. Declaring page_ first also has it built before this map
    // is filled.
    std::map<char32_t, std::vector<rule_glyph*>> by_char_;
};

struct letter_case {
    char32_t ch;
    rule_member member;
    const char* name;
    std::uint16_t code;
    int lo, hi;  // the weight the member's tests give this letter
};

// A range that stops at 99 (u, U, l) also checks that the member leaves some doubt, while the
// micro sign has to reach exactly 100. R has the widest range, from 80.
const letter_case letters[] = {
    {U'd', rule_d, "d", 'd', 90, 100},       {U'D', rule_d, "d", 'D', 90, 100},
    {U'u', rule_u, "u", 'u', 90, 99},        {U'U', rule_u, "u", 'U', 90, 99},
    {U'\u00b5', rule_mu, "mu", 0xB5, 100, 100},
    {U'r', rule_r, "r", 'r', 90, 100},       {U'R', rule_r, "r", 'R', 80, 100},
    {U'm', rule_m, "m", 'm', 95, 100},       {U'n', rule_n, "n", 'n', 95, 100},
    {U't', rule_t, "t", 't', 90, 100},       {U'T', rule_t, "t", 'T', 95, 100},
    {U'l', rule_l, "l", 'l', 90, 99},        {U'L', rule_l, "l", 'L', 90, 100},
    {U's', rule_s, "s", 's', 95, 100},       {U'S', rule_s, "s", 'S', 95, 100},
    {U'w', rule_w, "w", 'w', 95, 100},       {U'W', rule_w, "w", 'W', 95, 100},
    {U'y', rule_y, "y", 'y', 95, 100},       {U'Y', rule_y, "y", 'Y', 95, 100},
    {U'M', rule_M, "M", 'M', 95, 100},       {U'H', rule_H, "H", 'H', 95, 100},
    {U'K', rule_K, "K", 'K', 95, 100},
};

// A near miss: the member must not give this code to this glyph.
struct near_miss {
    char32_t ch;
    // Zero-based, as glyph_page::find takes it. The value 1 picks the 'r' and 'n' that stand side
    // by side at the end of the third row.
    size_t occurrence;
    rule_member member;
    const char* name;
    std::uint16_t code;
    bool mono_too;  // false where a monospaced face draws both alike
};

const near_miss misses[] = {
    {U'h', 0, rule_n, "n", 'n', true},   {U'u', 0, rule_n, "n", 'n', true},
    {U'n', 0, rule_u, "u", 'u', true},   {U'h', 0, rule_u, "u", 'u', true},
    {U'r', 1, rule_m, "m", 'm', true},   {U'n', 1, rule_m, "m", 'm', true},  // rn as two boxes
    {U'o', 0, rule_d, "d", 'd', true},   {U'b', 0, rule_d, "d", 'd', true},
    {U'O', 0, rule_d, "d", 'D', true},   {U'u', 0, rule_mu, "mu", 0xB5, true},
    {U'y', 0, rule_mu, "mu", 0xB5, true},
    {U't', 0, rule_r, "r", 'r', true},   {U'c', 0, rule_r, "r", 'r', true},
    {U'f', 0, rule_t, "t", 't', true},   {U'I', 0, rule_t, "t", 'T', true},
    {U'1', 0, rule_l, "l", 'l', false},  {U'L', 0, rule_l, "l", 'l', true},
    {U'5', 0, rule_s, "s", 'S', true},   {U'v', 0, rule_y, "y", 'y', true},
    {U'v', 0, rule_w, "w", 'w', true},   {U'N', 0, rule_w, "w", 'W', true},
    {U'N', 0, rule_M, "M", 'M', true},   {U'W', 0, rule_M, "M", 'M', true},
    {U'N', 0, rule_H, "H", 'H', true},   {U'X', 0, rule_K, "K", 'K', true},
    {U'K', 0, rule_r, "r", 'R', true},   {U'p', 0, rule_n, "n", 'n', true},
};

class StemRulesOnFaces : public testing::TestWithParam<std::tuple<const char*, const char*>> {};

TEST_P(StemRulesOnFaces, EachMemberReportsItsLetters) {
    const auto [face, dpi] = GetParam();
    const std::string name = std::string("stem-") + face + "-" + dpi + ".pbm";
    glyph_page page(name);
    ASSERT_TRUE(page.page().ok()) << name;
    for (const letter_case& c : letters) {
        rule_glyph* g = page.find(c.ch);
        ASSERT_NE(g, nullptr) << name;
        // run clears the box's alternatives first, so the checks below see what this member alone
        // reported.
        page.page().run(*g, c.member);
        // Fatal, because the next check reads alt_code[0], which means nothing when the list is
        // empty.
        ASSERT_GT(g->b->numac, 0) << name << ": rule_" << c.name << " reports nothing for U+" << std::hex
                                  << static_cast<int>(c.ch);
        // The letter has to be the first alternative, not merely one of them; its weight is then
        // looked up by code.
        EXPECT_EQ(g->b->alt_code[0], c.code) << name << ": rule_" << c.name;
        const int w = rule_page::weight_of(g->b, c.code);
        EXPECT_GE(w, c.lo) << name << ": rule_" << c.name << " code " << c.code;
        EXPECT_LE(w, c.hi) << name << ": rule_" << c.name << " code " << c.code;
    }
}

TEST_P(StemRulesOnFaces, MembersLeaveTheNearMissesAlone) {
    const auto [face, dpi] = GetParam();
    const std::string name = std::string("stem-") + face + "-" + dpi + ".pbm";
    // The parameters are plain char pointers, so == would compare addresses; strcmp compares the
    // text.
    const bool mono = std::strcmp(face, "dejavu-mono") == 0;
    glyph_page page(name);
    ASSERT_TRUE(page.page().ok()) << name;
    for (const near_miss& m : misses) {
        if (mono && !m.mono_too) continue;
        rule_glyph* g = page.find(m.ch, m.occurrence);
        ASSERT_NE(g, nullptr) << name;
        page.page().run(*g, m.member);
        // weight_of gives 0 for a code the box lacks, so the member may still report another
        // letter. rule_l on 'L', for example, may give 'L' but not 'l'.
        EXPECT_EQ(rule_page::weight_of(g->b, m.code), 0)
            << name << ": rule_" << m.name << " takes U+" << std::hex << static_cast<int>(m.ch) << " for "
            << static_cast<char>(m.code);
    }
}

// Combine crosses the two arrays: 4 faces by 2 resolutions make 8 runs of each TEST_P.
INSTANTIATE_TEST_SUITE_P(Faces, StemRulesOnFaces,
                         testing::Combine(testing::ValuesIn(faces), testing::ValuesIn(resolutions)),
                         [](const auto& info) {
                             std::string n = std::string(std::get<0>(info.param)) + "_" + std::get<1>(info.param);
                             // GoogleTest accepts only letters, digits and underscores in a
                             // parameter name, so "dejavu-serif" at 300 becomes dejavu_serif_300.
                             for (char& c : n)
                                 if (c == '-') c = '_';
                             return n;
                         });

// A box drawn from rows of '#' and '.', set on a line whose heights are
// given relative to the box top, as the page harness would hand it over.
struct drawn_glyph {
    pix page;
    pix image;
    box b{};
    // Builds two pictures of the same art: image holds the bare rectangle, page the same with a
    // white margin of two pixels on each side. No outline vectors are filled in, so a shape judged
    // by its traced corners needs scanned_glyph instead.
    drawn_glyph(const std::vector<std::string>& rows, int m1, int m2, int m3, int m4) {
        const int W = static_cast<int>(rows[0].size()), H = static_cast<int>(rows.size());
        page.width = W + 4;
        page.height = H + 4;
        page.bpp = 1;
        page.pixels = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(page.width) * page.height));
        std::memset(page.pixels, 255, static_cast<size_t>(page.width) * page.height);
        image.width = W;
        image.height = H;
        image.bpp = 1;
        image.pixels = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(W) * H));
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++) {
                // Black is 0 and white 255, on either side of the threshold of 160 that run passes
                // on.
                const unsigned char v = rows[y][x] == '#' ? 0 : 255;
                image.pixels[x + y * W] = v;
                page.pixels[(x + 2) + (y + 2) * page.width] = v;
            }
        // Box edges are inclusive: art 12 wide lies in columns 2 to 13 of a page 16 wide. The
        // heights below get the same shift of 2, so an m3 equal to the row count puts the base
        // line one pixel under the last row.
        b.x0 = 2, b.x1 = W + 1, b.y0 = 2, b.y1 = H + 1;
        b.m1 = 2 + m1, b.m2 = 2 + m2, b.m3 = 2 + m3, b.m4 = 2 + m4;
        b.image = &page;
        b.c = UNKNOWN;
        b.line = 1;
    }
    ~drawn_glyph() {
        box_free_alternatives(&b);
        std::free(page.pixels);
        std::free(image.pixels);
    }
    // A copy would keep b.image pointing at the other object's page, and both destructors would
    // free the same pixels.
    drawn_glyph(const drawn_glyph&) = delete;
    drawn_glyph& operator=(const drawn_glyph&) = delete;
    // Resets the box first, so one drawn glyph can be put through many members in turn.
    void run(rule_member member) {
        rule_page::reset(&b);
        rule_context ctx;
        measure_rule_context(ctx, &b, &image, 160);
        member(ctx);
    }
};

// A D's bow makes round corners on the right; with square ones (the top
// bar running to the right edge) the same outline is no D.
TEST(StemRules, CapitalDNeedsRoundCornersOnTheRight) {
    std::vector<std::string> art = {
        "#########...",
        "##########..",
        "##.....###..",
        "##......###.",
        "##.......##.",
        "##.......###",
        "##........##",
        "##........##",
        "##........##",
        "##........##",
        "##.......###",
        "##.......##.",
        "##......###.",
        "##.....###..",
        "##########..",
        "#########...",
    };
    scanned_glyph round(art);
    ASSERT_NE(round.b, nullptr);
    EXPECT_EQ(round.run(rule_d), 'D');
    // Fills just the two top rows out to the right edge; the lower right corner stays round, so
    // one square corner is enough to rule out the D.
    art[0] = art[1] = "############";
    scanned_glyph square(art);
    ASSERT_NE(square.b, nullptr);
    square.run(rule_d);
    EXPECT_EQ(square.weight_of('D'), 0);
}

TEST(StemRules, TinyBoxesGetNothing) {
    // Two pixels wide or three high: too small for any stem or arch.
    drawn_glyph narrow({"##", "#.", "##", "#.", "##"}, -2, 0, 5, 7);
    // The two boxes fail on one side each: narrow is 2 wide but 5 high, low is 5 wide but 3 high.
    drawn_glyph low({"#.#.#", "#.#.#", "#####"}, -2, 0, 3, 5);
    const rule_member members[] = {rule_d, rule_u, rule_mu, rule_r, rule_m, rule_n, rule_t,
                                   rule_l, rule_s, rule_w, rule_y, rule_M, rule_H, rule_K};
    for (rule_member m : members) {
        narrow.run(m);
        EXPECT_EQ(narrow.b.numac, 0);
        low.run(m);
        EXPECT_EQ(low.b.numac, 0);
    }
}

TEST(StemRules, FourPixelArchIsAlsoAnM) {
    // The fifth column is blank, so the box is 5 wide around ink 4 wide. With m2 at 0 the top lies
    // at x-height and the glyph counts as a small letter.
    drawn_glyph arch({"####.", "#..#.", "#..#.", "#..#."}, -3, 0, 4, 6);
    arch.run(rule_n);
    EXPECT_GT(rule_page::weight_of(&arch.b, 'n'), 0);
    EXPECT_EQ(rule_page::weight_of(&arch.b, 'm'), 97);
}

TEST(StemRules, MicroSignOnlyBelowTheBaseLine) {
    const std::vector<std::string> mu = {
        "##....##", "##....##", "##....##", "##....##", "##....##", "##....##", "##...###",
        "########", "##.####.", "##......", "##......", "##......", "##......",
    };
    // The box bottom is at y 14 in both cases. Here the base line is at 10 and the descender line
    // at 14, so the bottom lies past the midpoint of 12 and the box descends. In the next one the
    // base line is at 15, below the bottom, and it does not.
    drawn_glyph low(mu, -5, 0, 8, 12);   // the tail hangs into the descender zone
    drawn_glyph high(mu, -5, 0, 13, 16);  // the same shape standing on the base line
    low.run(rule_mu);
    EXPECT_EQ(rule_page::weight_of(&low.b, 0xB5), 100);
    high.run(rule_mu);
    EXPECT_EQ(high.b.numac, 0);
}

TEST(StemRules, CapitalTWithItsStemLeftOfCentre) {
    const std::vector<std::string> centred = {
        "############", "############", ".....##.....", ".....##.....", ".....##.....", ".....##.....",
        ".....##.....", ".....##.....", ".....##.....", ".....##.....", ".....##.....", ".....##.....",
    };
    std::vector<std::string> left = centred;
    // Starts at row 2 to keep the bar. The stem moves from columns 5 and 6 to columns 3 and 4 of
    // 12.
    for (size_t y = 2; y < left.size(); y++) left[y] = "...##.......";
    drawn_glyph upright(centred, 0, 4, 12, 15);
    drawn_glyph leaning(left, 0, 4, 12, 15);
    upright.run(rule_t);
    leaning.run(rule_t);
    const int w = rule_page::weight_of(&upright.b, 'T');
    EXPECT_EQ(w, 100);
    // Measured against the centred T's weight: 100 * 95 / 100 gives 95, in integer arithmetic.
    EXPECT_EQ(rule_page::weight_of(&leaning.b, 'T'), w * 95 / 100);
}

TEST(StemRules, UIsNeverCertain) {
    const std::vector<std::string> u = {
        "##.....##", "##.....##", "##.....##", "##.....##", "##.....##",
        "##.....##", "##.....##", "###...###", ".#######.", "..#####..",
    };
    drawn_glyph small(u, -4, 0, 10, 13);
    // Same drawing, other heights. The top is at y 2 in both: for small that is the x-height line
    // itself, for capital it is the capital line, with the x-height line down at 7. The ascender
    // flag alone turns 'u' into 'U'.
    drawn_glyph capital(u, 0, 5, 10, 13);
    small.run(rule_u);
    capital.run(rule_u);
    EXPECT_EQ(rule_page::weight_of(&small.b, 'u'), 99);
    EXPECT_EQ(rule_page::weight_of(&small.b, 'U'), 0);
    EXPECT_EQ(rule_page::weight_of(&capital.b, 'U'), 99);
}

}  // namespace
