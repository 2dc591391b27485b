// The published symbology tables the barcode decoders match against:
// Code 128 symbol patterns, the EAN/UPC digit patterns with the EAN-13
// first-digit parity table, and Code 39 with its check values.  Widths are
// in modules, bar first (Code 128, Code 39) or space first (EAN digits, as
// they stand after a guard bar).  The static_asserts check the structural
// rules of each standard, so a mistyped entry does not compile.
#pragma once

#include <array>
#include <cstdint>

namespace barcode_tables {

// ---- Code 128: values 0 .. 105, then the stop pattern (value 106, seven
// elements; the decoder compares its first six).
constexpr int code128_stop = 106;
constexpr int code128_start_a = 103;
constexpr int code128_start_b = 104;
constexpr int code128_start_c = 105;

constexpr std::array<std::array<std::uint8_t, 7>, 107> code128_patterns = {{
    {2, 1, 2, 2, 2, 2}, {2, 2, 2, 1, 2, 2}, {2, 2, 2, 2, 2, 1}, {1, 2, 1, 2, 2, 3}, {1, 2, 1, 3, 2, 2},  //   0
    {1, 3, 1, 2, 2, 2}, {1, 2, 2, 2, 1, 3}, {1, 2, 2, 3, 1, 2}, {1, 3, 2, 2, 1, 2}, {2, 2, 1, 2, 1, 3},  //   5
    {2, 2, 1, 3, 1, 2}, {2, 3, 1, 2, 1, 2}, {1, 1, 2, 2, 3, 2}, {1, 2, 2, 1, 3, 2}, {1, 2, 2, 2, 3, 1},  //  10
    {1, 1, 3, 2, 2, 2}, {1, 2, 3, 1, 2, 2}, {1, 2, 3, 2, 2, 1}, {2, 2, 3, 2, 1, 1}, {2, 2, 1, 1, 3, 2},  //  15
    {2, 2, 1, 2, 3, 1}, {2, 1, 3, 2, 1, 2}, {2, 2, 3, 1, 1, 2}, {3, 1, 2, 1, 3, 1}, {3, 1, 1, 2, 2, 2},  //  20
    {3, 2, 1, 1, 2, 2}, {3, 2, 1, 2, 2, 1}, {3, 1, 2, 2, 1, 2}, {3, 2, 2, 1, 1, 2}, {3, 2, 2, 2, 1, 1},  //  25
    {2, 1, 2, 1, 2, 3}, {2, 1, 2, 3, 2, 1}, {2, 3, 2, 1, 2, 1}, {1, 1, 1, 3, 2, 3}, {1, 3, 1, 1, 2, 3},  //  30
    {1, 3, 1, 3, 2, 1}, {1, 1, 2, 3, 1, 3}, {1, 3, 2, 1, 1, 3}, {1, 3, 2, 3, 1, 1}, {2, 1, 1, 3, 1, 3},  //  35
    {2, 3, 1, 1, 1, 3}, {2, 3, 1, 3, 1, 1}, {1, 1, 2, 1, 3, 3}, {1, 1, 2, 3, 3, 1}, {1, 3, 2, 1, 3, 1},  //  40
    {1, 1, 3, 1, 2, 3}, {1, 1, 3, 3, 2, 1}, {1, 3, 3, 1, 2, 1}, {3, 1, 3, 1, 2, 1}, {2, 1, 1, 3, 3, 1},  //  45
    {2, 3, 1, 1, 3, 1}, {2, 1, 3, 1, 1, 3}, {2, 1, 3, 3, 1, 1}, {2, 1, 3, 1, 3, 1}, {3, 1, 1, 1, 2, 3},  //  50
    {3, 1, 1, 3, 2, 1}, {3, 3, 1, 1, 2, 1}, {3, 1, 2, 1, 1, 3}, {3, 1, 2, 3, 1, 1}, {3, 3, 2, 1, 1, 1},  //  55
    {3, 1, 4, 1, 1, 1}, {2, 2, 1, 4, 1, 1}, {4, 3, 1, 1, 1, 1}, {1, 1, 1, 2, 2, 4}, {1, 1, 1, 4, 2, 2},  //  60
    {1, 2, 1, 1, 2, 4}, {1, 2, 1, 4, 2, 1}, {1, 4, 1, 1, 2, 2}, {1, 4, 1, 2, 2, 1}, {1, 1, 2, 2, 1, 4},  //  65
    {1, 1, 2, 4, 1, 2}, {1, 2, 2, 1, 1, 4}, {1, 2, 2, 4, 1, 1}, {1, 4, 2, 1, 1, 2}, {1, 4, 2, 2, 1, 1},  //  70
    {2, 4, 1, 2, 1, 1}, {2, 2, 1, 1, 1, 4}, {4, 1, 3, 1, 1, 1}, {2, 4, 1, 1, 1, 2}, {1, 3, 4, 1, 1, 1},  //  75
    {1, 1, 1, 2, 4, 2}, {1, 2, 1, 1, 4, 2}, {1, 2, 1, 2, 4, 1}, {1, 1, 4, 2, 1, 2}, {1, 2, 4, 1, 1, 2},  //  80
    {1, 2, 4, 2, 1, 1}, {4, 1, 1, 2, 1, 2}, {4, 2, 1, 1, 1, 2}, {4, 2, 1, 2, 1, 1}, {2, 1, 2, 1, 4, 1},  //  85
    {2, 1, 4, 1, 2, 1}, {4, 1, 2, 1, 2, 1}, {1, 1, 1, 1, 4, 3}, {1, 1, 1, 3, 4, 1}, {1, 3, 1, 1, 4, 1},  //  90
    {1, 1, 4, 1, 1, 3}, {1, 1, 4, 3, 1, 1}, {4, 1, 1, 1, 1, 3}, {4, 1, 1, 3, 1, 1}, {1, 1, 3, 1, 4, 1},  //  95
    {1, 1, 4, 1, 3, 1}, {3, 1, 1, 1, 4, 1}, {4, 1, 1, 1, 3, 1}, {2, 1, 1, 4, 1, 2}, {2, 1, 1, 2, 1, 4},  // 100
    {2, 1, 1, 2, 3, 2}, {2, 3, 3, 1, 1, 1, 2},                                                          // 105
}};

// Every symbol spans 11 modules (the stop 13), its bars an even number of
// them, and no two symbols are alike.
constexpr bool code128_table_ok() {
    for (int v = 0; v < 107; ++v) {
        const auto& p = code128_patterns[v];
        int all = 0, bars = 0;
        for (int i = 0; i < 7; ++i) {
            if (p[i] > 4) return false;
            all += p[i];
            if (i % 2 == 0) bars += p[i];
        }
        if (all != (v == code128_stop ? 13 : 11) || bars % 2 != 0) return false;
        if ((v == code128_stop) != (p[6] != 0)) return false;
        for (int u = 0; u < v; ++u)
            if (code128_patterns[u] == p) return false;
    }
    return true;
}
static_assert(code128_table_ok());

// ---- EAN/UPC digits: L-code (odd parity) for 0 .. 9, G-code (even
// parity, the L pattern reversed) for 10 .. 19.  Space, bar, space, bar as
// read after a left guard bar; the right half (R-code) is the L-code with
// bars and spaces swapped, so its widths, read from its first bar, are the
// L widths again.
constexpr std::array<std::array<std::uint8_t, 4>, 20> ean_digit_patterns = {{
    {3, 2, 1, 1}, {2, 2, 2, 1}, {2, 1, 2, 2}, {1, 4, 1, 1}, {1, 1, 3, 2},
    {1, 2, 3, 1}, {1, 1, 1, 4}, {1, 3, 1, 2}, {1, 2, 1, 3}, {3, 1, 1, 2},
    {1, 1, 2, 3}, {1, 2, 2, 2}, {2, 2, 1, 2}, {1, 1, 4, 1}, {2, 3, 1, 1},
    {1, 3, 2, 1}, {4, 1, 1, 1}, {2, 1, 3, 1}, {3, 1, 2, 1}, {2, 1, 1, 3},
}};

constexpr bool ean_table_ok() {
    for (int d = 0; d < 10; ++d) {
        const auto& l = ean_digit_patterns[d];
        const auto& g = ean_digit_patterns[d + 10];
        if (l[0] + l[1] + l[2] + l[3] != 7) return false;
        if ((l[1] + l[3]) % 2 != 1) return false;  // L-code: odd number of bar modules
        for (int i = 0; i < 4; ++i)
            if (g[i] != l[3 - i]) return false;
    }
    return true;
}
static_assert(ean_table_ok());

// EAN-13: the L/G parities of the six left digits (1 = G, first digit in
// the highest bit) name the leading digit.
constexpr std::array<int, 10> ean13_parity = {0b000000, 0b001011, 0b001101, 0b001110, 0b010011,
                                              0b011001, 0b011100, 0b010101, 0b010110, 0b011010};

constexpr int ean13_leading_digit(int parity) {
    for (int d = 1; d < 10; ++d)
        if (ean13_parity[d] == parity) return d;
    return 0;
}

// The add-ons' parities (1 = G, first digit in the highest bit): the
// 2-digit add-on's name its value modulo 4, the 5-digit add-on's its
// checksum, 3 times the digits at odd places plus 9 times those at even
// places, modulo 10.
constexpr std::array<int, 4> ean2_parity = {0b00, 0b01, 0b10, 0b11};
constexpr std::array<int, 10> ean5_parity = {0b11000, 0b10100, 0b10010, 0b10001, 0b01100,
                                             0b00110, 0b00011, 0b01010, 0b01001, 0b00101};

// ---- Code 39: nine elements, bar first; bit 8 - i set when element i is
// wide.  The check value of the characters 0 .. 42 is their index; '*'
// (start and stop) has none.
struct code39_entry {
    char ch;
    std::uint16_t wide;
};

constexpr int code39_check_set = 43;
constexpr std::array<code39_entry, 44> code39_table = {{
    {'0', 0x034}, {'1', 0x121}, {'2', 0x061}, {'3', 0x160}, {'4', 0x031}, {'5', 0x130}, {'6', 0x070},
    {'7', 0x025}, {'8', 0x124}, {'9', 0x064}, {'A', 0x109}, {'B', 0x049}, {'C', 0x148}, {'D', 0x019},
    {'E', 0x118}, {'F', 0x058}, {'G', 0x00D}, {'H', 0x10C}, {'I', 0x04C}, {'J', 0x01C}, {'K', 0x103},
    {'L', 0x043}, {'M', 0x142}, {'N', 0x013}, {'O', 0x112}, {'P', 0x052}, {'Q', 0x007}, {'R', 0x106},
    {'S', 0x046}, {'T', 0x016}, {'U', 0x181}, {'V', 0x0C1}, {'W', 0x1C0}, {'X', 0x091}, {'Y', 0x190},
    {'Z', 0x0D0}, {'-', 0x085}, {'.', 0x184}, {' ', 0x0C4}, {'$', 0x0A8}, {'/', 0x0A2}, {'+', 0x08A},
    {'%', 0x02A}, {'*', 0x094},
}};

constexpr bool code39_table_ok() {
    for (int i = 0; i < 44; ++i) {
        const unsigned w = code39_table[i].wide;
        if (w >= 512 || __builtin_popcount(w) != 3) return false;
        // Two wide bars and one wide space, or three wide spaces.
        const unsigned spaces = w & 0x0AA;
        if (!(__builtin_popcount(spaces) == 1 || spaces == w)) return false;
        for (int k = 0; k < i; ++k)
            if (code39_table[k].wide == w || code39_table[k].ch == code39_table[i].ch) return false;
    }
    return true;
}
static_assert(code39_table_ok());

}  // namespace barcode_tables
