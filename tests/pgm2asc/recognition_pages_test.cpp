// The program on rendered lines of punctuation between words: every mark
// comes out exactly, in its place (the letters, whatever the letter rules
// make of them, are masked); with -m 256 nothing is recognised; the
// verbose lines of the recognition and packing passes.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "e2e/run_tarn.h"

namespace {

std::string source_file(const std::string& name) { return std::string(TARN_SOURCE_DIR) + "/" + name; }

run_result run_on(const std::string& page, std::vector<std::string> options = {}) {
    temp_dir cwd;
    options.push_back(source_file(page));
    return run_tarn(options, "", cwd.path());
}

// Every character that is not a blank or a punctuation mark becomes '*'.
std::string mask_letters(const std::string& text) {
    const std::string marks = ",.:;-_='\"~^";
    std::string out;
    for (char c : text) out += (c == ' ' || c == '\n' || marks.find(c) != std::string::npos) ? c : '*';
    return out;
}

TEST(RecognitionPages, PunctuationBetweenWordsComesOutExactly) {
    const std::string truth = read_file(source_file("tests/data/punct.txt"));
    for (const char* page : {"tests/data/punct-dejavu-sans.pbm", "tests/data/punct-liberation-sans.pbm"}) {
        const run_result r = run_on(page, {"-u", "*"});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(mask_letters(r.out), mask_letters(truth)) << page;
    }
}

// A heavy f whose hook touches the dot of the i after it (URW Bookman
// Light 10 pt, 200 dpi, thresholded thick): the dot joins the pair into
// one box, and the i's stem is an outline of its own that the f's outline
// shows no pinch for.  The cut is tried where that stem begins.  Before:
// "a _ne _g, _ve _sh and a _st".
TEST(RecognitionPages, AnFiJoinedByTheDotIsCutWhereTheStemBegins) {
    const run_result r = run_on("tests/data/glued-fi-bookman.pbm");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, read_file(source_file("tests/data/glued-fi.txt")));
}

TEST(RecognitionPages, RulesOffWithModeBit256) {
    const run_result r = run_on("tests/data/punct-dejavu-sans.pbm", {"-m", "256"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::string skeleton = read_file(source_file("tests/data/punct.txt"));
    for (char& c : skeleton)
        if (c != ' ' && c != '\n') c = '_';
    EXPECT_EQ(r.out, skeleton);
}

TEST(RecognitionPages, VerboseLinesOfRecognitionAndPacking) {
    const run_result r = run_on("tests/data/punct-dejavu-sans.pbm", {"-v", "1", "-m", "64"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> in_order = {"# packing", " different chars", " ok\n", "# char recognition unknown= ",
                                               " chars unidentified\n", "# debug: unknown= "};
    size_t at = 0;
    for (const std::string& s : in_order) {
        const size_t found = r.err.find(s, at);
        EXPECT_NE(found, std::string::npos) << "missing or out of order: " << s << "\n" << r.err;
        if (found != std::string::npos) at = found + s.size();
    }
    // Without mode 64 there is no packing.
    const run_result plain = run_on("tests/data/punct-dejavu-sans.pbm", {"-v", "1"});
    EXPECT_EQ(plain.err.find("# packing"), std::string::npos);
}

}  // namespace
