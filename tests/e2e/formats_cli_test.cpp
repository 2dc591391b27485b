// The output forms as a run of the program writes them: --version, and
// one document per run for the forms that are documents, however many
// pages the input stream holds.  The readers' own checks of these forms
// (xmllint, pandas, OCRmyPDF) are in tests/formats.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "e2e/run_tarn.h"

namespace {

std::string source_file(const std::string& name) { return std::string(TARN_SOURCE_DIR) + "/" + name; }

int count(const std::string& s, const std::string& part) {
    int n = 0;
    for (size_t at = s.find(part); at != std::string::npos; at = s.find(part, at + 1)) n++;
    return n;
}

bool starts_with(const std::string& s, const std::string& head) { return s.rfind(head, 0) == 0; }
bool ends_with(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(CliVersion, NameAndVersionOnStandardOutput) {
    for (const auto& args : {std::vector<std::string>{"--version"}, {"-f", "XML", "--version", "-"}}) {
        const run_result r = run_tarn(args, "P1\n1 1\n0\n");
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, "tarn 0.47\n");
        EXPECT_EQ(r.err, "");
    }
}

// Two pages in one stream: one document with both, in every form that is
// a document; one page alone keeps the XML form as it was, page as root.
TEST(CliFormats, SeveralPagesMakeOneDocument) {
    const std::string page = read_file(source_file("samples/sample.pbm"));
    if (page.empty()) GTEST_SKIP() << "samples/sample.pbm is not readable";
    const struct {
        const char* format;
        const char* head;
        const char* tail;
        const char* per_page;
        int once;  // a part that stands once per document
        const char* once_part;
    } cases[] = {
        {"XML", "<document>\n<page x=\"0\" y=\"0\" dx=\"1600\" dy=\"458\">", "</page>\n</document>\n", "<page ", 1,
         "<document>"},
        {"hocr", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE html", "</div>\n </body>\n</html>\n",
         "class=\"ocr_page\"", 1, "<html"},
        {"tsv", "level\tpage_num\t", "\n", "\n1\t", 1, "level\t"},
        {"alto", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<alto ", "</Page>\n </Layout>\n</alto>\n", "<Page ", 1,
         "<Layout>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        const run_result two = run_tarn({"-f", c.format, "-"}, page + page);
        ASSERT_EQ(two.status, 0) << two.err;
        EXPECT_TRUE(starts_with(two.out, c.head)) << two.out.substr(0, 200);
        EXPECT_TRUE(ends_with(two.out, c.tail)) << two.out.substr(two.out.size() - 200);
        EXPECT_EQ(count(two.out, c.per_page), 2);
        EXPECT_EQ(count(two.out, c.once_part), c.once);
    }
    EXPECT_NE(run_tarn({"-f", "tsv", "-"}, page + page).out.find("\n1\t2\t0\t0\t0\t0\t0\t0\t1600\t458\t-1\t\n"),
              std::string::npos);

    const run_result one = run_tarn({"-f", "XML", "-"}, page);
    EXPECT_TRUE(starts_with(one.out, "<page x=\"0\" y=\"0\" dx=\"1600\" dy=\"458\">\n")) << one.out.substr(0, 100);
    EXPECT_TRUE(ends_with(one.out, "</block>\n</page>\n"));
}

// A blank page, where the recognition finds nothing at all, is still a
// page of the document, so that the page numbers stay those of the input.
TEST(CliFormats, BlankPageIsAnEmptyPage) {
    const std::string page = read_file(source_file("samples/sample.pbm"));
    if (page.empty()) GTEST_SKIP() << "samples/sample.pbm is not readable";
    const std::string blank = "P1\n4 2\n0 0 0 0\n0 0 0 0\n";
    const struct {
        const char* format;
        const char* per_page;
        const char* blank_page;
    } cases[] = {
        {"hocr", "class=\"ocr_page\"", "<div class=\"ocr_page\" id=\"page_2\" title=\"bbox 0 0 4 2; ppageno 1\">\n  </div>"},
        {"tsv", "\n1\t", "\n1\t2\t0\t0\t0\t0\t0\t0\t4\t2\t-1\t\n"},
        {"alto", "<Page ", "<Page ID=\"page_2\" PHYSICAL_IMG_NR=\"2\" WIDTH=\"4\" HEIGHT=\"2\">"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        const run_result r = run_tarn({"-f", c.format, "-"}, page + blank + page);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(count(r.out, c.per_page), 3);
        EXPECT_NE(r.out.find(c.blank_page), std::string::npos) << r.out;
    }
}

// A stream that ends in garbage after its pages, or in a broken image that
// fails the run, still gets the end of its document.
TEST(CliFormats, DocumentIsClosedWhenTheStreamEndsInGarbage) {
    const std::string page = read_file(source_file("samples/sample.pbm"));
    if (page.empty()) GTEST_SKIP() << "samples/sample.pbm is not readable";
    for (const auto& [tail, status] : {std::pair<std::string, int>{"P4\n", 1}, {"garbage", 0}}) {
        SCOPED_TRACE(tail);
        const run_result r = run_tarn({"-f", "XML", "-"}, page + tail);
        EXPECT_EQ(r.status, status);
        EXPECT_EQ(starts_with(r.out, "<document>"), ends_with(r.out, "</document>\n")) << r.out.substr(0, 20);
        const run_result h = run_tarn({"-f", "hocr", "-"}, page + tail);
        EXPECT_TRUE(ends_with(h.out, "</html>\n"));
    }
}

}  // namespace
