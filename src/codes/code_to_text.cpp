// code_to_text: the text written for one character code in each of the
// seven output forms (ISO 8859-1, TeX, HTML, XML, SGML, UTF-8, ASCII).
//
// Special cases come from the tables below and from html_entities.h and
// tex_table.h; every other code falls back to the numeric default rule of
// its form, so unexpected codes stay visible in the output.  Results built
// from the code go into a ring of eight small buffers, so that one
// diagnostic line can show up to eight decoded codes without any cleanup.
#include "codes/code_to_text.h"

#include <array>
#include <cstdio>

#include "codes/html_entities.h"
#include "codes/tex_table.h"
#include "core/box.h"
#include "main/job.h"

namespace {

// ---- the ring of result buffers -------------------------------------------

constexpr int ring_size = 8;
// The longest formatted results fit with room to spare: a Greek command with an eight-letter name
// such as varsigma takes 15 characters, and \symbol{65535} takes 14. Recheck this size when a
// longer name or a new format is added.
constexpr int buffer_size = 32;

// Plain shared state with no lock around it, so calls from several threads must not overlap.
char ring[ring_size][buffer_size];
int ring_index = 0;

// Steps the index before using it, so the ninth call hands out the same buffer as the first and
// overwrites that text. Clearing the start of the buffer lets a form return it untouched as the
// empty text for code 0.
char* next_buffer() {
    ring_index = (ring_index + 1) % ring_size;
    char* buf = ring[ring_index];
    buf[0] = buf[1] = buf[2] = 0;
    return buf;
}

// Keeps only the low eight bits, so callers pass codes up to 0xFF.
const char* one_byte(char* buf, std::uint16_t code) {
    buf[0] = static_cast<char>(code);
    buf[1] = 0;
    return buf;
}

// A 16-bit code needs at most three bytes, so there is no four-byte branch. For example 0x20AC
// takes the last branch: 0x2 goes into E2, 0x02 into 82 and 0x2C into AC.
const char* utf8_of(char* buf, std::uint16_t code) {
    int n = 0;
    if (code < 0x80) {
        buf[n++] = static_cast<char>(code);  // 0 gives the empty text
    } else if (code < 0x800) {
        buf[n++] = static_cast<char>(0xC0 | (code >> 6));
        buf[n++] = static_cast<char>(0x80 | (code & 0x3F));
    } else {
        buf[n++] = static_cast<char>(0xE0 | (code >> 12));
        buf[n++] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        buf[n++] = static_cast<char>(0x80 | (code & 0x3F));
    }
    buf[n] = 0;
    return buf;
}

// ---- special cases in the ASCII range (TeX, HTML, XML) ---------------------

// nullptr: the form's default rule (for printable codes the character).
struct ascii_special {
    std::uint16_t code;
    const char* tex;
    const char* html;
    const char* xml;
};

// The size must match the number of rows. Too many rows do not compile, and too few leave trailing
// rows with code 0, which the order check below rejects.
constexpr std::array<ascii_special, 17> ascii_specials = {{
    {0x0A, nullptr, "<br />", "<br />"},
    {0x0C, nullptr, "<br />", "<br />"},
    {0x0D, nullptr, "<br />", "<br />"},
    {0x22, nullptr, "&quot;", "&quot;"},
    {0x23, "\\#", nullptr, nullptr},
    {0x24, "\\$", nullptr, nullptr},
    {0x25, "\\%", nullptr, nullptr},
    {0x26, "\\&", "&amp;", "&amp;"},
    {0x27, nullptr, "&apos;", "&apos;"},
    {0x3C, nullptr, "&lt;", "&lt;"},
    {0x3E, nullptr, "&gt;", "&gt;"},
    {0x5C, "$\\backslash$", nullptr, nullptr},
    {0x5E, "\\^{}", nullptr, nullptr},
    {0x5F, "\\_", nullptr, nullptr},
    {0x7B, "\\{", nullptr, nullptr},
    {0x7D, "\\}", nullptr, nullptr},
    {0x7E, "\\~{}", nullptr, nullptr},
}};

// ---- Latin Extended letters made by accent composition (TeX, HTML) ---------

struct latin_ext_special {
    // There is no column for XML or ISO 8859-1, so those forms write the number: 0x10C becomes
    // &#x10c; in XML and \code(010c) in ISO 8859-1.
    std::uint16_t code;
    const char* tex;
    const char* html;
};

constexpr std::array<latin_ext_special, 11> latin_ext_specials = {{
    {0x102, nullptr, "&Abreve;"},
    {0x103, nullptr, "&abreve;"},
    {0x10C, "\\v{C}", "&Ccaron;"},
    {0x10D, "\\v{c}", "&ccaron;"},
    {0x11A, "\\v{E}", "&Ecaron;"},
    {0x11B, "\\v{e}", "&ecaron;"},
    {0x160, "\\v{S}", "&Scaron;"},
    {0x161, "\\v{s}", "&scaron;"},
    {0x17D, "\\v{Z}", "&Zcaron;"},
    {0x17E, "\\v{z}", "&zcaron;"},
    {0x1CE, nullptr, "&acaron;"},
}};

// ---- punctuation, the private codes and the ligatures ----------------------

struct punct_special {
    // A nullptr sends only that form to its numeric rule: 0x2011 has a TeX text, but in ISO 8859-1
    // it becomes \code(2011). UTF-8, ASCII and SGML do not read this table.
    std::uint16_t code;
    const char* iso;
    const char* tex;
    const char* html;
    const char* xml;
};

constexpr std::array<punct_special, 33> punct_specials = {{
    {0x2010, "-", "-", nullptr, nullptr},
    {0x2011, nullptr, "~", nullptr, nullptr},
    {0x2012, "--", "--", nullptr, nullptr},
    {0x2013, "--", "--", nullptr, nullptr},
    {0x2014, "---", "---", nullptr, nullptr},
    {0x2015, nullptr, "~", nullptr, nullptr},
    {0x2018, "`", "`", nullptr, nullptr},
    {0x2019, "'", "'", nullptr, nullptr},
    {0x201A, ",", "\\glq{}", nullptr, nullptr},
    {0x201B, "~", "~", nullptr, nullptr},
    {0x201C, "``", "``", nullptr, nullptr},
    {0x201D, "''", "''", nullptr, nullptr},
    {0x201E, ",,", "\\glqq{}", nullptr, nullptr},
    {0x201F, "~", "~", nullptr, nullptr},
    {0x2020, "+", "\\dag", nullptr, nullptr},
    {0x2021, "*", "\\ddag", nullptr, nullptr},
    {0x2022, "*", "$\\bullet$", nullptr, nullptr},
    {0x2023, "*", "$\\blacktriangleright$", nullptr, nullptr},
    {0x2026, "...", "\\ldots", nullptr, nullptr},
    {0x2027, "-", "\\-", nullptr, nullptr},
    {0x2030, "%%", "~", nullptr, nullptr},
    {0x2039, "<", "\\flq{}", nullptr, nullptr},
    {0x203A, ">", "\\frq{}", nullptr, nullptr},
    {0x20AC, "EUR", "\\euro", "&euro;", nullptr},
    {UNKNOWN, "_", "\\_", "_", "_"},
    {PICTURE, "_", "(PICTURE)", "<!--PICTURE-->", "(PICTURE)"},
    {0xFB00, "ff", "ff", nullptr, nullptr},
    {0xFB01, "fi", "fi", nullptr, nullptr},
    {0xFB02, "fl", "fl", nullptr, nullptr},
    {0xFB03, "ffi", "ffi", nullptr, nullptr},
    {0xFB04, "ffl", "ffl", nullptr, nullptr},
    {0xFB05, "st", "st", nullptr, nullptr},
    {0xFB06, "st", "st", nullptr, nullptr},
}};

// Returns the matching row or nullptr. A found row can still hold nullptr in the wanted column, so
// callers test both the row and the column before using the text.
template <typename Table>
constexpr auto* find_code(const Table& table, std::uint16_t code) {
    for (const auto& e : table)
        if (e.code == code) return &e;
    // Both returns must deduce the same pointer type, which a bare nullptr would not give.
    return static_cast<decltype(&table[0])>(nullptr);
}

// ---- table checks ----------------------------------------------------------

constexpr bool html_entities_complete() {
    for (const char* e : html_entities::latin1)
        if (e == nullptr || e[0] != '&') return false;
    return true;
}
static_assert(html_entities_complete(), "every Latin-1 code 0xA1..0xFF has an HTML entity");

// An entry without a fixed text is assembled from its accent and base, and a zero in either would
// end the string early.
constexpr bool tex_latin1_complete() {
    for (const auto& e : tex_table::latin1)
        if (e.text == nullptr && (e.accent == 0 || e.base == 0)) return false;
    return true;
}
static_assert(tex_latin1_complete(), "every Latin-1 code 0xA0..0xFF has a TeX text");

// The comparison is strict, so a repeated code fails as well as a misplaced one. That makes the
// first match in find_code the only one.
constexpr bool sorted_by_code(const auto& table) {
    for (std::size_t i = 1; i < table.size(); ++i)
        if (table[i - 1].code >= table[i].code) return false;
    return true;
}
static_assert(sorted_by_code(ascii_specials) && sorted_by_code(latin_ext_specials) &&
                  sorted_by_code(punct_specials),
              "special-case tables list each code once, in order");

// ---- the forms -------------------------------------------------------------

const char* to_iso8859_1(char* buf, std::uint16_t code) {
    // Tested first because these codes lie above 0xFF and would otherwise end in the numeric form.
    if (const auto* p = find_code(punct_specials, code); p && p->iso) return p->iso;
    if (code == 0) return buf;
    if (code <= 0xFF) return one_byte(buf, code);
    std::snprintf(buf, buffer_size, "\\code(%04x)", code);
    return buf;
}

const char* tex_default(char* buf, std::uint16_t code) {
    if (code == 0) return buf;
    if (code >= 0x20 && code <= 0x7E) return one_byte(buf, code);
    std::snprintf(buf, buffer_size, "\\symbol{%u}", static_cast<unsigned>(code));
    return buf;
}

// The tables cover separate code ranges, so at most one applies, but all must be tried before
// tex_default, which would write characters such as & and % bare.
const char* to_tex(char* buf, std::uint16_t code) {
    if (const auto* a = find_code(ascii_specials, code); a && a->tex) return a->tex;
    if (code >= tex_table::latin1_first && code <= tex_table::latin1_last) {
        const auto& e = tex_table::latin1[code - tex_table::latin1_first];
        if (e.text) return e.text;
        // For example 0xE4 is index 0x44, an entry with accent " and base a, which gives \"a.
        buf[0] = '\\';
        buf[1] = e.accent;
        buf[2] = e.base;
        buf[3] = 0;
        return buf;
    }
    if (const auto* l = find_code(latin_ext_specials, code); l && l->tex) return l->tex;
    if (code >= tex_table::greek_first && code <= tex_table::greek_last) {
        const char* g = tex_table::greek[code - tex_table::greek_first];
        // Reading g[1] requires every entry to have at least one character. 0x391 gives A
        // directly, while 0x3B1 goes on to become \( \alpha \). A nullptr entry such as 0x3A2
        // falls through to \symbol{930}.
        if (g && g[1] == 0) return g;
        if (g) {
            std::snprintf(buf, buffer_size, "\\( \\%s \\)", g);
            return buf;
        }
    }
    if (const auto* p = find_code(punct_specials, code); p && p->tex) return p->tex;
    return tex_default(buf, code);
}

// The two forms differ only in the number base: 0x2013 becomes &#8211; in HTML and &#x2013; in
// XML. The hexadecimal is padded to three digits, so 0xE4 gives &#x0e4;.
const char* html_xml_default(char* buf, std::uint16_t code, bool xml) {
    if (code == 0) return buf;
    if (code >= 0x20 && code <= 0x7E) return one_byte(buf, code);
    if (xml)
        std::snprintf(buf, buffer_size, "&#x%03x;", static_cast<unsigned>(code));
    else
        std::snprintf(buf, buffer_size, "&#%u;", static_cast<unsigned>(code));
    return buf;
}

const char* to_html(char* buf, std::uint16_t code) {
    if (const auto* a = find_code(ascii_specials, code); a && a->html) return a->html;
    // Needs its own test because the entity table starts at 0xA1.
    if (code == 0xA0) return "<nobr />";
    if (code >= html_entities::first && code <= html_entities::last)
        return html_entities::latin1[code - html_entities::first];
    if (const auto* l = find_code(latin_ext_specials, code); l && l->html) return l->html;
    if (const auto* p = find_code(punct_specials, code); p && p->html) return p->html;
    return html_xml_default(buf, code, false);
}

// Does not use the Latin-1 entity names, so accented letters come out as numbers.
const char* to_xml(char* buf, std::uint16_t code) {
    if (const auto* a = find_code(ascii_specials, code); a && a->xml) return a->xml;
    if (code == 0xA0) return "<nobr />";
    if (const auto* p = find_code(punct_specials, code); p && p->xml) return p->xml;
    return html_xml_default(buf, code, true);
}

// Uses no special cases at all: A becomes &#65; and code 0 becomes &#0; instead of the empty text.
const char* to_sgml(char* buf, std::uint16_t code) {
    std::snprintf(buf, buffer_size, "&#%u;", static_cast<unsigned>(code));
    return buf;
}

const char* to_utf8(char* buf, std::uint16_t code) {
    // Without this test the private codes would be encoded like letters, UNKNOWN as the bytes EE
    // 80 80.
    if (code == UNKNOWN || code == PICTURE) return "_";
    return utf8_of(buf, code);
}

const char* to_ascii(char* buf, std::uint16_t code) {
    if (code == UNKNOWN || code == PICTURE) return "(?)";
    // Code 0 is not in this range and shows as (0x00), where most other forms return an empty
    // text.
    if (code == 0x0A || (code >= 0x20 && code <= 0x7F)) return one_byte(buf, code);
    if (code <= 0xFF)
        std::snprintf(buf, buffer_size, "(0x%02x)", static_cast<unsigned>(code));
    else
        std::snprintf(buf, buffer_size, "(0x%04x)", static_cast<unsigned>(code));
    return buf;
}

}  // namespace

// Takes a buffer before choosing the form, so a result that comes straight from a table also uses
// up one turn of the ring. The caller must not free the result, and must copy it to keep it beyond
// the next seven calls.
const char* code_to_text(std::uint16_t code, int format) {
    char* buf = next_buffer();
    switch (format) {
        case ISO8859_1: return to_iso8859_1(buf, code);
        case TeX: return to_tex(buf, code);
        case HTML: return to_html(buf, code);
        case XML: return to_xml(buf, code);
        case SGML: return to_sgml(buf, code);
        case ASCII: return to_ascii(buf, code);
        default: return to_utf8(buf, code);  // UTF8 and any unknown number
    }
}
