// Rendered lines whose word gaps were once misread: numbers in figures of
// one width, a page of a single line, the narrow letters of a sans face
// and the f of an old-style face.  Each comes out exactly as its truth.
#include <gtest/gtest.h>

#include <string>

#include "e2e/run_tarn.h"

namespace {

TEST(WordGapPages, LinesComeOutWithTheirWordGaps) {
    const struct {
        const char* page;
        const char* truth;
        const char* what;
    } cases[] = {
        // The 1 of Nimbus Sans and FreeSans stands in a cell as wide as a 0:
        // "1 0", "1 1", "201 0" before.
        {"figures-nimbus-sans", "figures", "tabular figures"},
        {"figures-free-sans", "figures", "tabular figures"},
        // Twenty centre distances of one line looked monospaced:
        // "Pagel0andll,dated2010" before.
        {"one-line-dejavu-serif", "one-line", "a page of one line"},
        // The wide side gaps of l and r: "ca I I", "recu rrence" before.
        {"narrow-letters-karla", "narrow-letters", "narrow letters of a sans face"},
        // The hook of an old-style f reaches over the word gap after it:
        // "Halfofthe", "ifthe" before.
        {"f-hooks-gentium", "f-hooks", "f before a word gap"},
    };
    const std::string dir = std::string(TARN_SOURCE_DIR) + "/tests/data/";
    for (const auto& c : cases) {
        run_result r = run_tarn({dir + c.page + ".pbm"});
        ASSERT_EQ(r.status, 0) << c.page << "\n" << r.err;
        EXPECT_EQ(r.out, read_file(dir + c.truth + ".txt")) << c.what << ": " << c.page;
    }
}

}  // namespace
