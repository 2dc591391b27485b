// TeX texts of the characters that the plain-ASCII rule of code_to_text
// cannot print: the Latin-1 signs and letters, the Latin Extended letters
// that accent composition produces, and the Greek letters.
#pragma once

#include <array>
#include <cstdint>

namespace tex_table {

// One Latin-1 code 0xA0..0xFF: either a fixed text, or an accented letter
// written as backslash, accent sign, base letter.
struct latin1_entry {
    const char* text;  // nullptr for an accented letter
    char accent;       // '`', '\'', '^', '~' or '"'
    char base;
};

constexpr latin1_entry fixed(const char* t) { return {t, 0, 0}; }
constexpr latin1_entry accent(char a, char b) { return {nullptr, a, b}; }

constexpr std::uint16_t latin1_first = 0xA0;
constexpr std::uint16_t latin1_last = 0xFF;

// Index: code - latin1_first.
constexpr std::array<latin1_entry, latin1_last - latin1_first + 1> latin1 = {{
    fixed("~"),                     // A0 no-break space
    fixed("!`"),                    // A1 inverted exclamation mark (TeX ligature)
    fixed("\\textcent"),            // A2
    fixed("\\pounds"),              // A3
    fixed("\\textcurrency"),        // A4
    fixed("\\textyen"),             // A5
    fixed("\\textbrokenbar"),       // A6
    fixed("\\S"),                   // A7 section sign
    fixed("\""),                    // A8 diaeresis
    fixed("\\copyright"),           // A9
    fixed("$^{\\underbar{a}}$"),    // AA feminine ordinal indicator
    fixed("\\flqq{}"),              // AB
    fixed("$\\lnot$"),              // AC
    fixed("\\-"),                   // AD soft hyphen
    fixed("\\textregistered"),      // AE
    fixed("\\textasciimacron"),     // AF
    fixed("$^{o}$"),                // B0 degree sign
    fixed("$\\pm$"),                // B1
    fixed("$^{2}$"),                // B2
    fixed("$^{3}$"),                // B3
    fixed("\\( \\prime \\)"),       // B4 acute accent
    fixed("$\\mu$"),                // B5 micro sign
    fixed("\\P"),                   // B6 pilcrow
    fixed("$\\cdot$"),              // B7 middle dot
    fixed("\\,"),                   // B8 cedilla
    fixed("$^{1}$"),                // B9
    fixed("$^{\\underbar{o}}$"),    // BA masculine ordinal indicator
    fixed("\\frqq{}"),              // BB
    fixed("\\( 1\\over 4 \\)"),     // BC
    fixed("\\( 1\\over 2 \\)"),     // BD
    fixed("\\( 3\\over 4 \\)"),     // BE
    fixed("?`"),                    // BF inverted question mark (TeX ligature)
    accent('`', 'A'), accent('\'', 'A'), accent('^', 'A'), accent('~', 'A'),  // C0..C3
    accent('"', 'A'),                                                         // C4
    fixed("\\AA"),                  // C5
    fixed("\\AE"),                  // C6
    fixed("\\c{C}"),                // C7
    accent('`', 'E'), accent('\'', 'E'), accent('^', 'E'), accent('"', 'E'),  // C8..CB
    accent('`', 'I'), accent('\'', 'I'), accent('^', 'I'), accent('"', 'I'),  // CC..CF
    fixed("~"),                     // D0 capital eth
    accent('~', 'N'),                                                         // D1
    accent('`', 'O'), accent('\'', 'O'), accent('^', 'O'), accent('~', 'O'),  // D2..D5
    accent('"', 'O'),                                                         // D6
    fixed("$\\times$"),             // D7
    fixed("\\O"),                   // D8
    accent('`', 'U'), accent('\'', 'U'), accent('^', 'U'), accent('"', 'U'),  // D9..DC
    accent('\'', 'Y'),                                                        // DD
    fixed("~"),                     // DE capital thorn
    fixed("\\ss"),                  // DF
    accent('`', 'a'), accent('\'', 'a'), accent('^', 'a'), accent('~', 'a'),  // E0..E3
    accent('"', 'a'),                                                         // E4
    fixed("\\aa"),                  // E5
    fixed("\\ae"),                  // E6
    fixed("\\c{c}"),                // E7
    accent('`', 'e'), accent('\'', 'e'), accent('^', 'e'), accent('"', 'e'),  // E8..EB
    accent('`', 'i'), accent('\'', 'i'), accent('^', 'i'), accent('"', 'i'),  // EC..EF
    fixed("~"),                     // F0 small eth
    accent('~', 'n'),                                                         // F1
    accent('`', 'o'), accent('\'', 'o'), accent('^', 'o'), accent('~', 'o'),  // F2..F5
    accent('"', 'o'),                                                         // F6
    fixed("$\\div$"),               // F7
    fixed("\\o"),                   // F8
    accent('`', 'u'), accent('\'', 'u'), accent('^', 'u'), accent('"', 'u'),  // F9..FC
    accent('\'', 'y'),                                                        // FD
    fixed("~"),                     // FE small thorn
    accent('"', 'y'),                                                         // FF
}};

// Greek 0x391..0x3D6.  An entry of one character is printed as it is (a
// Latin letter of the same shape where TeX has no command for the Greek
// one, such as Chi and omicron, or "~" for the accented and variant forms);
// a longer entry is the name of a math command, printed as "\( \name \)";
// nullptr has no TeX form of its own.
constexpr std::uint16_t greek_first = 0x391;
constexpr std::uint16_t greek_last = 0x3D6;

constexpr std::array<const char*, greek_last - greek_first + 1> greek = {
    "A", "B", "Gamma", "Delta", "E", "Z", "H", "Theta",            // 391..398
    "I", "K", "Lambda", "M", "N", "Xi", "O", "Pi",                 // 399..3A0
    "P", nullptr, "Sigma", "T", "Upsilon", "Phi", "X", "Psi",      // 3A1..3A8 (3A2 unassigned)
    "Omega",                                                       // 3A9
    "~", "~", "~", "~", "~", "~", "~",                             // 3AA..3B0
    "alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta",   // 3B1..3B7
    "theta", "iota", "kappa", "lambda", "mu", "nu", "xi",          // 3B8..3BE
    "o", "pi", "rho", "varsigma", "sigma", "tau", "upsilon",       // 3BF..3C5
    "varphi", "chi", "psi", "omega",                               // 3C6..3C9
    "~", "~", "~", "~", "~",                                       // 3CA..3CE
    nullptr,                                                       // 3CF
    "~", "vartheta", "~", "~", "~", "phi", "varpi",                // 3D0..3D6
};

}  // namespace tex_table
