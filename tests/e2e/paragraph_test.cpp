// Rendered paragraphs in three faces read with almost no error: the text
// against its truth, runs of blanks folded (a typewriter page keeps the
// pitch's double blanks) and compared by edit distance.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "e2e/run_tarn.h"

namespace {

std::string folded(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == ' ' && !out.empty() && out.back() == ' ') continue;
        out += c;
    }
    return out;
}

std::size_t edit_distance(const std::string& a, const std::string& b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); j++) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); i++) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); j++) {
            const std::size_t up = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = up;
        }
    }
    return row[b.size()];
}

TEST(Paragraphs, ThreeFacesReadWithAlmostNoError) {
    const struct {
        const char* page;
        const char* truth;
    } cases[] = {
        {"samples/sample.pbm", "samples/sample.txt"},            // DejaVu Serif 12 pt
        {"tests/data/two-lines.pbm", "tests/data/two-lines.txt"},  // Liberation Serif 12 pt
        {"tests/data/mono-lines.pbm", "tests/data/mono-lines.txt"},  // DejaVu Sans Mono 12 pt
    };
    for (const auto& c : cases) {
        const std::string dir = std::string(TARN_SOURCE_DIR) + "/";
        const run_result r = run_tarn({dir + c.page});
        ASSERT_EQ(r.status, 0) << c.page << "\n" << r.err;
        const std::string truth = folded(read_file(dir + c.truth));
        // Measured: no error on any of the three; the bound leaves room for
        // one character in a hundred.
        EXPECT_LE(edit_distance(folded(r.out), truth) * 100, truth.size()) << c.page << "\n" << r.out;
    }
}

}  // namespace
