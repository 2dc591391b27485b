// Threshold selection and grey rescaling on small generated images.
#include "segment/threshold.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bitset>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "fixtures/ascii_pix.h"

namespace {

using bytes = std::vector<unsigned char>;

int detect_whole(pix& p, int verbose = 0) {
    return detect_threshold(p.pixels, p.width, 0, 0, p.width, p.height, verbose);
}

bytes pixels_of(const pix& p) { return bytes(p.pixels, p.pixels + p.width * p.height); }

// A 3-row image whose middle row, without its two end pixels, is the
// interior; every border pixel repeats its nearest interior neighbour, so
// the border does not widen the range.
bytes interior_image(const bytes& interior) {
    bytes row;
    row.push_back(interior.front());
    row.insert(row.end(), interior.begin(), interior.end());
    row.push_back(interior.back());
    bytes img;
    for (int r = 0; r < 3; r++) img.insert(img.end(), row.begin(), row.end());
    return img;
}

}  // namespace

struct detect_case {
    const char* name;
    std::vector<std::string> rows;
    int expected;
    bool inverted;
};

// '#' = 0, '.' = 255, digit d = 28 d.
TEST(ThresholdDetect, ChoosesSplitAndInvertsMostlyDarkPages) {
    const detect_case cases[] = {
        // Every split between the two grey levels scores the same; the tie
        // keeps the darkest one, just above the ink.
        {"dark text on light paper", {"8888888888", "8811881188", "8818818188", "8888888888"}, 29, false},
        // Four equal bands: the middle split wins, at its darkest value.
        {"stepped grey ramp", {"000333666999", "000333666999"}, 85, false},
        // 2 * 7 dark > 7 * 2 light is false: still a light page.
        {"seven dark to two light", {"###", "#.#", "#.#"}, 1, false},
        {"eight dark to one light", {"###", "#.#", "###"}, 255, true},
        // Light text on a dark page: found at 29, returned for the inverted values.
        {"light text on dark paper", {"1111111111", "1188118811", "1181181811", "1111111111"}, 227, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scoped_pix img(c.rows);
        const bytes before = pixels_of(img.p);
        testing::internal::CaptureStderr();
        EXPECT_EQ(detect_whole(img.p), c.expected);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        const bytes after = pixels_of(img.p);
        for (std::size_t i = 0; i < before.size(); i++)
            ASSERT_EQ(after[i], c.inverted ? 255 - before[i] : before[i]) << "pixel " << i;
    }
}

TEST(ThresholdDetect, CriterionUsesTheFirstPowerOfTheMeanDifference) {
    // Edge histogram {0: 2, 100: 1, 255: 1}.  Splitting below 100 scores
    // 2 * 2 * 177.5 = 710 against 3 * 1 * 221.67 = 665 above it; with the
    // square of the difference the split above 100 would win.
    scoped_pix img(4, 1);
    const unsigned char row[] = {0, 0, 100, 255};
    for (int x = 0; x < 4; x++) img.at(x, 0) = row[x];
    testing::internal::CaptureStderr();
    EXPECT_EQ(detect_whole(img.p, 1), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "# threshold: value ihist chist mass_dipol_moment\n"
              "# threshold:   0      2      2   177.50\n"
              "# threshold: 100      1      1   166.25\n"
              "# threshold: Value = 1 gmin=0 gmax=255 cmax=255 b/w= 2 2\n");
}

TEST(ThresholdDetect, VerboseTraceOfAnInvertedPage) {
    // Only bit 0 of the verbosity mask asks for the trace.
    const std::string trace =
        "# threshold: value ihist chist mass_dipol_moment\n"
        "# threshold:   0      8      2    56.67\n"
        "# threshold: Value = 1 gmin=0 gmax=255 cmax=255 b/w= 8 1\n"
        "# threshold: invert the image\n";
    for (int mask : {1, 7, 0, 2, 4, 32}) {
        SCOPED_TRACE(mask);
        scoped_pix img({"###", "#.#", "###"});
        testing::internal::CaptureStderr();
        EXPECT_EQ(detect_whole(img.p, mask), 255);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), mask & 1 ? trace : "");
    }
}

TEST(ThresholdDetect, FlatPageIsNotNormal) {
    for (unsigned char v : {0, 128, 255}) {
        SCOPED_TRACE(static_cast<int>(v));
        scoped_pix img(7, 5, v);
        testing::internal::CaptureStderr();
        EXPECT_EQ(detect_whole(img.p, 1), 160);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "NOT NORMAL, thresholdValue = 160\n");
        EXPECT_EQ(pixels_of(img.p), bytes(35, v));
        // Without verbosity the note stays unwritten, like every diagnostic.
        testing::internal::CaptureStderr();
        EXPECT_EQ(detect_whole(img.p, 0), 160);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    }
}

TEST(ThresholdDetect, ThresholdAtOrBelowDarkestValueIsClampedAboveIt) {
    // Only the 100 follows a pixel more than cmax / 4 = 50 away, so the
    // search finds no split, and the default 1 lies below every value.
    scoped_pix img(5, 1);
    const unsigned char row[] = {200, 150, 100, 150, 150};
    for (int x = 0; x < 5; x++) img.at(x, 0) = row[x];
    testing::internal::CaptureStderr();
    EXPECT_EQ(detect_whole(img.p), 101);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    testing::internal::CaptureStderr();
    EXPECT_EQ(detect_whole(img.p, 1), 101);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("# threshold: Value<=gmin\n"), std::string::npos) << err;
}

TEST(ThresholdDetect, TallPagesAreSampledEveryNthRow) {
    // Ink only in rows with y % period != 0; with a row step of period the
    // sampled rows are all white and the page shows no contrast.
    struct {
        int height, period;
        int expected;
    } cases[] = {
        {511, 2, 1},     // step 1: every row sampled, ink found
        {600, 2, 160},   // step 2: rows 0, 2, 4, ... only
        {1023, 3, 1},    // step 2: row 2 holds ink
        {1024, 3, 160},  // step 3: rows 0, 3, 6, ...
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        scoped_pix img(8, c.height);
        for (int y = 0; y < c.height; y++)
            if (y % c.period != 0)
                for (int x : {1, 2, 5}) img.at(x, y) = 0;
        testing::internal::CaptureStderr();
        EXPECT_EQ(detect_whole(img.p), c.expected);
        testing::internal::GetCapturedStderr();
    }
}

TEST(ThresholdDetect, WorksOnlyInsideTheRegion) {
    // A mostly dark 4 x 2 region inside a white buffer of stride 6.
    scoped_pix img({"......",
                    ".####.",
                    ".##.#.",
                    "......"});
    const bytes before = pixels_of(img.p);
    EXPECT_EQ(detect_threshold(img.p.pixels, 6, 1, 1, 4, 2, 0), 255);
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 6; x++) {
            const bool in_region = x >= 1 && x <= 4 && y >= 1 && y <= 2;
            const unsigned char b = before[x + 6 * y];
            EXPECT_EQ(img.at(x, y), in_region ? 255 - b : b) << x << "," << y;
        }
}

struct rescale_case {
    const char* name;
    bytes interior;
    int threshold;
    bytes expected;
    const char* message;
};

TEST(ThresholdRescale, MapsThresholdTo160AndStretchesBothClasses) {
    const rescale_case cases[] = {
        {"full range", {0, 139, 140, 255}, 140, {0, 148, 176, 255}, ""},
        {"narrow range", {50, 99, 100, 200}, 100, {0, 147, 176, 255}, ""},
        {"threshold just above the darkest", {50, 51, 200}, 51, {0, 176, 255}, ""},
        {"threshold at the lightest", {50, 199, 200}, 200, {0, 149, 255}, ""},
        {"threshold below the range", {50, 124, 125, 200}, 40, {0, 148, 177, 255},
         "# thresholdValue out of range 50..200, reset to 125\n"},
        {"threshold at the darkest", {50, 124, 125, 200}, 50, {0, 148, 177, 255},
         "# thresholdValue out of range 50..200, reset to 125\n"},
        {"threshold above the range", {50, 124, 125, 200}, 201, {0, 148, 177, 255},
         "# thresholdValue out of range 50..200, reset to 125\n"},
        {"one grey value", {200, 200, 200}, 160, {255, 255, 255},
         "# thresholdValue out of range 200..200, reset to 200\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bytes img = interior_image(c.interior);
        const int w = static_cast<int>(c.interior.size()) + 2;
        testing::internal::CaptureStderr();
        EXPECT_EQ(rescale_to_threshold(img.data(), w, 0, 0, w, 3, c.threshold, 1), 160);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
        EXPECT_EQ(bytes(img.begin() + w + 1, img.begin() + 2 * w - 1), c.expected);
    }
}

TEST(ThresholdRescale, InteriorKeepsItsClassesApartAroundTheGap) {
    // After rescaling a dark interior pixel is below 150 and a light one at
    // least 176, in the original order, whatever the range and threshold.
    std::mt19937 rng(7);
    for (int round = 0; round < 200; round++) {
        const int w = 3 + static_cast<int>(rng() % 20), h = 3 + static_cast<int>(rng() % 20);
        const int lo = static_cast<int>(rng() % 200), hi = lo + 1 + static_cast<int>(rng() % (255 - lo));
        bytes img(w * h);
        for (auto& v : img) v = static_cast<unsigned char>(lo + rng() % (hi - lo + 1));
        int gmin = 255, gmax = 0;
        for (int y = 1; y < h - 1; y++)
            for (int x = 1; x < w - 1; x++) gmin = std::min<int>(gmin, img[x + y * w]), gmax = std::max<int>(gmax, img[x + y * w]);
        if (gmin == gmax) continue;
        const int t = gmin + 1 + static_cast<int>(rng() % (gmax - gmin));
        const bytes before = img;
        rescale_to_threshold(img.data(), w, 0, 0, w, h, t, 1);
        for (int y = 1; y < h - 1; y++)
            for (int x = 1; x < w - 1; x++) {
                const int i = x + y * w;
                if (before[i] < t)
                    ASSERT_LT(img[i], 150) << "value " << int(before[i]) << " threshold " << t;
                else
                    ASSERT_GE(img[i], 176) << "value " << int(before[i]) << " threshold " << t;
                if (before[i] == gmax) {
                    ASSERT_EQ(img[i], 255);
                }
                if (x > 1 && before[i - 1] <= before[i]) {
                    ASSERT_LE(img[i - 1], img[i]);
                }
            }
    }
}

TEST(ThresholdRescale, BorderValuesOutsideTheInteriorRangeKeepTheirClass) {
    bytes img = {10,  10,  250, 250, 10,   //
                 10,  100, 150, 200, 250,  //
                 250, 10,  250, 10,  250};
    testing::internal::CaptureStderr();
    rescale_to_threshold(img.data(), 5, 0, 0, 5, 3, 150, 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(img, (bytes{0,   0,   255, 255, 0,    //
                          0,   0,   177, 255, 255,  //
                          255, 0,   255, 0,   255}));
}

TEST(ThresholdRescale, ImageWithoutInteriorIsSplitAtTheMiddleGrey) {
    bytes img = {0, 127, 128, 255, 40, 200};
    bytes quiet = img;
    testing::internal::CaptureStderr();
    EXPECT_EQ(rescale_to_threshold(quiet.data(), 3, 0, 0, 3, 2, 140, 0), 160);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");  // the note is a diagnostic: only with -v
    testing::internal::CaptureStderr();
    EXPECT_EQ(rescale_to_threshold(img.data(), 3, 0, 0, 3, 2, 140, 1), 160);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "# thresholdValue out of range 255..0, reset to 128\n");
    EXPECT_EQ(img, (bytes{0, 0, 255, 255, 0, 255}));
}

TEST(ThresholdRescale, InvertedPageEndsAsDarkInkOnLightPaper) {
    scoped_pix img({"1111111111",
                    "1188118811",
                    "1181181811",
                    "1111111111"});
    const std::vector<std::string> ink = {"..........", "..##..##..", "..#..#.#..", ".........."};
    const int t = detect_whole(img.p);
    testing::internal::CaptureStderr();
    EXPECT_EQ(rescale_to_threshold(img.p.pixels, img.p.width, 0, 0, img.p.width, img.p.height, t, 1), 160);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(pix_rows(img.p, 160), ink);
}

namespace {

// The threshold choice done the plain way: one stream of the sampled
// pixels, the two previous values carried pixel by pixel.  Gives the split
// before the clamps and the inversion, with the page's range, which the
// fast loops must reproduce.
struct plain_choice {
    int t, gmin, gmax;
    bool edges;   // any sampled pixel on a contrast edge
    bool invert;  // mostly dark below the split: the page is inverted
};

plain_choice plain_threshold(const bytes& img, int w, int h) {
    unsigned ihist[256] = {}, chist[256] = {};
    int gmin = 255, gmax = 0, cmax = 0, p1 = 0, p2 = 0;
    const int step = h / 512 + 1;
    for (int y = 0; y < h; y += step)
        for (int x = 0; x < w; x++) {
            const int v = img[x + y * w];
            ihist[v]++;
            gmin = std::min(gmin, v);
            gmax = std::max(gmax, v);
            cmax = std::max({cmax, std::abs(v - p1), std::abs(v - p2)});
            p2 = p1;
            p1 = v;
        }
    for (int y = 0; y < h; y += step)
        for (int x = 0; x < w; x++) {
            const int v = img[x + y * w];
            if (std::abs(v - p1) > cmax / 4 || std::abs(v - p2) > cmax / 4) chist[v]++;
            p2 = p1;
            p1 = v;
        }
    double n = 0, moment = 0, best = -1, k = 0, s = 0;
    for (int i = 0; i < 256; i++) n += chist[i], moment += static_cast<double>(i) * chist[i];
    int t = 1;
    for (int i = 1; i < 256; i++) {
        k += chist[i - 1];
        s += static_cast<double>(i - 1) * chist[i - 1];
        if (k == 0) continue;
        if (n - k == 0) break;
        const double c = k * (n - k) * ((moment - s) / (n - k) - s / k);
        if (c > best) best = c, t = i;
    }
    double black = 0, all = 0;
    for (int i = 0; i < 256; i++) all += ihist[i], black += i < t ? ihist[i] : 0;
    return {n == 0 ? 160 : t, gmin, gmax, n > 0, n > 0 && 2 * black > 7 * (all - black)};
}

}  // namespace

namespace {

// Runs of equal values, long and short, as blank paper with strokes and
// specks: the fast loops take eight equal bytes at once.
bytes runs_image(std::mt19937& rng, int w, int h) {
    bytes img(static_cast<size_t>(w) * h);
    // Light paper, and dark pages that are inverted.
    const int paper = rng() % 4 ? 150 + static_cast<int>(rng() % 106) : static_cast<int>(rng() % 60);
    for (size_t i = 0; i < img.size();) {
        const size_t len = 1 + rng() % (rng() % 3 ? 40 : 5);
        const int v = rng() % 3 ? paper : static_cast<int>(rng() % 256);
        for (size_t k = 0; k < len && i < img.size(); k++, i++) img[i] = static_cast<unsigned char>(v);
    }
    return img;
}

void expect_plain_choice(const bytes& img, int w, int h, const std::string& what) {
    const plain_choice want = plain_threshold(img, w, h);
    bytes copy = img;
    int t = detect_threshold(copy.data(), w, 0, 0, w, h, 0);
    ASSERT_EQ(copy != img, want.invert) << what << " " << w << "x" << h;
    if (copy != img) t = 256 - t;  // undo the inversion of a dark page
    int expected = want.t;
    if (want.edges) {
        if (expected > want.gmax) expected = want.gmax;
        if (expected <= want.gmin) expected = want.gmin + 1;
    }
    ASSERT_EQ(t, expected) << what << " " << w << "x" << h;
}

}  // namespace

TEST(DetectThreshold, SameChoiceAsThePlainStreamOnRandomImages) {
    // Narrow images (one and two columns) and tall ones (sampled rows)
    // check how the previous values carry from row to row.
    std::mt19937 rng(17);
    for (int round = 0; round < 2000; round++) {
        const int w = 1 + static_cast<int>(rng() % (round % 3 == 0 ? 3 : 8));
        const int h = 1 + static_cast<int>(rng() % (round % 5 == 0 ? 1200 : 6));
        bytes img(static_cast<size_t>(w) * h);
        const int dark = static_cast<int>(rng() % 120), light = 130 + static_cast<int>(rng() % 126);
        // Two-tone pages, and pages of noise where a single pixel on or off
        // an edge moves the split.
        for (auto& v : img)
            v = static_cast<unsigned char>(round % 2 ? rng() % 256 : rng() % 4 ? light + static_cast<int>(rng() % 5) : dark);
        expect_plain_choice(img, w, h, "round " + std::to_string(round));
    }
    // Rows wide enough for the word-wide loops and their tails.
    for (int round = 0; round < 400; round++) {
        const int w = 1 + static_cast<int>(rng() % (round % 4 ? 90 : 600));
        const int h = 1 + static_cast<int>(rng() % 12);
        expect_plain_choice(runs_image(rng, w, h), w, h, "runs round " + std::to_string(round));
    }
    // Black and white, where the largest step (255) is found at once and
    // the rows after it need not be looked at for it; a step of 255 only
    // late on a page that had smaller ones before.
    for (int round = 0; round < 200; round++) {
        const int w = 3 + static_cast<int>(rng() % 90), h = 2 + static_cast<int>(rng() % 12);
        bytes img = runs_image(rng, w, h);
        if (round % 2 == 0) {
            for (auto& v : img) v = v < 128 ? 0 : 255;
        } else {
            for (auto& v : img) v = static_cast<unsigned char>(100 + v % 100);
            img[img.size() - 1] = 0, img[img.size() - 2] = 255;
        }
        expect_plain_choice(img, w, h, "black and white round " + std::to_string(round));
    }
}

TEST(ThresholdRescale, EveryPixelMappedAsItsValueOnRandomImages) {
    // The value map applied pixel by pixel, against the loop that maps
    // eight equal bytes at once: rows wide enough for long runs, and pages
    // of black and white only (now and then with a grey byte among them).
    std::mt19937 rng(29);
    for (int round = 0; round < 400; round++) {
        const int w = 3 + static_cast<int>(rng() % (round % 2 ? 70 : 300)), h = 3 + static_cast<int>(rng() % 6);
        bytes img = runs_image(rng, w, h);
        if (round % 4 == 1)
            for (auto& v : img) v = rng() % 50 == 0 ? static_cast<unsigned char>(rng() % 256) : v < 128 ? 0 : 255;
        int gmin = 255, gmax = 0;
        for (int y = 1; y < h - 1; y++)
            for (int x = 1; x < w - 1; x++) gmin = std::min<int>(gmin, img[x + y * w]), gmax = std::max<int>(gmax, img[x + y * w]);
        int t = 1 + static_cast<int>(rng() % 255);
        bytes out = img;
        rescale_to_threshold(out.data(), w, 0, 0, w, h, t, 0);
        if (t <= gmin || t > gmax) t = (gmin + gmax + 1) / 2;
        for (size_t i = 0; i < img.size(); i++) {
            const int u = std::clamp<int>(img[i], gmin, gmax);
            const int want = u < t && t != gmin ? 150 * (u - gmin) / (t - gmin) : 255 - 80 * (gmax - u) / (gmax - t + 1);
            ASSERT_EQ(out[i], want) << "round " << round << " pixel " << i;
        }
    }
}

namespace {

// A strip of "letters": each a 2 px stem 9 rows tall with a 3x3 bowl beside
// it, the two joined by a one-pixel neck of grey `neck`.  Between the
// letters, paper of grey `paper` with a speck of grey `speck` in every gap.
bytes letters_strip(int n, int ink, int neck, int paper, int speck, int& w, int& h) {
    w = 4 + 9 * n;
    h = 13;
    bytes img(static_cast<size_t>(w) * h, static_cast<unsigned char>(paper));
    auto put = [&](int x, int y, int v) { img[static_cast<size_t>(x) + static_cast<size_t>(y) * w] = static_cast<unsigned char>(v); };
    for (int k = 0; k < n; k++) {
        const int x0 = 2 + 9 * k;
        for (int y = 2; y < 11; y++) put(x0, y, ink), put(x0 + 1, y, ink);
        put(x0 + 2, 6, neck);
        for (int y = 5; y < 8; y++)
            for (int x = x0 + 3; x < x0 + 6; x++) put(x, y, ink);
        put(x0 + 7, 2, speck);
    }
    return img;
}

}  // namespace

TEST(ThresholdHairlines, RaisedOnlyWhilePiecesOfLettersJoin) {
    struct hairline_case {
        const char* name;
        int ink, neck, paper, speck;
        int detected, expected;
    };
    const hairline_case cases[] = {
        // At 160 every bowl is a piece of its own; 168 joins them all, and
        // with no pieces left nothing further is gained.
        {"necks just lighter than the level", 0, 164, 255, 255, 160, 168},
        // A step that joins nothing and glues nothing is looked past: the
        // second one joins the necks.  The necks that only a third step
        // would join keep the level.
        {"necks two steps lighter", 0, 172, 255, 255, 160, 176},
        {"necks three steps lighter", 0, 180, 255, 255, 160, 160},
        {"necks two levels lighter", 0, 166, 255, 255, 160, 168},
        {"solid letters", 0, 0, 255, 255, 160, 160},
        // Two grey levels: every level between them splits alike.
        {"1-bit page", 0, 0, 255, 0, 128, 128},
        // The same step that joins the bowls turns the paper's specks dark.
        {"specks darken with the necks", 0, 164, 255, 166, 160, 160},
        {"necks darker than the level", 0, 100, 255, 255, 160, 160},
    };
    for (const auto& c : cases) {
        int w = 0, h = 0;
        const bytes img = letters_strip(12, c.ink, c.neck, c.paper, c.speck, w, h);
        EXPECT_EQ(raise_threshold_for_hairlines(img.data(), w, w, h, c.detected, 0), c.expected) << c.name;
    }
}

namespace {

// A strip of u-like letters, as a hairline italic breaks them: two stems
// 2 px wide and 9 rows tall, 3 px apart, joined at the foot by a row of
// grey `foot` (every fourth letter: `first_foot`, the faces' hairlines
// are not all of one grey); the letters stand 3 px apart, and a row of
// grey `bridge` between the tops of each pair of neighbours stands for
// letters that touch at a lighter level.
bytes stems_strip(int n, int first_foot, int foot, int bridge, int& w, int& h) {
    w = 4 + 10 * n;
    h = 13;
    bytes img(static_cast<size_t>(w) * h, 255);
    auto put = [&](int x, int y, int v) {
        unsigned char& p = img[static_cast<size_t>(x) + static_cast<size_t>(y) * w];
        p = std::min<unsigned char>(p, static_cast<unsigned char>(v));
    };
    for (int k = 0; k < n; k++) {
        const int x0 = 2 + 10 * k;
        for (int y = 2; y < 11; y++)
            for (int x : {x0, x0 + 1, x0 + 5, x0 + 6}) put(x, y, 0);
        for (int x = x0 + 2; x < x0 + 5; x++) put(x, 10, k % 4 == 0 ? first_foot : foot);
        if (k + 1 < n)
            for (int x = x0 + 7; x < x0 + 10; x++) put(x, 2, bridge);
    }
    return img;
}

}  // namespace

TEST(ThresholdHairlines, RaisedWhileStrokesOfFullHeightJoinIntoLetters) {
    struct stems_case {
        const char* name;
        int first_foot, foot, bridge;
        int expected;
    };
    const stems_case cases[] = {
        // No small piece anywhere: the fall in components alone shows the
        // joins.
        {"feet one step lighter", 164, 164, 255, 168},
        // The first step joins a few feet; the level goes on up to where
        // the rest have joined and the fall ends.
        {"most feet three steps lighter", 164, 180, 255, 184},
        // Four steps are too far: the fall pauses for two steps after the
        // first, which ends it there.
        {"most feet four steps lighter", 164, 188, 255, 168},
        // A first step that joins nothing ends the search, however many
        // strokes a further one would join.
        {"feet two steps lighter", 172, 172, 255, 160},
        // The same level that joins the feet runs the letters together.
        {"letters touch with the feet", 164, 164, 164, 160},
        // Letters that touch one step further: the fall goes on past the
        // joins, as on a page whose letters grow bolder and touch.
        {"letters touch a step later", 164, 164, 172, 160},
        {"solid feet", 0, 0, 255, 160},
    };
    for (const auto& c : cases) {
        int w = 0, h = 0;
        const bytes img = stems_strip(12, c.first_foot, c.foot, c.bridge, w, h);
        EXPECT_EQ(raise_threshold_for_hairlines(img.data(), w, w, h, 160, 0), c.expected) << c.name;
    }
}

TEST(ThresholdHairlines, StrokesJoinedWhereTheFallInComponentsEnds) {
    struct strokes_case {
        const char* name;
        std::vector<dark_pieces> levels;  // {components, small, wide}
        int steps;
    };
    const strokes_case cases[] = {
        {"a fall of a sixteenth, then level", {{320, 9, 2}, {300, 9, 2}, {299, 9, 2}, {296, 9, 2}}, 1},
        {"the fall ends two steps up", {{320, 9, 2}, {310, 9, 2}, {290, 8, 2}, {290, 8, 2}, {288, 8, 2}}, 2},
        {"under a sixteenth", {{320, 9, 2}, {301, 9, 2}, {301, 9, 2}, {301, 9, 2}}, 0},
        // Letters that grow bolder and touch go on falling, or go on
        // running together.
        {"the fall goes on", {{320, 9, 2}, {300, 9, 2}, {290, 9, 2}, {282, 9, 2}, {274, 9, 2}}, 0},
        {"letters go on running together", {{320, 9, 2}, {300, 9, 2}, {300, 9, 3}, {300, 9, 5}}, 0},
        {"new specks on the way", {{320, 9, 2}, {323, 9, 2}, {290, 9, 2}, {290, 9, 2}, {290, 9, 2}}, 0},
        // The tips of strokes that a lighter level first shows.
        {"a speck or two on the way", {{320, 9, 2}, {322, 9, 2}, {290, 9, 2}, {290, 9, 2}, {290, 9, 2}}, 2},
        // The median height moves as pieces join, and the small pieces
        // with it: they may grow.
        {"more small pieces on the way", {{320, 9, 2}, {300, 12, 2}, {300, 12, 2}, {300, 12, 2}}, 1},
        {"one letter run together for every two joins", {{320, 9, 2}, {300, 9, 12}, {300, 9, 12}, {300, 9, 12}}, 1},
        {"more letters run together", {{320, 9, 2}, {300, 9, 13}, {300, 9, 13}, {300, 9, 13}}, 0},
        // The last two levels only show that a level before them ends the
        // fall.
        {"the fall ends at the last but one level", {{320, 9, 2}, {310, 9, 2}, {290, 9, 2}, {290, 9, 2}}, 0},
        {"the detected level alone", {{320, 9, 2}}, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(strokes_joined_steps(c.levels), c.steps) << c.name;
}

TEST(ThresholdHairlines, ComponentsJoinAcrossCornersAndBandsAreCountedApart) {
    // A diagonal joins by its corners; the two rows of a split page do not.
    const bytes diag = {0, 255, 255, 255, 0, 255, 255, 255, 0, 0, 255, 255};
    std::vector<component_size> sizes;
    add_dark_components(diag.data(), 3, 3, 0, 4, 160, sizes);
    ASSERT_EQ(sizes.size(), 2u);
    EXPECT_EQ(sizes[0].width, 3);
    EXPECT_EQ(sizes[0].height, 3);
    sizes.clear();
    add_dark_components(diag.data(), 3, 3, 0, 1, 160, sizes);
    add_dark_components(diag.data(), 3, 3, 1, 2, 160, sizes);
    EXPECT_EQ(sizes.size(), 2u);
    // A piece is under half the median height both ways: a low wide mark
    // (5 x 4 against 9) is not one.  A component more than half again as
    // wide as the median height and over half as high is letters run
    // together, counted by its width in medians: 14 x 9 is one, 40 x 9
    // four; 13 x 9 and a low rule 20 x 4 are none.
    const dark_pieces d =
        count_dark_pieces({{2, 9}, {3, 3}, {4, 9}, {1, 9}, {5, 4}, {14, 9}, {13, 9}, {20, 4}, {40, 9}});
    EXPECT_EQ(d.components, 9);
    EXPECT_EQ(d.small, 1);
    EXPECT_EQ(d.wide, 5);
}

TEST(ThresholdHairlines, DarkComponentsAreThoseOfAPlainFill) {
    // Rows of runs of paper and ink of every length, grey values at and
    // about the threshold, against an eight-neighbour fill pixel by pixel.
    std::mt19937 rng(512);
    for (int round = 0; round < 300; round++) {
        const int w = 1 + static_cast<int>(rng() % 120), h = 1 + static_cast<int>(rng() % 10);
        const bytes img = runs_image(rng, w, h);
        const int t = static_cast<int>(rng() % 258);
        std::vector<component_size> got;
        add_dark_components(img.data(), w, w, 0, h, t, got);
        std::vector<component_size> want;
        std::vector<char> seen(img.size(), 0);
        for (int i = 0; i < w * h; i++) {
            if (seen[i] || img[i] >= t) continue;
            int x0 = w, x1 = -1, ya = h, yb = -1;
            std::vector<int> stack{i};
            seen[i] = 1;
            while (!stack.empty()) {
                const int k = stack.back();
                stack.pop_back();
                const int x = k % w, y = k / w;
                x0 = std::min(x0, x), x1 = std::max(x1, x), ya = std::min(ya, y), yb = std::max(yb, y);
                for (int dy = -1; dy <= 1; dy++)
                    for (int dx = -1; dx <= 1; dx++) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                        const int n = ny * w + nx;
                        if (!seen[n] && img[n] < t) seen[n] = 1, stack.push_back(n);
                    }
            }
            want.push_back({x1 - x0 + 1, yb - ya + 1});
        }
        auto order = [](std::vector<component_size>& v) {
            std::sort(v.begin(), v.end(), [](const component_size& a, const component_size& b) {
                return a.width != b.width ? a.width < b.width : a.height < b.height;
            });
        };
        order(got), order(want);
        ASSERT_EQ(got.size(), want.size()) << "round " << round << " threshold " << t;
        for (std::size_t k = 0; k < got.size(); k++) {
            ASSERT_EQ(got[k].width, want[k].width) << "round " << round;
            ASSERT_EQ(got[k].height, want[k].height) << "round " << round;
        }
    }
}

TEST(ThresholdValues, TheValuesOfAPageUnlessOneInTheRangeComesFirst) {
    // Black-and-white pages, grey ones, and pages with a single value in
    // the range somewhere (then the values are not known), against a
    // plain look at every pixel.
    // Rows of one value only (all white, all black) and a single grey
    // byte in a black-and-white row, in or out of the range, anywhere in
    // the row: in its words or in the bytes after the last whole word.
    std::mt19937 rng(256);
    for (int round = 0; round < 600; round++) {
        const int w = 1 + static_cast<int>(rng() % 90), h = 1 + static_cast<int>(rng() % 8);
        bytes img = runs_image(rng, w, h);
        if (round % 3 != 2)
            for (auto& v : img) v = v < 128 ? 0 : 255;
        if (round % 7 == 1)
            for (int y = 0; y < h; y++)
                if (rng() % 2) std::fill_n(img.begin() + y * w, w, rng() % 2 ? 255 : 0);
        if (round % 5 == 0) img[rng() % img.size()] = static_cast<unsigned char>(rng() % 256);
        if (round % 11 == 3) img[rng() % img.size()] = static_cast<unsigned char>(rng() % 2 ? 1 : 254);
        const int lo = static_cast<int>(rng() % 248), hi = lo + 8;
        std::bitset<256> want;
        bool in_range = false;
        for (unsigned char v : img) want.set(v), in_range = in_range || (v >= lo && v < hi);
        const page_values got = values_unless_in(img.data(), w, w, h, lo, hi);
        ASSERT_EQ(got.known, !in_range) << "round " << round;
        if (got.known) {
            ASSERT_EQ(got.present, want) << "round " << round;
        }
    }
}

TEST(ThresholdRescale, KnownValuesThatTheMapKeepsLeaveThePageAsTheMapWould) {
    // With the values known the map is still applied where it changes one
    // of them; a 1-bit page, which it keeps, comes out the same either way.
    std::mt19937 rng(160);
    for (int round = 0; round < 200; round++) {
        const int w = 3 + static_cast<int>(rng() % 60), h = 3 + static_cast<int>(rng() % 6);
        bytes img = runs_image(rng, w, h);
        if (round % 2 == 0)
            for (auto& v : img) v = v < 128 ? 0 : 255;
        const int t = 1 + static_cast<int>(rng() % 255);
        page_values values;
        values.known = true;
        for (unsigned char v : img) values.present.set(v);
        bytes plain = img, known = img;
        rescale_to_threshold(plain.data(), w, 0, 0, w, h, t, 0);
        rescale_to_threshold(known.data(), w, 0, 0, w, h, t, 0, values);
        ASSERT_EQ(known, plain) << "round " << round;
    }
}
