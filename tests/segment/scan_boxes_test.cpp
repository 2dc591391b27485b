// The component scan on small generated pages, on a synthetic full page
// and on the sample page that ships with the program.
#include "segment/scan_boxes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "fixtures/ascii_pix.h"
#include "image/pnm.h"
#include "segment/outline.h"
#include "segment/segment_job.h"
#include "segment/threshold.h"

namespace {

struct rect {
    int x0, y0, x1, y1;
    bool operator==(const rect&) const = default;
};

rect rect_of(const box* b) { return {b->x0, b->y0, b->x1, b->y1}; }

// Lets gtest print rectangles in failure messages.
[[maybe_unused]] void PrintTo(const rect& r, std::ostream* os) {
    *os << "(" << r.x0 << "," << r.y0 << ")-(" << r.x1 << "," << r.y1 << ")";
}

}  // namespace

TEST(ScanBoxes, OneBoxPerOutlineInScanOrder) {
    struct {
        const char* name;
        std::vector<std::string> rows;
        std::vector<rect> rects;
        std::vector<int> areas;  // area of each box's frame
    } cases[] = {
        {"lone pixel", {"...", ".#.", "..."}, {{1, 1, 1, 1}}, {1}},
        // The hole's border is traced from inside and becomes a box of its own.
        {"o", {"......", "..##..", ".#..#.", ".#..#.", "..##..", "......"}, {{1, 1, 4, 4}, {1, 1, 4, 4}}, {12, -4}},
        {"ring with one-pixel hole", {".....", ".###.", ".#.#.", ".###.", "....."}, {{1, 1, 3, 3}, {1, 1, 3, 3}}, {9, -1}},
        // The scan traces 8-connected components.
        {"pixels touching at a corner", {"#..", ".#.", "..."}, {{0, 0, 1, 1}}, {2}},
        // Boxes come in the order of their first pixel, row by row.
        {"order of first pixels",
         {"......#.", "..#...#.", "..#.....", "........", "#......#"},
         {{6, 0, 6, 1}, {2, 1, 2, 2}, {0, 4, 0, 4}, {7, 4, 7, 4}},
         {2, 2, 1, 1}},
        {"components on every edge", {"#...#", ".....", "##.##"}, {{0, 0, 0, 0}, {4, 0, 4, 0}, {0, 2, 1, 2}, {3, 2, 4, 2}},
         {1, 1, 2, 2}},
        // Traces start only at a light left or right neighbour inside the
        // page: ink filling whole rows has none.
        {"ink across the whole width", {"#####", "#####", "....."}, {}, {}},
        {"empty page", {"....", "...."}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        segment_job job;
        scoped_pix img(c.rows);
        const int n = scan_boxes(img.get());
        EXPECT_EQ(n, static_cast<int>(c.rects.size()));
        EXPECT_EQ(job.j.nC, n);
        const std::vector<box*> boxes = job.boxes();
        ASSERT_EQ(boxes.size(), c.rects.size());
        int sum_x = 0, sum_y = 0;
        for (std::size_t i = 0; i < boxes.size(); i++) {
            const box* b = boxes[i];
            EXPECT_EQ(rect_of(b), c.rects[i]) << "box " << i;
            ASSERT_EQ(b->num_frames, 1);
            EXPECT_EQ(b->frame_area[0], c.areas[i]) << "box " << i;
            EXPECT_EQ(b->num, static_cast<int>(i));
            sum_x += b->x1 - b->x0 + 1;
            sum_y += b->y1 - b->y0 + 1;
        }
        EXPECT_EQ(job.j.sumX, sum_x);
        EXPECT_EQ(job.j.sumY, sum_y);
    }
}

TEST(ScanBoxes, NewBoxStartsClean) {
    segment_job job;
    scoped_pix img({"....", ".##.", "..#.", "...."});
    ASSERT_EQ(scan_boxes(img.get()), 1);
    const box* b = job.boxes()[0];
    EXPECT_EQ(b->ref_x, 1);
    EXPECT_EQ(b->ref_y, 1);
    EXPECT_EQ(rect_of(b), (rect{1, 1, 2, 2}));
    EXPECT_EQ(b->c, UNKNOWN);
    EXPECT_EQ(b->mod, 0);
    EXPECT_EQ(b->boxes, 1);
    EXPECT_EQ(b->dots, 0);
    EXPECT_EQ(b->subboxes, 0);
    EXPECT_EQ(b->line, 0);
    EXPECT_EQ((std::vector<int>{b->m1, b->m2, b->m3, b->m4}), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(b->numac, 0);
    EXPECT_EQ(b->image, img.get());
    EXPECT_EQ(b->frame_end[0], 3);
    EXPECT_EQ(b->frame_area[0], 3);
}

TEST(ScanBoxes, LargeComponentsStartAsPictures) {
    struct {
        int w, h;
        std::uint16_t code;
    } cases[] = {
        {7, 2857, UNKNOWN},  // 19999 pixels of bounding area
        {8, 2500, PICTURE},  // 20000
        {200, 100, PICTURE},
        {141, 141, UNKNOWN},  // 19881
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        segment_job job;
        scoped_pix img(c.w + 2, c.h + 2);
        // An L shape: its bounding box is w x h, its ink much less.
        for (int y = 1; y <= c.h; y++) img.at(1, y) = 0;
        for (int x = 1; x <= c.w; x++) img.at(x, c.h) = 0;
        ASSERT_EQ(scan_boxes(img.get()), 1);
        const box* b = job.boxes()[0];
        EXPECT_EQ(rect_of(b), (rect{1, 1, c.w, c.h}));
        EXPECT_EQ(b->c, c.code);
    }
}

TEST(ScanBoxes, OldMarksDoNotHideComponentsAndRescanGivesSameBoxes) {
    segment_job job;
    scoped_pix img({"......", ".#..#.", ".#..#.", "......"});
    // Trace marks left from an earlier pass on every pixel.
    for (int i = 0; i < img.p.width * img.p.height; i++) img.p.pixels[i] = (img.p.pixels[i] & 0xF8) | 1;
    ASSERT_EQ(scan_boxes(img.get()), 2);
    list_clear_with_data(&job.j.box_list, box_free_data);
    ASSERT_EQ(scan_boxes(img.get()), 2);
    EXPECT_EQ(job.j.nC, 2);
    EXPECT_EQ(job.j.sumX, 2);
    EXPECT_EQ(job.j.sumY, 4);
    EXPECT_EQ(rect_of(job.boxes()[1]), (rect{4, 1, 4, 2}));
}

TEST(ScanBoxes, VerboseSummary) {
    struct {
        std::vector<std::string> rows;
        const char* trace;
    } cases[] = {
        {{".....", ".###.", ".#.#.", ".###.", "....."}, "# scanning boxes nC=   2 avD=  3  3\n"},
        // Means are rounded: widths 1 + 2 = 3 over 2 boxes gives 2.
        {{"#..##", "....."}, "# scanning boxes nC=   2 avD=  2  1\n"},
        {{"...", "..."}, "# scanning boxes"},
    };
    for (const auto& c : cases) {
        segment_job job;
        job.j.verbose = 1;
        scoped_pix img(c.rows);
        testing::internal::CaptureStderr();
        scan_boxes(img.get());
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.trace);
    }
}

TEST(ScanBoxes, QuietWithoutVerbosity) {
    segment_job job;
    scoped_pix img({"#.#", "...", ".##"});
    testing::internal::CaptureStderr();
    EXPECT_EQ(scan_boxes(img.get()), 3);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// An A4 page at 300 dpi covered with 10000 small rings (an "o" each) and
// one large frame around them: 20002 boxes.  (How the time of the scan
// grows with the page is measured in bench/scan_bench.cpp.)
TEST(ScanBoxesPage, FullPageOfRingsGivesEveryOutline) {
    const int w = 2481, h = 3507;
    scoped_pix img(w, h);
    for (int x = 20; x < w - 20; x++) img.at(x, 20) = img.at(x, h - 21) = 0;
    for (int y = 20; y < h - 20; y++) img.at(20, y) = img.at(w - 21, y) = 0;
    int rings = 0;
    for (int row = 0; row < 100; row++)
        for (int col = 0; col < 100; col++, rings++) {
            const int x0 = 60 + 23 * col, y0 = 60 + 33 * row;
            for (int i = 0; i < 14; i++) {
                for (int t = 0; t < 2; t++) {
                    img.at(x0 + i, y0 + t) = img.at(x0 + i, y0 + 19 - t) = 0;  // top, bottom
                }
            }
            for (int j = 0; j < 20; j++)
                for (int t = 0; t < 2; t++) img.at(x0 + t, y0 + j) = img.at(x0 + 13 - t, y0 + j) = 0;  // sides
        }
    segment_job job;
    const int n = scan_boxes(img.get());
    EXPECT_EQ(n, 2 * rings + 2);
    const std::vector<box*> boxes = job.boxes();
    ASSERT_EQ(static_cast<int>(boxes.size()), n);
    EXPECT_EQ(boxes[0]->c, PICTURE);
    EXPECT_EQ(rect_of(boxes[0]), (rect{20, 20, w - 21, h - 21}));
    EXPECT_EQ(rect_of(boxes[1]), (rect{20, 20, w - 21, h - 21}));  // the frame's inside
    EXPECT_LT(boxes[1]->frame_area[0], 0);
    EXPECT_EQ(rect_of(boxes[2]), (rect{60, 60, 73, 79}));  // the first ring
    EXPECT_EQ(boxes[2]->frame_area[0], 14 * 20);
    EXPECT_EQ(boxes[2]->c, UNKNOWN);
    // Row 60 meets the tops of the first row of rings; their holes, whose
    // outlines run along the inner black pixels, are met two rows lower.
    EXPECT_EQ(rect_of(boxes[101]), (rect{60 + 23 * 99, 60, 73 + 23 * 99, 79}));
    EXPECT_EQ(rect_of(boxes[102]), (rect{61, 61, 72, 78}));
    EXPECT_EQ(boxes[102]->frame_area[0], -10 * 16);
    for (const box* b : boxes) ASSERT_LE(b->frame_end[0], MAX_FRAME_VECTORS);
    EXPECT_EQ(job.j.sumX, 2 * (w - 40) + rings * (14 + 12));
    EXPECT_EQ(job.j.sumY, 2 * (h - 40) + rings * (20 + 18));
}

// How many pieces of ink and holes the glyphs of DejaVu Serif have, for
// the characters of the sample paragraph: the dot of an "i" is a piece of
// its own, the inside of an "o" is a hole.
struct glyph_parts {
    int pieces = 0, holes = 0;
};

glyph_parts dejavu_serif_parts(const std::string& text) {
    glyph_parts parts;
    for (char c : text) {
        if (c == ' ' || c == '\n') continue;
        parts.pieces += (c == 'i' || c == 'j') ? 2 : 1;
        if (std::string("abdegopq").find(c) != std::string::npos) parts.holes++;
    }
    return parts;
}

// The sample paragraph that ships with the program, black and white at
// 300 dpi: every piece of ink and every hole of its letters is one box.
TEST(ScanBoxesPage, SamplePageGivesOneBoxPerPieceOfInkAndHole) {
    const std::string dir = TARN_SOURCE_DIR "/samples/";
    std::ifstream truth_file(dir + "sample.txt");
    ASSERT_TRUE(truth_file) << dir << "sample.txt";
    const std::string truth((std::istreambuf_iterator<char>(truth_file)), std::istreambuf_iterator<char>());
    const glyph_parts expected = dejavu_serif_parts(truth);
    ASSERT_EQ(expected.pieces, 239);
    ASSERT_EQ(expected.holes, 83);

    pix page{};
    ASSERT_EQ(readpgm((dir + "sample.pbm").c_str(), &page, 0), 0);
    scoped_pix img(0, 0);
    free_pix(img.p);
    img.p = page;  // owned and freed by img from here on
    ASSERT_EQ(img.p.width, 1600);
    ASSERT_EQ(img.p.height, 458);

    segment_job job;
    const int w = img.p.width, h = img.p.height;
    const int t = detect_threshold(img.p.pixels, w, 0, 0, w, h, 0);
    job.j.thresholdValue = rescale_to_threshold(img.p.pixels, w, 0, 0, w, h, t, 0);
    EXPECT_EQ(job.j.thresholdValue, 160);
    const int n = scan_boxes(img.get());
    EXPECT_EQ(n, expected.pieces + expected.holes);
    int holes = 0;
    for (const box* b : job.boxes()) {
        EXPECT_EQ(b->c, UNKNOWN);  // nothing of picture size on the page
        EXPECT_EQ(b->num_frames, 1);
        if (b->frame_area[0] < 0) holes++;
    }
    EXPECT_EQ(holes, expected.holes);
}

TEST(ScanBoxes, SameBoxesAsAPixelByPixelWalkOnRandomPages) {
    // The scan passes over light pixels and the insides of dark runs
    // without looking at them; on random pages with random grey values it
    // must start the same traces in the same order as the plain walk over
    // every pixel and both of its sides.
    std::mt19937 rng(3);
    for (int round = 0; round < 60; round++) {
        const int w = 1 + static_cast<int>(rng() % 40), h = 1 + static_cast<int>(rng() % 20);
        std::vector<unsigned char> grey(static_cast<std::size_t>(w) * h);
        for (auto& g : grey) g = static_cast<unsigned char>(rng() % 3 ? 200 + rng() % 56 : rng() % 160);

        segment_job fast;
        scoped_pix page(w, h);
        std::copy(grey.begin(), grey.end(), page.p.pixels);
        scan_boxes(page.get());
        const std::vector<box*> got = fast.boxes();

        segment_job plain;
        scoped_pix ref(w, h);
        std::copy(grey.begin(), grey.end(), ref.p.pixels);
        clear_marks(ref.p);  // the scan starts by clearing every mark
        std::vector<rect> want;
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                if (read_pixel(ref.get(), x, y) >= 160) continue;
                for (const auto& [dx, dir] : {std::pair{-1, 2}, std::pair{1, 6}}) {
                    const int nx = x + dx;
                    if (nx < 0 || nx >= w || read_pixel(ref.get(), nx, y) < 160) continue;
                    if ((read_marks(ref.get(), x, y) & 1) && (read_marks(ref.get(), nx, y) & 1)) continue;
                    box b{};
                    b.x0 = b.x1 = x;
                    b.y0 = b.y1 = y;
                    b.image = ref.get();
                    if (frame_vector(&b, x, y, 160, 1, 1, dir) < 0) continue;
                    want.push_back(rect_of(&b));
                }
            }
        ASSERT_EQ(got.size(), want.size()) << "round " << round;
        for (std::size_t i = 0; i < want.size(); i++) ASSERT_EQ(rect_of(got[i]), want[i]) << "round " << round << " box " << i;
    }
}
