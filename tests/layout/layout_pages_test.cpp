// The whole program on the small rendered pages of tests/data and samples:
// the lines and the words of the ground truth come out as lines and words,
// a typewriter page is found monospaced, table columns stay apart, and the
// XML form holds one element per line, box and space, each a rectangle on
// the page.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/run_tarn.h"
#include "fixtures/xml_tree.h"

namespace {

std::vector<std::string> non_empty_lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.find_first_not_of(" \t") != std::string::npos) out.push_back(line);
    return out;
}

size_t word_count(const std::string& line) {
    std::istringstream in(line);
    size_t n = 0;
    for (std::string w; in >> w;) n++;
    return n;
}

std::string source_file(const std::string& name) { return std::string(TARN_SOURCE_DIR) + "/" + name; }

// Runs tarn on a page of the source tree inside a scratch directory, so
// that nothing it might write lands in the tree.
run_result run_on(const std::string& page, std::vector<std::string> options = {}) {
    temp_dir cwd;
    options.push_back(source_file(page));
    return run_tarn(options, "", cwd.path());
}

struct page_case {
    const char* name;
    const char* image;
    const char* truth;
};

class LayoutOutputPages : public ::testing::TestWithParam<page_case> {};

TEST_P(LayoutOutputPages, LinesAndWordsOfTheTruth) {
    const page_case& pc = GetParam();
    const run_result r = run_on(pc.image);
    ASSERT_EQ(r.status, 0) << r.err;
    const auto truth = non_empty_lines(read_file(source_file(pc.truth)));
    ASSERT_FALSE(truth.empty()) << pc.truth;
    const auto lines = non_empty_lines(r.out);
    ASSERT_EQ(lines.size(), truth.size()) << r.out;
    for (size_t i = 0; i < truth.size(); i++)
        EXPECT_EQ(word_count(lines[i]), word_count(truth[i])) << "line " << i + 1 << ": " << lines[i] << "\n"
                                                             << "truth: " << truth[i];
}

INSTANTIATE_TEST_SUITE_P(Rendered, LayoutOutputPages,
                         ::testing::Values(page_case{"two_lines", "tests/data/two-lines.pbm", "tests/data/two-lines.txt"},
                                           page_case{"monospaced", "tests/data/mono-lines.pbm",
                                                     "tests/data/mono-lines.txt"},
                                           page_case{"sample_paragraph", "samples/sample.pbm", "samples/sample.txt"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Every character other than a space becomes "_": what a page without
// recognition must print when segmentation and layout are right.
std::string skeleton(const std::string& line) {
    std::string out = line;
    for (char& c : out)
        if (c != ' ') c = '_';
    return out;
}

// On the clean sample paragraph every word keeps its exact number of
// characters: no character is split, merged or lost, with the rules off
// (every box prints as the unknown string) and with them on.
TEST(LayoutOutputPagesSkeleton, SampleParagraphIsExact) {
    const auto truth = non_empty_lines(read_file(source_file("samples/sample.txt")));
    for (const bool rules : {false, true}) {
        const run_result r = rules ? run_on("samples/sample.pbm") : run_on("samples/sample.pbm", {"-m", "256"});
        ASSERT_EQ(r.status, 0) << r.err;
        const auto lines = non_empty_lines(r.out);
        ASSERT_EQ(lines.size(), truth.size()) << r.out;
        for (size_t i = 0; i < truth.size(); i++) {
            if (!rules) {
                EXPECT_EQ(lines[i], skeleton(truth[i])) << "line " << i + 1;
            }
            EXPECT_EQ(skeleton(lines[i]), skeleton(truth[i])) << "line " << i + 1 << (rules ? " (rules on)" : "");
        }
    }
}

TEST(LayoutOutputPagesPitch, TypewriterPageIsMonospacedAndProseIsNot) {
    for (const auto& [page, kind] : {std::pair{"tests/data/mono-lines.pbm", "monospaced"},
                                     std::pair{"tests/data/two-lines.pbm", "proportional"},
                                     std::pair{"samples/sample.pbm", "proportional"}}) {
        const run_result r = run_on(page, {"-v", "1"});
        ASSERT_EQ(r.status, 0) << r.err;
        const size_t at = r.err.find(" overall space width is ");
        ASSERT_NE(at, std::string::npos) << page << "\n" << r.err;
        const std::string line = r.err.substr(at, r.err.find('\n', at) - at);
        EXPECT_NE(line.find(std::string(" ") + kind), std::string::npos) << page << ": " << line;
    }
}

TEST(LayoutOutputPagesTable, ColumnGapsBecomeRunsOfSpaces) {
    const run_result r = run_on("tests/data/table-gap.pbm");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto lines = non_empty_lines(r.out);
    ASSERT_EQ(lines.size(), non_empty_lines(read_file(source_file("tests/data/table-gap.txt"))).size()) << r.out;
    for (const std::string& line : lines) {
        // Three columns: two wide gaps of several spaces each.
        int runs = 0;
        for (size_t at = line.find("   "); at != std::string::npos; at = line.find("   ", line.find_first_not_of(' ', at)))
            runs++;
        EXPECT_EQ(runs, 2) << "[" << line << "]";
        EXPECT_NE(line.front(), ' ') << "[" << line << "]";
    }
}

// The sample paragraph in the XML form: one line element per line of the
// truth, one box per character and one space element per word (the first
// word of a line too), every element complete; page and block span the
// page image (1600 by 458).
TEST(LayoutOutputPagesXml, OneElementPerLineCharacterAndWord) {
    const run_result xml = run_on("samples/sample.pbm", {"-f", "XML"});
    ASSERT_EQ(xml.status, 0) << xml.err;
    const std::string& s = xml.out;
    EXPECT_EQ(s.rfind("<page x=\"0\" y=\"0\" dx=\"1600\" dy=\"458\">\n"
                      "<block x=\"0\" y=\"0\" dx=\"1600\" dy=\"458\">\n<line ",
                      0),
              0u)
        << s;
    EXPECT_EQ(s.substr(s.size() - 25), "</line>\n</block>\n</page>\n") << s;
    const auto truth = non_empty_lines(read_file(source_file("samples/sample.txt")));
    int words = 0, characters = 0;
    for (const std::string& line : truth) {
        words += static_cast<int>(word_count(line));
        for (char c : line) characters += c != ' ';
    }
    const xml_element page = parse_xml(s);
    ASSERT_EQ(page.children.size(), 1u);
    const xml_element& block = page.children[0];
    ASSERT_EQ(block.children.size(), truth.size());
    int boxes = 0, spaces = 0;
    for (size_t i = 0; i < truth.size(); i++) {
        const xml_element& line = block.children[i];
        EXPECT_EQ(line.name, "line");
        EXPECT_EQ(line.number("value"), static_cast<long>(i + 1));
        for (const xml_element& e : line.children) {
            if (e.name == "box") boxes++;
            if (e.name == "space") spaces++;
            // Geometry, a value, and the alternatives only together.
            EXPECT_TRUE(e.name == "box" || e.name == "space") << e.name;
            EXPECT_GT(e.number("dx"), 0);
            EXPECT_GT(e.number("dy"), 0);
            if (e.name == "box") {
                EXPECT_TRUE(e.has("value"));
                EXPECT_EQ(e.has("numac"), e.has("weights"));
            }
        }
    }
    EXPECT_EQ(boxes, characters);
    EXPECT_EQ(spaces, words);
}

// The two-line page with a drawing below the text: a frame with a
// diagonal, which is a picture and stands on no text line (line 0).
std::string page_with_picture(int& width, int& height) {
    const std::string pbm = read_file(source_file("tests/data/two-lines.pbm"));
    std::istringstream in(pbm);
    std::string magic;
    int w = 0, h = 0;
    in >> magic >> w >> h;
    in.get();
    const std::string raster = pbm.substr(static_cast<size_t>(in.tellg()));
    const int row_bytes = (w + 7) / 8;
    EXPECT_EQ(magic, "P4");
    EXPECT_EQ(raster.size(), static_cast<size_t>(row_bytes) * h);
    const int extra = 260, x0 = 100, x1 = 399, y0 = h + 20, y1 = h + 239;
    std::string drawing(static_cast<size_t>(row_bytes) * extra, '\0');
    for (int y = h; y < h + extra; y++)
        for (int x = 0; x < w; x++) {
            const bool frame = x >= x0 && x <= x1 && y >= y0 && y <= y1 &&
                               (x < x0 + 6 || x > x1 - 6 || y < y0 + 6 || y > y1 - 6);
            const bool diagonal = x >= x0 && x <= x1 && std::abs((x - x0) * (y1 - y0) - (y - y0) * (x1 - x0)) < 3 * (x1 - x0);
            if (frame || diagonal) drawing[static_cast<size_t>((y - h) * row_bytes + x / 8)] |= static_cast<char>(0x80 >> (x % 8));
        }
    width = w;
    height = h + extra;
    return "P4\n" + std::to_string(width) + " " + std::to_string(height) + "\n" + raster + drawing;
}

TEST(LayoutOutputPagesXml, EveryGeometryIsARectangleOnThePage) {
    int width = 0, height = 0;
    const std::string page_bytes = page_with_picture(width, height);
    temp_dir cwd;
    // Mode 2048 keeps the drawing, which is line art, as a picture.
    const run_result r = run_tarn({"-f", "XML", "-m", "2048", "-"}, page_bytes, cwd.path());
    ASSERT_EQ(r.status, 0) << r.err;
    const xml_element page = parse_xml(r.out);
    ASSERT_EQ(page.children.size(), 1u);
    const xml_element& block = page.children[0];
    ASSERT_EQ(block.children.size(), 3u) << r.out;  // line 0 with the drawing, then the two text lines
    auto inside_page = [&](const xml_element& e) {
        SCOPED_TRACE(e.name + " " + (e.has("value") ? e.attribute("value") : ""));
        EXPECT_GE(e.number("x"), 0);
        EXPECT_GE(e.number("y"), 0);
        EXPECT_GT(e.number("dx"), 0);
        EXPECT_GT(e.number("dy"), 0);
        EXPECT_LE(e.number("x") + e.number("dx"), width);
        EXPECT_LE(e.number("y") + e.number("dy"), height);
    };
    for (const xml_element& line : block.children) {
        inside_page(line);
        for (const xml_element& e : line.children) inside_page(e);
    }
    // Line 0 is exactly the rectangle of the drawing, its only box.
    const xml_element& zero = block.children[0];
    EXPECT_EQ(zero.number("value"), 0);
    int boxes = 0;
    for (const xml_element& e : zero.children) {
        if (e.name != "box") continue;
        boxes++;
        EXPECT_EQ(e.attribute("value"), "(PICTURE)");
        for (const char* key : {"x", "y", "dx", "dy"}) EXPECT_EQ(e.number(key), zero.number(key)) << key;
    }
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(zero.number("x"), 100);
    EXPECT_EQ(zero.number("dx"), 300);
    EXPECT_EQ(block.children[1].number("value"), 1);
    EXPECT_EQ(block.children[2].number("value"), 2);
}

}  // namespace
