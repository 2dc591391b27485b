// The classifier through the program: lines in faces it was never trained
// on, whose letters the shape rules leave unknown, come out right with it
// and unknown without it (mode bit 512); every character the rules print
// stays as they print it; verbosity reports what it was asked.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "e2e/run_tarn.h"

namespace {

const std::string data_dir = std::string(TARN_SOURCE_DIR) + "/tests/data/";

struct held_out_page {
    const char* image;
    const char* truth;
};

// Rendered in held-out faces (see tests/data/README.md).
constexpr held_out_page pages[] = {
    {"classifier-old-standard.pbm", "classifier-old-standard.txt"},
    {"classifier-charis-italic.pbm", "classifier-charis-italic.txt"},
};

TEST(ClassifierPages, HeldOutFacesReadRightWithItAndUnknownWithout) {
    int left_unknown = 0;  // pages on which the rules alone leave letters unknown
    for (const held_out_page& p : pages) {
        const std::string truth = read_file(data_dir + p.truth);
        ASSERT_FALSE(truth.empty()) << p.truth;
        const run_result on = run_tarn({data_dir + p.image});
        const run_result off = run_tarn({"-m", "512", data_dir + p.image});
        ASSERT_EQ(on.status, 0) << on.err;
        ASSERT_EQ(off.status, 0) << off.err;
        EXPECT_EQ(on.out, truth) << p.image;
        // A page the rules alone read whole must be read right by them.
        if (off.out.find('_') == std::string::npos)
            EXPECT_EQ(off.out, truth) << p.image;
        else
            left_unknown++;
        // The classifier only speaks where the rules are unsure: whatever
        // they print, it prints too.
        ASSERT_EQ(on.out.size(), off.out.size()) << p.image;
        for (std::size_t i = 0; i < off.out.size(); ++i) {
            if (off.out[i] == '_') continue;
            EXPECT_EQ(on.out[i], off.out[i]) << p.image << " at " << i;
        }
    }
    EXPECT_GT(left_unknown, 0) << "no page shows what the classifier adds";
}

TEST(ClassifierPages, VerbosityCountsTheBoxesItWasAskedAboutAndNamed) {
    const std::string page = data_dir + pages[0].image;
    const run_result on = run_tarn({"-v", "1", page});
    const std::size_t at = on.err.find("# classifier asked= ");
    ASSERT_NE(at, std::string::npos) << on.err;
    int asked = -1, named = -1;
    ASSERT_EQ(std::sscanf(on.err.c_str() + at, "# classifier asked= %d named= %d", &asked, &named), 2);
    EXPECT_GT(named, 0);
    EXPECT_GE(asked, named);
    EXPECT_EQ(on.err.find("# classifier", at + 1), std::string::npos) << "one line per page";

    for (const char* mode : {"512", "256"}) {
        const run_result off = run_tarn({"-v", "1", "-m", mode, page});
        EXPECT_EQ(off.err.find("# classifier"), std::string::npos) << "mode " << mode;
    }
}

TEST(ClassifierPages, DivisionsTheRulesReadWinTheirTies) {
    // Nimbus Sans at 12 pt and 200 dpi glues r and t: the classifier
    // names the narrow left piece t as well as the rules name it r, and
    // of the two equal divisions the rules' must go first ("part", not
    // "patt"; "North", not "Notth").
    const std::string truth = read_file(data_dir + "glued-rt.txt");
    const run_result r = run_tarn({data_dir + "glued-rt-nimbus-sans.pbm"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, truth);
}

TEST(DivisionPages, MarksGluedToLettersAreSplitOff) {
    // At 12 pt and 200 dpi Nimbus Roman sets the apostrophe of "don't" and
    // "can't" within a dot's reach of the t, that of "Y'know" of the Y and
    // of "Z-80's" of the s, and the quote of "'Forbes'" of the F: each pair
    // is one box.  The split is the rules' own, so it holds with the
    // classifier switched off too.
    const std::string truth = read_file(data_dir + "glued-marks.txt");
    for (const char* mode : {"0", "512"}) {
        const run_result r = run_tarn({"-m", mode, data_dir + "glued-marks-nimbus-roman.pbm"});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, truth) << "mode " << mode;
    }
}

}  // namespace
