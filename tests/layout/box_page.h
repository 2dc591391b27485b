// A job with a hand-made box list and line record, for tests of the word
// spacing and the layout output: boxes are placed by their rectangles,
// lines by their guide lines, and the result is read back as the codes in
// list order or as the stored output lines.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/box.h"
#include "main/job.h"

struct box_page {
    std::unique_ptr<job> owned = std::make_unique<job>();
    job& j = *owned;

    box_page() {
        job_init(&j);
        current_job = &j;
    }
    ~box_page() {
        free_results();
        job_free(&j);
        current_job = nullptr;
    }
    box_page(const box_page&) = delete;
    box_page& operator=(const box_page&) = delete;

    // A box as the scan and the line assignment leave it.
    box* add(int x0, int y0, int x1, int y1, int line = 1, std::uint16_t c = UNKNOWN) {
        box* b = box_new(nullptr);
        b->x0 = x0;
        b->x1 = x1;
        b->y0 = y0;
        b->y1 = y1;
        b->ref_x = x0;
        b->ref_y = y0;
        b->dots = 0;
        b->boxes = 1;
        b->subboxes = 0;
        b->c = c;
        b->mod = 0;
        b->num = j.nC++;
        b->line = line;
        b->m1 = b->m2 = b->m3 = b->m4 = 0;
        b->image = nullptr;
        list_append(&j.box_list, b);
        return b;
    }

    // A character box with one code alternative of the given weight.
    box* add_char(int x0, int y0, int x1, int y1, int line, std::uint16_t c, int weight = 100) {
        box* b = add(x0, y0, x1, y1, line, c);
        b->numac = 1;
        b->alt_code[0] = c;
        b->weights[0] = weight;
        b->alt_string[0] = nullptr;
        return b;
    }

    // Line L with its guide lines and x range; the record grows to hold it.
    void set_line(int L, int m1, int m2, int m3, int m4, int x0, int x1) {
        text_line_record& t = j.text_lines;
        if (t.num < L + 1) t.num = L + 1;
        t.m1[L] = m1;
        t.m2[L] = m2;
        t.m3[L] = m3;
        t.m4[L] = m4;
        t.x0[L] = x0;
        t.x1[L] = x1;
    }

    std::vector<box*> boxes() {
        std::vector<box*> out;
        for (list_walk w(&j.box_list); w.more(); w.next()) out.push_back(static_cast<box*>(w.data()));
        return out;
    }

    // The box codes in list order: spaces and line ends as themselves,
    // everything else as '_' unless it is printable ASCII.
    std::string codes() {
        std::string out;
        for (box* b : boxes()) out += (b->c == ' ' || b->c == '\n' || (b->c > 32 && b->c < 127)) ? char(b->c) : '_';
        return out;
    }

    std::vector<std::string> results() {
        std::vector<std::string> out;
        for (element* e = j.result_lines.head.next; e && e != &j.result_lines.tail; e = e->next)
            out.emplace_back(static_cast<const char*>(e->data));
        return out;
    }

    void free_results() {
        for (element* e = j.result_lines.head.next; e && e != &j.result_lines.tail; e = e->next) std::free(e->data);
        list_clear(&j.result_lines);
    }
};

// Widths of the small letters of a proportional serif face with a body of
// about 30 rows (12 pt at 300 dpi); other characters are 20 wide.
inline int letter_width(char ch, int scale_percent = 100) {
    static constexpr int widths[26] = {20, 23, 18, 23, 19, 14, 21, 24, 10, 10, 22, 11, 37,
                                       24, 22, 23, 23, 16, 16, 13, 24, 22, 34, 22, 22, 18};
    const int w = (ch >= 'a' && ch <= 'z') ? widths[ch - 'a'] : 20;
    return w * scale_percent / 100 > 1 ? w * scale_percent / 100 : 2;
}

// Lays out one line of words as boxes: every character of text is a box of
// its letter width (scaled), separated by letter_gap white columns inside a
// word (one more after every third letter, as kerning leaves them) and by
// word_gap between words.  Returns the right edge.
inline int lay_out_words(box_page& page, const std::string& text, int line, int y0, int y1, int x,
                         int scale_percent, int letter_gap, int word_gap) {
    int n = 0;
    bool first = true;
    bool after_space = false;
    for (char ch : text) {
        if (ch == ' ') {
            after_space = true;
            continue;
        }
        if (!first) x += (after_space ? word_gap : letter_gap + (n % 3 == 0 ? 1 : 0)) + 1;
        const int w = letter_width(ch, scale_percent);
        page.add(x, y0, x + w - 1, y1, line);
        x += w - 1;
        n++;
        first = false;
        after_space = false;
    }
    return x;
}

// A space or line-end box as the word spacing inserts it.
inline box* add_spacing(box_page& page, int x0, int y0, int x1, int y1, int line, std::uint16_t code) {
    box* s = page.add_char(x0, y0, x1, y1, line, code);
    s->num = -1;
    return s;
}

// One line of single boxes, 10 wide at a pitch of 12 from column 10, one
// per character of text: ' ' a space box, '_' an unknown box without
// alternatives, any other a character of weight 100.  Gives the column
// after the last box.
inline int add_text_line(box_page& page, const std::string& text, int line, int y0) {
    int x = 10;
    for (char ch : text) {
        if (ch == ' ')
            add_spacing(page, x, y0, x + 9, y0 + 20, line, ' ');
        else if (ch == '_')
            page.add(x, y0, x + 9, y0 + 20, line);
        else
            page.add_char(x, y0, x + 9, y0 + 20, line, static_cast<std::uint8_t>(ch));
        x += 12;
    }
    return x;
}
