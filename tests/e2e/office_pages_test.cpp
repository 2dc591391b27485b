// Pages with dot screens and halftone pictures: the dots of a shaded cell,
// a tinted background or a photo never come out as characters, and the
// text beside them or on a light screen still does.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "e2e/run_tarn.h"

namespace {

int printed_characters(const std::string& text) {
    int n = 0;
    for (char c : text) n += c != ' ' && c != '\n';
    return n;
}

int letters_and_digits(const std::string& text) {
    int n = 0;
    for (char c : text) n += std::isalnum(static_cast<unsigned char>(c)) != 0;
    return n;
}

int longest_run(const std::string& text) {
    int best = 0, run = 0;
    for (char c : text) {
        run = c == ' ' || c == '\n' ? 0 : run + 1;
        best = std::max(best, run);
    }
    return best;
}

TEST(OfficePages, DotScreensAndPicturesPrintNoCharacters) {
    const struct {
        const char* page;
        int slack;  // characters beyond the truth's: the picture element, a dark header
    } cases[] = {
        {"office-table", 40},
        {"office-photo", 12},
        {"office-tint", 12},
    };
    for (const auto& c : cases) {
        const std::string dir = std::string(TARN_SOURCE_DIR) + "/tests/data/";
        const std::string truth = read_file(dir + c.page + ".txt");
        run_result r = run_tarn({dir + c.page + ".pbm"});
        ASSERT_EQ(r.status, 0) << c.page << "\n" << r.err;
        const int want = printed_characters(truth), got = printed_characters(r.out);
        // Before dot fields were removed these pages printed thousands of
        // unknown characters, one per screen dot.
        EXPECT_LE(got, want + c.slack) << c.page << "\n" << r.out;
        // The text itself still comes out (unknowns do not count: the
        // junk of a picture is no text).
        EXPECT_GE(letters_and_digits(r.out), letters_and_digits(truth) * 45 / 100) << c.page << "\n" << r.out;
        EXPECT_LE(longest_run(r.out), longest_run(truth) + 8) << c.page << "\n" << r.out;
    }
}

}  // namespace
