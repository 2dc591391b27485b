// The page as blocks, lines, words and characters for the word-level
// output forms: one walk of the finished box list that follows the text
// forms of the layout output (line changes, line ends, spaces, barcodes
// on lines of their own, the certainty rule), then the line geometry and
// the grouping of lines into blocks.
#include "layout/page_words.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "codes/code_to_text.h"
#include "core/box.h"
#include "layout/layout_output.h"

namespace {

bool is_markup(const char* s) { return s && s[0] == '<'; }

bool has_line_geometry(const text_line_record& t, int L) {
    return L >= 1 && L < MAXlines && t.x1[L] >= t.x0[L];
}

page_rect rect_of(const box& b) { return {b.x0, b.y0, b.x1, b.y1}; }

// The text of a character box in the UTF-8 form, and whether it is the
// unknown string.
struct char_text {
    std::string text;
    bool unknown = false;
};

char_text text_of(const job& j, const box& b) {
    const char* first = b.numac != 0 ? b.alt_string[0] : nullptr;
    if (is_markup(first)) return {first, false};
    if (b.c == UNKNOWN || b.c == 0) {
        if (first) return {first, false};
        return {j.unknown_string ? j.unknown_string : "", true};
    }
    return {code_to_text(b.c, UTF8), false};
}

// Lines in output order, as the walk finds them.
struct raw_line {
    page_line line;
    bool apart = false;  // a barcode's line, or the boxes of line 0
};

class line_collector {
public:
    explicit line_collector(const job& j) : j_(j) {}

    void add_char(const box& b) {
        char_text t = text_of(j_, b);
        if (t.text.empty()) return;  // an empty unknown string leaves no trace
        page_char c{rect_of(b), std::move(t.text), t.unknown ? 0 : char_confidence(b)};
        if (!open_) open_line(b.line, false);
        if (!word_open_) {
            current_.line.words.emplace_back();
            word_open_ = true;
        }
        page_word& w = current_.line.words.back();
        w.conf = w.chars.empty() ? c.conf : std::min(w.conf, c.conf);
        w.rect.extend(c.rect);
        w.text += c.text;
        w.chars.push_back(std::move(c));
    }
    void end_word() { word_open_ = false; }
    void open_line(int number, bool apart) {
        end_line();
        current_ = raw_line{};
        current_.line.number = number;
        current_.apart = apart || number <= 0;
        open_ = true;
    }
    void end_line() {
        if (open_ && !current_.line.words.empty()) lines_.push_back(std::move(current_));
        open_ = false;
        word_open_ = false;
    }
    std::vector<raw_line> finish() {
        end_line();
        return std::move(lines_);
    }

private:
    const job& j_;
    std::vector<raw_line> lines_;
    raw_line current_;
    bool open_ = false;
    bool word_open_ = false;
};

void lower_uncertain(const job& j, box* b) {
    if (b->numac != 0 && b->weights[0] < j.certainty) b->c = UNKNOWN;
}

std::vector<raw_line> walk_lines(job* j) {
    const text_line_record& t = j->text_lines;
    const std::vector<box*> placed = unlined_markup_boxes(&j->box_list);

    line_collector lines(*j);
    std::size_t next_placed = 0;
    int last_line = -1;
    const auto place_before = [&](int L) {
        for (; next_placed < placed.size(); ++next_placed) {
            box* b = placed[next_placed];
            if (!stands_above_line(t, *b, L)) break;
            lower_uncertain(*j, b);
            lines.open_line(b->line, true);
            lines.add_char(*b);
            lines.end_line();
            last_line = -1;
        }
    };

    for (list_walk w(&j->box_list); w.more(); w.next()) {
        box* b = static_cast<box*>(w.data());
        if (std::find(placed.begin(), placed.end(), b) != placed.end()) continue;
        lower_uncertain(*j, b);
        if (b->line != last_line) {
            if (b->line > 0) place_before(b->line);
            lines.open_line(b->line, false);
            last_line = b->line;
        }
        if (b->c == '\n') {
            // What follows on the same line number starts a new line, as
            // the text forms start a new output line here.
            lines.open_line(b->line, false);
            continue;
        }
        if (b->c == ' ') {
            lines.end_word();
            continue;
        }
        lines.add_char(*b);
    }
    place_before(0);
    return lines.finish();
}

void set_line_geometry(const text_line_record& t, page_line& l) {
    for (const page_word& w : l.words) l.rect.extend(w.rect);
    l.guided = has_line_geometry(t, l.number);
    if (!l.guided) {
        l.baseline = l.descender = l.rect.y1;
        l.capital = l.xheight = l.rect.y0;
        return;
    }
    const int s = slope_offset(t, l.rect.x0);
    const int L = l.number;
    l.capital = t.m1[L] + s;
    l.xheight = t.m2[L] + s;
    l.baseline = t.m3[L] + s;
    l.descender = t.m4[L] + s;
}

// prev_number is -1 before the first line, and for a line of its own.
bool starts_block(const text_line_record& t, int lim, int prev_number, const raw_line& cur) {
    if (prev_number < 0 || cur.apart) return true;
    const int L = cur.line.number;
    const int P = prev_number;
    if (!has_line_geometry(t, L) || !has_line_geometry(t, P)) return false;
    if (L >= 2 && t.m2[L] - t.m3[L - 1] > lim) return true;  // an empty line in the text forms
    return t.m1[L] < t.m1[P];  // back up: the next column
}

}  // namespace

void page_rect::extend(const page_rect& r) {
    if (r.empty()) return;
    if (empty()) {
        *this = r;
        return;
    }
    x0 = std::min(x0, r.x0);
    y0 = std::min(y0, r.y0);
    x1 = std::max(x1, r.x1);
    y1 = std::max(y1, r.y1);
}

int char_confidence(const box& b) {
    if (b.numac != 0 && is_markup(b.alt_string[0])) return std::clamp(b.weights[0], 0, 100);
    if (b.c == PICTURE) return 0;
    if (b.c == UNKNOWN || b.c == 0) return b.numac != 0 && b.alt_string[0] ? std::clamp(b.weights[0], 0, 100) : 0;
    if (b.numac == 0) return 100;
    return std::clamp(b.weights[0], 0, 100);
}

page_words collect_page_words(job* j) {
    const text_line_record& t = j->text_lines;
    page_words page;
    page.width = j->page.width;
    page.height = j->page.height;
    page.slope = t.dx ? static_cast<double>(t.dy) / t.dx : 0.0;

    const int gap = median_line_gap(&t);
    const int lim = gap > 0 ? 7 * gap / 4 : 12;
    std::vector<raw_line> lines = walk_lines(j);
    int prev_number = -1;
    for (raw_line& r : lines) {
        set_line_geometry(t, r.line);
        if (starts_block(t, lim, prev_number, r)) page.blocks.emplace_back();
        prev_number = r.apart ? -1 : r.line.number;
        page_block& b = page.blocks.back();
        b.rect.extend(r.line.rect);
        b.lines.push_back(std::move(r.line));
    }
    return page;
}

std::string xml_escape(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (char ch : s) {
        switch (ch) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            default:
                // Control characters have no place in XML (nor in a TSV
                // field); a tab, a line end or a stray code becomes a blank.
                out += static_cast<unsigned char>(ch) < 0x20 ? ' ' : ch;
        }
    }
    return out;
}

void append_result_lines(job* j, const std::string& text) {
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\n', start);
        const std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        char* copy = strdup(line.c_str());
        if (!copy || list_append(&j->result_lines, copy) != 0) {
            std::fprintf(stderr, "malloc failed!\n");
            std::free(copy);
        }
        if (end == std::string::npos) return;
        start = end + 1;
    }
}
