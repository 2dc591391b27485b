// Degraded pages (tools/make-degraded-fixtures.py): the marks that come out
// are the marks of the text, neither the specks of a dusty page nor the
// serifs that a noisy scan broke off the letters, and none of the real
// ones is lost.  Only the marks are compared: the letters of such pages
// are the rules' business.
#include <gtest/gtest.h>

#include <string>

#include "e2e/run_tarn.h"

namespace {

std::string source_file(const std::string& name) { return std::string(TARN_SOURCE_DIR) + "/" + name; }

// The punctuation of a text, line by line.
std::string marks(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c == '\n' || std::string(".,:;'`-/\\").find(c) != std::string::npos) out += c;
    return out;
}

TEST(DegradedPages, OnlyTheTextsMarksComeOut) {
    const std::string truth = read_file(source_file("tests/data/degraded.txt"));
    const struct {
        const char* page;
        const char* what;
    } cases[] = {
        {"tests/data/degraded-serifs.pbm", "serifs of s broken off by noise, read as , ' \\ before"},
        {"tests/data/degraded-specks.pbm", "specks of 2 and 3 pixels, read as . ' , : before"},
    };
    for (const auto& c : cases) {
        const run_result r = run_tarn({source_file(c.page)});
        ASSERT_EQ(r.status, 0) << c.page << "\n" << r.err;
        EXPECT_EQ(marks(r.out), marks(truth)) << c.what << "\n" << r.out;
    }
}

}  // namespace
