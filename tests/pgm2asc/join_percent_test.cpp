// Per-cent signs whose rings stand apart from the slash, read end to end:
// the three pieces come out as one '%' in a sans and a serif face, and the
// rings of letters and digits beside a slash ("o/o", "0/0", "and/or") stay
// what they are.
#include <gtest/gtest.h>

#include <string>

#include "e2e/run_tarn.h"

namespace {

TEST(JoinPercent, ThreePiecesAreOneSign) {
    for (const char* page : {"tests/data/percent-dejavu-sans.pbm", "tests/data/percent-liberation-serif.pbm"}) {
        temp_dir cwd;
        const run_result r = run_tarn({std::string(TARN_SOURCE_DIR) + "/" + page}, "", cwd.path());
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string first = r.out.substr(0, r.out.find('\n'));
        const std::string second = r.out.substr(first.size() + 1);
        EXPECT_EQ(first, "40% 8.3% 100%") << page;
        EXPECT_EQ(second.find('%'), std::string::npos) << page << ": " << second;
        EXPECT_NE(second.find("o/o"), std::string::npos) << page << ": " << second;
        EXPECT_NE(second.find("0/0"), std::string::npos) << page << ": " << second;
    }
}

}  // namespace
