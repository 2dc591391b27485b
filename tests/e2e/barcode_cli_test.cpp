// Barcodes through the program: a generated page with text above and below
// a symbol and its add-on, in the text and XML forms; and, when the shared
// corpus is present, the barcode pages with their known payloads.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "barcode/bar_encoder.h"
#include "e2e/run_tarn.h"
#include "fixtures/ascii_pix.h"
#include "fixtures/xml_tree.h"

namespace {

std::string pgm_of(const pix& p) {
    std::string s = "P5\n" + std::to_string(p.width) + " " + std::to_string(p.height) + "\n255\n";
    s.append(reinterpret_cast<const char*>(p.pixels), static_cast<std::size_t>(p.width) * p.height);
    return s;
}

void fill(pix& p, int x0, int y0, int x1, int y1) {
    for (int y = y0; y <= y1; y++)
        for (int x = x0; x <= x1; x++) p.pixels[x + y * p.width] = 0;
}

// A line of letter-sized blocks in words of three.
void block_line(pix& p, int y) {
    for (int k = 0; k < 12; k++) fill(p, 40 + 16 * k + (k / 3) * 14, y, 40 + 16 * k + (k / 3) * 14 + 10, y + 15);
}

std::vector<std::string> lines_of(const std::string& s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

int count_of(const std::string& s, const std::string& what) {
    int n = 0;
    for (auto at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) n++;
    return n;
}

const char* const ean_element =
    "<barcode type=\"UPC\" chars=\"13\" code=\"4006381333931\" crc=\"0\" error=\"0.000\" />";
const char* const addon_element = "<barcode type=\"UPC_addon\" chars=\"2\" code=\"07\" error=\"0.000\" />";

struct barcode_page {
    temp_dir dir;
    std::string path = dir.file("label.pgm");
    int bars_x1 = 0;
    barcode_page() {
        pix p = make_blank_pix(420, 260);
        block_line(p, 20);
        block_line(p, 50);
        const std::vector<int> ean = bar_encoder::ean("4006381333931", 2);
        bar_encoder::draw_bars(p, ean, 40, 90, 169);
        int x = 40;
        for (int v : ean) x += v;
        bars_x1 = x - 1;
        // The add-on nine modules on, its bars starting lower.
        bar_encoder::draw_bars(p, bar_encoder::ean_addon("07", 2), x + 18, 105, 169);
        block_line(p, 200);
        write_file(path, pgm_of(p));
        std::free(p.pixels);
    }
};

}  // namespace

TEST(BarcodeCli, ElementsComeOutOnceBetweenTheTextLines) {
    barcode_page page;
    // The text lines are solid blocks, no letters: with the shape rules
    // off each prints as the unknown string.
    const run_result r = run_tarn({"-m", "256", page.path});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = lines_of(r.out);
    std::vector<std::string> text;
    // Lines of white space only (a space between the bar boxes, which
    // stand on no text line) are left out.
    for (const auto& l : lines)
        if (l.find_first_not_of(' ') != std::string::npos) text.push_back(l);
    ASSERT_EQ(text.size(), 5u) << r.out;
    EXPECT_EQ(text[0], "___ ___ ___ ___");
    EXPECT_EQ(text[1], "___ ___ ___ ___");
    EXPECT_EQ(text[2], ean_element);
    EXPECT_EQ(text[3], addon_element);
    EXPECT_EQ(text[4], "___ ___ ___ ___");
    EXPECT_EQ(count_of(r.out, "<barcode"), 2);
}

TEST(BarcodeCli, XmlCarriesTheBarcodeBoxGeometry) {
    barcode_page page;
    const run_result r = run_tarn({"-f", "XML", page.path});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(" <box x=\"40\" y=\"90\" dx=\"" + std::to_string(page.bars_x1 - 40 + 1) +
                         "\" dy=\"80\" value=\"(PICTURE)\" numac=\"1\" weights=\"99\" />\n" + ean_element + "\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(count_of(r.out, "<barcode"), 2);
    EXPECT_NO_THROW(parse_xml(r.out)) << r.out;
}

TEST(BarcodeCli, HtmlShowsTheElementAsText) {
    barcode_page page;
    const run_result r = run_tarn({"-f", "HTML", page.path});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(count_of(r.out, "&lt;barcode type=&quot;UPC&quot; chars=&quot;13&quot; code=&quot;4006381333931&quot;"),
              1)
        << r.out;
    EXPECT_EQ(count_of(r.out, "<barcode"), 0);
}

TEST(BarcodeCli, VerboseTracesTheDetection) {
    barcode_page page;
    const run_result r = run_tarn({"-v", "1", page.path});
    ASSERT_EQ(r.status, 0);
    EXPECT_NE(r.err.find("# barcode detect_barcode \n# barcode at  40  90 size"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(std::string("\n# ... decoded as: ") + ean_element), std::string::npos);
    EXPECT_NE(r.err.find(std::string("\n# ... decoded as: ") + addon_element), std::string::npos);
    EXPECT_NE(r.err.find("\n# ... boxes "), std::string::npos);
}

// The corpus pages: every symbol read with one of its accepted texts, no
// other barcode element, no undecoded detection.
namespace {

const std::string corpus = TARN_SOURCE_DIR "/../shared/corpus/barcodes-dev";

struct expected_symbol {
    std::string family;  // the element type that reads it
    std::set<std::string> texts;
};

std::map<std::string, std::vector<expected_symbol>> load_manifest() {
    std::map<std::string, std::vector<expected_symbol>> out;
    std::ifstream in(corpus + "/manifest.tsv");
    std::string line;
    std::getline(in, line);  // header: image symbology payload payload_alt ...
    while (std::getline(in, line)) {
        std::vector<std::string> col;
        std::istringstream f(line);
        for (std::string c; std::getline(f, c, '\t');) col.push_back(c);
        if (col.size() < 4) continue;
        const std::string& s = col[1];
        expected_symbol e;
        e.family = s == "CODE-128" ? "128" : s == "CODE-39" ? "39" : (s == "EAN-2" || s == "EAN-5") ? "UPC_addon" : "UPC";
        for (const std::string& t : {col[2], col[3]})
            if (t != "-") e.texts.insert(e.family == "39" ? "*" + t + "*" : t);
        out[col[0]].push_back(e);
    }
    return out;
}

std::string attribute(const std::string& element, const std::string& name) {
    const std::string key = " " + name + "=\"";
    const auto p = element.find(key);
    if (p == std::string::npos) return "";
    return element.substr(p + key.size(), element.find("\" ", p + key.size()) - p - key.size());
}

}  // namespace

TEST(BarcodeCli, CorpusPagesReadWithTheirPayloads) {
    const auto manifest = load_manifest();
    if (manifest.empty()) GTEST_SKIP() << "no barcode corpus at " << corpus;
    // Every third page keeps the suite quick; in the order of their names
    // they still cover every symbology and every condition.
    int k = 0;
    for (const auto& [image, symbols] : manifest) {
        if (k++ % 3) continue;
        const run_result r = run_tarn({corpus + "/" + image});
        ASSERT_EQ(r.status, 0) << image;
        std::vector<expected_symbol> open = symbols;
        for (auto at = r.out.find("<barcode"); at != std::string::npos; at = r.out.find("<barcode", at + 1)) {
            const std::string el = r.out.substr(at, r.out.find("/>", at) - at);
            const std::string type = attribute(el, "type"), code = attribute(el, "code");
            bool matched = false;
            for (auto e = open.begin(); e != open.end(); ++e)
                if (e->family == type && e->texts.count(code)) {
                    open.erase(e);
                    matched = true;
                    break;
                }
            EXPECT_TRUE(matched) << image << ": " << el;
        }
        EXPECT_TRUE(open.empty()) << image << ": " << open.size() << " symbol(s) not read\n" << r.out;
    }
}

// Ink spread by a quarter of a module (and thinned by as much): every bar a
// pixel wider (narrower) at 4 pixels a module, every space a pixel
// narrower (wider), on a page with text blocks above the symbol.
TEST(BarcodeCli, SpreadAndThinnedSymbolsReadRight) {
    const struct {
        const char* name;
        std::vector<int> widths;
        std::string element;
    } cases[] = {
        {"EAN-13", bar_encoder::ean("4006381333931", 4), "type=\"UPC\" chars=\"13\" code=\"4006381333931\" crc=\"0\""},
        {"Code 128", bar_encoder::code128({104, 40, 69, 76, 76, 79, 0, 33}, 4),
         "type=\"128\" chars=\"7\" code=\"Hello A\" crc=\"0\""},
    };
    for (const auto& c : cases) {
        for (int px : {1, -1}) {
            std::vector<int> w = c.widths;
            for (std::size_t i = 0; i + 1 < w.size(); i++) w[i] += i % 2 == 0 ? px : -px;
            int width = 0;
            for (int v : w) width += v;
            temp_dir dir;
            const std::string path = dir.file("spread.pgm");
            pix p = make_blank_pix(width + 120, 230);
            block_line(p, 20);
            bar_encoder::draw_bars(p, w, 60, 70, 189);
            write_file(path, pgm_of(p));
            std::free(p.pixels);
            const run_result r = run_tarn({path});
            ASSERT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(count_of(r.out, "<barcode"), 1) << c.name << " " << px << "\n" << r.out;
            EXPECT_EQ(count_of(r.out, c.element), 1) << c.name << " " << px << "\n" << r.out;
        }
    }
}
