// Pages of touching letters and look-alikes read exactly: the divider
// takes glued pairs apart ("rm", "orm") and the neighbours settle I, l, 1
// and O, 0.
#include <gtest/gtest.h>

#include <string>

#include "e2e/run_tarn.h"

namespace {

TEST(ContextPages, TouchingLettersAndLookAlikesComeOutExactly) {
    for (const char* page : {"context-dejavu-serif", "context-liberation-sans"}) {
        const std::string dir = std::string(TARN_SOURCE_DIR) + "/tests/data/";
        run_result r = run_tarn({dir + page + ".pbm"});
        ASSERT_EQ(r.status, 0) << page << "\n" << r.err;
        EXPECT_EQ(r.out, read_file(dir + page + ".txt")) << page;
    }
}

// Tokens that mix digits and letters keep their 1s, with and without a
// character filter that refuses the letters I and l.
TEST(ContextPages, OnesInMixedTokensStayDigits) {
    const std::string dir = std::string(TARN_SOURCE_DIR) + "/tests/data/";
    const std::string truth = read_file(dir + "mixed-tokens.txt");
    for (const char* face : {"dejavu-serif", "liberation-sans", "nimbus-roman"}) {
        const std::string page = dir + "mixed-tokens-" + face + ".pbm";
        run_result r = run_tarn({page});
        ASSERT_EQ(r.status, 0) << face << "\n" << r.err;
        EXPECT_EQ(r.out, truth) << face;
        // The filter admits only hex digits: the last line is all of them.
        run_result hex = run_tarn({"-C", "0-9A-F", page});
        ASSERT_EQ(hex.status, 0) << face << "\n" << hex.err;
        const std::string last = hex.out.substr(hex.out.rfind('\n', hex.out.size() - 2) + 1);
        EXPECT_EQ(last, "1B 1C 1D 1E 1F\n") << face;
    }
}

}  // namespace
