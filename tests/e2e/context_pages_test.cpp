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

}  // namespace
