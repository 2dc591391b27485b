// The slant of a line from its stems: a rendered upright paragraph,
// sheared by known angles, measured back within a degree; upright and
// barely turned lines get no slant at all.  And the two uses of a shear:
// the upright copy of a box and the columns of a box for word gaps.
#include "layout/slant.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "fixtures/ascii_pix.h"
#include "fixtures/job_guard.h"
#include "image/pnm.h"
#include "pgm2asc/upright_box.h"

namespace {

constexpr int THRESHOLD = 160;

struct owned_pix {
    std::vector<unsigned char> px;
    pix p;
};

// in sheared by degrees: row y moves right by (height - 1 - y) * tan,
// the fraction of a column shared between two pixels as grey, as a
// renderer of a slanted face would draw it.
owned_pix sheared(const pix& in, double degrees) {
    const double s = std::tan(degrees * M_PI / 180.0);
    const int extra = static_cast<int>(std::ceil(in.height * std::fabs(s))) + 2;
    owned_pix o;
    o.px.assign(static_cast<std::size_t>(in.width + extra) * in.height, 255);
    o.p = pix{o.px.data(), in.width + extra, in.height, 1};
    auto at = [&](int x, int y) { return x >= 0 && x < in.width ? (in.pixels[x + y * in.width] & ~7) : 248; };
    for (int y = 0; y < in.height; y++) {
        const double off = (in.height - 1 - y) * s + (s < 0 ? extra - 1 : 0);
        const int whole = static_cast<int>(std::floor(off));
        const double frac = off - whole;
        for (int x = 0; x < o.p.width; x++) {
            const int src = x - whole;
            const double v = (1 - frac) * at(src, y) + frac * at(src - 1, y);
            o.px[static_cast<std::size_t>(x + y * o.p.width)] = static_cast<unsigned char>(std::lround(v));
        }
    }
    return o;
}

// One box per word: the columns of a line's rows between runs of at
// least three white columns.
std::vector<box> word_boxes(pix& p, const box& line) {
    std::vector<box> out;
    auto inked = [&](int x) {
        for (int y = line.y0; y <= line.y1; y++)
            if (read_pixel(&p, x, y) < THRESHOLD) return true;
        return false;
    };
    int x = 0;
    while (x < p.width) {
        while (x < p.width && !inked(x)) x++;
        if (x >= p.width) break;
        box w = line;
        w.x0 = x;
        int white = 0;
        while (x < p.width && white < 3) white = inked(x) ? 0 : white + 1, x++;
        w.x1 = x - 1 - white;
        out.push_back(w);
    }
    return out;
}

// One box per band of inked rows, spanning the page's width.
std::vector<box> line_boxes(pix& p) {
    std::vector<box> out;
    int y = 0;
    auto inked = [&](int row) {
        for (int x = 0; x < p.width; x++)
            if (read_pixel(&p, x, row) < THRESHOLD) return true;
        return false;
    };
    while (y < p.height) {
        while (y < p.height && !inked(y)) y++;
        if (y >= p.height) break;
        const int top = y;
        while (y < p.height && inked(y)) y++;
        box b{};
        b.x0 = 0, b.x1 = p.width - 1, b.y0 = top, b.y1 = y - 1;
        b.m3 = y - 1;
        b.image = &p;
        out.push_back(b);
    }
    return out;
}

double degrees_of(int shear) { return std::atan(static_cast<double>(shear) / SHEAR_ONE) * 180.0 / M_PI; }

TEST(Slant, RenderedLinesShearedByKnownAnglesAreMeasuredWithinADegree) {
    job_guard guard;
    const std::string path = std::string(TARN_SOURCE_DIR) + "/tests/data/two-lines.pbm";
    pix page;
    ASSERT_GE(readpgm(path.c_str(), &page, 0), 0);
    pnm_close_stream();
    for (double angle : {0.0, 3.0, 8.0, 12.0, 16.0, -8.0}) {
        owned_pix s = sheared(page, angle);
        const std::vector<box> lines = line_boxes(s.p);
        ASSERT_EQ(lines.size(), 2u) << angle;
        for (const box& l : lines) {
            const std::vector<box> words = word_boxes(s.p, l);
            std::vector<const box*> of_line;
            for (const box& w : words) of_line.push_back(&w);
            const int shear = measure_shear(&s.p, of_line, THRESHOLD);
            if (std::fabs(angle) < MIN_SLANT_DEGREES) {
                EXPECT_EQ(shear, 0) << "an upright or barely slanted line stays as it is: " << angle;
            } else {
                EXPECT_NEAR(degrees_of(shear), angle, 1.0) << "line at rows " << l.y0 << ".." << l.y1;
            }
        }
    }
    std::free(page.pixels);
}

TEST(Slant, TooLittleInkGivesNoSlant) {
    job_guard guard;
    scoped_pix img({"....#",
                    "...#.",
                    "..#..",
                    ".#...",
                    "#...."});
    box b{};
    b.x0 = 0, b.x1 = 4, b.y0 = 0, b.y1 = 4, b.m3 = 4, b.image = img.get();
    EXPECT_EQ(measure_shear(img.get(), {&b}, THRESHOLD), 0);
}

// A stem leaning one column per two rows (about 26.6 degrees), on a
// base line at its bottom row.
const std::vector<std::string> leaning_stem = {
    "....##",
    "...##.",
    "...##.",
    "..##..",
    "..##..",
    ".##...",
    ".##...",
    "##....",
};

TEST(Slant, UprightCopyStandsTheStemVerticalAndMovesGuideLinesAndOutline) {
    job_guard guard;
    scoped_pix img(leaning_stem);
    box b{};
    b.x0 = 0, b.x1 = 5, b.y0 = 0, b.y1 = 7;
    b.m1 = 0, b.m2 = 2, b.m3 = 7, b.m4 = 9;
    b.ref_x = 4, b.ref_y = 0;
    b.num_frames = 1, b.frame_end[0] = 2;
    b.frame_points[0][0] = 5, b.frame_points[0][1] = 0;  // top right
    b.frame_points[1][0] = 0, b.frame_points[1][1] = 7;  // bottom left
    b.image = img.get();
    upright_copy u;
    make_upright_copy(b, *img.get(), SHEAR_ONE / 2, THRESHOLD, u);
    const box& c = u.b;
    EXPECT_EQ(c.x1 - c.x0, 1) << "two columns wide in every row";
    EXPECT_EQ(c.y1 - c.y0, 7);
    for (int y = c.y0; y <= c.y1; y++)
        for (int x = c.x0 - 1; x <= c.x1 + 1; x++)
            EXPECT_EQ(read_pixel(&u.image, x, y) < THRESHOLD, x >= c.x0 && x <= c.x1) << x << "," << y;
    EXPECT_EQ(c.m3 - c.y1, 0) << "guide lines keep their rows relative to the ink";
    EXPECT_EQ(c.m1, c.y0);
    EXPECT_EQ(c.m4 - c.m3, 2);
    EXPECT_EQ(c.frame_points[0][0], c.x1) << "the outline's corners move with their rows";
    EXPECT_EQ(c.frame_points[1][0], c.x0);
    EXPECT_EQ(c.frame_points[0][1], c.y0);
    EXPECT_LT(read_pixel(&u.image, c.ref_x, c.ref_y), THRESHOLD) << "the start pixel stays on the ink";
}

TEST(Slant, GapColumnsAreThoseOfTheUprightBodyWithoutItsDescender) {
    job_guard guard;
    scoped_pix img(leaning_stem);
    box b{};
    b.x0 = 0, b.x1 = 5, b.y0 = 0, b.y1 = 7, b.m2 = 0, b.m3 = 7, b.image = img.get();
    EXPECT_EQ(sheared_extent(b, 0, THRESHOLD).x0, 0) << "no shear: the box's own columns";
    const upright_extent e = sheared_extent(b, SHEAR_ONE / 2, THRESHOLD);
    EXPECT_EQ(e.x1 - e.x0, 1);
    EXPECT_EQ(e.x0, 0) << "the foot on the base line keeps its column";
    // With the base line two rows higher the two lowest rows are a
    // descender: they are left out, and what stays is still upright.
    b.m3 = 5;
    const upright_extent d = sheared_extent(b, SHEAR_ONE / 2, THRESHOLD);
    EXPECT_EQ(d.x1 - d.x0, 1);
    EXPECT_EQ(d.x0, 1);
}

// The slant measure done the plain way: every black pixel of the boxes
// (laid side by side as the measure lays them) dropped into the column
// its row's offset sends it to, for every candidate angle and phase.
int plain_shear(pix* page, const std::vector<const box*>& boxes) {
    struct px {
        int x, h;
    };
    std::vector<px> ink;
    int hmax = 0;
    for (const box* b : boxes)
        if (b->y1 - b->y0 + 1 >= 6) hmax = std::max({hmax, std::abs(b->m3 - b->y0), std::abs(b->m3 - b->y1)});
    const int spread = hmax * 51 / 100 + 2;
    int start = spread;
    for (const box* b : boxes) {
        if (b->y1 - b->y0 + 1 < 6) continue;
        for (int y = b->y0; y <= b->y1; y++)
            for (int x = b->x0; x <= b->x1; x++)
                if (read_pixel(page, x, y) < THRESHOLD) ink.push_back({start + x - b->x0, b->m3 - y});
        start += b->x1 - b->x0 + 1 + 2 * spread;
    }
    if (ink.size() < 200) return 0;
    const int n = start;
    auto score_at = [&](int shear, int phase) {
        std::vector<long long> cols(static_cast<std::size_t>(n));
        for (const px& q : ink) {
            const int c = q.x - static_cast<int>(std::floor((static_cast<double>(q.h) * shear + phase) / SHEAR_ONE));
            if (c >= 0 && c < n) cols[static_cast<std::size_t>(c)]++;
        }
        double s = 0;
        for (long long v : cols) s += static_cast<double>(v * v);
        return s;
    };
    auto shear_of = [](double d) { return static_cast<int>(std::lround(std::tan(d * M_PI / 180.0) * SHEAR_ONE)); };
    auto score = [&](double d) {
        double best = 0;
        for (int phase = 0; phase < SHEAR_ONE; phase += SHEAR_ONE / 4) best = std::max(best, score_at(shear_of(d), phase));
        return best;
    };
    const double upright = score_at(0, 0);
    int coarse = 0;
    double best = upright;
    for (int d = -10; d <= 26; d += 2)
        if (score_at(shear_of(d), 0) > best) best = score_at(shear_of(d), 0), coarse = d;
    if (std::abs(coarse) < 3 || best < upright) return 0;
    std::vector<double> fine(41);
    for (int k = -20; k <= 20; k++) fine[static_cast<std::size_t>(k + 20)] = score(coarse + k / 8.0);
    double degrees = coarse, best_mean = -1;
    for (int k = -16; k <= 16; k++) {
        double sum = 0;
        for (int i = k - 4; i <= k + 4; i++) sum += fine[static_cast<std::size_t>(i + 20)];
        if (sum > best_mean) best_mean = sum, degrees = coarse + k / 8.0;
    }
    best = std::max(best, score(degrees));
    if (std::fabs(degrees) < MIN_SLANT_DEGREES || best < 1.06 * upright) return 0;
    return shear_of(degrees);
}

TEST(Slant, SameShearAsThePlainPixelCountOnRandomLines) {
    // Boxes of leaning strokes and specks, some reaching below the base
    // line or past the page's edge, some too small to count.
    job_guard guard;
    std::mt19937 rng(5);
    int slanted = 0;
    for (int round = 0; round < 60; round++) {
        const int W = 160, H = 48;
        std::vector<unsigned char> px(static_cast<std::size_t>(W) * H, 255);
        pix page{px.data(), W, H, 1};
        const double lean = std::tan((static_cast<int>(rng() % 40) - 12) * M_PI / 180.0);
        const int base = 30 + static_cast<int>(rng() % 10);
        std::vector<box> bs;
        for (int x = 2; x < W - 12; x += 8 + static_cast<int>(rng() % 14)) {
            box b{};
            b.x0 = x, b.x1 = x + 4 + static_cast<int>(rng() % 10);
            b.y0 = base - 3 - static_cast<int>(rng() % 25), b.y1 = base + static_cast<int>(rng() % 8);
            b.m3 = base, b.image = &page;
            if (round % 7 == 0 && bs.empty()) b.x0 = -3;  // read through the page's edge
            for (int y = b.y0; y <= b.y1; y++)
                for (int k = 0; k < 1 + static_cast<int>(rng() % 2); k++) {
                    const int cx = b.x0 + 2 + static_cast<int>(std::lround((base - y) * lean)) + k * 3;
                    if (cx >= 0 && cx < W && cx <= b.x1) px[static_cast<std::size_t>(cx + y * W)] = 0;
                    if (rng() % 9 == 0) {
                        const int sx = std::max(b.x0, 0) + static_cast<int>(rng() % 4);
                        px[static_cast<std::size_t>(std::min(sx, W - 1) + y * W)] = 0;
                    }
                }
            bs.push_back(b);
        }
        std::vector<const box*> line;
        for (const box& b : bs) line.push_back(&b);
        const int want = plain_shear(&page, line);
        ASSERT_EQ(measure_shear(&page, line, THRESHOLD), want) << "round " << round;
        slanted += want != 0;
    }
    EXPECT_GT(slanted, 20) << "the fine search is taken on many of the lines";
    EXPECT_LT(slanted, 55) << "and many lines end at the coarse look";
}

}  // namespace

namespace {

// Which lines of a page are sheared, from each line's measured lean and
// profile gain.  A line clear on its own always is; a weaker lean counts
// only where the page's leaning lines agree with it.
TEST(Slant, WeakLinesAreShearedWhereThePageLeansAsTheyDo) {
    const struct {
        const char* what;
        std::vector<slant_measure> lines;
        std::vector<bool> sheared;
    } cases[] = {
        {"an upright page: small leans with no gain", {{-2, 1.019}, {2, 1.011}, {-2, 1.015}, {0, 0}}, {false, false, false, false}},
        {"one clear line lends its lean to a weak one",
         {{8.1, 1.07}, {8.1, 1.060}, {7.5, 1.03}},
         {true, true, true}},
        {"a weak line leaning otherwise stays upright", {{8, 1.07}, {5.5, 1.04}}, {true, false}},
        {"too little gain even beside a clear line", {{8, 1.07}, {8, 1.02}}, {true, false}},
        {"a lean below three degrees is no italic", {{4.5, 1.07}, {2.5, 1.05}}, {true, false}},
        {"three weak lines that agree, none clear (heavy italics)",
         {{5.1, 1.045}, {5.4, 1.05}, {4.25, 1.046}, {5.1, 1.033}},
         {true, true, true, true}},
        {"two weak lines are not enough on their own", {{5.1, 1.045}, {5.4, 1.05}, {0, 1.0}}, {false, false, false}},
        {"three weak leans that disagree", {{3.5, 1.04}, {6, 1.04}, {9, 1.04}}, {false, false, false}},
        {"three leaning strips of a hatched picture among upright text",
         {{-1.5, 1.004}, {-10.25, 1.047}, {-10.25, 1.05}, {-1.5, 1.003}, {-10.9, 1.034}, {-1.5, 1.004}, {-1, 1.004},
          {-1.5, 1.002}, {0, 0}},
         {false, false, false, false, false, false, false, false, false}},
    };
    for (const auto& c : cases) {
        const std::vector<int> shears = line_shears(c.lines);
        ASSERT_EQ(shears.size(), c.lines.size()) << c.what;
        for (std::size_t l = 0; l < shears.size(); l++) {
            EXPECT_EQ(shears[l] != 0, c.sheared[l]) << c.what << ", line " << l;
            if (shears[l] != 0) {
                EXPECT_NEAR(degrees_of(shears[l]), c.lines[l].degrees, 0.1) << c.what << ", line " << l;
            }
        }
    }
}

}  // namespace
