// Small print: 6 pt at 200 dpi, where the dot of an i is a single row of
// pixels over a stem two pixels wide.
#include <gtest/gtest.h>

#include <string>

#include "e2e/run_tarn.h"

TEST(SmallPrint, TheDotsOfTheSmallIAreReadAsDots) {
    const std::string page = std::string(TARN_SOURCE_DIR) + "/tests/data/small-print-liberation-sans.pbm";
    const run_result r = run_tarn({page});
    ASSERT_EQ(r.status, 0) << r.err;
    // Without its dot the stem read as l or I, and the i as unknown.
    EXPECT_EQ(r.out.substr(0, 34), "this is a line of small print with") << r.out;
}
