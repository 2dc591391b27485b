// The whole program on the small rendered pages of tests/data and samples:
// the lines and the words of the ground truth come out as lines and words,
// a typewriter page is found monospaced, table columns stay apart, and the
// XML form holds one element per line, box and space.
#include <gtest/gtest.h>

#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/run_tarn.h"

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

int count_of(const std::string& s, const std::string& part) {
    int n = 0;
    for (size_t at = s.find(part); at != std::string::npos; at = s.find(part, at + part.size())) n++;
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

TEST(LayoutOutputPagesXml, OneElementPerLineBoxAndWord) {
    const run_result text = run_on("tests/data/two-lines.pbm");
    const run_result xml = run_on("tests/data/two-lines.pbm", {"-f", "XML"});
    ASSERT_EQ(xml.status, 0) << xml.err;
    const std::string& s = xml.out;
    EXPECT_EQ(s.rfind("<page x=\"0\" y=\"0\" dx=\"0\" dy=\"0\">\n<block x=\"0\" y=\"0\" dx=\"0\" dy=\"0\">\n<line ", 0),
              0u)
        << s;
    EXPECT_EQ(s.substr(s.size() - 25), "</line>\n</block>\n</page>\n") << s;
    EXPECT_EQ(count_of(s, "<line "), 2);
    EXPECT_LT(s.find(" value=\"1\">\n"), s.find(" value=\"2\">\n"));
    EXPECT_EQ(count_of(s, "</line>\n"), 2);
    // Every word opens with a space element (the first of a line too).
    size_t words = 0;
    for (const std::string& line : non_empty_lines(text.out)) words += word_count(line);
    EXPECT_EQ(count_of(s, " <space "), static_cast<int>(words));
    // Every box element is complete: geometry, value, and the alternatives
    // only together.
    static const std::regex box_element(
        R"( <box x="\d+" y="\d+" dx="\d+" dy="\d+" value="[^"]*"( numac="\d+" weights="[\d,]+"( achars="[^"]*")?)? />\n)");
    const int boxes = count_of(s, " <box ");
    EXPECT_GT(boxes, 40);
    EXPECT_EQ(std::distance(std::sregex_iterator(s.begin(), s.end(), box_element), std::sregex_iterator()), boxes);
}

}  // namespace
