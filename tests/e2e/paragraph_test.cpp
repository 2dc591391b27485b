// Rendered paragraphs in three faces read with almost no error: the text
// against its truth, runs of blanks folded (a typewriter page keeps the
// pitch's double blanks) and compared by edit distance.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "e2e/run_tarn.h"

namespace {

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

// Italic paragraphs: every line's slant is measured and its letters read
// sheared upright, and the word gaps measured between the upright bodies
// (an f or a j leaning into the next word keeps its space).
TEST(Paragraphs, ItalicPagesReadUpright) {
    const struct {
        const char* page;
        std::size_t most_edits;  // measured: 2 and 6 of 210 characters
    } cases[] = {
        {"tests/data/italic-liberation-serif.pbm", 4},  // Liberation Serif Italic 12 pt
        {"tests/data/italic-dejavu-sans.pbm", 8},       // DejaVu Sans Oblique 12 pt
    };
    const std::string dir = std::string(TARN_SOURCE_DIR) + "/";
    const std::string truth = folded(read_file(dir + "tests/data/italic.txt"));
    for (const auto& c : cases) {
        const run_result r = run_tarn({dir + c.page});
        ASSERT_EQ(r.status, 0) << c.page << "\n" << r.err;
        EXPECT_LE(edit_distance(folded(r.out), truth), c.most_edits) << c.page << "\n" << r.out;
        // Every word gap of the truth is found: as many words per line.
        std::size_t truth_gaps = 0, gaps = 0;
        for (char ch : truth) truth_gaps += ch == ' ';
        for (char ch : folded(r.out)) gaps += ch == ' ';
        EXPECT_EQ(gaps, truth_gaps) << c.page << "\n" << r.out;
    }
}

// Slashes and commas in an italic line: their slant is their shape, so
// they are read as the page has them rather than sheared upright.
TEST(Paragraphs, ItalicMarksKeepTheirSlant) {
    const std::string dir = std::string(TARN_SOURCE_DIR) + "/";
    const run_result r = run_tarn({dir + "tests/data/italic-marks.pbm"});  // Liberation Serif Italic 12 pt
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* piece : {"3/4", "and/or", "a/b,", "long,"}) EXPECT_NE(r.out.find(piece), std::string::npos) << piece << "\n" << r.out;
}

// Marks, gaps and letters of italic lines that depend on the slant: the
// two dots of a colon and the dot and comma of a semicolon stand side by
// side on the page and are glued as the line stands sheared upright; the
// gap after an f is taken from its body, not from its hook; a glued pair
// of italic letters ("ff", "ft", "fi") is cut in its copy sheared upright;
// two letters tied in the sheared copy are settled by the box as it
// stands.
TEST(Paragraphs, ItalicStopsGapsAndGluedPairs) {
    const struct {
        const char* page;
        std::vector<const char*> pieces;
    } cases[] = {
        // Nimbus Roman Italic 12 pt; before: "left.' the rest,'", "ang." (the
        // sheared y ties with a g, and the page's slanted y decides)
        {"tests/data/italic-stops-nimbus-roman.pbm", {"Of the ", "half was left: the rest; ", " any.", "fell: stop."}},
        // DejaVu Serif Italic 12 pt, 300 dpi grey: a full stop that the grey
        // takes a pixel below the base line is read sheared, as a stop, not
        // as the page has it, as a comma; before: "3,50", "change),", "over,"
        {"tests/data/italic-stops-dejavu-serif.pgm.gz", {"3.50", "change).", "left over."}},
        // DejaVu Sans Oblique 10 pt; before: "sta_", "fi_h", "o_."
        {"tests/data/italic-ff-dejavu-sans.pbm", {"The staff left after the offer, often soft.", "A fifth gift of fifty:", "drift off."}},
    };
    const std::string dir = std::string(TARN_SOURCE_DIR) + "/";
    for (const auto& c : cases) {
        const run_result r = run_tarn({dir + c.page});
        ASSERT_EQ(r.status, 0) << c.page << "\n" << r.err;
        for (const char* piece : c.pieces) EXPECT_NE(r.out.find(piece), std::string::npos) << piece << "\n" << r.out;
    }
}

// Heavy italics thresholded thick (URW Bookman Light Italic 10 pt, 200
// dpi): small letters glue into boxes that the rules take for capitals,
// "an", "ac" and "as" for M.  A capital that stays within the x-height is
// divided like an uncertain box; such false capitals no longer pull the
// line's capital line down onto the x-height; and the first line, whose
// glued letters sharpen its profile less than the gain a line needs on
// its own, is sheared as the page's other line is.  Before: "Mross",
// "grMsy", "Md a".
TEST(Paragraphs, ItalicSmallLettersGluedIntoCapitalsAreDivided) {
    const std::string dir = std::string(TARN_SOURCE_DIR) + "/";
    const run_result r = run_tarn({"-v", "16", dir + "tests/data/italic-glued-bookman.pbm"});
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* piece : {"ran across an old grassy road,", "and a v", "was seen near"})
        EXPECT_NE(r.out.find(piece), std::string::npos) << piece << "\n" << r.out;
    for (const char* line : {"# line 1 slanted", "# line 2 slanted"}) EXPECT_NE(r.err.find(line), std::string::npos) << line;
}

// DejaVu Serif Bold Italic 10 pt, 200 dpi, thresholded thick: an r
// glued to the i after it reads as n, the i's dot taken for an accent,
// although the box rises above the x-height as no n does; it is divided.
// Before: "the price is nght for a tnp to Paris".
TEST(Paragraphs, ItalicRGluedToAnIIsDivided) {
    const std::string dir = std::string(TARN_SOURCE_DIR) + "/";
    const run_result r = run_tarn({dir + "tests/data/italic-ri-dejavu-serif.pbm"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, read_file(dir + "tests/data/italic-ri.txt"));
}

// URW Bookman Light Italic 10 pt, 200 dpi, thresholded thick: an i glued
// to the c after it is divided, and the i's dot, leaning over the c,
// falls into both pieces; it is the i's, not an accent of the c.  And an
// "nd" read as one d twice as wide as it is high is divided.  Before:
// "a quiċk piċniċ of toniċ ad spiċe".
TEST(Paragraphs, TheDotOfADividedIIsNoAccentOfTheNextLetter) {
    const std::string dir = std::string(TARN_SOURCE_DIR) + "/";
    const run_result r = run_tarn({dir + "tests/data/italic-ic-bookman.pbm"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, read_file(dir + "tests/data/italic-ic.txt"));
}

// URW Bookman Light Italic 11 pt at 150 dpi grey: its a, round-topped with
// a stem down the left, passed for a sharp s at 98 although it stays
// within the x-height.  A sharp s rises as high as a b.  Before: "Pßul
// ßnd ß tßll ßunt".
TEST(Paragraphs, ItalicAWithinTheXHeightIsNoSharpS) {
    const std::string dir = std::string(TARN_SOURCE_DIR) + "/";
    const run_result r = run_tarn({dir + "tests/data/italic-a-bookman.pgm.gz"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.find("\xC3\x9F"), std::string::npos) << r.out;  // no ß
    EXPECT_NE(r.out.find("Paul and a tall aunt sat at a quaint bar"), std::string::npos) << r.out;
}

// An italic f reaches over the next letter with its hook and its bar, and
// they touch it: "fi", "ft", "fo" are one box that no column divides, and a
// cut straight down leaves the f a j and the stem of the i, its dot taken
// by the hook, nothing certain.  The cut follows the f's bar and hook.
// Before: "_sh", "_ne", "le_", "_rst", "a_er" in Junicode, "_mh", "ftg",
// "ftrst" in Nimbus Roman, "leK", "giK", "aKer" in DejaVu Sans, where
// "ft" passed for a capital.  The capitals of two stems and a bar beside
// them (A, H, M) stay whole, and so does the F of "Five", whose arms
// reach over the next letter as an f's bar and hook do.
TEST(Paragraphs, AnItalicFGluedByItsBarOrHookIsCutAlongIt) {
    const std::string dir = std::string(TARN_SOURCE_DIR) + "/";
    const struct {
        const char* page;
        std::vector<std::string> words;
    } cases[] = {
        {"italic-f-junicode.pgm.gz",
         {"Five fish swim in a fine lake; a fig tree", "left of the first field, HAMMA AHA.", "fifth", "after",
          "MAHA, then MIAH had a soft fit of rage."}},
        {"italic-f-nimbus-roman.pbm",
         {"fig tree", "left of the first", "HAMMA AHA.", "The fifth offer", "MAHA,", "soft fit of rage."}},
        {"italic-f-dejavu-sans.pgm.gz", {read_file(dir + "tests/data/italic-f.txt")}},
    };
    for (const auto& c : cases) {
        const run_result r = run_tarn({dir + "tests/data/" + c.page});
        ASSERT_EQ(r.status, 0) << c.page << "\n" << r.err;
        for (const std::string& w : c.words) EXPECT_NE(r.out.find(w), std::string::npos) << c.page << ": " << w << "\n" << r.out;
    }
}

// The left stem and bar of an italic H (or the stem and bowl of an R) are
// cut off as an f as readily as an f's are, and the rest then reads as a
// mark or a letter of the x-height: "f{IKE", "NORTf{".  A capital read
// with certainty gives way only to an f and a letter that rises above the
// x-height, as the t of "ft" does; the capital lines read no f at all.
TEST(Paragraphs, ItalicCapitalsAreNotCutAsAnF) {
    const std::string dir = std::string(TARN_SOURCE_DIR) + "/";
    const run_result r = run_tarn({dir + "tests/data/italic-capitals-bookman.pgm.gz"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < r.out.size();) {
        const std::size_t end = std::min(r.out.find('\n', at), r.out.size());
        lines.push_back(r.out.substr(at, end - at));
        at = end + 1;
    }
    ASSERT_EQ(lines.size(), 3u) << r.out;
    for (const std::size_t capitals : {0u, 2u}) EXPECT_EQ(lines[capitals].find('f'), std::string::npos) << r.out;
    EXPECT_NE(lines[2].find("NORTH"), std::string::npos) << r.out;
}

// An italic face of hairlines at 150 dpi (Accanthis ADF Italic 11 pt,
// grey): thresholding cuts the thin join of many an h into two boxes that
// stand side by side only once sheared upright; there they are joined
// again as an upright letter's halves are.  Before: "rigl_t.7", "Spl_irzx".
// The page's own level (151) is given: the hairline raise would find a
// lighter one at which most joins hold, and the halves would not be cut.
TEST(Paragraphs, ItalicHalvesAreJoinedShearedUpright) {
    const std::string dir = std::string(TARN_SOURCE_DIR) + "/";
    const run_result r = run_tarn({"-l", "151", dir + "tests/data/italic-hairline-accanthis.pgm.gz"});
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* piece : {"right?", "Sph"}) EXPECT_NE(r.out.find(piece), std::string::npos) << piece << "\n" << r.out;
}

}  // namespace
