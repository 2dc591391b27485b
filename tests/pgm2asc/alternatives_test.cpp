// Tests of the alternatives on a box: ranking and replacement in setac and
// setas, the full list, rejected input, composition with the box's
// modifier, the character filter, testac and raise_alternative.
#include "pgm2asc/alternatives.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codes/code_to_text.h"
#include "codes/stderr_capture.h"
#include "main/job.h"

namespace {

// The functions under test take their filter and verbosity from the job that current_job points
// at, so the fixture puts its own job there and restores the old pointer afterwards. The box is a
// plain member, filled anew for each test.
class Alternatives : public ::testing::Test {
protected:
    job j{};
    job* saved = nullptr;
    box b{};

    void SetUp() override {
        saved = current_job;
        current_job = &j;
        j.certainty = 95;
        b.c = UNKNOWN;
        // The corner 3, 4 turns up in the debug messages. The box listing prints the size as well:
        // 7 - 3 + 1 = 5 wide and 12 - 4 + 1 = 9 high.
        b.x0 = 3;
        b.y0 = 4;
        b.x1 = 7;
        b.y1 = 12;
    }
    void TearDown() override {
        // setas stores allocated copies of its texts in the box, so they have to be released even
        // though the box itself is a member.
        box_free_alternatives(&b);
        current_job = saved;
    }

    // "d100 b95 ..." with strings in quotes, then "| c=" and the box code.
    std::string describe() {
        // Writes entries in list order, each with its weight directly behind it, so the code a
        // with weight 90 becomes a90. An entry counts as a string when its alt_string is set,
        // since its code is then 0 and says nothing.
        std::string s;
        for (int i = 0; i < b.numac; ++i) {
            if (i) s += ' ';
            s += b.alt_string[i] ? "\"" + std::string(b.alt_string[i]) + "\""
                                 : std::string(code_to_text(b.alt_code[i], ASCII));
            s += std::to_string(b.weights[i]);
        }
        return s + " | c=" + code_to_text(b.c, ASCII);
    }
};

// One call on the box. With a text it becomes setas and code is ignored, otherwise it becomes
// setac with code.
struct op {
    const char* text;  // nullptr: setac with code
    std::uint16_t code;
    int weight;
};

// The calls are applied in order to an emptied box, and expected is compared with the full output
// of describe.
struct ranking_case {
    const char* name;
    std::vector<op> ops;
    std::string expected;
};

// Pins down the ranking: weights fall along the list, a new entry goes behind those of equal
// weight, and the box code follows the first entry. A repeated entry counts only if it is
// stronger, and then it replaces the old one instead of standing beside it.
TEST_F(Alternatives, Ranking) {
    // Nine distinct codes with weights 99 down to 91 fill the list. A tenth with 90, 91 or 92 is
    // then weaker than, equal to or stronger than the last one, which covers both sides of the
    // limit.
    const std::vector<op> nine_falling = {{nullptr, 'a', 99}, {nullptr, 'b', 98}, {nullptr, 'c', 97},
                                          {nullptr, 'd', 96}, {nullptr, 'e', 95}, {nullptr, 'f', 94},
                                          {nullptr, 'g', 93}, {nullptr, 'h', 92}, {nullptr, 'i', 91}};
    // Builds a new vector for each case, so the shared starting list stays unchanged.
    auto after_nine = [&](std::vector<op> more) {
        std::vector<op> v = nine_falling;
        v.insert(v.end(), more.begin(), more.end());
        return v;
    };
    const std::string nine = "a99 b98 c97 d96 e95 f94 g93 h92 i91";
    const std::vector<ranking_case> cases = {
        {"equal weights keep insertion order",
         {{nullptr, 'a', 90}, {nullptr, 'b', 95}, {nullptr, 'c', 95}, {nullptr, 'd', 100}},
         "d100 b95 c95 a90 | c=d"},
        {"a weaker duplicate changes nothing", {{nullptr, 'a', 90}, {nullptr, 'a', 80}}, "a90 | c=a"},
        {"an equal duplicate changes nothing",
         {{nullptr, 'a', 90}, {nullptr, 'b', 95}, {nullptr, 'a', 90}}, "b95 a90 | c=b"},
        {"a stronger duplicate moves up",
         {{nullptr, 'a', 90}, {nullptr, 'b', 95}, {nullptr, 'a', 97}}, "a97 b95 | c=a"},
        {"a stronger duplicate below the top stays below",
         {{nullptr, 'a', 99}, {nullptr, 'b', 80}, {nullptr, 'c', 90}, {nullptr, 'b', 95}},
         "a99 b95 c90 | c=a"},
        {"a new entry below the top leaves c alone", {{nullptr, 'a', 90}, {nullptr, 'b', 50}},
         "a90 b50 | c=a"},
        {"nine entries fill the list", nine_falling, nine + " | c=a"},
        {"a tenth weaker entry is not stored", after_nine({{nullptr, 'j', 90}}), nine + " | c=a"},
        {"a tenth entry equal to the last is not stored", after_nine({{nullptr, 'j', 91}}),
         nine + " | c=a"},
        {"a tenth stronger entry pushes the last out", after_nine({{nullptr, 'j', 92}}),
         "a99 b98 c97 d96 e95 f94 g93 h92 j92 | c=a"},
        {"a new best entry on a full list", after_nine({{nullptr, 'z', 100}}),
         "z100 a99 b98 c97 d96 e95 f94 g93 h92 | c=z"},
        {"a stronger duplicate on a full list keeps all entries", after_nine({{nullptr, 'i', 100}}),
         "i100 a99 b98 c97 d96 e95 f94 g93 h92 | c=i"},
        {"a string entry on top sets c to 0", {{nullptr, 'a', 90}, {"ij", 0, 100}},
         "\"ij\"100 a90 | c=(0x00)"},
        {"codes and strings are never duplicates of each other",
         {{nullptr, 'a', 90}, {"a", 0, 95}, {nullptr, 'a', 97}}, "a97 \"a\"95 | c=a"},
        {"a stronger duplicate string replaces the old one",
         {{"ij", 0, 80}, {nullptr, 'x', 90}, {"ij", 0, 95}}, "\"ij\"95 x90 | c=(0x00)"},
        {"a weaker duplicate string changes nothing", {{"ij", 0, 80}, {"ij", 0, 70}},
         "\"ij\"80 | c=(0x00)"},
        {"a string pushes the last entry off a full list", after_nine({{"ij", 0, 95}}),
         "a99 b98 c97 d96 e95 \"ij\"95 f94 g93 h92 | c=a"},
        {"PICTURE is a code like any other", {{nullptr, PICTURE, 100}}, "(?)100 | c=(?)"},
    };
    for (const auto& c : cases) {
        box_free_alternatives(&b);
        // The code of the box is reset along with the list, so that a result left by the case
        // before cannot pass for the new one.
        b.c = UNKNOWN;
        std::string err = capture_stderr([&] {
            for (const op& o : c.ops) {
                // Storing, moving and dropping an entry all return 0, so the return value does not
                // tell whether the list changed.
                if (o.text) EXPECT_EQ(setas(&b, o.text, o.weight), 0);
                else EXPECT_EQ(setac(&b, o.code, o.weight), 0);
            }
        });
        EXPECT_EQ(describe(), c.expected) << c.name;
        EXPECT_EQ(err, "") << c.name;
    }
}

TEST_F(Alternatives, SetasCopiesItsText) {
    char text[] = "ij";
    setas(&b, text, 100);
    // Changing the caller's buffer after the call must not show in the box, which therefore needs
    // a copy of its own.
    text[0] = 'x';
    ASSERT_EQ(b.numac, 1);
    EXPECT_EQ(b.alt_code[0], 0);
    EXPECT_EQ(b.c, 0);
    ASSERT_NE(b.alt_string[0], nullptr);
    EXPECT_STREQ(b.alt_string[0], "ij");
}

// Bad input is reported on stderr and otherwise ignored. Code 0 and UNKNOWN share one message, and
// the message for an empty text also gives the corner of the box.
TEST_F(Alternatives, RejectedInputLeavesTheBoxAlone) {
    struct reject_case {
        const char* name;
        std::uint16_t code;
        const char* text;
        bool use_setas;
        std::string message;
    };
    const std::vector<reject_case> cases = {
        {"code 0", 0, nullptr, false, "\nDBG: setac(0) makes no sense!"},
        {"UNKNOWN", UNKNOWN, nullptr, false, "\nDBG: setac(0) makes no sense!"},
        {"NULL text", 0, nullptr, true, "\nDBG: setas(NULL) makes no sense!"},
        {"empty text", 0, "", true, "\nDBG: setas(\"\") makes no sense! x= 3 4"},
    };
    setac(&b, 'a', 90);
    for (const auto& c : cases) {
        // Weight 100 would put the entry above a90 and change the code of the box if it were
        // accepted, so the unchanged description proves the rejection.
        std::string err = capture_stderr([&] {
            if (c.use_setas) setas(&b, c.text, 100);
            else setac(&b, c.code, 100);
        });
        EXPECT_EQ(err, c.message) << c.name;
        EXPECT_EQ(describe(), "a90 | c=a") << c.name;
    }
    // With a null box there is nothing to change, so the two messages are all that can be checked.
    std::string err = capture_stderr([] {
        setac(nullptr, 'a', 100);
        setas(nullptr, "a", 100);
    });
    EXPECT_EQ(err, "\nDBG: This is a bad call to setac()!\nDBG: This is a bad call to setas()!");
}

TEST_F(Alternatives, CorruptCountIsReset) {
    // These counts lie just below, just above and far above the valid range of 0 to 10. setac and
    // setas report the bad count, start again from an empty list and still store the new entry,
    // while testac finds nothing and leaves the count at 0.
    for (int bad : {-1, 11, 1000}) {
        b.numac = bad;
        std::string err = capture_stderr([&] { setac(&b, 'q', 90); });
        EXPECT_EQ(err, "\nDBG: This is a bad call to setac()!") << bad;
        EXPECT_EQ(describe(), "q90 | c=q") << bad;

        b.numac = bad;
        err = capture_stderr([&] { setas(&b, "qq", 90); });
        EXPECT_EQ(err, "\nDBG: There is something wrong with setas()!") << bad;
        EXPECT_EQ(describe(), "\"qq\"90 | c=(0x00)") << bad;
        // The string is freed while the count is still right. Once the count is overwritten and
        // reset, the list would no longer lead to it.
        box_free_alternatives(&b);

        b.numac = bad;
        err = capture_stderr([&] { EXPECT_EQ(testac(&b, 'q'), 0); });
        EXPECT_EQ(err, "\n#DEBUG: There is something wrong with testac()!") << bad;
        EXPECT_EQ(b.numac, 0);
    }
    // A count of ten is full, not corrupt.
    for (int i = 0; i < 10; ++i) {
        // The ten entries are written straight into the arrays, because setac stops adding at
        // nine. They run from A with weight 100 to J with weight 91.
        b.alt_code[i] = static_cast<std::uint16_t>('A' + i);
        b.weights[i] = 100 - i;
    }
    b.numac = 10;
    b.c = 'A';
    std::string err = capture_stderr([&] { setac(&b, 'z', 95); });
    EXPECT_EQ(err, "");
    // z with 95 lands behind F, which has the same weight, and pushes out J, the last one. The
    // list keeps its ten entries instead of shrinking to nine.
    EXPECT_EQ(describe(), "A100 B99 C98 D97 E96 F95 z95 G94 H93 I92 | c=A");
    EXPECT_EQ(testac(&b, 'J'), 0);

    // With verbose & 6 the corrupt box is listed too.
    j.verbose = 2;
    // Verbosity 2 has a bit in common with the mask 6, so the listing of the box follows the
    // message.
    b.numac = -5;
    err = capture_stderr([&] { setac(&b, 'q', 90); });
    EXPECT_EQ(err.rfind("\nDBG: This is a bad call to setac()!\n# list box      x=    3    4 d=   5   9", 0), 0u)
        << err;
}

// 0xA8 is the diaeresis, which turns a into 0xE4. Both the stored entry and the code of the box
// hold the composed character, while mod stays for later calls.
TEST_F(Alternatives, ComposesWithTheModifier) {
    b.mod = 0xA8;
    std::string err = capture_stderr([&] { setac(&b, 'a', 100); });
    EXPECT_EQ(err, "");
    EXPECT_EQ(describe(), "(0xe4)100 | c=(0xe4)");
    EXPECT_EQ(b.mod, 0xA8);  // the box keeps its modifier

    err = capture_stderr([&] { setac(&b, 'x', 99); });  // silent unless verbose
    EXPECT_EQ(err, "");
    j.verbose = 1;
    err = capture_stderr([&] { setac(&b, 'y', 98); });
    EXPECT_EQ(err, "");  // ÿ: composition worked
    // No composed character exists for q with a diaeresis, so the plain q is stored. The message
    // is a note for verbose runs and does not mean that the entry was refused.
    err = capture_stderr([&] { setac(&b, 'q', 97); });
    EXPECT_EQ(err, "\nDBG setac(q): compose was useless @ 3 4");
    EXPECT_EQ(describe(), "(0xe4)100 x99 (0xff)98 q97 | c=(0xe4)");

    // A composed code is a duplicate of the precomposed one.
    err = capture_stderr([&] { setac(&b, 0xE4, 100); });
    EXPECT_EQ(err, "\nDBG setac((0xe4)): compose was useless @ 3 4");
    EXPECT_EQ(b.numac, 4);

    // setas never composes; a space modifier means none.
    setas(&b, "a", 50);
    EXPECT_STREQ(b.alt_string[4], "a");
    box_free_alternatives(&b);
    b.mod = ' ';
    err = capture_stderr([&] { setac(&b, 'a', 100); });
    EXPECT_EQ(err, "");
    EXPECT_EQ(describe(), "a100 | c=a");
}

TEST_F(Alternatives, CharFilterAccepts) {
    struct filter_case {
        const char* filter;
        std::uint16_t code;
        bool accepted;
    };
    // A filter lists single characters and ranges. A null filter accepts nothing here, so a caller
    // for which null means no filter must test for it first. The codes '/' and ':' are the direct
    // neighbours of '0' and '9', which checks the ends of the range, and 0xC3 is merely the first
    // byte of the UTF-8 text of 0xE4, so it must not match alone.
    const std::vector<filter_case> cases = {
        {nullptr, 'a', false},
        {"0-9A-Fx", 'B', true},
        {"0-9A-Fx", '7', true},
        {"0-9A-Fx", '0', true},
        {"0-9A-Fx", '9', true},
        {"0-9A-Fx", 'A', true},
        {"0-9A-Fx", 'F', true},
        {"0-9A-Fx", 'x', true},
        {"0-9A-Fx", 'b', false},
        {"0-9A-Fx", 'G', false},
        {"0-9A-Fx", '/', false},
        {"0-9A-Fx", ':', false},
        {"0-9A-Fx", '-', false},  // a hyphen in a range is not a hyphen
        {"a--b", '-', true},
        {"a--b", 'm', false},     // no range next to a double hyphen
        {"a--b", 'b', true},
        {"-ab", '-', false},      // leading hyphen: a plain character, but '-' needs "--"
        {"-ab", 'a', true},
        {"ab-", 'b', true},
        {"ab-", 'c', false},
        {"a-c-e", 'd', true},     // two ranges sharing the c
        {"a-c-e", 'f', false},
        {"\xc3\xa4", 0xE4, true}, // non-ASCII codes by their UTF-8 text
        {"\xc3\xa4", 0xC3, false},
        {"a-z", 0xE4, false},
        {"_", UNKNOWN, true},
        {"", 'a', false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(char_filter_accepts(c.filter, c.code), c.accepted)
            << (c.filter ? c.filter : "NULL") << " code 0x" << std::hex << c.code;
}

TEST_F(Alternatives, FilterAppliesToCodesAndOneByteTexts) {
    // G is refused both as a code and as a one-byte text, yet GG passes because longer texts skip
    // the filter. In the expected text, 590 reads as the code 5 with weight 90.
    j.char_filter = "0-9";
    std::string err = capture_stderr([&] {
        setac(&b, 'G', 100);
        setas(&b, "G", 100);
        setac(&b, '5', 90);
        setas(&b, "GG", 80);          // longer texts are never filtered
        setas(&b, "\xc3\xa4", 70);    // nor texts that start beyond ASCII
        setas(&b, "7", 60);
    });
    EXPECT_EQ(err, "");
    EXPECT_EQ(describe(), "590 \"GG\"80 \"\xc3\xa4\"70 \"7\"60 | c=5");

    // The filter sees the composed code only after it passed as the base.
    box_free_alternatives(&b);
    // 0xE4 is not in this filter but is stored all the same, since the base letter a passed before
    // it was composed.
    j.char_filter = "a";
    b.mod = 0xA8;
    setac(&b, 'a', 100);
    EXPECT_EQ(describe(), "(0xe4)100 | c=(0xe4)");
}

TEST_F(Alternatives, Testac) {
    setac(&b, 'l', 98);
    setac(&b, 'I', 90);
    setas(&b, "ll", 95);
    EXPECT_EQ(testac(&b, 'l'), 98);
    EXPECT_EQ(testac(&b, 'I'), 90);
    EXPECT_EQ(testac(&b, '1'), 0);
    EXPECT_EQ(testac(&b, 0), 95);  // a string entry holds code 0
}

TEST_F(Alternatives, RaiseAlternative) {
    setac(&b, 'l', 98);
    setac(&b, 'I', 90);
    std::string err;
    // Starts at a value that is neither of the two results, so a call that did not run would be
    // noticed.
    int r = -1;
    err = capture_stderr([&] { r = raise_alternative(&b, 'I'); });
    EXPECT_EQ(r, 1);
    EXPECT_EQ(err, "");
    // The new weight is (old + 101) / 2 in whole numbers, here (90 + 101) / 2 = 95. The result is
    // 1 because an entry was raised, even though l stays on top.
    EXPECT_EQ(describe(), "l98 I95 | c=l");

    j.verbose = 1;
    err = capture_stderr([&] { r = raise_alternative(&b, 'I'); });  // (95 + 101) / 2 = 98
    EXPECT_EQ(r, 1);
    EXPECT_EQ(err, "\n#  change l (98) to I (95 to 98) at (3,4)");
    EXPECT_EQ(describe(), "l98 I98 | c=l");  // equal weight does not overtake

    // A missing code counts as weight 0, which gives (0 + 101) / 2 = 50. The message appears
    // before it is known to fail, but the result is 0 and no entry is added.
    err = capture_stderr([&] { r = raise_alternative(&b, '1'); });
    EXPECT_EQ(r, 0);
    EXPECT_EQ(err, "\n#  change l (98) to 1 (0 to 50) at (3,4)");
    j.verbose = 0;
    EXPECT_EQ(raise_alternative(&b, 'l'), 0);  // already the code of the box
    EXPECT_EQ(describe(), "l98 I98 | c=l");

    box_free_alternatives(&b);
    b.c = UNKNOWN;
    setac(&b, 'a', 60);
    setac(&b, 'b', 50);
    // (50 + 101) / 2 = 75 passes the 60 of a, so this time the raised entry moves to the top and
    // the code of the box changes with it.
    EXPECT_EQ(raise_alternative(&b, 'b'), 1);
    EXPECT_EQ(describe(), "b75 a60 | c=b");

    box_free_alternatives(&b);
    b.c = UNKNOWN;
    EXPECT_EQ(raise_alternative(&b, 'a'), 0);  // an empty box
    EXPECT_EQ(b.numac, 0);
}

}  // namespace
