// Learning at the terminal (see db_learn.h): the question, the answer line,
// what the answer means, and the box becoming a pattern.
#include "database/db_learn.h"

#include <cstdio>

#include "core/box_listing.h"
#include "core/list.h"
#include "database/database.h"
#include "database/pattern_image.h"
#include "pgm2asc/alternatives.h"

namespace {

constexpr unsigned char ctrl_a = 0x01;
constexpr unsigned char escape = 0x1B;  // what ALT+RET puts before the line end

// The value of text when it is exactly one UTF-8 sequence of two to six
// bytes for a character up to U+FFFF; false otherwise.
bool single_utf8_sequence(const std::string& text, std::uint16_t& code) {
    const std::size_t n = text.size();
    if (n < 2 || n > 6) return false;
    const auto lead = static_cast<unsigned char>(text[0]);
    // n leading one bits, then a zero bit.
    if (static_cast<unsigned>(lead >> (7 - n)) != ((1u << n) - 1) << 1) return false;
    unsigned long value = lead & (0x7Fu >> n);
    for (std::size_t i = 1; i < n; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if ((c & 0xC0) != 0x80) return false;
        value = value << 6 | (c & 0x3Fu);
    }
    // Codes are 16 bits wide throughout: a character beyond U+FFFF would
    // be cut into another one, so it is learned as a string instead.
    if (value > 0xFFFF) return false;
    code = static_cast<std::uint16_t>(value);
    return true;
}

// Whether the box can take the code as its meaning: the two codes setac
// refuses and codes outside the -C filter are not learned, so that no
// pattern without its meaning reaches the database.
bool box_takes_code(const job* j, std::uint16_t code) {
    if (code == 0 || code == UNKNOWN) return false;
    return !j->char_filter || char_filter_accepts(j->char_filter, code);
}

// Appends a copy of b, with its pixels cut out of the page, to db_list:
// the pattern then matches during this run exactly as it will from its
// file in later runs, whatever later passes do to the page's boxes.
void remember_pattern(job* j, const box* b) {
    pix* image = cut_box_image(b);
    if (!image) return;
    box* p = box_new(b);
    if (!p) {
        free_pattern_image(image);
        return;
    }
    p->x0 = 0;
    p->y0 = 0;
    p->x1 = image->width - 1;
    p->y1 = image->height - 1;
    p->ref_x = p->ref_y = 1;
    p->dots = 0;
    p->mod = 0;
    p->num = 0;
    p->line = -1;
    p->m1 = p->m2 = p->m3 = p->m4 = 0;
    p->num_frames = 0;
    p->image = image;
    if (list_append(&j->db_list, p) != 0) {
        free_pattern_image(image);
        box_free(p);
    }
}

int printable(unsigned code) { return code >= 0x21 && code <= 0x7E ? static_cast<int>(code) : '.'; }

}  // namespace

db_answer parse_answer(const std::string& line) {
    db_answer a;
    std::size_t k = 0;
    while (k < line.size() && static_cast<unsigned char>(line[k]) >= 0x20) ++k;
    const unsigned char term = k < line.size() ? static_cast<unsigned char>(line[k]) : 0;
    a.text = line.substr(0, k);
    a.ram_only = term == escape;
    if (term == ctrl_a) {
        a.kind = answer_kind::stop;
    } else if (k == 0) {
        a.kind = answer_kind::empty;
    } else if (k == 1 && static_cast<unsigned char>(line[0]) < 0x80) {
        a.kind = answer_kind::code;
        a.code = static_cast<unsigned char>(line[0]);
    } else if (single_utf8_sequence(a.text, a.code)) {
        a.kind = answer_kind::code;
    } else {
        a.kind = answer_kind::string;
    }
    return a;
}

bool read_answer_line(FILE* in, std::string& line) {
    line.clear();
    bool any = false;
    for (int c; (c = std::getc(in)) != EOF;) {
        any = true;
        if (line.size() < DB_ANSWER_LIMIT) line.push_back(static_cast<char>(c));
        if (c == '\n') break;
    }
    return any;
}

std::uint16_t ask_for_pattern(job* j, box* b, FILE* in) {
    show_box_env(b);
    std::fputs("The above pattern was not recognized.\n"
               "Enter UTF8 char or string for above pattern. Leave empty if unsure.\n"
               "Press RET at the end (ALT+RET to store into RAM only) : ",
               stderr);
    std::string line;
    if (!read_answer_line(in, line)) {
        // The end of the input answers no further question either.
        j->mode &= ~128;
        return UNKNOWN;
    }
    if (j->verbose) {
        std::fprintf(stderr, "\n# fgets [%d]:", static_cast<int>(line.size()));
        for (unsigned char c : line) std::fprintf(stderr, " %02x", c);
        std::fputs("\n#", stderr);
    }
    const db_answer a = parse_answer(line);
    std::uint16_t result = UNKNOWN;
    switch (a.kind) {
    case answer_kind::stop:
        j->mode &= ~128;
        return UNKNOWN;
    case answer_kind::empty:
        return UNKNOWN;
    case answer_kind::code:
        if (!box_takes_code(j, a.code)) return UNKNOWN;
        setac(b, a.code, 100);
        result = a.code;
        break;
    case answer_kind::string:
        setas(b, a.text.c_str(), 100);
        result = '_';
        break;
    }
    remember_pattern(j, b);
    if (!a.ram_only && store_db(j, b) != 0) note_learned_answer_lost();
    if (j->verbose)
        std::fprintf(stderr, " got  char= %c  16bit= 0x%04x  string= \"%s\"\n", printable(result), result,
                     a.text.c_str());
    return result;
}
