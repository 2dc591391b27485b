// The bar finder on generated pages: a symbol becomes one box carrying its
// element, its bar boxes go and the counters are recounted; few bars, rows
// of equal strokes and table rules are left alone; an undecodable group of
// bars becomes an unknown barcode; a spoilt middle row is read around; a
// symbol whose rows give no agreed checked read is unknown too; spread,
// thinned and 1.33 px symbols read right.
#include "barcode/barcode.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <numeric>
#include <string>
#include <vector>

#include "bar_encoder.h"
#include "fixtures/ascii_pix.h"
#include "main/job.h"
#include "segment/scan_boxes.h"

namespace {

using namespace bar_encoder;

struct bar_page {
    job j;
    job* saved = current_job;
    std::string err;

    bar_page(int width, int height) {
        job_init(&j);
        current_job = &j;
        j.page = make_blank_pix(width, height);
        j.thresholdValue = 160;
    }
    ~bar_page() {
        job_free(&j);
        current_job = saved;
    }
    bar_page(const bar_page&) = delete;
    bar_page& operator=(const bar_page&) = delete;

    void rect(int x0, int y0, int x1, int y1) {
        for (int y = y0; y <= y1; y++)
            for (int x = x0; x <= x1; x++) j.page.pixels[x + y * j.page.width] = 0;
    }
    void bars(const std::vector<int>& w, int x, int y0, int y1) { draw_bars(j.page, w, x, y0, y1); }
    // A few letter-sized blocks, as text beside the symbol.
    void text_blocks(int x, int y) {
        for (int k = 0; k < 4; k++) rect(x + 14 * k, y, x + 14 * k + 9, y + 13);
    }
    void detect(int verbose = 0) {
        clear_marks(j.page);
        scan_boxes(&j.page);
        scanned = j.box_list.count;
        j.verbose = verbose;
        testing::internal::CaptureStderr();
        detect_barcode(&j);
        err = testing::internal::GetCapturedStderr();
    }
    int scanned = 0;
    std::vector<box*> boxes() {
        std::vector<box*> v;
        for (list_walk w(&j.box_list); w.more(); w.next()) v.push_back(static_cast<box*>(w.data()));
        return v;
    }
    // The result strings of the boxes that carry one.
    std::vector<std::string> results() {
        std::vector<std::string> v;
        for (box* b : boxes())
            if (b->numac > 0 && b->alt_string[0]) v.emplace_back(b->alt_string[0]);
        return v;
    }
};

int total(const std::vector<int>& w) { return std::accumulate(w.begin(), w.end(), 0); }

std::string code_attr(const std::string& element) {
    const auto p = element.find(" code=\"");
    if (p == std::string::npos) return "<none>";
    return element.substr(p + 7, element.find('"', p + 7) - p - 7);
}

}  // namespace

TEST(DetectBarcode, SymbolBecomesOneBoxWithItsElement) {
    bar_page page(320, 120);
    const std::vector<int> w = ean("4006381333931", 2);
    page.bars(w, 40, 20, 89);
    page.text_blocks(40, 100);
    page.detect();
    ASSERT_EQ(page.results(),
              std::vector<std::string>{"<barcode type=\"UPC\" chars=\"13\" code=\"4006381333931\" crc=\"0\" "
                                       "error=\"0.000\" />"});
    const std::vector<box*> all = page.boxes();
    ASSERT_EQ(all.size(), 5u);  // the barcode and the four blocks
    int sum_x = 0, sum_y = 0, n = 0;
    for (box* b : all) {
        if (b->numac > 0) {
            EXPECT_EQ(b->c, 0);
            EXPECT_EQ(b->x0, 40);
            EXPECT_EQ(b->x1, 40 + total(w) - 1);
            EXPECT_EQ(b->y0, 20);
            EXPECT_EQ(b->y1, 89);
            EXPECT_EQ(b->weights[0], 99);
        }
        sum_x += b->x1 - b->x0 + 1;
        sum_y += b->y1 - b->y0 + 1;
        n++;
    }
    EXPECT_EQ(page.j.nC, n);
    EXPECT_EQ(page.j.sumX, sum_x);
    EXPECT_EQ(page.j.sumY, sum_y);
}

TEST(DetectBarcode, EverySymbologyOnAPage) {
    const struct {
        const char* name;
        std::vector<int> widths;
        std::string code;
    } cases[] = {
        {"EAN-8", ean("96385074", 3), "096385074"},
        {"add-on", ean_addon("52495", 3), "52495"},
        {"Code 128", code128({104, 40, 69, 76, 76, 79}, 2), "Hello"},
        {"Code 39", code39("*X1.1T*", 2, 3), "*X1.1T*"},
    };
    for (const auto& c : cases) {
        bar_page page(total(c.widths) + 60, 100);
        page.bars(c.widths, 30, 10, 79);
        page.detect();
        const std::vector<std::string> r = page.results();
        ASSERT_EQ(r.size(), 1u) << c.name;
        EXPECT_EQ(code_attr(r[0]), c.code) << c.name;
        EXPECT_EQ(page.boxes().size(), 1u) << c.name;
    }
}

TEST(DetectBarcode, TracesOfThePass) {
    bar_page page(260, 100);
    const std::vector<int> w = ean("96385074", 3);  // 22 bars, 201 pixels
    page.bars(w, 30, 10, 79);
    page.detect(1);
    EXPECT_EQ(page.err,
              "# barcode detect_barcode "
              "\n# barcode at  30  10 size 201  70 nbars 22 (22)"
              "\n# ... detect bars= 22 w= 201"
              "\n# ... decoded as: <barcode type=\"UPC\" chars=\"9\" code=\"096385074\" crc=\"0\" error=\"0.000\" />"
              "\n# ... removed boxes: 21"
              "\n# ... boxes 1 nC 1\n");
}

TEST(DetectBarcode, GroupCountDifferingFromCrossingsIsStillDecoded) {
    // Every other bar starts a row higher, so the scan lists those first:
    // once they have spread the group, the bars between them lie inside
    // its extent and never join.
    bar_page page(260, 100);
    const std::vector<int> w = ean("96385074", 3);
    page.bars(w, 30, 11, 79);
    int x = 30;
    for (std::size_t i = 0; i < w.size(); i++) {
        if (i % 4 == 2) page.rect(x, 10, x + w[i] - 1, 10);
        x += w[i];
    }
    page.detect(1);
    EXPECT_NE(page.err.find("nbars 22 (12)\n# ... trouble: num_found_bars != num_cross"), std::string::npos)
        << page.err;
    ASSERT_EQ(page.results().size(), 1u);
    EXPECT_EQ(code_attr(page.results()[0]), "096385074");
    EXPECT_EQ(page.boxes().size(), 1u);
}

TEST(DetectBarcode, FewerThanSixBarsAreLeftAlone) {
    bar_page page(200, 100);
    for (int k = 0; k < 5; k++) page.rect(30 + 6 * k, 10, 31 + 6 * k + (k % 2) * 3, 79);
    page.detect();
    EXPECT_TRUE(page.results().empty());
    EXPECT_EQ(page.boxes().size(), 5u);
}

TEST(DetectBarcode, StrokesOfOneWidthAndTableRulesAreNoBarcode) {
    const struct {
        const char* name;
        void (*draw)(bar_page&);
    } cases[] = {
        {"|||||||", [](bar_page& p) {
             for (int k = 0; k < 7; k++) p.rect(20 + 9 * k, 10, 22 + 9 * k, 49);
         }},
        {"IIIIIII with serifs", [](bar_page& p) {
             for (int k = 0; k < 7; k++) {
                 const int x = 20 + 14 * k;
                 p.rect(x + 3, 10, x + 6, 49);
                 p.rect(x, 10, x + 9, 11);
                 p.rect(x, 48, x + 9, 49);
             }
         }},
        {"fifteen strokes", [](bar_page& p) {
             for (int k = 0; k < 15; k++) p.rect(10 + 8 * k, 10, 14 + 8 * k, 49);
         }},
        {"bold l's in a row", [](bar_page& p) {
             for (int k = 0; k < 8; k++) p.rect(20 + 12 * k, 10, 25 + 12 * k, 53);
         }},
        {"a column of bold l's", [](bar_page& p) {
             for (int k = 0; k < 8; k++) p.rect(40, 2 + 12 * k, 45, 2 + 12 * k + 9);
         }},
        {"vertical table rules", [](bar_page& p) {
             for (int k = 0; k < 7; k++) p.rect(10 + 22 * k, 2, 11 + 22 * k, 97);
         }},
        {"a ruled table", [](bar_page& p) {
             for (int k = 0; k < 7; k++) p.rect(10 + 22 * k, 2, 11 + 22 * k, 97);
             for (int y : {2, 30, 60, 96}) p.rect(10, y, 10 + 22 * 6 + 1, y + 1);
         }},
    };
    for (const auto& c : cases) {
        bar_page page(200, 100);
        c.draw(page);
        page.detect(1);
        EXPECT_TRUE(page.results().empty()) << c.name;
        EXPECT_EQ(static_cast<int>(page.boxes().size()), page.scanned) << c.name;
        EXPECT_EQ(page.err.find("decoded as"), std::string::npos) << c.name << "\n" << page.err;
    }
}

TEST(DetectBarcode, UndecodableBarsOfSeveralWidthsAreAnUnknownBarcode) {
    bar_page page(200, 100);
    const std::vector<int> w = {2, 4, 6, 2, 2, 6, 4, 2, 2, 2, 6, 4, 2, 2, 4, 2, 0};  // 9 bars
    page.bars(w, 30, 10, 79);
    page.detect();
    EXPECT_EQ(page.results(), std::vector<std::string>{"<barcode type=\"unknown\" />"});
    EXPECT_EQ(page.boxes().size(), 1u);
}

TEST(DetectBarcode, SpoiltMiddleRowIsReadOnAnotherRow) {
    bar_page page(320, 120);
    const std::vector<int> w = ean("4006381333931", 2);
    page.bars(w, 40, 20, 89);
    // A speck in the middle of the widest space (four modules) on the
    // middle row adds a crossing there and nowhere else.
    int x = 40, widest = 0, at = 0;
    for (std::size_t i = 0; i + 1 < w.size(); i++) {
        if (i % 2 == 1 && w[i] > widest) widest = w[i], at = x;
        x += w[i];
    }
    ASSERT_GE(widest, 6);
    page.rect(at + widest / 2 - 1, 54, at + widest / 2, 55);
    page.detect(9);
    ASSERT_EQ(page.results().size(), 1u);
    EXPECT_EQ(code_attr(page.results()[0]), "4006381333931");
    EXPECT_NE(page.err.find("\n# ... detect bars= 31 w= 190"), std::string::npos) << page.err;
    EXPECT_NE(page.err.find("\n# ... row "), std::string::npos) << page.err;
}

TEST(DetectBarcode, UnreadableCode39CharacterOnTheMiddleRowIsReadOnAnotherRow) {
    const std::vector<int> w = code39("*ABC*", 2, 3);
    bar_page page(total(w) + 60, 120);
    page.bars(w, 30, 20, 89);
    // The A (the second character) is bar space bar space bar SPACE ...,
    // its third bar narrow and the space after it wide: a blot on the
    // middle rows makes that bar wide, four wide elements in all.
    int x = 30;
    for (std::size_t i = 0; i < 10 + 4; i++) x += w[i];
    page.rect(x, 53, x + 4, 56);
    page.detect(1);
    ASSERT_EQ(page.results().size(), 1u) << page.err;
    EXPECT_EQ(code_attr(page.results()[0]), "*ABC*") << page.err;
    EXPECT_NE(page.err.find("\n# ... detect bars= 25 w= 158\n# ... not valid: <barcode type=\"39\" chars=\"5\" "
                            "code=\"*?BC*\""),
              std::string::npos)
        << page.err;
}

TEST(DetectBarcode, NarrowModulesOnAGreyPageAreReadToAFractionOfAPixel) {
    // Drawn at 3 pixels a module and scaled down by two: 1.5 pixels a
    // module with grey edges, which whole-pixel widths misread.
    const std::vector<int> w = ean("4006381333931", 3);
    const int wide = total(w) + 60;
    pix big = make_blank_pix(wide, 100);
    draw_bars(big, w, 30, 20, 79);
    bar_page page(wide / 2, 100);
    for (int y = 0; y < 100; y++)
        for (int x = 0; x < wide / 2; x++)
            page.j.page.pixels[x + y * (wide / 2)] =
                static_cast<unsigned char>((big.pixels[2 * x + y * wide] + big.pixels[2 * x + 1 + y * wide]) / 2);
    std::free(big.pixels);
    page.detect(9);
    ASSERT_EQ(page.results().size(), 1u) << page.err;
    EXPECT_EQ(code_attr(page.results()[0]), "4006381333931") << page.err;
    EXPECT_EQ(page.err.find(" 0 read to a sixteenth of a pixel"), std::string::npos) << page.err;
    EXPECT_NE(page.err.find("read to a sixteenth of a pixel"), std::string::npos) << page.err;
}

TEST(DetectBarcode, TiltedSymbolIsOneBarcode) {
    // The bars rise one row every ten columns, as on a page turned by
    // some 3 degrees: the band of the group narrows to the middle of the
    // symbol, and the bars at its ends drift out of it.
    const std::vector<int> w = code39("*HELLO-39*", 2, 3);
    bar_page page(total(w) + 60, 140);
    int x = 30;
    for (std::size_t i = 0; i < w.size(); i++) {
        if (i % 2 == 0) page.rect(x, 40 - (x - 30) / 10, x + w[i] - 1, 119 - (x - 30) / 10);
        x += w[i];
    }
    page.detect(1);
    ASSERT_EQ(page.results().size(), 1u) << page.err;
    EXPECT_EQ(code_attr(page.results()[0]), "*HELLO-39*");
    EXPECT_EQ(page.boxes().size(), 1u) << page.err;
}

TEST(DetectBarcode, AddOnWithTheSameTopIsSplitOff) {
    // Without digits above the add-on its bars line up with the symbol's
    // and the two make one group; the quiet zone of nine modules parts it.
    const std::vector<int> main_bars = ean("4006381333931", 2), addon = ean_addon("52495", 2);
    bar_page page(total(main_bars) + total(addon) + 100, 120);
    page.bars(main_bars, 30, 20, 89);
    page.bars(addon, 30 + total(main_bars) + 18, 20, 89);
    page.detect(1);
    const std::vector<std::string> r = page.results();
    ASSERT_EQ(r.size(), 2u) << page.err;
    EXPECT_EQ(code_attr(r[0]), "4006381333931");
    EXPECT_EQ(code_attr(r[1]), "52495");
    const std::vector<box*> all = page.boxes();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0]->x1, 30 + total(main_bars) - 1);
    EXPECT_EQ(all[1]->x0, 30 + total(main_bars) + 18);
    EXPECT_EQ(page.j.nC, 2);
}

TEST(DetectBarcode, SymbolAtTheLeftPageEdge) {
    bar_page page(260, 100);
    const std::vector<int> w = code128({105, 12, 34}, 2);
    page.bars(w, 0, 10, 79);
    page.detect();
    ASSERT_EQ(page.results().size(), 1u);
    EXPECT_EQ(code_attr(page.results()[0]), "1234");
}

// No false read: a symbol whose check fails on every row, or whose rows
// agree on no code, prints the unknown element, in the symbol's place.
TEST(DetectBarcode, NoReadWithoutAgreeingCheckedRows) {
    const std::vector<int> good = ean("4006381333931", 2);
    // The same symbol with its check digit 1 made 2: every row fails.
    const std::vector<int> bad_check = ean("4006381333932", 2);
    // The top half reads 4006381333931, the bottom half 4006381334938
    // (a right digit and the check digit differ): both pass their check.
    const std::vector<int> other = ean("4006381334938", 2);
    const struct {
        const char* name;
        void (*draw)(bar_page&, const std::vector<int>&, const std::vector<int>&, const std::vector<int>&);
    } cases[] = {
        {"check fails on every row",
         [](bar_page& p, const std::vector<int>&, const std::vector<int>& bad, const std::vector<int>&) {
             p.bars(bad, 40, 10, 89);
         }},
        {"halves with different codes",
         [](bar_page& p, const std::vector<int>& g, const std::vector<int>&, const std::vector<int>& o) {
             p.bars(g, 40, 10, 49);
             p.bars(o, 40, 50, 89);
         }},
    };
    for (const auto& c : cases) {
        bar_page page(total(good) + 80, 100);
        c.draw(page, good, bad_check, other);
        page.detect();
        EXPECT_EQ(page.results(), std::vector<std::string>{"<barcode type=\"unknown\" />"}) << c.name;
        const std::vector<box*> all = page.boxes();
        ASSERT_GE(all.size(), 1u) << c.name;
        EXPECT_EQ(all[0]->x0, 40) << c.name;  // the geometry stays
    }
}

TEST(DetectBarcode, RowWithInkInTheQuietZoneGivesNoRead) {
    // A mark two modules before the start guard, on the middle rows only:
    // those rows may be reading part of a longer row of bars, the others
    // read the symbol.
    bar_page page(320, 100);
    page.bars(ean("4006381333931", 2), 40, 10, 89);
    page.rect(40 - 5, 44, 40 - 4, 56);
    page.detect(1);
    ASSERT_EQ(page.results().size(), 1u) << page.err;
    EXPECT_EQ(code_attr(page.results()[0]), "4006381333931");
    EXPECT_NE(page.err.find("\n# ... detect bars= 30 w= 190\n# ... not valid: <barcode type=\"UPC\" chars=\"13\" "
                            "code=\"4006381333931\" crc=\"0\""),
              std::string::npos)
        << page.err;
}

TEST(DetectBarcode, SpreadAndThinnedSymbolsRead) {
    // Modules of 5 pixels, every bar 1.5 pixels wider or narrower (30%),
    // drawn as a printer would, on a black and white page.
    const struct {
        const char* name;
        std::vector<int> widths;
        std::string code;
    } cases[] = {
        {"EAN-13", ean("7812871287120", 10), "7812871287120"},
        {"Code 128", code128({104, 40, 69, 76, 76, 79}, 10), "Hello"},
    };
    for (const auto& c : cases) {
        for (int px : {3, -3}) {
            // Drawn at 10 pixels a module, then halved.
            std::vector<int> w = c.widths;
            for (std::size_t i = 0; i + 1 < w.size(); i++) w[i] += i % 2 == 0 ? px : -px;
            const int wide = total(w) + 120;
            pix big = make_blank_pix(wide, 130);
            draw_bars(big, w, 60, 15, 114);
            bar_page page(wide / 2, 130);
            for (int y = 0; y < 130; y++)
                for (int x = 0; x < wide / 2; x++)
                    page.j.page.pixels[x + y * (wide / 2)] =
                        (big.pixels[2 * x + y * wide] + big.pixels[2 * x + 1 + y * wide]) / 2 < 128 ? 0 : 255;
            std::free(big.pixels);
            page.detect(1);
            ASSERT_EQ(page.results().size(), 1u) << c.name << " " << px << page.err;
            EXPECT_EQ(code_attr(page.results()[0]), c.code) << c.name << " " << px << ": " << page.results()[0];
        }
    }
}

TEST(DetectBarcode, ModulesOfAPixelAndAThirdReadFromGreyValues) {
    // Drawn at 4 pixels a module and box-filtered by 3: edges at thirds
    // of a pixel, shown only by grey values.
    const struct {
        const char* name;
        std::vector<int> widths;
        std::string code;
    } cases[] = {
        {"EAN-13", ean("4006381333931", 4), "4006381333931"},
        {"Code 128", code128({105, 12, 34, 56, 78}, 4), "12345678"},
    };
    for (const auto& c : cases) {
        const int wide = total(c.widths) + 120;
        pix big = make_blank_pix(wide, 120);
        draw_bars(big, c.widths, 60, 20, 109);
        bar_page page(wide / 3, 40);
        for (int y = 0; y < 40; y++)
            for (int x = 0; x < wide / 3; x++) {
                int sum = 0;
                for (int k = 0; k < 9; k++) sum += big.pixels[3 * x + k % 3 + (3 * y + k / 3) * wide];
                page.j.page.pixels[x + y * (wide / 3)] = static_cast<unsigned char>(sum / 9);
            }
        std::free(big.pixels);
        page.detect(9);
        ASSERT_EQ(page.results().size(), 1u) << c.name << page.err;
        EXPECT_EQ(code_attr(page.results()[0]), c.code) << c.name << ": " << page.results()[0] << page.err;
    }
}
