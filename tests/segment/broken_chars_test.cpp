// Gluing broken characters: fragments to their partner, detached strokes
// and broken stems; and the same results as plain walks over the list.
#include "segment/broken_chars.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/box_geometry.h"
#include "layout/slant.h"
#include "rules/probes.h"
#include "segment/repair_fixture.h"

namespace {

// Line 1: top 10, x-height 20, base 40, bottom 50.
box* on_line(box* b, int line = 1) {
    b->line = line;
    b->m1 = 10, b->m2 = 20, b->m3 = 40, b->m4 = 50;
    return b;
}

struct glue_job : repair_job {
    glue_job() : repair_job(120, 70) { j.avX = 10; }
    box* inked(int x0, int y0, int x1, int y1) {
        ink(x0, y0, x1, y1);
        return on_line(add(x0, y0, x1, y1));
    }
};

class GlueBrokenDot : public ::testing::TestWithParam<std::pair<int, bool>> {};

TEST_P(GlueBrokenDot, DotGoesToTheStemWithinHalfACharacterWidth) {
    const auto [dot_x0, glued] = GetParam();
    glue_job r;
    r.inked(30, 20, 33, 40);
    r.inked(dot_x0, 12, dot_x0 + 3, 15);
    const int nC = r.j.nC;
    glue_broken_chars(r.page());
    if (glued) {
        EXPECT_EQ(r.rects(), (std::vector<std::string>{"30,12-" + std::to_string(std::max(33, dot_x0 + 3)) + ",40"}));
        EXPECT_EQ(r.boxes()[0]->num_frames, 2);
    } else {
        EXPECT_EQ(r.boxes().size(), 2u);
    }
    EXPECT_EQ(r.j.nC, nC);  // the partner is not taken off the count
}

// G = avX / 2 = 5 columns beside the stem (30 .. 33).
INSTANTIATE_TEST_SUITE_P(Glue, GlueBrokenDot,
                         ::testing::Values(std::pair{30, true}, std::pair{38, true}, std::pair{39, false}));

// The two dots of an umlaut over a narrow stem: once the first is glued,
// the stem reaches up to the dots, yet the second is still tested against
// the stem as it was, and joins it too.
TEST(GlueBroken, BothDotsOfAnUmlautJoinTheStem) {
    glue_job r;
    r.inked(30, 20, 33, 40);
    r.inked(26, 12, 28, 15);
    r.inked(35, 12, 37, 15);
    glue_broken_chars(r.page());
    EXPECT_EQ(r.rects(), (std::vector<std::string>{"26,12-37,40"}));
    EXPECT_EQ(r.boxes()[0]->num_frames, 3);
}

TEST(GlueBroken, FragmentAloneOnItsLineStays) {
    glue_job r;
    r.inked(30, 12, 33, 15);
    box* other = r.inked(30, 20, 33, 40);
    other->line = 2;  // the stem is on another line
    glue_broken_chars(r.page());
    EXPECT_EQ(r.boxes().size(), 2u);
}

class GlueBrokenBelowLine : public ::testing::TestWithParam<std::pair<int, bool>> {};

TEST_P(GlueBrokenBelowLine, BoxStartingBelowTheBottomLineIsNotTreated) {
    const auto [y0, glued] = GetParam();
    glue_job r;
    r.inked(30, y0, 33, y0 + 2);
    r.inked(30, 17, 33, 37);
    glue_broken_chars(r.page());
    EXPECT_EQ(r.boxes().size(), glued ? 1u : 2u);
}

INSTANTIATE_TEST_SUITE_P(Glue, GlueBrokenBelowLine, ::testing::Values(std::pair{50, true}, std::pair{51, false}));

class GlueBrokenTie : public ::testing::TestWithParam<bool> {};

TEST_P(GlueBrokenTie, EquallyNearPartnersFirstInTheListWins) {
    const bool left_first = GetParam();
    glue_job r;
    r.inked(50, 12, 53, 15);  // centre distances to both stems: 10
    if (left_first) {
        r.inked(44, 20, 46, 40);
        r.inked(54, 20, 56, 40);
    } else {
        r.inked(54, 20, 56, 40);
        r.inked(44, 20, 46, 40);
    }
    glue_broken_chars(r.page());
    const box* dot = r.boxes()[0];
    EXPECT_EQ(dot->x0, left_first ? 44 : 50);
    EXPECT_EQ(dot->x1, left_first ? 53 : 56);
    EXPECT_EQ(r.boxes().size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Glue, GlueBrokenTie, ::testing::Bool());

TEST(GlueBroken, DetachedStrokeOnTheLeftIsBridgedAndMerged) {
    for (bool bridgeable : {true, false}) {
        glue_job r;
        box* b = r.inked(20, 18, 25, 24);
        r.inked(17, 24, 19, 26);  // ends one column left of b
        if (!bridgeable) r.j.page.pixels[20 + 24 * 120] = 255;
        const int nC = r.j.nC;
        glue_broken_chars(r.page());
        if (bridgeable) {
            EXPECT_EQ(r.rects(), (std::vector<std::string>{"17,18-25,26"}));
            EXPECT_TRUE(r.dark(20, 25));
            EXPECT_EQ(r.j.nC, nC - 1);
            EXPECT_EQ(b->num_frames, 2);
        } else {
            EXPECT_EQ(r.boxes().size(), 2u);
            EXPECT_FALSE(r.dark(20, 25));
        }
    }
}

TEST(GlueBroken, BrokenStemIsDrawnTogetherAtTheTop) {
    glue_job r;
    // The upper part: an arch with a stub on the left and a stem on the
    // right; the lost left stem's foot stands left of it on the base line.
    r.ink(20, 20, 31, 21);
    r.ink(20, 20, 21, 24);
    r.ink(28, 20, 31, 40);
    on_line(r.add(20, 20, 31, 40));
    r.inked(17, 28, 19, 40);
    const int nC = r.j.nC;
    glue_broken_chars(r.page());
    EXPECT_EQ(r.rects(), (std::vector<std::string>{"17,20-31,40"}));
    EXPECT_TRUE(r.dark(19, 20));
    EXPECT_TRUE(r.dark(19, 21));
    EXPECT_EQ(r.j.nC, nC - 1);
}

// The bowl of an a that lost its hairline joints at low resolution, a
// pixel from the stem and under the hook, joins the rest of the a; a
// full stop under a T's arm, a letter beside a stem and the thin stroke of
// a hatch stay apart.
TEST(GlueBroken, PieceUnderTheColumnsOfALetterJoinsIt) {
    struct piece_case {
        const char* name;
        std::array<int, 4> piece;
        int area;  // of the piece's outline; 0: its rectangle
        bool glued;
    };
    const piece_case cases[] = {
        {"the bowl of an a", {30, 29, 36, 40}, 0, true},
        {"a bowl two pixels from the stem", {29, 29, 35, 40}, 0, false},
        {"a full stop", {34, 37, 37, 40}, 0, false},
        {"a letter beside the stem", {41, 26, 50, 40}, 0, false},
        {"a thin slanted stroke", {30, 29, 36, 40}, 12, false},
    };
    for (const piece_case& k : cases) {
        glue_job r;
        r.j.avY = 20;
        r.ink(30, 20, 41, 23);  // the hook ...
        r.ink(38, 24, 41, 40);  // ... and the stem: one component
        on_line(r.add(30, 20, 41, 40, UNKNOWN, 4 * 12 + 17 * 4));
        const auto [x0, y0, x1, y1] = k.piece;
        r.ink(x0, y0, x1, y1);
        on_line(r.add(x0, y0, x1, y1, UNKNOWN, k.area));
        const int nC = r.j.nC;
        glue_broken_chars(r.page());
        EXPECT_EQ(r.boxes().size(), k.glued ? 1u : 2u) << k.name;
        EXPECT_EQ(r.j.nC, k.glued ? nC - 1 : nC) << k.name;
    }
}

TEST(GlueBroken, TraceNamesTheGluedPair) {
    glue_job r;
    r.inked(30, 20, 33, 40);
    r.inked(30, 12, 33, 15);
    r.j.verbose = 1;
    testing::internal::CaptureStderr();
    glue_broken_chars(r.page());
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "# count subboxes\n# ...   0 subboxes counted (mini=0, same=0) nC= 2\n"
              "# glue broken chars nC= 2\n# ..."
              " glue objects ( 30  12  +4  +4) ( 30  20  +4 +21)\n# ..."
              " glued:   1 fragments (found   1),   0 rest, nC= 2\n");
}

// The pass as plain walks over the whole list.
struct reference_pass {
    pix* p;
    int cs, avX;
    std::vector<box>& v;
    std::vector<bool> alive;
    int nC;

    int width(const box& b) const { return b.x1 - b.x0 + 1; }

    // Rectangles of stems before a dot was glued to them, by index.
    std::vector<std::optional<std::array<int, 4>>> stem;

    bool fits(size_t i, size_t k, int l) {
        const box& b = v[i];
        const box& q = v[k];
        std::array<int, 4> s = {q.x0, q.x1, q.y0, q.y1};
        if (stem[k]) s = *stem[k];
        const int sx0 = s[0], sx1 = s[1], sy0 = s[2], sy1 = s[3];
        if (b.y1 <= b.m2 && sy1 >= b.m2 && 2 * b.y1 < sy0 + sy1) {
            const int g = avX / 2;
            if (b.x0 <= sx1 + g && b.x1 >= sx0 - g && (b.y1 < sy0 || b.x0 < sx1) &&
                3 * (b.y1 - sy0) <= 2 * (sy1 - sy0) && sx1 - sx0 + 1 < 8 * (b.x1 - b.x0) + 8 &&
                sy1 - sy0 + 1 < 10 * l + 10) {
                stem[i] = s;
                return true;
            }
        }
        if (2 * q.x1 < b.x0 + b.x1 || q.x0 > b.x1) return false;
        const bool strict = width(b) - width(q) > 2 || 2 * b.y0 < b.m2 + b.m3 || 4 * b.y1 < b.m2 + 3 * b.m3 ||
                            4 * l >= b.m4 - b.m1 || (8 * q.y1 >= 7 * q.m3 + q.m2 && q.m4 - q.m1 > 15);
        if (!strict) return true;
        if (width(b) - width(q) > 4 || 4 * b.x0 > q.x0 + 3 * q.x1) return false;
        if (b.m2 != 0 && q.m2 != 0 &&
            (b.y1 >= b.m3 || 2 * q.y1 <= q.m2 + q.m3 || 4 * q.y0 < 3 * q.m2 + q.m3 || 2 * b.y0 >= b.m2 + b.m3))
            return false;
        return true;
    }

    void run() {
        repair_job::reference_count_subboxes(v);
        alive.assign(v.size(), true);
        stem.assign(v.size(), std::nullopt);
        for (size_t i = 0; i < v.size(); i++) {
            box& b = v[i];
            if (!alive[i] || b.c == PICTURE || b.subboxes > 7) continue;
            if ((b.m4 > 0 && b.y0 > b.m4) || (b.m1 > 0 && b.y0 < b.m1 + b.m2 - b.m3)) continue;
            const int l = b.y1 - b.y0;
            if (2 * l < b.m4 - b.m1 && (2 * b.y1 <= b.m2 + b.m3 || 2 * b.y0 >= b.m2 + b.m3)) {
                long best = -1;
                size_t pk = 0;
                for (size_t k = 0; k < v.size(); k++) {
                    const box& q = v[k];
                    if (k == i || !alive[k] || q.c == PICTURE || q.line != b.line) continue;
                    if (q.x1 - q.x0 < b.x1 - b.x0 && q.y1 - q.y0 < b.y1 - b.y0) continue;
                    const long d = std::labs(static_cast<long>(q.x0) + q.x1 - 2L * b.x0);
                    if (best < 0 || d < best) best = d, pk = k;
                }
                if (best >= 0 && fits(i, pk, l)) {
                    merge_boxes(&b, &v[pk]);
                    alive[pk] = false;
                }
            }
            if (2 * b.y1 < b.m2 + b.m3 && 2 * l < b.m2 + b.m3)
                for (size_t k = 0; k < v.size(); k++) {
                    const box& o = v[k];
                    if (k == i || !alive[k] || o.line != b.line) continue;
                    if (o.x1 != b.x0 - 1 || 3 * o.x1 + o.x0 >= 4 * b.x0) continue;
                    if (read_pixel(p, b.x0, b.y1) >= cs || rect_colours(b.x0 - 2, b.x0 - 1, b.y1, b.y1 + 2, p, cs, 1) != 1)
                        continue;
                    change_pixel(p, b.x0, b.y1 + 1, 0x3F, 0);
                    merge_boxes(&b, &v[k]);
                    alive[k] = false;
                    nC--;
                }
            if (std::abs(b.m2 - b.y0) <= l / 8 && std::abs(b.m3 - b.y1) <= l / 8) {
                const int t = (b.y0 + b.y1) / 2, u = (b.y0 + 3 * b.y1) / 4;
                const int vv = (3 * b.x0 + b.x1) / 4, w = (3 * b.y0 + b.y1) / 4;
                if (line_crossings(b.x0, b.x1, t, t, p, cs) != 1 || line_crossings(b.x0, b.x1, u, u, p, cs) != 1 ||
                    rect_colours(vv, vv, w, b.y1, p, cs, 1) != 0 || rect_colours(b.x0, vv, w, u, p, cs, 1) != 0 ||
                    rect_colours(b.x0, b.x0, b.y0, w, p, cs, 1) != 1)
                    continue;
                for (size_t k = 0; k < v.size(); k++) {
                    const box& o = v[k];
                    if (k == i || !alive[k] || o.line != b.line) continue;
                    if (o.x1 < b.x0 - 2 || o.x1 > b.x0 + 1 || std::abs(o.y1 - b.m3) > 1) continue;
                    const int d = run_length(p, b.x0, b.y0, l, cs, 0, 2);
                    if (l < 2 * d) continue;
                    change_pixel(p, b.x0 - 1, b.y0 + d, 0x3F, 0);
                    change_pixel(p, b.x0 - 1, b.y0 + d + 1, 0x3F, 0);
                    merge_boxes(&b, &v[k]);
                    alive[k] = false;
                    nC--;
                }
            }
        }
    }
};

std::string describe(const box& b) {
    return std::to_string(b.x0) + "," + std::to_string(b.y0) + "-" + std::to_string(b.x1) + "," +
           std::to_string(b.y1) + " f" + std::to_string(b.num_frames) + " s" + std::to_string(b.subboxes);
}

TEST(GlueBroken, SameResultAsWalkingTheWholeListForEveryBox) {
    std::mt19937 rng(17);
    int glued = 0;
    for (int round = 0; round < 30; round++) {
        glue_job r;
        std::uniform_int_distribution<int> xs(2, 110), kind(0, 9), w(1, 6), coin(0, 3), line(0, 2);
        for (int i = 0; i < 120; i++) {
            const int x = xs(rng), k = kind(rng), wd = w(rng);
            int y0, y1;
            if (k < 4) y0 = 12 + coin(rng), y1 = y0 + 2 + coin(rng);        // upper fragment
            else if (k < 6) y0 = 41 + coin(rng), y1 = y0 + 3;              // lower fragment
            else if (k < 9) y0 = 18 + coin(rng), y1 = 38 + coin(rng);      // letter
            else y0 = 5 + coin(rng), y1 = 60 - coin(rng);                  // tall
            r.ink(x, y0, std::min(x + wd, 119), y1);
            if (coin(rng) == 0) r.j.page.pixels[x + (y0 + y1) / 2 * 120] = 255;
            box* b = on_line(r.add(x, y0, std::min(x + wd, 119), y1, coin(rng) == 0 && k == 9 ? PICTURE : UNKNOWN),
                             line(rng) == 0 ? 2 : 1);
            (void)b;
        }
        // The reference works on its own copy of the page and the boxes.
        std::vector<unsigned char> pixels(r.j.page.pixels, r.j.page.pixels + 120 * 70);
        pix copy{pixels.data(), 120, 70, 1};
        std::vector<box> ref;
        for (box* b : r.boxes()) ref.push_back(*b);
        reference_pass rp{&copy, 160, r.j.avX, ref, {}, r.j.nC, {}};
        rp.run();
        glue_broken_chars(r.page());
        std::vector<std::string> want, got;
        for (size_t i = 0; i < ref.size(); i++)
            if (rp.alive[i]) want.push_back(describe(ref[i]));
        for (box* b : r.boxes()) got.push_back(describe(*b));
        ASSERT_EQ(got, want) << "round " << round;
        EXPECT_EQ(r.j.nC, rp.nC);
        EXPECT_EQ(pix_rows(r.j.page), pix_rows(copy));
        glued += static_cast<int>(ref.size() - want.size());
    }
    EXPECT_GT(glued, 100);  // the random pages do glue
}

// On a slanted line the fragments are glued as the line stands sheared
// upright: the upper dot of an italic colon lies right of the lower one,
// above it once sheared.  A dot leaning the other way, a full stop after a
// slanted stem and any pair on an upright line stay apart.
TEST(GlueSlantedFragments, PiecesMeetAsTheLineStandsShearedUpright) {
    constexpr int shear = SHEAR_ONE / 5;  // about 11 degrees
    const struct {
        const char* what;
        int line_shear;
        int upper_x0;  // the fragment, rows 20..23 (about 4 columns of offset)
        bool glued;
    } cases[] = {
        {"italic colon", shear, 35, true},
        {"the same dots on an upright line", 0, 35, false},
        {"upper dot leaning left", shear, 25, false},
    };
    for (const auto& c : cases) {
        glue_job r;
        r.j.text_lines.num = 2;
        r.j.text_lines.shear[1] = c.line_shear;
        r.inked(30, 36, 33, 39);  // the lower dot, on the base line
        r.inked(c.upper_x0, 20, c.upper_x0 + 3, 23);
        const int glued = glue_slanted_fragments(r.page());
        EXPECT_EQ(glued, c.glued ? 1 : 0) << c.what;
        EXPECT_EQ(r.boxes().size(), c.glued ? 1u : 2u) << c.what;
    }
    {
        // A full stop beside the foot of a stem slanted by the same angle.
        glue_job r;
        r.j.text_lines.num = 2;
        r.j.text_lines.shear[1] = shear;
        box* stem = r.inked(20, 20, 27, 39);
        const int pts[4][2] = {{24, 20}, {20, 39}, {23, 39}, {27, 20}};  // its leaning outline
        for (int i = 0; i < 4; i++) stem->frame_points[i][0] = pts[i][0], stem->frame_points[i][1] = pts[i][1];
        r.inked(29, 36, 32, 39);
        EXPECT_EQ(glue_slanted_fragments(r.page()), 0);
        EXPECT_EQ(r.boxes().size(), 2u);
    }
}

}  // namespace
