// box_distance and the packing pass on drawn pages: identical boxes are 0
// apart, a clear size difference is 100 at once, a descender or ascender
// missing on one side only costs a fixed amount, a small shape difference
// a little; packing gives the boxes of one shape the num of the first and
// writes its trace lines.
#include "pgm2asc/box_distance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include "codes/stderr_capture.h"
#include "core/list.h"
#include "fixtures/ascii_pix.h"
#include "main/job.h"
#include "pgm2asc/packing.h"

namespace {

class Distance : public ::testing::Test {
protected:
    job j{};
    job* saved = nullptr;
    pix page{};

    void SetUp() override {
        saved = current_job;
        job_init(&j);
        current_job = &j;
        page = make_blank_pix(200, 60);
        clear_marks(page);
        j.thresholdValue = 160;
    }
    void TearDown() override {
        free_pix(page);
        job_free(&j);
        current_job = saved;
    }
    // Draws art at (x, y) and returns its box, on a line m1 0, m2 10,
    // m3 30, m4 40.
    box at(int x, int y, const std::vector<std::string>& art) {
        for (int r = 0; r < static_cast<int>(art.size()); r++)
            for (int c = 0; c < static_cast<int>(art[r].size()); c++)
                if (art[r][c] == '#') page.pixels[(x + c) + (y + r) * page.width] = 0;
        box b{};
        b.x0 = x, b.y0 = y, b.x1 = x + static_cast<int>(art[0].size()) - 1, b.y1 = y + static_cast<int>(art.size()) - 1;
        b.m1 = 0, b.m2 = 10, b.m3 = 30, b.m4 = 40;
        b.image = &page;
        return b;
    }
};

std::vector<std::string> block(int w, int h) { return std::vector<std::string>(h, std::string(w, '#')); }

const std::vector<std::string> kRing = {".####.", "##..##", "#....#", "#....#", "##..##", ".####."};

TEST_F(Distance, IdenticalBoxesAreZeroApart) {
    const box a = at(10, 10, kRing), b = at(40, 10, kRing);
    EXPECT_EQ(box_distance(&page, &a, &page, &b, 160), 0);
    EXPECT_EQ(box_distance(&page, &b, &page, &a, 160), 0);
}

TEST_F(Distance, WidthsTwentyAndTwentyThreeAreFullyApart) {
    const box a = at(10, 10, block(20, 10)), b = at(50, 10, block(23, 10));
    EXPECT_EQ(box_distance(&page, &a, &page, &b, 160), 100);  // |20 - 23| > 23/16 + 1
    const box c = at(90, 10, block(22, 10));
    EXPECT_LT(box_distance(&page, &a, &page, &c, 160), 100);  // 2 is within the tolerance
}

// The same pixels, but the first box reaches into the descender zone of
// its line and the second does not: ceil(100 * 128 / (128 + 8 W H)).
TEST_F(Distance, DescenderMissingInTheSecondBoxOnly) {
    box a = at(10, 20, block(6, 6)), b = at(40, 20, block(6, 6));
    a.m3 = 20, a.m4 = 24;  // 2 * 25 > 44: a descends
    EXPECT_EQ(box_distance(&page, &a, &page, &b, 160), (100 * 128 + 128 + 8 * 36 - 1) / (128 + 8 * 36));
    EXPECT_EQ(box_distance(&page, &b, &page, &a, 160), 0);  // one-sided
    // Both descend: nothing missing.
    b.m3 = 20, b.m4 = 24;
    EXPECT_EQ(box_distance(&page, &a, &page, &b, 160), 0);
}

TEST_F(Distance, AscenderMissingInTheSecondBoxOnly) {
    box a = at(10, 20, block(6, 6)), b = at(40, 20, block(6, 6));
    b.m1 = 20, b.m2 = 30;  // 2 * 20 < 50: b reaches up; a (m1 0, m2 10) does not
    EXPECT_EQ(box_distance(&page, &a, &page, &b, 160), 31);  // ceil(12800 / 416)
    EXPECT_EQ(box_distance(&page, &b, &page, &a, 160), 0);
}

// One pixel off at an edge costs 1; a hole costs more per pixel.
TEST_F(Distance, SmallDifferencesAreSmall) {
    std::vector<std::string> nicked = kRing;
    nicked[0][1] = '.';
    const box a = at(10, 10, kRing), b = at(40, 10, nicked);
    const int d = box_distance(&page, &a, &page, &b, 160);
    EXPECT_GT(d, 0);
    EXPECT_LE(d, 4);
    j.verbose = 1;
    EXPECT_EQ(capture_stderr([&] { box_distance(&page, &a, &page, &b, 160); }),
              "\n#  distance rc=" + std::to_string(d) + " good=" + std::to_string(8 * 35) + " bad=1");
    const box filled = at(80, 10, block(6, 6));
    EXPECT_GT(box_distance(&page, &a, &page, &filled, 160), 4);
}

// The shortcut packing uses agrees with the full distance wherever the
// full distance is within the limit, and lies above the limit elsewhere.
TEST_F(Distance, ShortcutAgreesWithTheFullDistance) {
    unsigned seed = 12345;
    auto rnd = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7fff; };
    std::vector<box> boxes;
    for (int k = 0; k < 12; k++) {
        std::vector<std::string> art(8, std::string(7, '.'));
        for (auto& row : art)
            for (char& c : row) c = rnd() % 100 < 70 ? '#' : '.';
        art[0][0] = art[7][6] = '#';
        boxes.push_back(at(10 + 12 * (k % 8), 10 + 20 * (k / 8), art));
    }
    boxes.push_back(at(10, 50, kRing));
    boxes.push_back(at(30, 50, kRing));
    for (const box& a : boxes)
        for (const box& b : boxes) {
            const int full = box_distance(&page, &a, &page, &b, 160);
            for (int limit : {0, 4, 9, 30}) {
                const int quick = box_distance_within(&page, &a, &page, &b, 160, limit);
                if (full <= limit) {
                    EXPECT_EQ(quick, full) << limit;
                } else {
                    EXPECT_GT(quick, limit);
                }
            }
        }
}

class Packing : public Distance {
protected:
    box* add(int x, const std::vector<std::string>& art, int num) {
        box* b = box_new(nullptr);
        *b = at(x, 10, art);
        b->num = num;
        list_append(&j.box_list, b);
        return b;
    }
};

TEST_F(Packing, BoxesOfOneShapeShareTheFirstBoxsNum) {
    box* r1 = add(10, kRing, 1);
    box* r2 = add(30, kRing, 2);
    box* blk = add(50, block(6, 6), 3);
    box* r3 = add(70, kRing, 4);
    box* thin = add(90, block(3, 6), 5);
    box* thin2 = add(110, block(3, 6), 6);
    j.verbose = 1;
    const std::string err = capture_stderr([&] { packing(&page); });
    EXPECT_EQ(r2->num, 1);
    EXPECT_EQ(r3->num, 1);
    EXPECT_EQ(blk->num, 3);
    // A box at most 3 pixels wide is never the first box of a pair, so
    // two narrow boxes of one shape stay two classes.
    EXPECT_EQ(thin->num, 5);
    EXPECT_EQ(thin2->num, 6);
    EXPECT_EQ(r1->num, 1);
    // Verbose 1 also shows the distances of 9 and less: the two rings
    // joined to the first, then each class's members measured from its
    // first box.
    const std::string same6 = "\n#  distance rc=0 good=288 bad=0", same3 = "\n#  distance rc=0 good=144 bad=0";
    EXPECT_EQ(err, "# packing\r# packing     6" + same6 + same6 +
                       "\r# packing     4\r# packing     4\r# packing     4\r# packing     4\r# packing     4"
                       " 4 different chars" +
                       same6 + same6 + same6 + same6 + same3 + same3 + " ok\n");
}

TEST_F(Packing, ClassListingWithVerboseBit8) {
    add(10, kRing, 1);
    add(30, kRing, 2);
    add(50, block(6, 6), 3);
    j.verbose = 8;
    const std::string err = capture_stderr([&] { packing(&page); });
    EXPECT_NE(err.find(" no 3 char    1     2 times maxdist=0\n no 3 char    1     2 times sum=2\n"), std::string::npos)
        << err;
    EXPECT_NE(err.find(" no 4 char    3     1 times maxdist=0\n no 4 char    3     1 times sum=3\n"), std::string::npos)
        << err;
}

// The pass against the plain double walk over the list, written out as
// the steps say, on a page of a few shapes in two sizes with near copies:
// the same classes, the same count and the same trace lines.
void plain_packing(job& j, pix* page) {
    std::vector<box*> boxes;
    for (list_walk w(&j.box_list); w.more(); w.next()) boxes.push_back(static_cast<box*>(w.data()));
    int n = static_cast<int>(boxes.size());
    std::fprintf(stderr, "# packing");
    for (size_t ia = 0; ia < boxes.size(); ia++) {
        box* a = boxes[ia];
        std::fprintf(stderr, "\r# packing %5d", n);
        if (a->x1 - a->x0 <= 2) continue;
        for (size_t ib = ia + 1; ib < boxes.size(); ib++) {
            box* b = boxes[ib];
            if (b->num == a->num || box_distance(page, a, page, b, j.thresholdValue) > 4) continue;
            n--;
            const int old = b->num;
            for (box* m : boxes)
                if (m != a && m->num == old) m->num = a->num;
        }
    }
    std::fprintf(stderr, " %d different chars", n);
    for (size_t ia = 0; ia < boxes.size(); ia++) {
        bool first = true;
        for (size_t k = 0; k < ia; k++)
            if (boxes[k]->num == boxes[ia]->num) first = false;
        if (!first) continue;
        for (size_t ib = ia; ib < boxes.size(); ib++)
            if (boxes[ib]->num == boxes[ia]->num) box_distance(page, boxes[ia], page, boxes[ib], j.thresholdValue);
    }
    std::fprintf(stderr, " ok\n");
}

TEST_F(Packing, SameClassesAndTracesAsThePlainWalk) {
    unsigned seed = 777;
    auto rnd = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7fff; };
    const std::vector<std::vector<std::string>> shapes = {kRing, block(6, 6), block(6, 7),
                                                          {"######", "#.....", "####..", "#.....", "#.....", "#....."},
                                                          block(16, 6)};
    std::vector<int> nums;
    int num = 0;
    for (int y = 2; y + 8 < 60; y += 9)
        for (int x = 2; x + 17 < 200; x += 18) {
            std::vector<std::string> art = shapes[rnd() % shapes.size()];
            if (rnd() % 3 == 0) art[rnd() % art.size()][0] = '.';  // a near copy
            box* b = box_new(nullptr);
            *b = at(x, y, art);
            b->num = ++num;
            list_append(&j.box_list, b);
        }
    j.verbose = 1;
    const std::string quick = capture_stderr([&] { packing(&page); });
    std::vector<int> quick_nums;
    int k = 0;
    for (list_walk w(&j.box_list); w.more(); w.next()) {
        box* b = static_cast<box*>(w.data());
        quick_nums.push_back(b->num);
        b->num = ++k;
    }
    const std::string plain = capture_stderr([&] { plain_packing(j, &page); });
    std::vector<int> plain_nums;
    for (list_walk w(&j.box_list); w.more(); w.next()) plain_nums.push_back(static_cast<box*>(w.data())->num);
    EXPECT_EQ(quick_nums, plain_nums);
    EXPECT_EQ(quick, plain);
    // The page is a fair test: some boxes were joined, not all.
    const std::unordered_set<int> classes(quick_nums.begin(), quick_nums.end());
    EXPECT_GT(classes.size(), 4u);
    EXPECT_LT(classes.size(), quick_nums.size() / 2);
    EXPECT_NE(quick.find(" different chars"), std::string::npos);
}

}  // namespace

namespace {

// The distance the slow way: every pixel and neighbour through read_pixel,
// to the end, whatever the limit.
int plain_distance(pix* p, const box& a, const box& b) {
    const int wa = a.x1 - a.x0 + 1, ha = a.y1 - a.y0 + 1, wb = b.x1 - b.x0 + 1, hb = b.y1 - b.y0 + 1;
    const int W = std::max(wa, wb), H = std::max(ha, hb);
    if (std::abs(wa - wb) > W / 16 + 1 || std::abs(ha - hb) > H / 16 + 1) return 100;
    long long bad = 0, good = 0;
    if (2 * a.y1 > a.m3 + a.m4 && 2 * b.y1 < b.m3 + b.m4) bad = 128;
    if (2 * a.y0 > a.m1 + a.m2 && 2 * b.y0 < b.m1 + b.m2) bad += 128;
    auto dark = [&](int x, int y) { return read_pixel(p, x, y) < 160; };
    const int rx = W / 32 + 1, ry = H / 32 + 1;
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++) {
            const int ax = a.x0 + x, ay = a.y0 + y, bx = b.x0 + x, by = b.y0 + y;
            if (dark(ax, ay) == dark(bx, by)) {
                good += 8;
                continue;
            }
            int n = 0;
            for (int j = -1; j <= 1; j++)
                for (int i = -1; i <= 1; i++)
                    if ((i || j) && dark(ax + i * rx, ay + j * ry) != dark(bx + i * rx, by + j * ry)) n++;
            bad += n >= 2 ? 16 * (n - 1) : 1;
        }
    if (good + bad == 0) return 99;
    return static_cast<int>((100 * bad + good + bad - 1) / (good + bad));
}

}  // namespace

TEST_F(Distance, SameAsReadingEveryPixelOnRandomPages) {
    // Boxes wholly inside the page are compared on the bytes directly;
    // boxes at and over the page's edges through the bounds-checked read.
    // Both must give what the plain comparison gives.
    std::mt19937 rng(13);
    for (int i = 0; i < page.width * page.height; i++)
        page.pixels[i] = static_cast<unsigned char>((rng() % 3 ? 255 : 0) & ~7);
    for (int round = 0; round < 500; round++) {
        box a{}, b{};
        for (box* q : {&a, &b}) {
            q->x0 = static_cast<int>(rng() % 210) - 5, q->y0 = static_cast<int>(rng() % 66) - 3;
            q->x1 = q->x0 + 3 + static_cast<int>(rng() % 20), q->y1 = q->y0 + 3 + static_cast<int>(rng() % 20);
            q->m1 = 0, q->m2 = 10, q->m3 = 30, q->m4 = 40;
            q->image = &page;
        }
        if (rng() % 2) b.x1 = b.x0 + (a.x1 - a.x0), b.y1 = b.y0 + (a.y1 - a.y0);  // same size: a real comparison
        ASSERT_EQ(box_distance(&page, &a, &page, &b, 160), plain_distance(&page, a, b)) << "round " << round;
    }
}

TEST_F(Distance, PackedRowsGiveWhatThePixelReadsGive) {
    // Boxes of nearly one size, as the comparison pass pairs them, over
    // noise and over blobs, at and over the page's edges, some wider than a
    // packed row holds (those fall back to the pixel reads): the packed
    // comparison returns what box_distance_within returns for every limit,
    // the gave-up value included.
    std::mt19937 rng(29);
    for (int pass = 0; pass < 2; pass++) {
        for (int y = 0; y < page.height; y++)
            for (int x = 0; x < page.width; x++) {
                const bool dark = pass == 0 ? rng() % 3 == 0 : ((x / 7 + y / 5) % 3 == 0) != (rng() % 17 == 0);
                page.pixels[x + y * page.width] = static_cast<unsigned char>(dark ? rng() % 100 : 160 + rng() % 96);
            }
        for (int round = 0; round < 3000; round++) {
            box a{}, b{};
            const int w = 3 + static_cast<int>(rng() % (round % 10 == 0 ? 75 : 30));
            const int h = 3 + static_cast<int>(rng() % 40);
            for (box* q : {&a, &b}) {
                const int dw = static_cast<int>(rng() % 5) - 2, dh = static_cast<int>(rng() % 5) - 2;
                q->x0 = static_cast<int>(rng() % 220) - 10, q->y0 = static_cast<int>(rng() % 70) - 5;
                q->x1 = q->x0 + std::max(1, w + dw) - 1, q->y1 = q->y0 + std::max(1, h + dh) - 1;
                q->m1 = static_cast<int>(rng() % 20), q->m2 = q->m1 + 10, q->m3 = q->m2 + 20, q->m4 = q->m3 + 10;
                q->image = &page;
            }
            if (rng() % 4 == 0) b.x0 = a.x0 + static_cast<int>(rng() % 3), b.x1 = b.x0 + (a.x1 - a.x0);
            const box_bits pa = pack_box_bits(&page, &a, 160), pb = pack_box_bits(&page, &b, 160);
            const int limit = static_cast<int>(rng() % 101);
            ASSERT_EQ(box_distance_packed(&page, &a, pa, &b, pb, 160, limit),
                      box_distance_within(&page, &a, &page, &b, 160, limit))
                << "pass " << pass << " round " << round << " limit " << limit;
            if (limit == 100) {
                ASSERT_EQ(box_distance_packed(&page, &a, pa, &b, pb, 160, 100), plain_distance(&page, a, b));
            }
        }
    }
}
