// Comparing uncertain boxes with the certain ones of the page: the code of
// a nearly identical box, nothing from a distant one, the trace, and the
// same result as comparing every pair.
#include "pgm2asc/compare_chars.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "pgm2asc/alternatives.h"
#include "pgm2asc/box_distance.h"
#include "segment/repair_fixture.h"

namespace {

// Two e-like shapes side by side and a third that differs in its middle.
const std::vector<std::string> kPage = {
    "..............................",
    "..####....####....####........",
    ".#....#..#....#..#....#.......",
    ".#....#..#....#..#....#.......",
    ".######..######..#....#.......",
    ".#.......#.......#....#.......",
    ".#.......#.......#....#.......",
    "..####....####....####........",
    "..............................",
};

struct compare_job : repair_job {
    compare_job() : repair_job(kPage) {}
    box* glyph(int x0) { return add(x0, 1, x0 + 5, 7); }
};

TEST(CompareChars, UncertainBoxTakesTheCodeOfAnIdenticalCertainOne) {
    const struct {
        const char* name;
        int ref_weight;    // 0: the certain box has no alternative
        int want_weight;
    } cases[] = {
        {"best weight minus distance 0", 100, 100},
        {"a weaker reference", 97, 97},
        {"a reference without alternatives counts as 97", 0, 97},
    };
    for (const auto& c : cases) {
        compare_job r;
        box* known = r.glyph(1);
        known->c = 'e';
        if (c.ref_weight) setac(known, 'e', c.ref_weight);
        box* unknown = r.glyph(9);
        r.j.certainty = 95;
        compare_chars(r.page(), 0);
        EXPECT_EQ(unknown->c, 'e') << c.name;
        EXPECT_EQ(testac(unknown, 'e'), c.want_weight) << c.name;
    }
}

// A certain box read as a string (a mark split off its letter) has no one
// code to lend; its twin takes the string, and no complaint is printed.
TEST(CompareChars, TwinOfABoxReadAsAStringTakesTheString) {
    compare_job r;
    box* known = r.glyph(1);
    setas(known, "'t", 99);
    box* twin = r.glyph(9);
    r.j.certainty = 95;
    testing::internal::CaptureStderr();
    compare_chars(r.page(), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_GT(twin->numac, 0);
    ASSERT_NE(twin->alt_string[0], nullptr);
    EXPECT_STREQ(twin->alt_string[0], "'t");
    EXPECT_EQ(twin->weights[0], 99);
}

TEST(CompareChars, DistantShapesAndSwitchedOffGiveNothing) {
    for (int mode : {0, 8}) {
        compare_job r;
        box* known = r.glyph(1);
        setac(known, 'e', 100);
        box* other = r.glyph(17);  // an o-like shape: far from the e
        box* twin = r.glyph(9);
        r.j.certainty = 95;
        compare_chars(r.page(), mode);
        EXPECT_EQ(other->c, UNKNOWN) << mode;
        EXPECT_EQ(other->numac, 0) << mode;
        EXPECT_EQ(twin->c, mode ? UNKNOWN : 'e') << mode;
    }
}

TEST(CompareChars, StopsOnceItsBudgetIsSpent) {
    const std::vector<std::string> page = {
        "..........................",
        "..####....####....####....",
        ".#....#..#....#..#....#...",
        ".#....#..#....#..#....#...",
        ".######..######..######...",
        ".#.......#.......#........",
        ".#.......#.......#........",
        "..####....####....####....",
        "..........................",
    };
    const long long saved = comparison_budget();
    for (const long long budget : {saved, 1LL}) {
        SCOPED_TRACE(budget);
        set_comparison_budget(budget);
        repair_job r(page);
        setac(r.add(1, 1, 6, 7), 'e', 100);
        box* first = r.add(9, 1, 14, 7);
        box* second = r.add(17, 1, 22, 7);
        r.j.certainty = 95;
        r.j.verbose = 1;
        testing::internal::CaptureStderr();
        compare_chars(r.page(), 0);
        const std::string err = testing::internal::GetCapturedStderr();
        // The first comparison spends the small budget: the second twin
        // is left as it was, and the trace says where the pass stopped.
        EXPECT_EQ(first->c, 'e');
        EXPECT_EQ(second->c, budget == 1 ? UNKNOWN : 'e');
        EXPECT_EQ(err.find("# compare_chars: budget of 1 pixels spent, stopped at box 3 of 3") != std::string::npos,
                  budget == 1)
            << err;
    }
    set_comparison_budget(saved);
}

TEST(CompareChars, TraceReportsNearFitsAndTheCount) {
    compare_job r;
    box* known = r.glyph(1);
    setac(known, 'e', 100);
    r.glyph(9);
    r.j.certainty = 95;
    r.j.verbose = 1;
    testing::internal::CaptureStderr();
    compare_chars(r.page(), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "# try to compare unknown with known chars !(mode&8)"
              "\n#  distance rc=0 good=336 bad=0"
              "\n#  L00 best fit was 0065=e dist=  0% i=1 w= 100%"
              " - found 1 (nC=2)\n");
    r.j.verbose = 1;
    testing::internal::CaptureStderr();
    compare_chars(r.page(), 8);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "# try to compare unknown with known chars !(mode&8) - found 0 (nC=0)\n");
}

TEST(CompareChars, TooSmallBoxesAreNoCandidates) {
    repair_job r({"..........", ".###..###.", ".#.#..#.#.", ".###..###.", ".........."});
    box* known = r.add(1, 1, 3, 3);
    setac(known, 'o', 100);
    box* small = r.add(6, 1, 8, 3);
    compare_chars(r.page(), 0);
    EXPECT_EQ(small->numac, 0);
}

// The pass against the plain double loop over the list, on random pages
// of random blobs with random certainties: codes, weights and ties alike.
TEST(CompareChars, SameResultAsComparingEveryPair) {
    std::mt19937 rng(3);
    for (int round = 0; round < 20; round++) {
        repair_job r(300, 120);
        std::uniform_int_distribution<int> sz(4, 12), pick(0, 9), wt(90, 100);
        std::vector<box*> made;
        for (int k = 0; k < 60; k++) {
            const int x0 = (k % 15) * 20 + 1, y0 = (k / 15) * 28 + 1, w = sz(rng), h = sz(rng) + 4;
            for (int y = y0; y < y0 + h; y++)
                for (int x = x0; x < x0 + w; x++)
                    if ((x * 7 + y * 3 + pick(rng)) % 4) r.j.page.pixels[x + y * r.j.page.width] = 0;
            box* b = r.add(x0, y0, x0 + w - 1, y0 + h - 1);
            const int p = pick(rng);
            if (p < 5) setac(b, static_cast<std::uint16_t>('a' + p), wt(rng));
            made.push_back(b);
        }
        r.j.certainty = 95;
        // Expected: the plain loop on copies of the alternatives.
        struct state {
            std::uint16_t c;
            int numac, w0;
        };
        std::vector<std::uint16_t> want_code(made.size());
        std::vector<int> want_w(made.size());
        std::vector<state> st;
        for (box* b : made) st.push_back({b->c, b->numac, b->numac ? b->weights[0] : 0});
        for (size_t i = 0; i < made.size(); i++) {
            box* a = made[i];
            const bool cand = (st[i].c == UNKNOWN || (st[i].numac > 0 && st[i].w0 <= 96)) && a->y1 - a->y0 > 4 &&
                              a->x1 - a->x0 > 2;
            want_code[i] = st[i].c;
            want_w[i] = st[i].w0;
            if (!cand) continue;
            int best = 1000;
            size_t bi = 0;
            for (size_t k = 0; k < made.size(); k++) {
                if (k == i || st[k].c == UNKNOWN || (st[k].numac ? st[k].w0 : 100) < 95) continue;
                const int d = box_distance(r.page(), a, r.page(), made[k], 160);
                if (d < best) best = d, bi = k;
            }
            if (best <= 9) {
                const int w = std::max(1, (st[bi].numac ? st[bi].w0 : 97) - best);
                if (st[i].numac == 0 || w > st[i].w0) {
                    st[i].c = st[bi].c;
                    st[i].w0 = w;
                }
                st[i].numac++;
                want_code[i] = st[i].c;
                want_w[i] = st[i].w0;
            }
        }
        compare_chars(r.page(), 0);
        for (size_t i = 0; i < made.size(); i++) {
            EXPECT_EQ(made[i]->c, want_code[i]) << "round " << round << " box " << i;
            EXPECT_EQ(made[i]->numac ? made[i]->weights[0] : 0, want_w[i]) << "round " << round << " box " << i;
        }
    }
}

// A clean page repeats its letters pixel for pixel: stamps of a few
// shapes of one size, some copies with a pixel or two changed, certain and
// uncertain at random, against the plain double loop with its budget
// (every certain box compared in list order until one is 0 apart, each
// comparison paying for its pixels).  Boxes that read alike are compared
// once per uncertain box, which must change neither codes, weights nor
// where the budget runs out.
TEST(CompareChars, RepeatedShapesGiveWhatComparingEveryPairGives) {
    // Boxes of 62 columns are wider than a packed row holds: copies that
    // differ only in their last columns must not count as alike.
    std::mt19937 rng(11);
    constexpr int h = 12;
    for (int round = 0; round < 40; round++) {
        const int w = round % 2 ? 62 : 8, step = w + 12, per_row = 320 / step;
        repair_job r(320, 160);
        std::vector<std::vector<char>> shapes(3, std::vector<char>(static_cast<std::size_t>(w * h)));
        for (auto& sh : shapes)
            for (char& px : sh) px = static_cast<char>(rng() % 3 == 0);
        std::vector<box*> made;
        for (int k = 0; k < 4 * per_row; k++) {
            const int x0 = (k % per_row) * step + 2, y0 = (k / per_row) * 40 + 2;
            std::vector<char> px = shapes[rng() % shapes.size()];
            if (rng() % 4 == 0)  // a near twin
                px[w == 62 ? static_cast<std::size_t>(static_cast<int>(rng() % h) * w + 61) : rng() % px.size()] ^= 1;
            for (int y = 0; y < h; y++)
                for (int x = 0; x < w; x++)
                    if (px[static_cast<std::size_t>(y * w + x)]) r.j.page.pixels[(x0 + x) + (y0 + y) * r.j.page.width] = 0;
            box* b = r.add(x0, y0, x0 + w - 1, y0 + h - 1);
            const int p = static_cast<int>(rng() % 10);
            if (p < 6) setac(b, static_cast<std::uint16_t>('a' + p % 3), 90 + static_cast<int>(rng() % 11));
            made.push_back(b);
        }
        r.j.certainty = 95;
        const long long saved = comparison_budget();
        const long long budget = rng() % 2 ? saved : static_cast<long long>(rng() % 40000);
        set_comparison_budget(budget);

        struct state {
            std::uint16_t c;
            int numac, w0;
        };
        std::vector<state> st;
        for (box* b : made) st.push_back({b->c, b->numac, b->numac ? b->weights[0] : 0});
        long long left = budget;
        for (size_t i = 0; i < made.size(); i++) {
            box* a = made[i];
            if (!(st[i].c == UNKNOWN || (st[i].numac > 0 && st[i].w0 <= 96))) continue;
            if (left < 0) break;
            int best = 1000;
            size_t bi = 0;
            for (size_t k = 0; k < made.size(); k++) {
                if (k == i || st[k].c == UNKNOWN || (st[k].numac ? st[k].w0 : 100) < 95) continue;
                if (best == 0) break;
                const int d = box_distance(r.page(), a, r.page(), made[k], 160);
                left -= w * h;
                if (d < best) best = d, bi = k;
            }
            if (best <= 9) {
                const int wt = std::max(1, (st[bi].numac ? st[bi].w0 : 97) - best);
                if (st[i].numac == 0 || wt > st[i].w0) st[i].c = st[bi].c, st[i].w0 = wt;
                st[i].numac++;
            }
        }
        compare_chars(r.page(), 0);
        set_comparison_budget(saved);
        for (size_t i = 0; i < made.size(); i++) {
            ASSERT_EQ(made[i]->c, st[i].c) << "round " << round << " box " << i;
            ASSERT_EQ(made[i]->numac ? made[i]->weights[0] : 0, st[i].w0) << "round " << round << " box " << i;
        }
    }
}

}  // namespace
