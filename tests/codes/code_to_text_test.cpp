// Tests of code_to_text: each output form's special cases and its default,
// the table boundaries, the ring of result buffers, and cross-checks of the
// accent tables against accent composition.
#include "codes/code_to_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "codes/compose.h"
#include "core/box.h"
#include "main/job.h"

namespace {

// One row of a form's table: the code and form handed to code_to_text, and the exact bytes that
// must come back. Control and high bytes are written as escapes in expected, so the comparison
// does not depend on the encoding of this source.
struct text_case {
    std::uint16_t code;
    // A plain int, so that a row can also carry a number that names no form, as the 7 and 9 in the
    // UTF-8 table do.
    int format;
    std::string expected;
};

// Gives failure messages a readable form name. The order of the array must follow the numeric
// values of the form constants, because the form itself is the index; a wrong order would mislabel
// a failure but not change which checks pass.
std::string name_of(int format) {
    static const char* names[] = {"ISO8859_1", "TeX", "HTML", "XML", "SGML", "UTF8", "ASCII"};
    // The range check keeps numbers outside the seven names from indexing past the array: 1 gives
    // "TeX", 7 gives "format 7".
    return format >= 0 && format <= 6 ? names[format] : "format " + std::to_string(format);
}

// Runs one table row by row. Each result is compared before the next call to code_to_text, so a
// table may be far longer than the ring of result buffers.
void check_cases(const std::vector<text_case>& cases) {
    for (const auto& c : cases) {
        const char* got = code_to_text(c.code, c.format);
        // Fatal, because building a std::string from a null pointer in the next check is
        // undefined. It leaves this helper at once, so the remaining rows of the table are not
        // run.
        ASSERT_NE(got, nullptr);
        // Not fatal, so one run reports all the rows that differ. The code is printed in hex to
        // match how the tables write it.
        EXPECT_EQ(std::string(got), c.expected)
            << name_of(c.format) << " code 0x" << std::hex << c.code;
    }
}

// Codes up to 0xFF come out as the single byte of that value, except 0, which gives an empty
// string. Above that, chosen punctuation and ligatures get a plain replacement, and the rest fall
// to \code() with at least four hex digits, so 0x100 becomes \code(0100). Rows such as 0x2016,
// 0xE002 and 0xFB07 lie right beside listed codes and catch a special case that spreads too far.
TEST(CodesToText, Iso8859_1) {
    check_cases({
        {0, ISO8859_1, ""},
        {0x01, ISO8859_1, "\x01"},
        {0x09, ISO8859_1, "\t"},
        {0x0A, ISO8859_1, "\n"},
        {'A', ISO8859_1, "A"},
        {'&', ISO8859_1, "&"},
        {0x7F, ISO8859_1, "\x7f"},
        {0xA0, ISO8859_1, "\xa0"},
        {0xE4, ISO8859_1, "\xe4"},
        {0xFF, ISO8859_1, "\xff"},
        {0x100, ISO8859_1, "\\code(0100)"},
        {0x263A, ISO8859_1, "\\code(263a)"},
        {0x2010, ISO8859_1, "-"},
        {0x2011, ISO8859_1, "\\code(2011)"},  // no ISO form of its own
        {0x2012, ISO8859_1, "--"},
        {0x2014, ISO8859_1, "---"},
        {0x2013, ISO8859_1, "--"},
        {0x2015, ISO8859_1, "\\code(2015)"},
        {0x2019, ISO8859_1, "'"},
        {0x201A, ISO8859_1, ","},
        {0x201B, ISO8859_1, "~"},
        {0x201D, ISO8859_1, "''"},
        {0x201F, ISO8859_1, "~"},
        {0x2021, ISO8859_1, "*"},
        {0x2022, ISO8859_1, "*"},
        {0x2023, ISO8859_1, "*"},
        {0x2027, ISO8859_1, "-"},
        {0x2039, ISO8859_1, "<"},
        {0x2016, ISO8859_1, "\\code(2016)"},  // gap between listed codes
        {0x2018, ISO8859_1, "`"},
        {0x201C, ISO8859_1, "``"},
        {0x201E, ISO8859_1, ",,"},
        {0x2020, ISO8859_1, "+"},
        {0x2026, ISO8859_1, "..."},
        {0x2028, ISO8859_1, "\\code(2028)"},
        {0x2030, ISO8859_1, "%%"},
        {0x203A, ISO8859_1, ">"},
        {0x20AC, ISO8859_1, "EUR"},
        {UNKNOWN, ISO8859_1, "_"},
        {PICTURE, ISO8859_1, "_"},
        {0xE002, ISO8859_1, "\\code(e002)"},
        {0xFB00, ISO8859_1, "ff"},
        {0xFB03, ISO8859_1, "ffi"},
        {0xFB01, ISO8859_1, "fi"},
        {0xFB02, ISO8859_1, "fl"},
        {0xFB04, ISO8859_1, "ffl"},
        {0xFB05, ISO8859_1, "st"},
        {0xFB06, ISO8859_1, "st"},
        {0xFB07, ISO8859_1, "\\code(fb07)"},
    });
}

// Characters with a meaning in TeX are escaped, other printable ASCII passes through, and control
// codes use \symbol with the decimal value, so 0x1F gives 31. Accented letters mostly take three
// characters, a backslash, the accent and the base letter, which AccentTablesAgreeWithComposition
// relies on. 0xD0, 0xDE, 0xF0 and 0xFE give the same ~ as the no-break space 0xA0.
TEST(CodesToText, TeXAsciiAndLatin1) {
    check_cases({
        {0, TeX, ""},
        {0x09, TeX, "\\symbol{9}"},
        {0x0A, TeX, "\\symbol{10}"},
        {0x1F, TeX, "\\symbol{31}"},
        {' ', TeX, " "},
        {'A', TeX, "A"},
        {'"', TeX, "\""},
        {'#', TeX, "\\#"},
        {'$', TeX, "\\$"},
        {'%', TeX, "\\%"},
        {'&', TeX, "\\&"},
        {'\'', TeX, "'"},
        {'<', TeX, "<"},
        {'\\', TeX, "$\\backslash$"},
        {'^', TeX, "\\^{}"},
        {'_', TeX, "\\_"},
        {'{', TeX, "\\{"},
        {'|', TeX, "|"},
        {'}', TeX, "\\}"},
        {'~', TeX, "\\~{}"},
        {0x7F, TeX, "\\symbol{127}"},
        {0x9F, TeX, "\\symbol{159}"},
        {0xA0, TeX, "~"},
        {0xA1, TeX, "!`"},
        {0xA2, TeX, "\\textcent"},
        {0xA3, TeX, "\\pounds"},
        {0xA4, TeX, "\\textcurrency"},
        {0xA5, TeX, "\\textyen"},
        {0xA6, TeX, "\\textbrokenbar"},
        {0xA7, TeX, "\\S"},
        {0xA9, TeX, "\\copyright"},
        {0xAC, TeX, "$\\lnot$"},
        {0xAD, TeX, "\\-"},
        {0xAE, TeX, "\\textregistered"},
        {0xAF, TeX, "\\textasciimacron"},
        {0xB0, TeX, "$^{o}$"},
        {0xB1, TeX, "$\\pm$"},
        {0xB2, TeX, "$^{2}$"},
        {0xB3, TeX, "$^{3}$"},
        {0xB5, TeX, "$\\mu$"},
        {0xB6, TeX, "\\P"},
        {0xB7, TeX, "$\\cdot$"},
        {0xB8, TeX, "\\,"},
        {0xB9, TeX, "$^{1}$"},
        {0xBA, TeX, "$^{\\underbar{o}}$"},
        {0xBB, TeX, "\\frqq{}"},
        {0xBD, TeX, "\\( 1\\over 2 \\)"},
        {0xBE, TeX, "\\( 3\\over 4 \\)"},
        {0xC6, TeX, "\\AE"},
        {0xE5, TeX, "\\aa"},
        {0xE6, TeX, "\\ae"},
        {0xF0, TeX, "~"},
        {0xF8, TeX, "\\o"},
        {0xA8, TeX, "\""},
        {0xAA, TeX, "$^{\\underbar{a}}$"},
        {0xAB, TeX, "\\flqq{}"},
        {0xB4, TeX, "\\( \\prime \\)"},
        {0xBC, TeX, "\\( 1\\over 4 \\)"},
        {0xBF, TeX, "?`"},
        {0xC0, TeX, "\\`A"},
        {0xC1, TeX, "\\'A"},
        {0xC2, TeX, "\\^A"},
        {0xC3, TeX, "\\~A"},
        {0xC4, TeX, "\\\"A"},
        {0xC5, TeX, "\\AA"},
        {0xC7, TeX, "\\c{C}"},
        {0xD0, TeX, "~"},
        {0xD1, TeX, "\\~N"},
        {0xD7, TeX, "$\\times$"},
        {0xD8, TeX, "\\O"},
        {0xDD, TeX, "\\'Y"},
        {0xDE, TeX, "~"},
        {0xDF, TeX, "\\ss"},
        {0xE0, TeX, "\\`a"},
        {0xE4, TeX, "\\\"a"},
        {0xE7, TeX, "\\c{c}"},
        {0xF1, TeX, "\\~n"},
        {0xF7, TeX, "$\\div$"},
        {0xFE, TeX, "~"},
        {0xFF, TeX, "\\\"y"},
        {0x100, TeX, "\\symbol{256}"},
    });
}

// Greek capitals shaped like Latin ones become the plain letter, as 0x391 becomes A, while others
// become math macros. Two defaults must be kept apart: a listed code without a TeX form gives ~,
// as 0x3CA does, and an unlisted one gives \symbol with its decimal value, as 0x3CF gives 975. The
// rows around 0x390, 0x3A2, 0x3CF and 0x3D7 pin where the Greek entries start and stop.
TEST(CodesToText, TeXLatinExtendedGreekAndPunctuation) {
    check_cases({
        {0x102, TeX, "\\symbol{258}"},  // HTML has a name for it, TeX does not
        {0x10C, TeX, "\\v{C}"},
        {0x10E, TeX, "\\symbol{270}"},
        {0x161, TeX, "\\v{s}"},
        {0x17E, TeX, "\\v{z}"},
        {0x1CE, TeX, "\\symbol{462}"},
        {0x390, TeX, "\\symbol{912}"},
        {0x391, TeX, "A"},
        {0x393, TeX, "\\( \\Gamma \\)"},
        {0x39F, TeX, "O"},
        {0x3A2, TeX, "\\symbol{930}"},
        {0x3A4, TeX, "T"},
        {0x3A5, TeX, "\\( \\Upsilon \\)"},
        {0x3A7, TeX, "X"},
        {0x3A9, TeX, "\\( \\Omega \\)"},
        {0x3AA, TeX, "~"},
        {0x3B0, TeX, "~"},
        {0x3B1, TeX, "\\( \\alpha \\)"},
        {0x3BF, TeX, "o"},
        {0x3C2, TeX, "\\( \\varsigma \\)"},
        {0x3C6, TeX, "\\( \\varphi \\)"},
        {0x3C9, TeX, "\\( \\omega \\)"},
        {0x3CA, TeX, "~"},
        {0x3CE, TeX, "~"},
        {0x3CF, TeX, "\\symbol{975}"},
        {0x3D0, TeX, "~"},
        {0x3D1, TeX, "\\( \\vartheta \\)"},
        {0x3D2, TeX, "~"},
        {0x3D4, TeX, "~"},
        {0x3D5, TeX, "\\( \\phi \\)"},
        {0x3D6, TeX, "\\( \\varpi \\)"},
        {0x3D7, TeX, "\\symbol{983}"},
        {0x2010, TeX, "-"},
        {0x2011, TeX, "~"},
        {0x2012, TeX, "--"},
        {0x2013, TeX, "--"},
        {0x2014, TeX, "---"},
        {0x2015, TeX, "~"},
        {0x2018, TeX, "`"},
        {0x2019, TeX, "'"},
        {0x201B, TeX, "~"},
        {0x201C, TeX, "``"},
        {0x201D, TeX, "''"},
        {0x201F, TeX, "~"},
        {0x2020, TeX, "\\dag"},
        {0x2022, TeX, "$\\bullet$"},
        {0x2026, TeX, "\\ldots"},
        {0x203A, TeX, "\\frq{}"},
        {0x2016, TeX, "\\symbol{8214}"},
        {0x201A, TeX, "\\glq{}"},
        {0x201E, TeX, "\\glqq{}"},
        {0x2021, TeX, "\\ddag"},
        {0x2023, TeX, "$\\blacktriangleright$"},
        {0x2027, TeX, "\\-"},
        {0x2030, TeX, "~"},
        {0x2039, TeX, "\\flq{}"},
        {0x20AC, TeX, "\\euro"},
        {0x263A, TeX, "\\symbol{9786}"},
        {UNKNOWN, TeX, "\\_"},
        {PICTURE, TeX, "(PICTURE)"},
        {0xFB02, TeX, "fl"},
        {0xFB00, TeX, "ff"},
        {0xFB01, TeX, "fi"},
        {0xFB03, TeX, "ffi"},
        {0xFB04, TeX, "ffl"},
        {0xFB05, TeX, "st"},
        {0xFB06, TeX, "st"},
        {0xFB07, TeX, "\\symbol{64263}"},
        {0xFFFF, TeX, "\\symbol{65535}"},
    });
}

// Line feed, form feed and carriage return all become a line break, but tab and vertical tab are
// written as numbers. Codes without an entity name here fall back to the decimal reference: 0x1CE
// has the name acaron, while its neighbour 0x1CD gives 461. PICTURE becomes an HTML comment, so a
// browser shows nothing for it.
TEST(CodesToText, Html) {
    check_cases({
        {0, HTML, ""},
        {0x09, HTML, "&#9;"},
        {0x0A, HTML, "<br />"},
        {0x0B, HTML, "&#11;"},
        {0x0C, HTML, "<br />"},
        {0x0D, HTML, "<br />"},
        {'A', HTML, "A"},
        {'"', HTML, "&quot;"},
        {'#', HTML, "#"},
        {'&', HTML, "&amp;"},
        {'\'', HTML, "&apos;"},
        {'<', HTML, "&lt;"},
        {'>', HTML, "&gt;"},
        {'\\', HTML, "\\"},
        {'~', HTML, "~"},
        {0x7F, HTML, "&#127;"},
        {0x9F, HTML, "&#159;"},
        {0xA0, HTML, "<nobr />"},
        {0xA1, HTML, "&iexcl;"},
        {0xA2, HTML, "&cent;"},
        {0xA3, HTML, "&pound;"},
        {0xA4, HTML, "&curren;"},
        {0xA5, HTML, "&yen;"},
        {0xA6, HTML, "&brvbar;"},
        {0xA7, HTML, "&sect;"},
        {0xA9, HTML, "&copy;"},
        {0xAB, HTML, "&laquo;"},
        {0xAC, HTML, "&not;"},
        {0xAD, HTML, "&shy;"},
        {0xAE, HTML, "&reg;"},
        {0xAF, HTML, "&macr;"},
        {0xB0, HTML, "&deg;"},
        {0xB1, HTML, "&plusmn;"},
        {0xB2, HTML, "&sup2;"},
        {0xB3, HTML, "&sup3;"},
        {0xB5, HTML, "&micro;"},
        {0xB6, HTML, "&para;"},
        {0xB7, HTML, "&middot;"},
        {0xB8, HTML, "&cedil;"},
        {0xB9, HTML, "&sup1;"},
        {0xBA, HTML, "&ordm;"},
        {0xBB, HTML, "&raquo;"},
        {0xBC, HTML, "&frac14;"},
        {0xBD, HTML, "&frac12;"},
        {0xBE, HTML, "&frac34;"},
        {0xC6, HTML, "&AElig;"},
        {0xD0, HTML, "&ETH;"},
        {0xD8, HTML, "&Oslash;"},
        {0xDE, HTML, "&THORN;"},
        {0xE6, HTML, "&aelig;"},
        {0xF0, HTML, "&eth;"},
        {0xF8, HTML, "&oslash;"},
        {0xFE, HTML, "&thorn;"},
        {0xA8, HTML, "&uml;"},
        {0xAA, HTML, "&ordf;"},
        {0xB4, HTML, "&acute;"},
        {0xBF, HTML, "&iquest;"},
        {0xC0, HTML, "&Agrave;"},
        {0xD7, HTML, "&times;"},
        {0xDF, HTML, "&szlig;"},
        {0xE4, HTML, "&auml;"},
        {0xF7, HTML, "&divide;"},
        {0xFF, HTML, "&yuml;"},
        {0x100, HTML, "&#256;"},
        {0x102, HTML, "&Abreve;"},
        {0x103, HTML, "&abreve;"},
        {0x10C, HTML, "&Ccaron;"},
        {0x17E, HTML, "&zcaron;"},
        {0x1CD, HTML, "&#461;"},
        {0x1CE, HTML, "&acaron;"},
        {0x391, HTML, "&#913;"},
        {0x2010, HTML, "&#8208;"},
        {0x2014, HTML, "&#8212;"},
        {0x20AC, HTML, "&euro;"},
        {UNKNOWN, HTML, "_"},
        {PICTURE, HTML, "<!--PICTURE-->"},
        {0xFB01, HTML, "&#64257;"},
    });
}

// Named entities are kept for the five markup characters; the Latin-1 letters and signs that have
// names in HTML are numbers here. The number is hex, padded to at least three digits: 0x09 gives
// 009 and 0x20AC gives 20ac. PICTURE is visible text here, unlike the comment that HTML gets.
TEST(CodesToText, Xml) {
    check_cases({
        {0, XML, ""},
        {0x09, XML, "&#x009;"},
        {0x0A, XML, "<br />"},
        {0x0C, XML, "<br />"},
        {0x0D, XML, "<br />"},
        {'A', XML, "A"},
        {'"', XML, "&quot;"},
        {'&', XML, "&amp;"},
        {'\'', XML, "&apos;"},
        {'<', XML, "&lt;"},
        {'>', XML, "&gt;"},
        {'_', XML, "_"},
        {0x7F, XML, "&#x07f;"},
        {0xA0, XML, "<nobr />"},
        {0xA1, XML, "&#x0a1;"},
        {0xE4, XML, "&#x0e4;"},
        {0xFF, XML, "&#x0ff;"},
        {0x102, XML, "&#x102;"},
        {0x20AC, XML, "&#x20ac;"},
        {0x263A, XML, "&#x263a;"},
        {UNKNOWN, XML, "_"},
        {PICTURE, XML, "(PICTURE)"},
        {0xFB00, XML, "&#xfb00;"},
        {0xFFFF, XML, "&#xffff;"},
    });
}

// The decimal reference is used even where other forms step aside: 0 gives a reference instead of
// an empty string, and UNKNOWN and PICTURE show their own values, 0xE000 and 0xE001.
TEST(CodesToText, SgmlHasNoSpecialCases) {
    check_cases({
        {0, SGML, "&#0;"},
        {0x0A, SGML, "&#10;"},
        {'A', SGML, "&#65;"},
        {'&', SGML, "&#38;"},
        {0xA0, SGML, "&#160;"},
        {0xE4, SGML, "&#228;"},
        {0x20AC, SGML, "&#8364;"},
        {UNKNOWN, SGML, "&#57344;"},
        {PICTURE, SGML, "&#57345;"},
        {0xFFFF, SGML, "&#65535;"},
    });
}

// The rows sit on both sides of the points where the encoding grows a byte, 0x7F to 0x80 and 0x7FF
// to 0x800. For 0xE4 the top bits give 0xC0 | 3 = 0xC3 and the low six give 0x80 | 0x24 = 0xA4.
// Forms 7 and 9 name nothing and must fall back to UTF-8, with & left unescaped.
TEST(CodesToText, Utf8AndUnknownFormats) {
    check_cases({
        {0, UTF8, ""},
        {'A', UTF8, "A"},
        {0x0A, UTF8, "\n"},
        {0x7F, UTF8, "\x7f"},
        {0x80, UTF8, "\xc2\x80"},
        {0xE4, UTF8, "\xc3\xa4"},
        {0x7FF, UTF8, "\xdf\xbf"},
        {0x800, UTF8, "\xe0\xa0\x80"},
        {0xD800, UTF8, "\xed\xa0\x80"},  // surrogates are not excluded
        {0x20AC, UTF8, "\xe2\x82\xac"},
        {UNKNOWN, UTF8, "_"},
        {PICTURE, UTF8, "_"},
        {0xE002, UTF8, "\xee\x80\x82"},
        {0xFFFF, UTF8, "\xef\xbf\xbf"},
        {0xE4, 7, "\xc3\xa4"},
        {0xE4, 9, "\xc3\xa4"},
        {UNKNOWN, 9, "_"},
        {'&', 9, "&"},
    });
}

// Line feed and the codes 0x20 to 0x7F stand for themselves; other codes are shown as hex in
// brackets, with two digits up to 0xFF and four above. Code 0 is therefore visible as (0x00),
// where most other forms give an empty string.
TEST(CodesToText, Ascii) {
    check_cases({
        {0, ASCII, "(0x00)"},
        {0x09, ASCII, "(0x09)"},
        {0x0A, ASCII, "\n"},
        {0x0D, ASCII, "(0x0d)"},
        {0x1F, ASCII, "(0x1f)"},
        {' ', ASCII, " "},
        {'A', ASCII, "A"},
        {'&', ASCII, "&"},
        {0x7F, ASCII, "\x7f"},
        {0x80, ASCII, "(0x80)"},
        {0xE4, ASCII, "(0xe4)"},
        {0xFF, ASCII, "(0xff)"},
        {0x100, ASCII, "(0x0100)"},
        {0x2010, ASCII, "(0x2010)"},
        {0x263A, ASCII, "(0x263a)"},
        {0x20AC, ASCII, "(0x20ac)"},
        {UNKNOWN, ASCII, "(?)"},
        {PICTURE, ASCII, "(?)"},
        {0xFB01, ASCII, "(0xfb01)"},
    });
}

// Every code has a text in every form, short enough for the 32-byte buffers,
// and the UTF-8 form decodes back to the code.
TEST(CodesToText, EveryCodeHasAShortTextAndUtf8RoundTrips) {
    // Runs one past the last named form, so the fallback for unknown forms is held to the same
    // limit.
    for (int format = 0; format <= 7; ++format) {
        // The counter is wider than 16 bits on purpose: a std::uint16_t would wrap from 0xFFFF to
        // 0 and the loop would never end.
        for (unsigned code = 0; code <= 0xFFFF; ++code) {
            const char* t = code_to_text(static_cast<std::uint16_t>(code), format);
            ASSERT_NE(t, nullptr);
            // 31 characters and the closing zero fill a 32-byte buffer exactly.
            ASSERT_LE(std::strlen(t), 31u) << name_of(format) << " code " << code;
        }
    }
    // Starts at 1 because code 0 gives an empty string, which has no byte to decode.
    for (unsigned code = 1; code <= 0xFFFF; ++code) {
        // Both come out as an underscore, which would decode to 0x5F and not to the code itself.
        if (code == UNKNOWN || code == PICTURE) continue;
        const auto* s = reinterpret_cast<const unsigned char*>(code_to_text(code, UTF8));
        unsigned decoded = 0;
        std::size_t n = std::strlen(reinterpret_cast<const char*>(s));
        // Undoes the encoding by length. For 0x20AC the bytes E2 82 AC give 2 << 12, 2 << 6 and
        // 0x2C, which add up to 0x20AC. A length other than 1 to 3 leaves decoded at 0, which no
        // code in this loop equals, so the check below fails.
        if (n == 1) decoded = s[0];
        else if (n == 2) decoded = ((s[0] & 0x1Fu) << 6) | (s[1] & 0x3Fu);
        else if (n == 3) decoded = ((s[0] & 0x0Fu) << 12) | ((s[1] & 0x3Fu) << 6) | (s[2] & 0x3Fu);
        ASSERT_EQ(decoded, code) << "length " << n;
        // Decoding alone would accept an overlong sequence, so the length must also be the
        // shortest one for the code.
        ASSERT_EQ(n, code < 0x80 ? 1u : code < 0x800 ? 2u : 3u) << "code " << code;
    }
}

// The TeX accent rule and the HTML entity names both say which base letter
// and accent a Latin-1 letter is made of; composing them must give it back.
TEST(CodesToText, AccentTablesAgreeWithComposition) {
    // One accent as the TeX form and the HTML form spell it, with the modifier code that compose
    // takes for it.
    struct accent_sign {
        // Null where the accent has no three-character TeX form; such signs are checked through
        // HTML alone.
        const char* tex;
        const char* html;
        std::uint16_t modifier;
    };
    const accent_sign signs[] = {{"`", "grave", 0x60}, {"'", "acute", 0xB4},
                                 {"^", "circ", 0x5E},  {"~", "tilde", 0x7E},
                                 {"\"", "uml", 0xA8},  {nullptr, "ring", 0x2DA},
                                 {nullptr, "cedil", 0xB8}};
    // Count the matches, since a pattern that matched nothing would otherwise let the loop pass
    // without composing a letter.
    int tex_letters = 0, html_letters = 0;
    for (unsigned code = 0xC0; code <= 0xFF; ++code) {
        std::string tex = code_to_text(code, TeX);
        std::string html = code_to_text(code, HTML);
        for (const auto& s : signs) {
            // The null test must come first, as a sign may have no TeX spelling. Length alone is
            // not enough: \aa, \AE and \ss also have three characters, but their second one is a
            // letter and matches no accent. For 0xC4 the text is \"A, so A is composed with 0xA8.
            if (s.tex && tex.size() == 3 && tex[0] == '\\' && tex.substr(1, 1) == s.tex) {
                EXPECT_EQ(compose(static_cast<unsigned char>(tex[2]), s.modifier), code) << tex;
                ++tex_letters;
            }
            std::string suffix = std::string(s.html) + ";";
            // The two extra characters are the ampersand and the base letter, which is then
            // html[1]. Agrave with its & and ; has 8 characters, 6 of them the suffix "grave;".
            // Names like AElig and szlig end in no accent and are passed over.
            if (html.size() == suffix.size() + 2 && html.ends_with(suffix)) {
                EXPECT_EQ(compose(static_cast<unsigned char>(html[1]), s.modifier), code) << html;
                ++html_letters;
            }
        }
    }
    // 24 upper-case and 25 lower-case accented letters follow the TeX rule;
    // the HTML names add the two rings and the two cedillas.
    EXPECT_EQ(tex_letters, 49);
    EXPECT_EQ(html_letters, 53);
}

// A returned pointer keeps its text through the next seven calls and is overwritten by the eighth.
// The test compares results only with each other, so it does not matter where in the ring earlier
// tests stopped.
TEST(CodesToText, RingOfEightBuffers) {
    // Nine results built in buffers: the ninth reuses the first one's.
    std::vector<const char*> r;
    for (unsigned i = 0; i < 9; ++i) r.push_back(code_to_text(0x1000 + i, ASCII));
    // Compares the addresses, not the texts: the ninth call must hand out the first call's buffer
    // again.
    EXPECT_EQ(r[8], r[0]);
    // The first pointer now reads the text of the ninth code, 0x1000 + 8.
    EXPECT_STREQ(r[0], "(0x1008)");
    // The seven results in between must have buffers of their own and still hold their texts. With
    // i below 8 the decimal digit equals the hex one.
    for (unsigned i = 1; i < 8; ++i) {
        EXPECT_NE(r[i], r[0]);
        EXPECT_EQ(std::string(r[i]), "(0x100" + std::to_string(i) + ")");
    }
    // Fixed texts take a turn of the ring too, so eight mixed results all stay valid.
    const char* built = code_to_text(0x263A, XML);
    // The results are dropped; the calls are made just to move the ring on. These six and the one
    // below are seven calls after built, which together with it fill all eight buffers.
    for (int i = 0; i < 6; ++i) code_to_text('&', HTML);
    const char* last = code_to_text(0xE4, ASCII);
    EXPECT_STREQ(built, "&#x263a;");
    EXPECT_STREQ(last, "(0xe4)");
    code_to_text(0xE4, SGML);  // the eighth call after built reuses its buffer
    EXPECT_STREQ(built, "&#228;");
}

}  // namespace
