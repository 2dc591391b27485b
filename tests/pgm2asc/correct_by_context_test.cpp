// Settling look-alikes from their neighbours, and the three spacing
// repairs, on short box lists written as text.
#include "pgm2asc/correct_by_context.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pgm2asc/alternatives.h"
#include "segment/repair_fixture.h"

namespace {

// One box per entry, left to right with gaps of 4: "x" is a settled box
// of that character, "l1" a box whose alternatives are l (90) then 1 (85),
// " " a space box, "\n" a line end.  Weights 100/100 with "=" in front:
// "=l1" gives l and 1 both 100.
struct context_job : repair_job {
    std::vector<box*> made;
    explicit context_job(const std::vector<std::string>& boxes, int gap = 4) : repair_job(600, 40) {
        j.avX = 10;
        int x = 2;
        for (const std::string& e : boxes) {
            const int w = e == " " ? 6 : 8;
            box* b = add(x, 10, x + w - 1, 25, static_cast<std::uint16_t>(e[0] == '=' ? e[1] : e[0]));
            if (e[0] == '=') {
                setac(b, static_cast<std::uint16_t>(e[1]), 100);
                setac(b, static_cast<std::uint16_t>(e[2]), 100);
            } else if (e.size() == 1) {
                setac(b, static_cast<std::uint16_t>(e[0]), e == " " || e == "\n" ? 99 : 100);
            } else {
                setac(b, static_cast<std::uint16_t>(e[0]), 90);
                setac(b, static_cast<std::uint16_t>(e[1]), 85);
            }
            made.push_back(b);
            x += w + gap;
        }
    }
    std::string text() {
        std::string s;
        for (box* b : boxes()) s += b->c < 0x80 ? static_cast<char>(b->c) : '?';
        return s;
    }
};

TEST(CorrectByContext, LookAlikesFollowTheirNeighbours) {
    const struct {
        std::vector<std::string> boxes;
        const char* want;
        const char* what;
    } cases[] = {
        {{"2", "l1", "3"}, "213", "l between digits is a one"},
        {{"\n", "lI", "n"}, "\nIn", "I at the start of a line before a letter"},
        {{"x", ".", " ", "lI", "n"}, "x. In", "I after a full stop"},
        {{"x", "Il", "a"}, "xla", "l before a vowel"},
        {{"\n", "Il", "a"}, "\nla", "l before a vowel at the start of a line"},
        {{" ", "Il", "t"}, " It", "I before a consonant after a space"},
        {{"b", "Il", "x"}, "blx", "l after a small letter"},
        {{"2", "O0", "3"}, "203", "0 between digits"},
        {{" ", "0O", "f"}, " Of", "O between a space and a letter"},
        {{"a", "0O", "B"}, "aOB", "O between a letter and a capital"},
        {{"1", "S5", "9"}, "159", "5 between digits"},
        {{" ", "5S", "o"}, " So", "S after a space before a letter"},
        {{"2", "O", "3"}, "2O3", "a single alternative is never changed"},
        {{"a", "O0", "b"}, "aOb", "no rule fits: unchanged"},
    };
    for (const auto& c : cases) {
        context_job r(c.boxes);
        correct_by_context(&r.j);
        EXPECT_EQ(r.text(), c.want) << c.what;
    }
}

// Two alternatives of weight 100 leave the box open to the rules; raising
// the 1 only ties it with the l, and the neighbours' choice goes first.
TEST(CorrectByContext, TwoCertainAlternativesAreStillLookedAt) {
    context_job r({"2", "=l1", "3"});
    r.j.verbose = 1;
    testing::internal::CaptureStderr();
    correct_by_context(&r.j);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(" num_corrected= 1 removed_spaces= 0\n"), std::string::npos) << err;
    EXPECT_EQ(r.text(), "213");
    EXPECT_EQ(r.made[1]->weights[0], 100);
    EXPECT_EQ(r.made[1]->alt_code[1], 'l');
}

TEST(CorrectByContext, SettledBoxIsLeftAlone) {
    context_job r({"2", "O", "3"});
    setac(r.made[1], '0', 90);  // best 100, second 90: settled
    correct_by_context(&r.j);
    EXPECT_EQ(r.text(), "2O3");
}

// I, l and 1 are settled from their neighbours even when the rules read
// them with certainty and proposed nothing else.
TEST(CorrectByContext, CertainStemsFollowTheirNeighboursToo) {
    const struct {
        std::vector<std::string> boxes;
        const char* want;
    } cases[] = {
        {{"2", "l", "3"}, "213"},
        {{"a", "I", "l"}, "all"},
        {{"\n", "l", "t"}, "\nIt"},
        {{" ", "l", " "}, " I "},  // a lone stem is the pronoun
        {{" ", "l", "'"}, " I'"},
        {{" ", "1", " "}, " 1 "},  // a lone 1 stays
    };
    for (const auto& c : cases) {
        context_job r(c.boxes);
        correct_by_context(&r.j);
        EXPECT_EQ(r.text(), c.want);
        EXPECT_EQ(r.made[1]->weights[0], 100) << c.want;
    }
    context_job first({"l", "n", " "});  // the first box of the page starts a line
    correct_by_context(&first.j);
    EXPECT_EQ(first.text(), "In ");
}

// A 1 read with certainty becomes a letter only inside a word of small
// letters; in a token that mixes digits and letters otherwise it is meant
// as a digit and stays.
TEST(CorrectByContext, CertainOneStaysInMixedTokens) {
    const struct {
        std::vector<std::string> boxes;
        const char* want;
    } cases[] = {
        {{" ", "1", "A", " "}, " 1A "},            // capital after: a part number
        {{" ", "H", "1", "N", "1", " "}, " H1N1 "},  // capitals around
        {{" ", "1", "a", " "}, " 1a "},            // one small letter: an item number
        {{" ", "a", "1", "b", "7", " "}, " a1b7 "},  // another digit in the token
        {{" ", "1", "o", "v", "e", "r"}, " lover"},  // a word of small letters
        {{" ", "c", "a", "1", "1", " "}, " call "},  // the stroke beside it is misread too
    };
    for (const auto& c : cases) {
        context_job r(c.boxes);
        correct_by_context(&r.j);
        EXPECT_EQ(r.text(), c.want);
    }
}

// A stroke read with certainty inside a number is a one; a round letter
// there becomes its digit when it is in doubt and the recognisers proposed
// the digit ("O0": O first, 0 second).  Units, words and codes that mix letters and digits stay.
TEST(CorrectByContext, LettersInsideANumberAreItsDigits) {
    const struct {
        std::vector<std::string> token;
        const char* want;
    } cases[] = {
        {{"3", "1", ".", "I"}, "31.1"},      // beside a decimal mark after a digit
        {{"l", "9", "8", "7"}, "1987"},
        {{"4", "B8", ".", "2"}, "48.2"},     // beside a digit
        {{"4", "B", ".", "2"}, "4B.2"},      // without the 8 proposed
        {{"2", ",", "5", "O0", "O0"}, "2,500"},
        {{"2", "3", ".", "5", "B8"}, "23.5B"},  // a B ending the figures is a unit
        {{"I", "-", "9", "5"}, "I-95"},      // set off by a hyphen
        {{"B8", "6"}, "B6"},                 // one digit
        {{"A", "2", "B8", "3"}, "A2B3"},     // another letter: a code
    };
    for (const auto& c : cases) {
        std::vector<std::string> boxes{" "};
        boxes.insert(boxes.end(), c.token.begin(), c.token.end());
        boxes.emplace_back(" ");
        context_job r(boxes);
        correct_by_context(&r.j);
        EXPECT_EQ(r.text(), std::string(" ") + c.want + " ") << c.want;
    }
}

// The character filter holds for the neighbours' choice too: with -C
// 0-9A-F a certain 1 before a capital cannot become I, and an I read with
// certainty before a vowel cannot become l when the filter refuses l.
TEST(CorrectByContext, FilterRefusesTheLookAlike) {
    const struct {
        const char* filter;
        std::vector<std::string> boxes;
        const char* want;
    } cases[] = {
        {"0-9A-F", {" ", "l", "B", " "}, " lB "},
        {"0-9A-F", {"\n", "l", "t"}, "\nlt"},
        {"A-Z", {"a", "I", "a"}, "aIa"},
        {"a-z", {"a", "I", "a"}, "ala"},  // admitted: settled as without a filter
        {"0-9", {"2", "l1", "3"}, "213"},  // the open box's alternative passed the filter
    };
    for (const auto& c : cases) {
        context_job r(c.boxes);
        r.j.char_filter = c.filter;
        correct_by_context(&r.j);
        EXPECT_EQ(r.text(), c.want) << c.filter;
    }
}

// A certain stem settled from its neighbours is traced like a raised
// alternative: old code and weight, new code, its weight before and after.
TEST(CorrectByContext, CertainStemChangeIsTraced) {
    context_job r({"2", "l", "3"});
    r.j.verbose = 1;
    testing::internal::CaptureStderr();
    correct_by_context(&r.j);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(r.text(), "213");
    EXPECT_NE(err.find("\n#  change l (100) to 1 (0 to 100) at (14,10)"), std::string::npos) << err;
    EXPECT_NE(err.find(" num_corrected= 1 removed_spaces= 0\n"), std::string::npos) << err;
}

TEST(CorrectByContext, CapitalFarFromTheLetterBeforeStartsAWord) {
    // "aWb" with a wide gap before the W (two alternatives, not settled).
    context_job r({"a", "WV", "b"});
    r.made[1]->x0 += 10, r.made[1]->x1 += 10;
    r.made[2]->x0 += 10, r.made[2]->x1 += 10;
    correct_by_context(&r.j);
    EXPECT_EQ(r.text(), "a Wb");
    const box* space = r.boxes()[1];
    EXPECT_EQ(space->x0, r.made[0]->x1 + 2);
    EXPECT_EQ(space->x1, r.made[1]->x0 - 2);
    EXPECT_EQ(space->numac, 1);
    EXPECT_EQ(space->weights[0], 99);

    context_job settled({"a", "W", "b"});  // one alternative: no space
    settled.made[1]->x0 += 10, settled.made[1]->x1 += 10;
    settled.made[2]->x0 += 10, settled.made[2]->x1 += 10;
    correct_by_context(&settled.j);
    EXPECT_EQ(settled.text(), "aWb");
}

TEST(CorrectByContext, SpaceBeforeClosingPunctuationGoes) {
    context_job r({"a", " ", ",;", "\n"});
    r.j.verbose = 1;
    testing::internal::CaptureStderr();
    correct_by_context(&r.j);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(r.text(), "a,\n");
    EXPECT_NE(err.find(" num_corrected= 0 removed_spaces= 1\n"), std::string::npos) << err;
}

// The word spacing sets a space before a narrow full stop, and the two
// strokes of a double quote are two boxes: both are mended even when the
// rules read the marks with certainty (one alternative of weight 100).
TEST(CorrectByContext, CertainPunctuationIsRespacedToo) {
    context_job stop({"a", " ", ".", "\n"});
    correct_by_context(&stop.j);
    EXPECT_EQ(stop.text(), "a.\n");
    context_job quote({" ", "'", "'", "a"});
    correct_by_context(&quote.j);
    EXPECT_EQ(quote.text(), " \"a");
    context_job capital({"a", "W", "b"});  // a capital is respaced only when in doubt
    capital.made[1]->x0 += 10, capital.made[1]->x1 += 10;
    capital.made[2]->x0 += 10, capital.made[2]->x1 += 10;
    correct_by_context(&capital.j);
    EXPECT_EQ(capital.text(), "aWb");
}

TEST(CorrectByContext, TwoSingleQuotesBecomeOneDouble) {
    context_job r({" ", "'", "'`", "a"});
    correct_by_context(&r.j);
    EXPECT_EQ(r.text(), " \"a");
    context_job apart({" ", "'", "'`", "a"}, 12);  // gap of avX or more
    correct_by_context(&apart.j);
    EXPECT_EQ(apart.text(), " ''a");
}

}  // namespace
