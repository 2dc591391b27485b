// The recognised page as blocks, lines, words and characters with their
// rectangles and confidences: the common ground of the word-level output
// forms (hocr_output.h, tsv_output.h, alto_output.h).  It is built from the
// finished box list by the same rules as the text forms of the layout
// output (layout_output.h), so that a line's words, joined by blanks, are
// the line as the UTF-8 form prints it.
#pragma once

#include <string>
#include <vector>

#include "core/box.h"
#include "main/job.h"

// Inclusive pixel rectangle, as the boxes have them.
struct page_rect {
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
    bool empty() const { return x1 < x0 || y1 < y0; }
    int width() const { return x1 + 1 - x0; }
    int height() const { return y1 + 1 - y0; }
    // Grows the rectangle to hold r (an empty one takes r).
    void extend(const page_rect& r);
};

struct page_char {
    page_rect rect;
    std::string text;  // UTF-8; the unknown string for an unread character
    int conf = 0;      // 0..100, see char_confidence
};

struct page_word {
    page_rect rect;
    std::string text;  // the characters' texts in order
    int conf = 0;      // the least of its characters' confidences
    std::vector<page_char> chars;
};

struct page_line {
    int number = 0;     // the text line of the boxes (0: on no line)
    page_rect rect;     // around its words
    bool guided = false;  // the guide lines below are known
    int baseline = 0;   // base line row at rect.x0 (slope included)
    int capital = 0;    // capital top, x-height and descender rows at rect.x0
    int xheight = 0;
    int descender = 0;
    std::vector<page_word> words;
};

struct page_block {
    page_rect rect;  // around its lines
    std::vector<page_line> lines;
};

struct page_words {
    int width = 0, height = 0;  // of the page image
    double slope = 0;           // rows down per column to the right
    std::vector<page_block> blocks;
};

// Confidence of one character box, 0..100: its best alternative's weight;
// 100 for a code set without alternatives; 0 when it is printed as the
// unknown string, or is a picture.  Reads the box as the layout output
// leaves it (codes below the job's certainty already UNKNOWN).
int char_confidence(const box& b);

// Builds the page from the job's box list, lowering the codes below the
// job's certainty to UNKNOWN as the layout output does.  A new block starts
// where the text forms print an empty line (a gap of more than 7/4 of the
// median line gap), where the next line starts higher up (the next
// column), and around a line of its own such as a barcode.
page_words collect_page_words(job* j);

// Text with &, <, >, " and ' as XML entities, and control characters
// (tab, line end included) as blanks.
std::string xml_escape(const std::string& s);

// Appends text to the job's result_lines, one entry per line of it (the
// line ends are left out: the result printer writes them).
void append_result_lines(job* j, const std::string& text);
