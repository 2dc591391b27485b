// The region fill and the object and hole counts that go with the scan.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <utility>
#include <string>
#include <vector>

#include "fixtures/ascii_pix.h"
#include "segment/region_count.h"
#include "segment/region_fill.h"
#include "segment/segment_job.h"

namespace {

struct fill_result {
    int count, x_min, x_max, y_min, y_max;
    bool operator==(const fill_result&) const = default;
};

fill_result fill(pix* p, int x, int y, int diagonal, int mark = 7) {
    fill_result r{0, x, x, y, y};
    r.count = frame_nn(p, x, y, r.x_min, r.x_max, r.y_min, r.y_max, 160, mark, diagonal);
    return r;
}

[[maybe_unused]] void PrintTo(const fill_result& r, std::ostream* os) {
    *os << r.count << " pixels in x " << r.x_min << ".." << r.x_max << ", y " << r.y_min << ".." << r.y_max;
}

}  // namespace

TEST(ScanBoxesFill, FillsTheSeedsRegionAndReportsItsExtent) {
    struct {
        const char* name;
        std::vector<std::string> rows;
        int x, y, diagonal;
        fill_result expected;
        std::vector<std::string> marks;
    } cases[] = {
        {"ink with a hole, 4-connected", {".....", ".###.", ".#.#.", ".###.", "....#"}, 2, 1, 0, {8, 1, 3, 1, 3},
         {"00000", "07770", "07070", "07770", "00000"}},
        {"corner neighbour joins only when diagonal", {".....", ".###.", ".#.#.", ".###.", "....#"}, 2, 1, 1,
         {9, 1, 4, 1, 4}, {"00000", "07770", "07070", "07770", "00007"}},
        // A light seed fills paper; the ring keeps the hole out.
        {"paper around a ring", {".....", ".###.", ".#.#.", ".###.", "....."}, 0, 0, 0, {16, 0, 4, 0, 4},
         {"77777", "70007", "70007", "70007", "77777"}},
        {"hole inside a ring", {".....", ".###.", ".#.#.", ".###.", "....."}, 2, 2, 0, {1, 2, 2, 2, 2},
         {"00000", "00000", "00700", "00000", "00000"}},
        // U shapes: the fill turns into every branch, upward too.
        {"comb upside down", {"#.#.#", "#.#.#", "#####"}, 4, 0, 0, {11, 0, 4, 0, 2},
         {"70707", "70707", "77777"}},
        // Corner joins between the first two columns of the image, from a
        // run starting in column 1 down-left into column 0 and from a run
        // in column 0 down-right into column 1.  Bounds that skipped the
        // diagonal seeds there (a run start or end at column 1) would fill
        // only the seed pixel: see ScanBoxesFill.CornerJoinsDoNotDependOnTheColumn.
        {"corner join from column 1 to column 0", {".#", "#."}, 1, 0, 1, {2, 0, 1, 0, 1}, {"07", "70"}},
        {"corner join from column 0 to column 1", {"#.", ".#"}, 0, 0, 1, {2, 0, 1, 0, 1}, {"70", "07"}},
        {"diagonal pair, 4-connected", {"#.", ".#"}, 0, 0, 0, {1, 0, 0, 0, 0}, {"70", "00"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        segment_job job;
        scoped_pix img(c.rows);
        clear_marks(img.p);
        EXPECT_EQ(fill(img.get(), c.x, c.y, c.diagonal), c.expected);
        EXPECT_EQ(pix_marks(img.p), c.marks);
    }
}

// An 8-connected fill fills the whole 8-connected region wherever it lies.
// Seeding the corner joins only from a run that starts or ends beyond
// column 1 would cut the region at the left edge of the image alone, and
// the object and hole counts fill copies of a box whose ink always starts
// in column 0: a stroke "/" would count as two objects there and as one
// anywhere else.  So every corner join inside the image is followed, down
// to column 0.
TEST(ScanBoxesFill, CornerJoinsDoNotDependOnTheColumn) {
    const std::vector<std::string> shapes[] = {
        {"#..", ".#.", "..#"},  // a stroke "\"
        {"..#", ".#.", "#.."},  // a stroke "/"
        {".#.", "#.#", ".#."},  // a diamond around a hole
    };
    for (const auto& shape : shapes) {
        for (int shift = 0; shift < 3; shift++) {
            SCOPED_TRACE(testing::Message() << shape[0] << " shifted by " << shift);
            std::vector<std::string> rows;
            for (const std::string& row : shape) rows.push_back(std::string(static_cast<size_t>(shift), '.') + row + "..");
            segment_job job;
            scoped_pix img(rows);
            clear_marks(img.p);
            int seed_x = shift;
            while (rows[0][static_cast<size_t>(seed_x)] != '#') seed_x++;
            const fill_result r = fill(img.get(), seed_x, 0, 1);
            EXPECT_EQ(r.count, shape[0] == ".#." ? 4 : 3);
            EXPECT_EQ(r.x_min, shift);
            EXPECT_EQ(r.x_max, shift + 2);
        }
    }
}

TEST(ScanBoxesFill, NothingToFillOutsideOrWhereMarkedAlready) {
    segment_job job;
    scoped_pix img({"##.", "##."});
    clear_marks(img.p);
    EXPECT_EQ(fill(img.get(), -1, 0, 0).count, 0);
    EXPECT_EQ(fill(img.get(), 0, 2, 0).count, 0);
    img.at(0, 0) |= 3;
    EXPECT_EQ(fill(img.get(), 0, 0, 0, 3).count, 0);
    // Carrying only some bits of the mark does not count as filled.
    EXPECT_EQ(fill(img.get(), 0, 0, 0, 7).count, 4);
    // White 255 carries all three mark bits until they are cleared.
    scoped_pix fresh({"...", "..."});
    EXPECT_EQ(fill(fresh.get(), 1, 1, 0).count, 0);
}

TEST(ScanBoxesFill, FillRegionIsFourConnectedInANormalRun) {
    segment_job job;
    scoped_pix img({"#..", ".#.", "..#"});
    clear_marks(img.p);
    EXPECT_EQ(fill_region(img.get(), 1, 1, 160, 2), 1);
    // The diagonal of ink cuts the paper in two for a 4-connected fill.
    EXPECT_EQ(fill_region(img.get(), 1, 0, 160, 2), 3);
    EXPECT_EQ(pix_marks(img.p), (std::vector<std::string>{"022", "022", "000"}));
}

TEST(ScanBoxesFill, SeedStackOverflowDropsSeedsAndWarnsOnce) {
    // A light row above 1200 separate light teeth of two pixels: filling
    // the row pushes one seed per tooth, more than the stack holds.  The
    // first 1023 seeds fit, the others are dropped with their teeth.
    const int teeth = 1200, w = 2 * teeth, kept = 1023;
    auto comb = [&] {
        auto img = std::make_unique<scoped_pix>(w, 3);
        for (int x = 1; x < w; x += 2) img->at(x, 1) = img->at(x, 2) = 0;
        clear_marks(img->p);
        return img;
    };
    segment_job job;
    frame_nn_forget_overflow();
    const auto first = comb(), second = comb();
    testing::internal::CaptureStderr();
    const int filled = fill_region(first->get(), 0, 0, 160, 7);
    const std::string warned = testing::internal::GetCapturedStderr();
    testing::internal::CaptureStderr();
    const int filled_again = fill_region(second->get(), 0, 0, 160, 7);
    const std::string warned_again = testing::internal::GetCapturedStderr();
    EXPECT_EQ(filled, w + 2 * kept);
    EXPECT_EQ(filled_again, w + 2 * kept);
    EXPECT_EQ(warned, "# Warning: frame_nn stack oerflow\n");
    EXPECT_EQ(warned_again, "");  // once per process
    // The teeth whose seeds fitted are the first ones along the row.
    EXPECT_EQ(first->at(2 * (kept - 1), 2) & 7, 7);
    EXPECT_EQ(first->at(2 * kept, 2) & 7, 0);
}

TEST(ScanBoxesCount, ObjectsAreFourConnectedInsideTheRectangle) {
    struct {
        const char* name;
        int x0, x1, y0, y1;
        int expected;
    } cases[] = {
        {"whole page", 0, 7, 0, 4, 4},
        {"pixels touching at a corner", 0, 1, 0, 1, 2},
        {"ring", 3, 7, 0, 4, 1},
        {"cut through the ring", 3, 7, 2, 2, 2},
        {"reaching off the page", -3, 1, -2, 1, 2},
        {"empty rectangle", 3, 2, 0, 4, 0},
    };
    segment_job job;
    scoped_pix img({"#...###.",
                    ".#..#.#.",
                    "....#.#.",
                    "....###.",
                    "#......."});
    const std::vector<unsigned char> before(img.p.pixels, img.p.pixels + 40);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(num_obj(c.x0, c.x1, c.y0, c.y1, img.get(), 160), c.expected);
    }
    // Counting works on a copy: pixels and marks of the page stay as they were.
    EXPECT_EQ(std::vector<unsigned char>(img.p.pixels, img.p.pixels + 40), before);
}

TEST(ScanBoxesCount, HolesAreEnclosedLightRegions) {
    struct {
        const char* name;
        std::vector<std::string> rows;
        int expected;
    } cases[] = {
        // 9 pixels: a single light pixel counts as a hole.
        {"3x3 ring", {"###", "#.#", "###"}, 1},
        {"10x10 with a one-pixel hole",
         {"##########", "##########", "##########", "##########", "#####.####", "##########", "##########",
          "##########", "##########", "##########"},
         0},
        {"5x8 with a one-pixel hole: still tiny", {"#####", "#####", "#####", "##.##", "#####", "#####", "#####", "#####"},
         1},
        {"6x7 with a one-pixel hole", {"######", "######", "######", "##.###", "######", "######", "######"}, 0},
        {"10x10 with a two-pixel hole",
         {"##########", "##########", "##########", "##########", "#####..###", "##########", "##########",
          "##########", "##########", "##########"},
         1},
        {"eight", {".###.", "#...#", ".###.", "#...#", ".###."}, 2},
        // Light regions reaching the border are background.
        {"open at the side", {"####", "#...", "####"}, 0},
        // Diagonal gaps do not leak a hole in a normal (4-connected) run.
        {"diagonal gap", {".##.", "#..#", "#..#", ".##."}, 1},
        {"solid", {"###", "###", "###"}, 0},
        {"two pixels wide", {"##", "#.", "##", "##"}, 0},
        {"two pixels high", {"#.##", "####"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        segment_job job;
        scoped_pix img(c.rows);
        holes_list holes{};
        holes.num = 99;
        EXPECT_EQ(num_hole(0, img.p.width - 1, 0, img.p.height - 1, img.get(), 160, &holes), c.expected);
        EXPECT_EQ(holes.num, c.expected);
        EXPECT_EQ(num_hole(0, img.p.width - 1, 0, img.p.height - 1, img.get(), 160, nullptr), c.expected);
    }
}

TEST(ScanBoxesCount, HoleListKeepsTheThreeLargestInRectangleCoordinates) {
    // Holes of 2, 5, 3, 5 and 4 pixels, found left to right; the second 5
    // goes behind the first.
    segment_job job;
    scoped_pix img({"...........................",
                    ".#########################.",
                    ".#..#.....#...#.....#....#.",
                    ".#########################.",
                    "..........................."});
    holes_list holes{};
    EXPECT_EQ(num_hole(1, 25, 1, 3, img.get(), 160, &holes), 5);
    EXPECT_EQ(holes.num, 5);
    const auto entry = [](const hole_entry& e) { return std::vector<int>{e.size, e.x, e.y, e.x0, e.y0, e.x1, e.y1}; };
    EXPECT_EQ(entry(holes.hole[0]), (std::vector<int>{5, 4, 1, 4, 1, 8, 1}));
    EXPECT_EQ(entry(holes.hole[1]), (std::vector<int>{5, 14, 1, 14, 1, 18, 1}));
    EXPECT_EQ(entry(holes.hole[2]), (std::vector<int>{4, 20, 1, 20, 1, 23, 1}));
}

TEST(ScanBoxesCount, HoleListFilledInOrderWhileShort) {
    segment_job job;
    scoped_pix img({"#########",
                    "#..#...##",
                    "#########"});
    holes_list holes{};
    EXPECT_EQ(num_hole(0, 8, 0, 2, img.get(), 160, &holes), 2);
    EXPECT_EQ(holes.num, 2);
    EXPECT_EQ(holes.hole[0].size, 3);
    EXPECT_EQ(holes.hole[0].x, 4);
    EXPECT_EQ(holes.hole[1].size, 2);
    EXPECT_EQ(holes.hole[1].x, 1);
}

TEST(ScanBoxesFill, AgreesWithAPlainFloodFillOnRandomImages) {
    // The fill reads the bytes directly when no smoothing read is on; on
    // random images with random marks of another bit it must fill exactly the seed's
    // 4- or 8-connected region of its class, no more, and report its size
    // and extent.  The images are small enough that the seed stack holds.
    std::mt19937 rng(5);
    segment_job job;
    for (int round = 0; round < 400; round++) {
        const int w = 1 + static_cast<int>(rng() % 12), h = 1 + static_cast<int>(rng() % 12);
        scoped_pix img(w, h);
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++)
                img.at(x, y) = static_cast<unsigned char>((rng() % 2 ? 0 : 200) | (rng() % 4 == 0 ? 2 : 0));
        const int sx = static_cast<int>(rng() % w), sy = static_cast<int>(rng() % h);
        const int diagonal = static_cast<int>(rng() % 2), mark = 1;
        std::vector<unsigned char> before(img.p.pixels, img.p.pixels + w * h);

        // The plain flood fill over the pixels of the seed's class.
        auto dark = [&](int x, int y) { return (before[x + y * w] & ~7) < 160; };
        std::vector<char> in(w * h, 0);
        fill_result want{0, sx, sx, sy, sy};
        if ((before[sx + sy * w] & mark) != mark) {
            std::vector<std::pair<int, int>> todo{{sx, sy}};
            in[sx + sy * w] = 1;
            while (!todo.empty()) {
                auto [x, y] = todo.back();
                todo.pop_back();
                want.count++;
                want.x_min = std::min(want.x_min, x);
                want.x_max = std::max(want.x_max, x);
                want.y_min = std::min(want.y_min, y);
                want.y_max = std::max(want.y_max, y);
                for (int dy = -1; dy <= 1; dy++)
                    for (int dx = -1; dx <= 1; dx++) {
                        if ((dx == 0) == (dy == 0) && !(diagonal && dx && dy)) continue;
                        const int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= w || ny >= h || in[nx + ny * w] || dark(nx, ny) != dark(sx, sy))
                            continue;
                        in[nx + ny * w] = 1;
                        todo.push_back({nx, ny});
                    }
            }
        }
        ASSERT_EQ(fill(img.get(), sx, sy, diagonal, mark), want) << "round " << round;
        for (int i = 0; i < w * h; i++)
            ASSERT_EQ(img.p.pixels[i], in[i] ? before[i] | mark : before[i]) << "round " << round << " pixel " << i;
    }
}

namespace {

std::vector<int> hole_record(int count, const holes_list& h) {
    std::vector<int> r{count, h.num};
    for (int i = 0; i < std::min(h.num, 3); i++) {
        const hole_entry& e = h.hole[i];
        r.insert(r.end(), {e.size, e.x, e.y, e.x0, e.y0, e.x1, e.y1});
    }
    return r;
}

}  // namespace

TEST(ScanBoxesCount, HoleLabellingAgreesWithTheFillsOnRandomImages) {
    // num_hole labels light runs; it must give what filling region after
    // region gives: the count, and the three largest holes with their seed
    // pixel and extent in the order the fills find them.  Blobs of ink make
    // holes of many shapes; rectangles reach off the page, where the
    // outside is light or (above 248) dark, and the page carries marks.
    std::mt19937 rng(29);
    segment_job job;
    for (int round = 0; round < 600; round++) {
        const int w = 1 + static_cast<int>(rng() % 40), h = 1 + static_cast<int>(rng() % 40);
        scoped_pix img(w, h);
        const int ink = 30 + static_cast<int>(rng() % 50);  // percent
        // Every third image in runs of up to 20 pixels, so that the runs
        // are also found over whole words of light or dark bytes.
        const bool runs = round % 3 == 0;
        for (int y = 0; y < h; y++) {
            bool dark = false;
            for (int x = 0, left = 0; x < w; x++) {
                if (!runs) dark = static_cast<int>(rng() % 100) < ink;
                else if (left-- <= 0) dark = !dark, left = static_cast<int>(rng() % 20);
                img.at(x, y) = static_cast<unsigned char>((dark ? rng() % 150 : 150 + rng() % 106) | (rng() % 8));
            }
        }
        // Now and then a threshold above 248 (the outside reads dark), or
        // one at which every pixel is light or every pixel is dark.
        const int odd_thresholds[] = {250, 0, 256, 260};
        const int thr = rng() % 8 == 0 ? odd_thresholds[rng() % 4] : 120 + static_cast<int>(rng() % 60);
        const int x0 = static_cast<int>(rng() % (w + 4)) - 3, y0 = static_cast<int>(rng() % (h + 4)) - 3;
        const int x1 = x0 + static_cast<int>(rng() % (w + 4)), y1 = y0 + static_cast<int>(rng() % (h + 4));
        const std::vector<unsigned char> before(img.p.pixels, img.p.pixels + w * h);
        holes_list fast{}, plain{};
        const int n_fast = num_hole(x0, x1, y0, y1, img.get(), thr, &fast);
        const int n_plain = num_hole_by_fills(x0, x1, y0, y1, img.get(), thr, &plain);
        ASSERT_EQ(hole_record(n_fast, fast), hole_record(n_plain, plain))
            << "round " << round << " rectangle " << x0 << ".." << x1 << " x " << y0 << ".." << y1;
        ASSERT_EQ(num_hole(x0, x1, y0, y1, img.get(), thr, nullptr), n_plain) << "round " << round;
        ASSERT_EQ(std::vector<unsigned char>(img.p.pixels, img.p.pixels + w * h), before) << "round " << round;
    }
}

TEST(ScanBoxesCount, HoleCountKeepsTheFillsResultWhenTheirSeedStackRunsOver) {
    // A light top row over 1200 light teeth: the fill from the top row
    // has a seed for every tooth, more than its stack holds, and the teeth
    // whose seeds were dropped are then found as holes of their own.  The
    // run labelling would see one background region; it must leave such a
    // region to the fills.
    const int teeth = 1200, w = 2 * teeth + 1, h = 4;
    scoped_pix img(w, h);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            const bool light = y == 0 || (y < h - 1 && x % 2 == 1);
            img.at(x, y) = light ? 248 : 0;
        }
    segment_job job;
    frame_nn_forget_overflow();
    testing::internal::CaptureStderr();
    holes_list fast{}, plain{};
    const int n_fast = num_hole(0, w - 1, 0, h - 1, img.get(), 160, &fast);
    const int n_plain = num_hole_by_fills(0, w - 1, 0, h - 1, img.get(), 160, &plain);
    testing::internal::GetCapturedStderr();
    frame_nn_forget_overflow();
    EXPECT_GT(n_plain, 0);
    EXPECT_EQ(hole_record(n_fast, fast), hole_record(n_plain, plain));
}
