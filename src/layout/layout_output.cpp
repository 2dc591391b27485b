// Layout output: the growable line buffer, the median line gap, the least
// line indentation and store_boxtree, which walks the box list once and
// builds the output lines of the page in the job's output form.
#include "layout/layout_output.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "codes/code_to_text.h"
#include "core/box.h"
#include "core/error.h"
#include "layout/document_frame.h"

namespace {

constexpr int initial_line_capacity = 1024;
constexpr int line_capacity_step = 512;

// Appends text (tl bytes) behind the len bytes already in buffer; false
// (with the message) when the buffer could not grow.
bool append_known_length(char*& buffer, size_t len, const char* text, size_t tl, int* capacity) {
    if (*capacity <= 0 || static_cast<size_t>(*capacity) <= len + tl + 1) {
        const int old = *capacity;
        long long grown = *capacity;
        while (grown <= 0 || static_cast<size_t>(grown) <= len + tl + 1) grown += line_capacity_step;
        char* moved = grown > INT_MAX ? nullptr : static_cast<char*>(std::realloc(buffer, static_cast<size_t>(grown)));
        if (!moved) {
            std::fprintf(stderr, "realloc failed!\n");
            *capacity = old;
            return false;
        }
        buffer = moved;
        *capacity = static_cast<int>(grown);
    }
    std::memcpy(buffer + len, text, tl + 1);
    return true;
}

// The line buffer of one store_boxtree call; it keeps its length so that
// a long XML line is not measured again for every piece appended.
struct line_buffer {
    char* text = nullptr;
    int capacity = 0;
    size_t length = 0;
    int stored = 0;  // lines stored so far

    line_buffer() = default;
    line_buffer(const line_buffer&) = delete;
    line_buffer& operator=(const line_buffer&) = delete;
    ~line_buffer() { std::free(text); }

    void add(const char* s) {
        if (!s || !*s) return;
        const size_t n = std::strlen(s);
        if (append_known_length(text, length, s, n, &capacity)) length += n;
    }
    void add(const std::string& s) { add(s.c_str()); }

    // Appends a copy of the line to the results and empties the buffer.
    void store(list* results) {
        stored++;
        char* copy = strdup(text);
        if (!copy) {
            std::fprintf(stderr, "malloc failed!\n");
        } else if (list_append(results, copy) != 0) {
            std::fprintf(stderr, "malloc failed!\n");
            std::free(copy);
        }
        std::memset(text, 0, static_cast<size_t>(capacity));
        length = 0;
    }
};

int least_line_indent(list* boxlist, int dx, int dy, int verbose) {
    if (verbose) std::fprintf(stderr, "get_least_line_indent: rot.vector dxdy %d %d\n", dx, dy);
    int min_indent = INT_MAX;
    for (list_walk w(boxlist); w.more(); w.next()) {
        const box* b = static_cast<const box*>(w.data());
        if (b->num == -1) continue;
        const int adjusted = b->x0 + (dx != 0 ? static_cast<int>(static_cast<long long>(dy) * b->y0 / dx) : 0);
        if (adjusted < min_indent) {
            min_indent = adjusted;
            if (dy != 0 && verbose)
                std::fprintf(stderr, "# Line %2d, unadjusted xy %3d %3d, adjusted x %2d\n", b->line, b->x0, b->y0,
                             adjusted);
        }
    }
    if (verbose) std::fprintf(stderr, "# Minimum adjusted x: %d (min_indent)\n", min_indent);
    return min_indent;
}

// Attribute values taken from strings (string alternatives, the unknown
// string) must not break the element they stand in.
std::string xml_escaped(const char* s) {
    std::string out;
    for (; *s; s++) {
        switch (*s) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            default: out += *s;
        }
    }
    return out;
}

std::string attr(const char* name, int value) {
    return std::string(" ") + name + "=\"" + std::to_string(value) + "\"";
}

std::string geometry(const box& b) {
    return attr("x", b.x0) + attr("y", b.y0) + attr("dx", b.x1 + 1 - b.x0) + attr("dy", b.y1 + 1 - b.y0);
}

bool is_markup(const char* s) { return s && s[0] == '<'; }

// A box on no text line whose result is markup (a barcode) is written on a
// line of its own between the text lines (see store_boxtree).
bool placed_apart(const box* b) { return b->line <= 0 && b->numac > 0 && is_markup(b->alt_string[0]); }

// The rectangle around the boxes of line L that get an element (line ends
// get none); empty when there are none.
struct box_extent {
    int x0 = INT_MAX, y0 = INT_MAX, x1 = INT_MIN, y1 = INT_MIN;
    bool empty() const { return x1 < x0; }
};

box_extent extent_of_line(list* boxes, int L) {
    box_extent e;
    for (list_walk w(boxes); w.more(); w.next()) {
        const box* b = static_cast<const box*>(w.data());
        if (b->line != L || b->c == '\n' || placed_apart(b)) continue;
        e.x0 = std::min(e.x0, b->x0);
        e.y0 = std::min(e.y0, b->y0);
        e.x1 = std::max(e.x1, b->x1);
        e.y1 = std::max(e.y1, b->y1);
    }
    return e;
}

// Line 0 holds the boxes on no text line (pictures, specks far from the
// text); its entry in the line record is no line and keeps the initial
// range (x0 at the page width, x1 at 0).  Such a line, like one without an
// entry, gets the rectangle of its boxes instead, so that every geometry
// of the XML form is a real rectangle on the page.
bool has_line_geometry(const text_line_record& t, int L) {
    return L >= 1 && L < MAXlines && t.x1[L] >= t.x0[L];
}

std::string line_tag(const text_line_record& t, int L) {
    return "<line" + attr("x", t.x0[L]) + attr("y", t.m1[L]) + attr("dx", t.x1[L] + 1 - t.x0[L]) +
           attr("dy", t.m4[L] - t.m1[L]) + attr("value", L) + ">\n";
}

std::string line_tag(const box_extent& e, int L) {
    return "<line" + attr("x", e.x0) + attr("y", e.y0) + attr("dx", e.x1 + 1 - e.x0) + attr("dy", e.y1 + 1 - e.y0) +
           attr("value", L) + ">\n";
}

bool counts_as_char(std::uint16_t c) { return c >= 33 && c <= 122; }

// The numac, weights and achars attributes of a box with alternatives.
std::string alternative_attrs(const box& b, int format) {
    const int n = std::clamp(b.numac, 0, MAX_ALTERNATIVES);
    std::string out = attr("numac", b.numac) + " weights=\"";
    for (int i = 0; i < n; i++) {
        if (i) out += ',';
        out += std::to_string(b.weights[i]);
    }
    out += "\"";
    if (n > 1) {
        out += " achars=\"";
        for (int i = 1; i < n; i++) {
            if (i > 1) out += ",";
            const char* s = b.alt_string[i];
            out += (s && !is_markup(s)) ? xml_escaped(s) : std::string(code_to_text(b.alt_code[i], format));
        }
        out += "\"";
    }
    return out;
}

// A markup result in a text form: its characters as that form writes
// them, so that HTML and SGML show it as text instead of taking it for a
// tag, and TeX gets its special characters escaped; the plain forms keep it
// as it is.
std::string markup_text(const char* s, int format) {
    if (format == ISO8859_1 || format == UTF8 || format == ASCII) return s;
    std::string out;
    for (; *s; ++s) out += code_to_text(static_cast<unsigned char>(*s), format);
    return out;
}

}  // namespace

std::vector<box*> unlined_markup_boxes(list* boxes) {
    std::vector<box*> found;
    for (list_walk w(boxes); w.more(); w.next()) {
        box* b = static_cast<box*>(w.data());
        if (placed_apart(b)) found.push_back(b);
    }
    std::stable_sort(found.begin(), found.end(), [](const box* a, const box* b) { return a->y0 < b->y0; });
    return found;
}

bool stands_above_line(const text_line_record& t, const box& b, int L) {
    if (L <= 0 || L >= MAXlines) return true;
    const int xm = (b.x0 + b.x1) / 2;
    const int line_middle = (t.m1[L] + t.m4[L]) / 2 + slope_offset(t, xm);
    return (b.y0 + b.y1) / 2 < line_middle;
}

char* append_to_line(char* buffer, const char* text, int* capacity) {
    TARN_CHECK(capacity != nullptr, "layout_output");
    if (!text || !*text) {
        std::fprintf(stderr, "\n#BUG: appending 0 to a line makes no sense!");
        return buffer;
    }
    const size_t len = (*capacity > 0 && buffer) ? std::strlen(buffer) : 0;
    append_known_length(buffer, len, text, std::strlen(text), capacity);
    return buffer;
}

int median_line_gap(const text_line_record* t) {
    if (!t || t->num < 2) return 0;
    const int num = std::min(t->num, MAXlines);
    std::vector<int> gaps;
    gaps.reserve(static_cast<size_t>(num - 1));
    for (int i = 1; i < num; i++) gaps.push_back(t->m2[i] - t->m3[i - 1]);
    std::sort(gaps.begin(), gaps.end());
    return gaps[static_cast<size_t>((num - 1) / 2)];
}

int get_least_line_indent(list* boxlist, int dx, int dy) {
    return least_line_indent(boxlist, dx, dy, current_job ? current_job->verbose : 0);
}

int store_boxtree(job* j, int mode) {
    (void)mode;
    TARN_CHECK(j != nullptr, "layout_output");
    if (store_word_form_page(j)) return 0;
    line_buffer buf;
    buf.text = static_cast<char*>(std::malloc(initial_line_capacity));
    if (!buf.text) {
        std::fprintf(stderr, "malloc failed!\n");
        return 1;
    }
    buf.capacity = initial_line_capacity;
    buf.text[0] = '\0';
    if (j->verbose & 1) std::fprintf(stderr, "# store boxtree to lines ...");

    const text_line_record& t = j->text_lines;
    int gap = median_line_gap(&t);
    int lim;
    if (gap <= 0) {
        if (j->verbose) std::fprintf(stderr, "# Warning: non-positive median line gap of %d\n", gap);
        gap = 8;
        lim = 12;
    } else {
        lim = 7 * gap / 4;
    }
    // Lines are written flush left, as the ground truth of a page and the
    // other engines have them; the least indentation is still measured for
    // its traces.
    (void)least_line_indent(&j->box_list, t.dx, t.dy, j->verbose);

    const int format = j->output_format;
    const bool xml = format == XML;
    if (xml) {
        // The whole page: a converter needs its size, and the one block
        // spans it.
        const std::string size = attr("x", 0) + attr("y", 0) + attr("dx", j->page.width) + attr("dy", j->page.height);
        buf.add("<page" + size + ">\n");
        buf.add("<block" + size + ">\n");
    }

    int col = 0;
    int last_line = -1;
    bool line_open = false;  // XML: a line element waits for its closing tag
    int walked = 0;   // boxes walked since the last run of spaces
    int coded = 0;    // boxes whose code is a printable character
    int written = 0;  // printable characters written

    // One character box: its indentation space (XML), its value and, for a
    // markup result such as a barcode, the element itself.
    const auto write_box = [&](box* b) {
        if (col == 0 && j->avX != 0) {
            if (xml)
                buf.add(" <space" + geometry(*b) + " />\n");
            else
                walked = 0;  // the indentation run, which is empty (see above)
        }
        const bool has_alts = b->numac != 0;
        const char* first_string = has_alts ? b->alt_string[0] : nullptr;
        if (!xml && is_markup(first_string)) {
            // The element stands for the whole box, whatever its code
            // became (the picture marking takes a barcode for a picture).
            buf.add(markup_text(first_string, format));
            col += static_cast<int>(std::strlen(first_string));
            return;
        }
        if (xml) buf.add(" <box" + geometry(*b) + " value=\"");
        if (b->c == UNKNOWN || b->c == 0) {
            // A markup result is written after the box element in XML.
            if (first_string && !is_markup(first_string))
                buf.add(xml ? xml_escaped(first_string) : std::string(first_string));
            else if (j->unknown_string && *j->unknown_string)
                buf.add(xml ? xml_escaped(j->unknown_string) : std::string(j->unknown_string));
        } else {
            buf.add(code_to_text(b->c, format));
            if (counts_as_char(b->c)) written++;
        }
        if (xml) {
            buf.add("\"");
            if (has_alts) buf.add(alternative_attrs(*b, format));
            buf.add(" />\n");
            if (is_markup(first_string)) {
                buf.add(first_string);
                buf.add("\n");
                col += static_cast<int>(std::strlen(first_string)) - 1;
            }
        }
        col++;
    };

    // A barcode is too tall to sit on a text line, so it comes out on a
    // line of its own, between the text lines above and below it.
    const std::vector<box*> placed = unlined_markup_boxes(&j->box_list);
    std::size_t next_placed = 0;
    bool just_placed = false;  // the last line stored was a barcode standing apart
    const auto write_placed_before = [&](int L) {
        for (; next_placed < placed.size(); ++next_placed) {
            box* b = placed[next_placed];
            if (!stands_above_line(t, *b, L)) break;
            walked++;
            if (counts_as_char(b->c)) coded++;
            if (b->numac != 0 && b->weights[0] < j->certainty) b->c = UNKNOWN;
            if (xml) {
                if (line_open) {
                    buf.add("</line>\n");
                    buf.store(&j->result_lines);
                    line_open = false;
                }
                const box_extent e{b->x0, b->y0, b->x1, b->y1};
                buf.add(has_line_geometry(t, b->line) ? line_tag(t, b->line) : line_tag(e, b->line));
            } else if (buf.length > 0) {
                buf.store(&j->result_lines);
            }
            col = 0;
            write_box(b);
            if (xml) buf.add("</line>\n");
            buf.store(&j->result_lines);
            col = 0;
            last_line = -1;
            just_placed = true;
        }
    };

    for (list_walk w(&j->box_list); w.more(); w.next()) {
        box* b = static_cast<box*>(w.data());
        if (std::find(placed.begin(), placed.end(), b) != placed.end()) continue;
        walked++;
        if (counts_as_char(b->c)) coded++;
        if (b->numac != 0 && b->weights[0] < j->certainty) b->c = UNKNOWN;

        if (b->line != last_line) {
            if (b->line > 0) write_placed_before(b->line);
            if (xml) {
                if (line_open) {
                    buf.add("</line>\n");
                    buf.store(&j->result_lines);
                }
                if (has_line_geometry(t, b->line)) {
                    buf.add(line_tag(t, b->line));
                    line_open = true;
                } else {
                    // A line of nothing but line ends has no element.
                    const box_extent e = extent_of_line(&j->box_list, b->line);
                    line_open = !e.empty();
                    if (line_open) buf.add(line_tag(e, b->line));
                }
            }
            col = 0;
            last_line = b->line;
        }

        if (b->c == '\n') {
            if (xml) continue;
            // The end of the placeholder line 0 when nothing of it was
            // written (its only boxes were a barcode, which comes out on a
            // line of its own): no empty line above the text.
            if (b->line == 0 && col == 0 && buf.length == 0) continue;
            // One empty line per started median gap beyond 7/4 of it.  The
            // placeholder line 0 is the top of the page, not a line, so the
            // first real line gets no empty lines above it.
            const int L = b->line;
            int empty_lines = 0;
            if (L >= 2 && L < MAXlines)
                for (int extra = t.m2[L] - t.m3[L - 1] - lim; extra > 0; extra -= gap) empty_lines++;
            // A line end with nothing to end: at the top of the page no
            // empty line goes above the text, and after a barcode standing
            // apart (already stored as a line of its own) only the empty
            // lines of the gap follow.
            if (col == 0 && buf.length == 0 && (buf.stored == 0 || just_placed)) {
                just_placed = false;
                if (buf.stored == 0 || empty_lines == 0) continue;
                empty_lines--;
            }
            just_placed = false;
            for (int k = 0; k < empty_lines; k++) buf.add("\n");
            buf.store(&j->result_lines);
            col = 0;
            continue;
        }

        // Without a mean character width a space box is printed like any
        // other box, as one blank.
        if (b->c == ' ' && j->avX != 0) {
            if (xml) {
                buf.add(" <space" + geometry(*b) + " />\n");
            } else {
                const int n = (b->x1 - b->x0) / (2 * j->avX) + 1;
                if (n > 0) {
                    buf.add(std::string(static_cast<size_t>(n), ' '));
                    col += n;
                }
                walked = 0;
            }
            continue;
        }
        write_box(b);
    }
    write_placed_before(0);
    if (xml) {
        if (line_open) buf.add("</line>\n");
        buf.add("</block>\n</page>\n");
    }
    buf.store(&j->result_lines);
    if (j->verbose & 1) std::fprintf(stderr, "... %d lines, boxes= %d, chars= %d\n", walked, coded, written);
    return 0;
}
