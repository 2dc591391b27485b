// Rendered pages of the faults the box repairs mend, beside the near misses
// that must stay as they are: letters cut by a white column through their
// middle come out whole, letter pairs set a single pixel apart stay two
// letters, and the letter inside a copyright or registered sign is part of
// the sign.
#include <gtest/gtest.h>

#include <string>

#include "e2e/run_tarn.h"

namespace {

std::string source_file(const std::string& name) { return std::string(TARN_SOURCE_DIR) + "/" + name; }

std::string without_blanks(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c != ' ') out += c;
    return out;
}

// Every character but a blank or a line end becomes '_': one per box.
std::string skeleton(const std::string& text) {
    std::string out = folded(text);
    for (char& c : out)
        if (c != ' ' && c != '\n') c = '_';
    return out;
}

constexpr const char* kFaces[] = {"dejavu-sans", "liberation-serif", "freesans"};

TEST(RepairPages, LettersCutThroughTheirMiddleReadWhole) {
    // o e a n m h u b d at 42 px, each with its middle column erased: the
    // halves read as brackets, c and l, r and 1, L and J, two n, t and l.
    const std::string truth = read_file(source_file("tests/data/broken-letters.txt"));
    for (const char* face : kFaces) {
        const std::string page = "tests/data/broken-letters-" + std::string(face) + ".pbm";
        const run_result r = run_tarn({source_file(page)});
        ASSERT_EQ(r.status, 0) << page << "\n" << r.err;
        // The letters, one per box.  The blanks between them are left out:
        // the word gaps of a line of lone letters are estimated before the
        // halves are joined, from the halves' hairline gaps and the letters'
        // gaps alone, and with no gap inside a word to tell them from, the
        // estimate may take some of them for letter gaps (FreeSans).
        EXPECT_EQ(without_blanks(r.out), without_blanks(truth)) << page << "\n" << r.out;
    }
}

TEST(RepairPages, PairsAPixelApartStayTwoLetters) {
    // rn cl fl ri ll il nn oo ee, the second letter one pixel column right
    // of the first one's ink, as close as the halves above: rn, cl and nn
    // joined read as m, d and m.
    const std::string truth = read_file(source_file("tests/data/hair-pairs.txt"));
    for (const char* face : kFaces) {
        const std::string page = "tests/data/hair-pairs-" + std::string(face) + ".pbm";
        const run_result r = run_tarn({source_file(page)});
        ASSERT_EQ(r.status, 0) << page << "\n" << r.err;
        EXPECT_EQ(skeleton(r.out), skeleton(truth)) << page << "\n" << r.out;
    }
}

TEST(RepairPages, PiecesAHairlineLeftApartReadWhole) {
    // Liberation Serif 8 pt at 150 dpi, thresholded at mid grey: the
    // hairline between the stem of an r and its flag is lost, and the flag
    // stands above and to the right of the stem, corner to corner with it
    // (read as "I'" or "_'").  Closed where the pieces come nearest they
    // read as r.  The near misses on the middle line are two letters each
    // read with certainty and stay two: "ri" is no n, "rn" no m, "cl" no d.
    // On the last line a stem beside a bracket that rises and hangs as a
    // bracket does stays two: "I)" is no q.
    const run_result r = run_tarn({source_file("tests/data/hairline-r-liberation-serif.pbm")});
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* word : {"reach Dover", "or rail", "records for", "firm rind", "modern clad clean", "said: I)"})
        EXPECT_NE(r.out.find(word), std::string::npos) << word << "\n" << r.out;
}

TEST(RepairPages, PiecesReadWithCertaintyOnABreakingLineReadWhole) {
    // Nimbus Roman italic 9 pt at 300 dpi, black below 80: the hairline
    // where the arch of an h or n leaves its stem is lost, and the pieces
    // read with certainty as "F1" and "7q".  The lines show those capitals
    // and digits inside words, so the pieces are doubted and read as one
    // letter, the n only once sheared upright.  The o of "old" and
    // "bottle" lost the hairlines at its top and its foot: its sides are
    // closed in both places, and the rules' u, which allows a hole, is
    // refused for a union whose bridges closed one.  The stems of "ll" and
    // "tt", as close as the pieces, stay two letters.
    const run_result r = run_tarn({source_file("tests/data/hairline-h-nimbus-roman-italic.pbm")});
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* word : {"has", "his", "hat", "old", "hill", "kiln", "bottl"})
        EXPECT_NE(r.out.find(word), std::string::npos) << word << "\n" << r.out;
    EXPECT_EQ(r.out.find("F1"), std::string::npos) << r.out;
}

TEST(RepairPages, LettersWithTwoDotsKeepThem) {
    // Nimbus Roman 10 pt: the dots of an o beside an l lie apart from the
    // o, and an o and l joined without them read as 0.
    const run_result r = run_tarn({source_file("tests/data/umlauts-nimbus-roman.pbm"), "-f", "UTF8"});
    ASSERT_EQ(r.status, 0) << r.err;
    auto count = [&](const std::string& letter) {
        int n = 0;
        for (std::size_t at = r.out.find(letter); at != std::string::npos; at = r.out.find(letter, at + 1)) n++;
        return n;
    };
    EXPECT_EQ(count("\u00f6"), 2) << r.out;  // Köln, öl
    EXPECT_EQ(count("\u00fc"), 3) << r.out;  // über, Müller, übel
    EXPECT_EQ(count("\u00eb"), 3) << r.out;  // Zoë, Brontë, Noël
}

TEST(RepairPages, ASignWithALetterInItsRingIsOneCharacter) {
    // "o \u00a9 o \u00ae o" at 56 px: the C and the R, with its bowl, belong to
    // their rings.  Blanks are not counted (the signs stand close).
    for (const char* face : kFaces) {
        const std::string page = "tests/data/rings-" + std::string(face) + ".pbm";
        const run_result r = run_tarn({source_file(page), "-f", "UTF8"});
        ASSERT_EQ(r.status, 0) << page << "\n" << r.err;
        int signs = 0;  // UTF-8 lead bytes
        for (char c : r.out)
            if (c != ' ' && c != '\n' && (static_cast<unsigned char>(c) & 0xC0) != 0x80) signs++;
        EXPECT_EQ(signs, 5) << page << "\n" << r.out;
    }
}

}  // namespace
