// Tests of compose: every modifier's table at its ends and just outside,
// the compositions that are not accents, and the two messages.
#include "codes/compose.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codes/stderr_capture.h"
#include "core/box.h"

namespace {

// Runs compose over tables of base, modifier and expected code, then over calls that must write a
// message. Each table goes through check_silent, which wants the right code and an empty standard
// error, so a case that starts to print fails even when its code is right. A base that does not
// combine with its modifier is listed with itself as the expected code, as 'x' is with DIAERESIS.
struct compose_case {
    std::uint16_t base;
    std::uint16_t modifier;
    std::uint16_t expected;
};

// The EXPECT checks let the loop go on after a bad case, so the failure text gives base and
// modifier in hex to find the case in its table.
void check_silent(const std::vector<compose_case>& cases) {
    for (const auto& c : cases) {
        std::uint16_t got = 0;
        std::string err = capture_stderr([&] { got = compose(c.base, c.modifier); });
        EXPECT_EQ(got, c.expected) << std::hex << "base 0x" << c.base << " modifier 0x" << c.modifier;
        EXPECT_EQ(err, "") << std::hex << "base 0x" << c.base << " modifier 0x" << c.modifier;
    }
}

constexpr std::uint16_t DIAERESIS = 0xA8, ACUTE = 0xB4, GRAVE = '`', CIRCUMFLEX = '^',
                        TILDE = '~', CARON = 0x2C7, BREVE = 0x2D8, DOT_ABOVE = 0x2D9,
                        RING_ABOVE = 0x2DA, MACRON = 0xAF, CEDILLA = 0xB8;

// The digit '0' composes like the letter O under several modifiers: with DIAERESIS it gives 0xD6,
// as 'O' with '"' does. BREVE and DOT_ABOVE leave it alone, though 'O' takes the dot (0x22E).
TEST(Compose, Accents) {
    check_silent({
        {'a', DIAERESIS, 0xE4}, {'A', DIAERESIS, 0xC4}, {'Y', DIAERESIS, 0x178},
        {'y', DIAERESIS, 0xFF}, {'0', DIAERESIS, 0xD6}, {'x', DIAERESIS, 'x'},
        {'u', '"', 0xFC},       {'O', '"', 0xD6},

        {'A', ACUTE, 0xC1},  {'G', ACUTE, 0x1F4}, {'Z', ACUTE, 0x179}, {'z', ACUTE, 0x17A},
        {'0', ACUTE, 0xD3},  {0xC6, ACUTE, 0x1FC}, {0xE6, ACUTE, 0x1FD}, {'b', ACUTE, 'b'},
        {0xE9, ACUTE, 0xE9},  // no double accents

        {'A', GRAVE, 0xC0}, {'N', GRAVE, 0x1F8}, {'n', GRAVE, 0x1F9}, {'u', GRAVE, 0xF9},
        {'0', GRAVE, 0xD2}, {'y', GRAVE, 'y'},

        {'A', CIRCUMFLEX, 0xC2}, {'J', CIRCUMFLEX, 0x134}, {'W', CIRCUMFLEX, 0x174},
        {'y', CIRCUMFLEX, 0x177}, {'0', CIRCUMFLEX, 0xD4}, {'z', CIRCUMFLEX, 'z'},

        {'A', TILDE, 0xC3}, {'I', TILDE, 0x128}, {'U', TILDE, 0x168}, {'u', TILDE, 0x169},
        {'0', TILDE, 0xD5}, {'e', TILDE, 'e'},

        {'A', CARON, 0x1CD}, {'a', CARON, 0x1CE}, {'S', CARON, 0x160}, {'z', CARON, 0x17E},
        {'0', CARON, 0x1D1}, {'r', CARON, 'r'},

        {'A', BREVE, 0x102}, {'g', BREVE, 0x11F}, {'u', BREVE, 0x16D}, {'0', BREVE, '0'},
        {'c', BREVE, 'c'},

        {'A', DOT_ABOVE, 0x226}, {'I', DOT_ABOVE, 0x130}, {'O', DOT_ABOVE, 0x22E},
        {'z', DOT_ABOVE, 0x17C}, {'i', DOT_ABOVE, 'i'}, {'0', DOT_ABOVE, '0'},

        {'A', RING_ABOVE, 0xC5}, {'U', RING_ABOVE, 0x16E}, {'u', RING_ABOVE, 0x16F},
        {'o', RING_ABOVE, 'o'},

        {'A', MACRON, 0x100}, {'Y', MACRON, 0x232}, {'y', MACRON, 0x233}, {0xC6, MACRON, 0x1E2},
        {0xE6, MACRON, 0x1E3}, {'c', MACRON, 'c'},

        {'C', CEDILLA, 0xC7}, {'c', CEDILLA, 0xE7}, {'s', CEDILLA, 's'},
    });
}

// A letter can be the modifier too. 'e' with 'e' has no composition and returns the base in
// silence, so a letter without a match does not count as an undefined modifier.
TEST(Compose, CompositionsThatAreNotAccents) {
    check_silent({
        {'l', DOT_ABOVE, 'i'},     {0x131, DOT_ABOVE, 'i'}, {',', DOT_ABOVE, ';'},
        {'.', DOT_ABOVE, ':'},     {' ', MACRON, 0x2C9},    {'-', MACRON, '='},
        {'=', MACRON, 0x2261},     {'A', 'E', 0xC6},        {'a', 'e', 0xE6},
        {'O', 'E', 0x152},         {'0', 'e', 0x152},       {'o', 'e', 0x153},
        {'e', 'e', 'e'},
    });
}

TEST(Compose, Greek) {
    check_silent({
        {'A', 'g', 0x391}, {'a', 'g', 0x3B1}, {'B', 'g', 0x392}, {'C', 'g', 0x3A7},
        {'F', 'g', 0x3A6}, {'Q', 'g', 0x398}, {'q', 'g', 0x3B8}, {'S', 'g', 0x3A3},
        {'s', 'g', 0x3C3}, {'V', 'g', 0x3A8}, {'W', 'g', 0x3A9}, {'X', 'g', 0x39E},
        {'Y', 'g', 0x3A5}, {'Z', 'g', 0x396}, {'z', 'g', 0x3B6}, {'&', 'g', 0x3C2},
        {'J', 'g', 'J'},   {'j', 'g', 'j'},   {'U', 'g', 'U'},   {'u', 'g', 'u'},
        {'1', 'g', '1'},
    });
}

// UNKNOWN and PICTURE must come back before the modifier is judged: 0xB0 and the apostrophe both
// cause a message on an ordinary base such as 'a' or 'e', but none here.
TEST(Compose, NoModifierAndPrivateBasesPassThrough) {
    check_silent({
        {'a', 0, 'a'},
        {'a', ' ', 'a'},
        {0xE4, 0, 0xE4},
        {UNKNOWN, DIAERESIS, UNKNOWN},
        {PICTURE, ACUTE, PICTURE},
        {UNKNOWN, 0xB0, UNKNOWN},  // even an undefined modifier is not reported
        {UNKNOWN, '\'', UNKNOWN},
    });
}

TEST(Compose, Messages) {
    std::uint16_t got = 0;
    std::string err = capture_stderr([&] { got = compose('e', '\''); });
    EXPECT_EQ(got, 0xE9);
    EXPECT_EQ(err, "COMPOSE: got APOSTROPHE instead of ACUTE_ACCENT");

    // The message depends on the modifier alone: it is written even though 'x' has no acute form
    // and comes back unchanged.
    err = capture_stderr([&] { got = compose('x', '\''); });
    EXPECT_EQ(got, 'x');
    EXPECT_EQ(err, "COMPOSE: got APOSTROPHE instead of ACUTE_ACCENT");

    // Unlike the apostrophe message, this one ends in a newline and pads the code to four hex
    // digits.
    err = capture_stderr([&] { got = compose('a', 0xB0); });
    EXPECT_EQ(got, 'a');
    EXPECT_EQ(err, " COMPOSE: modifier 00b0 not defined\n");

    err = capture_stderr([&] { got = compose('a', 0x2DB); });  // ogonek is not known
    EXPECT_EQ(got, 'a');
    EXPECT_EQ(err, " COMPOSE: modifier 02db not defined\n");
}

}  // namespace
