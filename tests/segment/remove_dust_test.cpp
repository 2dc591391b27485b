// Dust removal: automatic dust size, deletion and whitening, pinhole
// filling, picture pruning and the second dust pass.
#include "segment/remove_dust.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "core/error.h"
#include "segment/repair_fixture.h"
#include "segment/scan_boxes.h"

namespace {

// Boxes of one row high whose outlines enclose `area` pixels: they land in
// the area histogram but not among the components the mean size comes from.
void add_specks(repair_job& r, int area, int count) {
    for (int i = 0; i < count; i++) r.add(0, 2 * (i % 20), area - 1, 2 * (i % 20), UNKNOWN, area);
}

void add_components(repair_job& r, int count, int w, int h) {
    for (int i = 0; i < count; i++) r.add(0, 0, w - 1, h - 1);
}

struct dust_size_case {
    const char* name;
    std::vector<std::pair<int, int>> specks;  // area, count
    int components, w, h;
    int expected_dust;
    int expected_left;  // boxes left after the deletion
};

class DustSizeDetection : public ::testing::TestWithParam<dust_size_case> {};

TEST_P(DustSizeDetection, StopsAtTheFirstBinThatEndsTheFall) {
    const dust_size_case& c = GetParam();
    repair_job r(320, 200);
    for (auto [area, count] : c.specks) add_specks(r, area, count);
    add_components(r, c.components, c.w, c.h);
    remove_dust(&r.j);
    EXPECT_EQ(r.j.dust_size, c.expected_dust);
    const auto left = r.boxes();
    EXPECT_EQ(static_cast<int>(left.size()), c.expected_left);
    // The counters follow the deletions.
    int sum_x = 0, sum_y = 0;
    for (box* b : left) {
        sum_x += b->x1 - b->x0 + 1;
        sum_y += b->y1 - b->y0 + 1;
        EXPECT_GT(std::abs(b->frame_area[0]), r.j.dust_size);
    }
    EXPECT_EQ(r.j.nC, c.expected_left);
    EXPECT_EQ(r.j.sumX, sum_x);
    EXPECT_EQ(r.j.sumY, sum_y);
}

std::vector<std::pair<int, int>> falling_forever() {
    std::vector<std::pair<int, int>> v;
    for (int a = 1; a <= 219; a++) v.push_back({a, 300 - a});
    return v;
}

INSTANTIATE_TEST_SUITE_P(Dust, DustSizeDetection,
    ::testing::Values(
        // maxDust = (30*40 + 16)/32 = 38; h[5] + h[6] >= h[3] + h[4] at v = 3.
        dust_size_case{"CountsStopFalling", {{1, 50}, {2, 20}, {3, 5}, {4, 6}, {5, 6}, {6, 6}}, 60, 30, 40, 2, 83},
        // maxDust = (5*12 + 16)/32 = 2; bin 1 holds more than n and is passed.
        dust_size_case{"MaxDustReached", {{1, 100}, {2, 10}}, 20, 5, 12, 1, 30},
        // No specks at all: bin 1 is empty, nothing is deleted.
        dust_size_case{"AllComponentsLarge", {}, 12, 8, 12, 0, 12},
        // 1024 * h[2] < h[1] and 2 * h[3] >= h[2]: a steep drop, then level.
        dust_size_case{"SteepDrop", {{1, 2050}, {2, 2}, {3, 1}}, 30, 40, 40, 1, 33},
        // Counts that fall all the way: the walk runs to its end (it looks
        // beyond the last bin there) and stops at 217.
        dust_size_case{"NeverStops", falling_forever(), 301, 100, 100, 216, 301 + 83 + 82 + 81}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DustSizeDetection, KeepsMinusOneWithoutComponentsAndDeletesNothing) {
    repair_job r(40, 10);
    add_specks(r, 1, 5);  // only flat specks: no component counts
    remove_dust(&r.j);
    EXPECT_EQ(r.j.dust_size, -1);
    EXPECT_EQ(r.boxes().size(), 5u);
}

TEST(DustSizeDetection, TraceListsHistogramAndResult) {
    repair_job r(64, 64);
    r.j.verbose = 1;
    add_specks(r, 1, 100);
    add_specks(r, 2, 10);
    add_components(r, 20, 5, 12);
    testing::internal::CaptureStderr();
    remove_dust(&r.j);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err,
              "# remove remove_dust(): "
              "\n# dust size detection, vol num #obj=20 maxDust=2 mpixel=  60 mxy=  5 12"
              "\n# dust size histogram   1   100"
              "\n# dust size histogram   2    10"
              " break"
              "\n# dust size histogram   3     0"
              "\n# dust size histogram  59     0"
              "\n# dust size histogram  60    20"
              "\n# dust size histogram  61     0"
              "\n# auto dust size = 1 nC=  20 .. 130 avD=  2  3 ..  5 12\n"
              "# remove dust of size  1 histo=100,10(?=2),0(?=0),...\n# ... 100 cluster removed, nC=  30\n"
              "# ...   0 white pixels removed, cs=160 nC=  30\n");
}

// A page with specks of 1, 3 and 4 pixels, a ring with a one-pixel hole
// and a bar; the option -d gives the dust size.
const std::vector<std::string> kSpeckPage = {
    "....................",
    ".#....##....##..###.",
    "......#.....##..#.#.",
    "................###.",
    "....................",
    "..##############....",
    "....................",
};

TEST(DustRemoval, OptionValueThreeDeletesUpToThreePixelsAndWhitensThem) {
    repair_job r(kSpeckPage);
    r.j.dust_size = 3;
    ASSERT_GT(scan_boxes(r.page()), 0);
    const int before = static_cast<int>(r.boxes().size());
    remove_dust(&r.j);
    // The 1-pixel and the 3-pixel specks go; the 2 x 2 square, the ring
    // and the bar stay.  So does the ink around the ring's hole, although
    // the outline of the hole (area -1) is deleted with the dust.
    EXPECT_EQ(static_cast<int>(r.boxes().size()), before - 3);
    EXPECT_EQ(r.j.nC, before - 3);
    EXPECT_EQ(pix_rows(r.j.page), (std::vector<std::string>{
                                      "....................",
                                      "............##..###.",
                                      "............##..#.#.",
                                      "................###.",
                                      "....................",
                                      "..##############....",
                                      "....................",
                                  }));
    // Whitened pixels carry no marks.
    EXPECT_EQ(r.j.page.pixels[1 + 1 * 20], 248);
    EXPECT_EQ(r.j.page.pixels[7 + 2 * 20], 248);
    for (box* b : r.boxes()) EXPECT_GT(b->frame_area[0], 3);
}

TEST(DustRemoval, AutomaticSizeRemovesSpecksButKeepsAPeriod) {
    // Six strokes of 4 x 12, a period of 3 x 3 and five single-pixel specks.
    std::vector<std::string> rows(16, std::string(40, '.'));
    for (int s = 0; s < 6; s++)
        for (int y = 2; y < 14; y++)
            for (int x = 2 + 6 * s; x < 6 + 6 * s; x++) rows[y][x] = '#';
    for (int y = 11; y < 14; y++)
        for (int x = 37; x < 40; x++) rows[y][x] = '#';
    for (int x : {3, 9, 15, 21, 27}) rows[0][x] = '#';
    repair_job r(rows);
    ASSERT_EQ(scan_boxes(r.page()), 12);
    remove_dust(&r.j);
    EXPECT_EQ(r.j.dust_size, 1);
    EXPECT_EQ(r.boxes().size(), 7u);
    EXPECT_EQ(r.boxes().back()->x0, 37);
    EXPECT_EQ(pix_rows(r.j.page)[0], std::string(40, '.'));
    EXPECT_EQ(pix_rows(r.j.page)[12].substr(37), "###");
}

TEST(DustRemoval, OptionValueZeroDeletesNothing) {
    repair_job r(kSpeckPage);
    r.j.dust_size = 0;
    ASSERT_GT(scan_boxes(r.page()), 0);
    const auto before = r.rects();
    remove_dust(&r.j);
    EXPECT_EQ(r.rects(), before);
    EXPECT_EQ(pix_rows(r.j.page)[1], kSpeckPage[1]);
}

struct pinhole_case {
    int w, h;             // the box's size
    int area_sign;        // +1 component, -1 hole outline
    bool second_hole;     // a white neighbour beside the pinhole
    bool filled;
};

class DustPinholes : public ::testing::TestWithParam<pinhole_case> {};

TEST_P(DustPinholes, FillsSingleWhitePixelsOfLargeComponentsOnly) {
    const pinhole_case& c = GetParam();
    repair_job r(c.w + 4, c.h + 4);
    r.j.dust_size = 0;
    r.ink(1, 1, c.w, c.h);
    const int px = c.w / 2, py = c.h / 2;
    r.j.page.pixels[px + py * r.j.page.width] = 255;
    if (c.second_hole) r.j.page.pixels[px + 1 + py * r.j.page.width] = 255;
    r.add(1, 1, c.w, c.h, UNKNOWN, c.area_sign * c.w * c.h);
    remove_dust(&r.j);
    EXPECT_EQ(r.dark(px, py), c.filled);
    if (c.filled) {
        EXPECT_EQ(r.j.page.pixels[px + py * r.j.page.width], 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Dust, DustPinholes,
                         ::testing::Values(pinhole_case{18, 32, 1, false, true},   // 17 x 31 apart: large
                                           pinhole_case{17, 32, 1, false, false},  // one column short
                                           pinhole_case{18, 31, 1, false, false},  // one row short
                                           pinhole_case{18, 32, -1, false, false}, // a hole's outline
                                           pinhole_case{18, 32, 1, true, false})); // two white pixels

TEST(DustPinholes, SameFillsAsAPlainPixelWalkOnRandomInk) {
    // Dense random ink, so that pinholes lie next to each other and a
    // filled one walls in the next; boxes partly off the page read
    // through read_pixel.
    std::mt19937 rng(31);
    for (int round = 0; round < 30; round++) {
        const int W = 30 + static_cast<int>(rng() % 20), H = 40 + static_cast<int>(rng() % 20);
        repair_job r(W, H);
        repair_job ref(W, H);
        r.j.dust_size = ref.j.dust_size = 0;
        for (int i = 0; i < W * H; i++)
            r.j.page.pixels[i] = ref.j.page.pixels[i] =
                static_cast<unsigned char>((rng() % 4 ? 0 : 200 + rng() % 56) | (rng() % 8));
        const int x0 = round % 5 == 0 ? -2 : static_cast<int>(rng() % 6), y0 = static_cast<int>(rng() % 6);
        const int x1 = x0 + 17 + static_cast<int>(rng() % 8);
        const int y1 = std::min(H - 1 + round % 3, y0 + 31 + static_cast<int>(rng() % 8));
        r.add(x0, y0, x1, y1);
        current_job = &r.j;
        remove_dust(&r.j);
        // The plain walk, in the same order, on the copy.
        current_job = &ref.j;
        pix* p = ref.page();
        for (int y = y0 + 1; y < y1; y++)
            for (int x = x0 + 1; x < x1; x++)
                if (read_pixel(p, x, y) >= 160 && read_pixel(p, x - 1, y) < 160 && read_pixel(p, x + 1, y) < 160 &&
                    read_pixel(p, x, y - 1) < 160 && read_pixel(p, x, y + 1) < 160)
                    change_pixel(p, x, y, 0, 0);
        current_job = &r.j;
        ASSERT_EQ(std::vector<unsigned char>(r.j.page.pixels, r.j.page.pixels + W * H),
                  std::vector<unsigned char>(p->pixels, p->pixels + W * H))
            << "round " << round;
    }
}

TEST(DustRemoval, TraceWithGivenSize) {
    repair_job r(10, 10);
    r.j.verbose = 1;
    r.j.dust_size = 3;
    r.add(0, 0, 0, 0);
    r.add(2, 2, 3, 3);
    testing::internal::CaptureStderr();
    remove_dust(&r.j);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "# remove dust of size  3 histo=1,0(?=0),0(?=0),...\n# ...   1 cluster removed, nC=   1\n"
              "# ...   0 white pixels removed, cs=160 nC=   1\n");
}

TEST(DustBoxesTouch, EdgesWithinOnePixelAndNotSymmetric) {
    box big{}, small{}, far{}, corner{};
    big.x0 = 10, big.x1 = 50, big.y0 = 10, big.y1 = 50;
    small.x0 = 20, small.x1 = 22, small.y0 = 20, small.y1 = 22;    // inside big
    far.x0 = 52, far.x1 = 60, far.y0 = 20, far.y1 = 30;            // two columns right of big
    corner.x0 = 51, corner.x1 = 60, corner.y0 = 51, corner.y1 = 60; // diagonal neighbour
    EXPECT_TRUE(boxes_touch(&small, &big));
    EXPECT_FALSE(boxes_touch(&big, &small));
    EXPECT_FALSE(boxes_touch(&far, &big));
    EXPECT_TRUE(boxes_touch(&corner, &big));
    EXPECT_TRUE(boxes_touch(&big, &corner));
}

class DustTableFrame : public ::testing::TestWithParam<int> {};

TEST_P(DustTableFrame, DeletedWhenMoreThanEightBoxesTouchIt) {
    const int inner = GetParam();
    repair_job r(100, 100);
    box* frame = r.add(0, 0, 99, 99, PICTURE);
    for (int i = 0; i < inner; i++) r.add(5 + 10 * i, 40, 10 + 10 * i, 50);
    r.j.nC = 9 + 1;  // enough boxes for the table test to run
    prune_pictures(&r.j);
    const auto left = r.boxes();
    const bool frame_left = !left.empty() && left.front() == frame;
    EXPECT_EQ(frame_left, inner <= 8);
    EXPECT_EQ(static_cast<int>(left.size()), inner + (inner <= 8 ? 1 : 0));
}

INSTANTIATE_TEST_SUITE_P(Dust, DustTableFrame, ::testing::Values(8, 9));

TEST(DustTableFrame, KeptWithAlternativesOrFewBoxesOnThePage) {
    for (int variant = 0; variant < 2; variant++) {
        repair_job r(100, 100);
        box* frame = r.add(0, 0, 99, 99, PICTURE);
        for (int i = 0; i < 9; i++) r.add(5 + 10 * i, 40, 10 + 10 * i, 50);
        if (variant == 0) frame->numac = 1;
        else r.j.nC = 8;
        prune_pictures(&r.j);
        EXPECT_EQ(r.boxes().front(), frame) << "variant " << variant;
        frame->numac = 0;
    }
}

struct border_case {
    int x0, y0, x1, y1;
    int dark_corners;
    bool deleted;
};

class DustScannerBorder : public ::testing::TestWithParam<border_case> {};

TEST_P(DustScannerBorder, DarkPictureOnThreeEdgesIsDeleted) {
    const border_case& c = GetParam();
    repair_job r(100, 60);
    r.add(c.x0, c.y0, c.x1, c.y1, PICTURE);
    r.add(40, 40, 45, 48);
    const int corners[4][2] = {{c.x0, c.y0}, {c.x1, c.y0}, {c.x0, c.y1}, {c.x1, c.y1}};
    for (int i = 0; i < c.dark_corners; i++) r.ink(corners[i][0], corners[i][1], corners[i][0], corners[i][1]);
    prune_pictures(&r.j);
    EXPECT_EQ(r.boxes().size(), c.deleted ? 1u : 2u);
}

INSTANTIATE_TEST_SUITE_P(Dust, DustScannerBorder,
                         ::testing::Values(border_case{0, 0, 99, 20, 3, true},     // left, top, right
                                           border_case{0, 0, 99, 20, 2, false},    // two dark corners only
                                           border_case{0, 0, 70, 20, 4, false},    // two edges only
                                           border_case{0, 30, 99, 59, 4, true},     // left, right, bottom
                                           border_case{0, 0, 99, 59, 4, false}));  // half the page: not a border

TEST(DustNestedPictures, TouchingPicturesMerge) {
    repair_job r(200, 200);
    r.j.avX = 5, r.j.avY = 8;
    box* p = r.add(10, 10, 50, 50, PICTURE);
    r.add(51, 20, 90, 40, PICTURE);  // touches p, too large for a character
    r.add(91, 60, 96, 69, PICTURE);  // character sized, apart
    r.add(20, 20, 25, 29, PICTURE);  // character sized, inside p
    r.add(60, 45, 70, 55);           // not a picture
    prune_pictures(&r.j);
    EXPECT_EQ(r.rects(), (std::vector<std::string>{"10,10-90,50", "91,60-96,69", "60,45-70,55"}));
    EXPECT_EQ(r.boxes().front(), p);
}

TEST(DustNestedPictures, CharacterSizedPicturesSideBySideStayApart) {
    repair_job r(200, 200);
    r.j.avX = 5, r.j.avY = 8;
    r.add(10, 10, 15, 19, PICTURE);
    r.add(16, 10, 21, 19, PICTURE);  // touching, character sized, outside
    r.add(30, 10, 35, 19, PICTURE);
    r.add(31, 11, 36, 18, PICTURE);  // within the first widened by one
    prune_pictures(&r.j);
    EXPECT_EQ(r.rects(), (std::vector<std::string>{"10,10-15,19", "16,10-21,19", "30,10-36,19"}));
}

TEST(DustNestedPictures, ChainsGrowThePictureStepByStep) {
    repair_job r(300, 100);
    // q2 touches only the widened p: found on the repeated search.
    r.add(10, 10, 50, 50, PICTURE);
    r.add(100, 10, 140, 50, PICTURE);
    r.add(51, 10, 99, 50, PICTURE);
    prune_pictures(&r.j);
    EXPECT_EQ(r.rects(), (std::vector<std::string>{"10,10-140,50"}));
}

TEST(DustNestedPictures, TraceListsRemainingPictures) {
    repair_job r(100, 100);
    r.j.verbose = 1;
    r.add(10, 10, 30, 40, PICTURE);
    r.add(60, 60, 62, 64);
    testing::internal::CaptureStderr();
    prune_pictures(&r.j);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "# remove L309: remove pictures\n# ... status: pictures= 1  other= 1  nC= 2\n# ..."
              " deleted= 0 pictures (table frames)\n# ..."
              " deleted= 0 pictures (on border)\n# ... status: pictures= 1  other= 1  nC= 2\n# ..."
              " deleted= 0 nested pictures\n# ..."
              " found picture at   10   10 size   21   31\n# ..."
              " status: pictures= 1  other= 1  nC= 2\n");
}

struct margin_case {
    const char* name;
    int y0, y1;
    std::uint16_t c;
    int m4;
    int nC;
    bool deleted;
};

class DustMargins : public ::testing::TestWithParam<margin_case> {};

TEST_P(DustMargins, SmallUnknownBoxesOffTheLinesInTopAndBottomQuarter) {
    const margin_case& c = GetParam();
    repair_job r(100, 100);
    box* b = r.add(40, c.y0, 42, c.y1, c.c);
    b->m4 = c.m4;
    r.add(10, 40, 19, 49);
    r.j.nC = c.nC;
    r.j.sumY = 10 * c.nC;  // mean height 10: boxes lower than 15 count as small
    remove_dust2();
    EXPECT_EQ(r.boxes().size(), c.deleted ? 1u : 2u);
    EXPECT_EQ(r.j.nC, c.nC - (c.deleted ? 1 : 0));
}

INSTANTIATE_TEST_SUITE_P(Dust, DustMargins,
    ::testing::Values(margin_case{"Bottom", 80, 85, UNKNOWN, 0, 10, true},
                      margin_case{"Top", 2, 8, UNKNOWN, 0, 10, true},
                      margin_case{"OnALine", 80, 85, UNKNOWN, 90, 10, false},
                      margin_case{"Recognised", 80, 85, 'a', 0, 10, false},
                      margin_case{"Middle", 40, 45, UNKNOWN, 0, 10, false},
                      margin_case{"ReachesIntoTheMiddle", 20, 26, UNKNOWN, 0, 10, false},
                      margin_case{"Tall", 80, 94, UNKNOWN, 0, 10, false},
                      margin_case{"LastCountedBox", 80, 85, UNKNOWN, 1, 1, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DustSpecks, SpeckNearALetterStaysAloneItGoes) {
    repair_job r(100, 100);
    r.add(40, 50, 44, 60);             // a stem
    box* dot = r.add(41, 46, 42, 47);  // its dot, 2 x 2
    r.add(80, 50, 81, 51);             // a speck in white space
    r.add(10, 80, 11, 81, PICTURE);    // a picture is never a speck
    r.j.nC = 2;
    r.j.sumY = 1000;  // no margin dust here
    remove_dust2();
    const auto left = r.boxes();
    ASSERT_EQ(left.size(), 3u);
    EXPECT_EQ(left[1], dot);
    EXPECT_EQ(r.j.nC, 2);  // specks are not counted boxes
}

TEST(DustSpecks, WithoutAJobItIsAnInternalError) {
    job* saved = current_job;
    current_job = nullptr;
    try {
        remove_dust2();
        ADD_FAILURE() << "no internal error";
    } catch (const internal_error& e) {
        EXPECT_EQ(e.condition, "j != nullptr");
        EXPECT_EQ(e.module, "remove_dust");
    }
    current_job = saved;
}

TEST(DustSpecks, TraceCountsBothKinds) {
    repair_job r(100, 100);
    r.j.verbose = 1;
    r.add(40, 90, 42, 92);
    r.add(50, 50, 50, 50);
    r.add(10, 40, 19, 49);
    testing::internal::CaptureStderr();
    remove_dust2();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "# detect dust (avX,nC), ...    1 +   1 boxes deleted, nC= 2 ?\n");
}

// The straightforward second dust pass: every speck against every box.
std::vector<bool> reference_dust2(const std::vector<box>& boxes, int page_height, int nC, int sumY) {
    std::vector<bool> alive(boxes.size(), true);
    for (size_t i = 0; i < boxes.size() && nC > 1; i++) {
        const box& b = boxes[i];
        if (b.c == UNKNOWN && 2 * nC * (b.y1 - b.y0 + 1) < 3 * sumY &&
            (b.y1 < page_height / 4 || b.y0 > 3 * page_height / 4) && b.m4 == 0) {
            alive[i] = false;
            nC--;
        }
    }
    for (size_t i = 0; i < boxes.size(); i++) {
        const box& b = boxes[i];
        if (!alive[i] || b.c == PICTURE || b.x1 - b.x0 > 1 || b.y1 - b.y0 > 1) continue;
        bool near = false;
        for (size_t k = 0; k < boxes.size() && !near; k++) {
            const box& o = boxes[k];
            if (k == i || !alive[k] || (o.x1 - o.x0 < 2 && o.y1 - o.y0 < 2)) continue;
            near = 2 * std::abs((o.x0 + o.x1) / 2 - b.x0) < 3 * (o.x1 - o.x0 + 1) &&
                   2 * std::abs((o.y0 + o.y1) / 2 - b.y0) < 3 * (o.y1 - o.y0 + 1);
        }
        if (!near) alive[i] = false;
    }
    return alive;
}

TEST(DustSpecks, SameResultAsComparingEverySpeckWithEveryBox) {
    std::mt19937 rng(7);
    for (int round = 0; round < 20; round++) {
        repair_job r(400, 400);
        std::uniform_int_distribution<int> pos(0, 399), size(0, 12), kind(0, 9);
        std::vector<box> copies;
        for (int i = 0; i < 600; i++) {
            const int x = pos(rng), y = pos(rng);
            const int k = kind(rng);
            const int w = k < 6 ? k % 2 : size(rng), h = k < 6 ? k / 3 % 2 : size(rng);
            box* b = r.add(x, y, x + w, y + h, k == 9 ? PICTURE : (k == 8 ? 'x' : UNKNOWN));
            if (k == 7) b->m4 = 5;
            copies.push_back(*b);
        }
        r.j.sumY = 5 * r.j.nC;
        const std::vector<bool> expect = reference_dust2(copies, 400, r.j.nC, r.j.sumY);
        remove_dust2();
        std::vector<std::string> want;
        for (size_t i = 0; i < copies.size(); i++)
            if (expect[i])
                want.push_back(std::to_string(copies[i].x0) + "," + std::to_string(copies[i].y0) + "-" +
                               std::to_string(copies[i].x1) + "," + std::to_string(copies[i].y1));
        ASSERT_EQ(r.rects(), want) << "round " << round;
    }
}

}  // namespace
