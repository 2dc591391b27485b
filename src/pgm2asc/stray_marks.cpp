// remove_stray_marks: pieces of letters and dust read as punctuation are
// taken off the line (see stray_marks.h for the two tests and why real
// marks pass them).
#include "pgm2asc/stray_marks.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <initializer_list>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/box.h"
#include "core/box_geometry.h"
#include "pgm2asc/alternatives.h"
#include "segment/box_index.h"

namespace {

// A mark holding less than this share of the ink of the page's full stops
// (scaled to its line's x-height) is dust.  A full stop on a scan with
// ragged edges still keeps well over half its ink; 2 x 2 and 3 x 3 specks
// hold a tenth to a third of a 10 to 12 pt full stop at 300 dpi.
constexpr int kDustPercent = 50;
// Where a full stop of the line would hold fewer pixels than this, specks
// and stops cannot be told apart by their ink (small print, low
// resolutions: a thresholded 11 pt stop at 150 dpi may keep two pixels).
constexpr long kMinStopPixels = 8;
// Fewer full stops than this and the page gives no measure.
constexpr int kMinStops = 4;
// Fewer stroke crossings than this and the page gives no stroke width.
constexpr int kMinRuns = 50;

bool small_mark(std::uint16_t c) { return c == '.' || c == ',' || c == '\'' || c == '`' || c == '-'; }
// Marks of two dots: two specks one above the other pass for them.
bool two_dot_mark(std::uint16_t c) { return c == ':' || c == ';'; }

bool letter(std::uint16_t c) {
    if (c < 0x80) return std::isalnum(c) != 0;
    return c >= 0xC0 && c < 0x250 && c != 0xD7 && c != 0xF7;
}

int x_height(const box* b) { return b->m2 > 0 && b->m3 > b->m2 ? b->m3 - b->m2 : 0; }

long ink_of(pix* p, const box* b, int cs) {
    long n = 0;
    for (int y = b->y0; y <= b->y1; y++)
        for (int x = b->x0; x <= b->x1; x++) n += read_pixel(p, x, y) < cs;
    return n;
}

struct line_boxes {
    std::vector<int> ids;  // list order: by column
};

// The mark lies over the left edge of the letter after it, within its rows.
bool piece_of_next(const box* b, const box* n) {
    if (!letter(n->c)) return false;
    // An opening quote kerned under the arm of a T, V or W stays a quote.
    const bool quote = b->c == '\'' || b->c == '`' || b->c == '"' || (b->c >= 0x2018 && b->c <= 0x201F);
    if (quote && b->m2 > 0 && 2 * b->y1 < b->m2 + b->m3) return false;
    const int bw = b->x1 - b->x0 + 1, bh = b->y1 - b->y0 + 1;
    const int nw = n->x1 - n->x0 + 1, nh = n->y1 - n->y0 + 1;
    if (2 * bw > nw || 2 * bh > nh) return false;
    if (b->x0 + b->x1 < 2 * n->x0 || 2 * b->x1 > n->x0 + n->x1) return false;
    return b->y0 >= n->y0 - 1 && b->y1 <= n->y1 + 1;
}

// The mark lies wholly inside the box of the letter before it, in its upper
// half: a broken-off terminal (the top of an s).  A full stop or comma
// under an overhanging arm lies in the lower half.
bool piece_of_prev(const box* b, const box* p) {
    if (!letter(p->c)) return false;
    const int bw = b->x1 - b->x0 + 1, bh = b->y1 - b->y0 + 1;
    const int pw = p->x1 - p->x0 + 1, ph = p->y1 - p->y0 + 1;
    if (3 * bw > 2 * pw || 2 * bh > ph) return false;
    if (b->x0 < p->x0 || b->x1 > p->x1 || b->y0 < p->y0 - 1 || b->y1 > p->y1 + 1) return false;
    return 2 * b->y1 <= p->y0 + p->y1;
}

// A full stop that ends a sentence: on the base line, close after a small
// letter (within an x-height: a monospaced stop stands off its letter),
// and at the line's end or before a word gap.  These measure the page's
// stops; specks that fall on the base line after a word pass too, which
// the quantile taken of them allows for.
bool sentence_stop(const box* b, const box* prev, const box* next) {
    const int hx = x_height(b);
    if (b->c != '.' || hx < 4 || prev == nullptr || prev->c >= 0x80 || !std::islower(prev->c)) return false;
    const int h = b->y1 - b->y0 + 1;
    if (3 * h > 2 * hx || 6 * std::abs(b->y1 - b->m3) > hx) return false;
    if (b->x0 - prev->x1 > hx) return false;
    return next == nullptr || 3 * (next->x0 - b->x1) > hx;
}

// A comma after a word: its head above the base line and its tail below,
// close after a small letter, before a word gap or the line's end.
bool word_comma(const box* b, const box* prev, const box* next) {
    const int hx = x_height(b);
    if (b->c != ',' || hx < 4 || prev == nullptr || prev->c >= 0x80 || !std::islower(prev->c)) return false;
    if (b->y0 >= b->m3 || b->y1 <= b->m3 || 2 * (b->y1 - b->y0 + 1) > hx) return false;
    if (b->x0 - prev->x1 > hx) return false;
    return next == nullptr || 3 * (next->x0 - b->x1) > hx;
}

// The widths of the ink runs that the middle row of the x-height band
// crosses in a letter, in thousandths of the x-height: the stroke width
// of the face against its size.
void stroke_runs(pix* p, const box* b, int cs, std::vector<long>& runs) {
    const int hx = x_height(b);
    if (hx < 4 || b->weights[0] < 99 || b->numac < 1 || b->y0 > b->m2 + hx / 4 || b->y1 < b->m3 - hx / 4) return;
    const int y = (b->m2 + b->m3) / 2;
    int run = 0;
    for (int x = b->x0; x <= b->x1 + 1; x++) {
        if (x <= b->x1 && read_pixel(p, x, y) < cs) {
            run++;
        } else if (run > 0) {
            runs.push_back(1000L * run / hx);
            run = 0;
        }
    }
}

bool prefer(box* b, std::uint16_t c);

// A slash reaches from the x-height line or higher down to the base line
// or lower; one that starts below the middle of the x-height band and
// reaches the base line, shorter than three quarters of the x-height, is
// where a comma sits.  When the rules gave the comma as the second
// reading it takes the first place (the weights keep their order).
bool comma_for_slash(box* b) {
    const int hx = x_height(b);
    if (b->c != '/' || hx < 4) return false;
    const int h = b->y1 - b->y0 + 1;
    if (4 * h >= 3 * hx || 2 * b->y0 <= b->m2 + b->m3 || b->y1 < b->m3) return false;
    return prefer(b, ',');
}

// Letters with a dot above and the letter without it.
struct dotted_letter {
    std::uint16_t base, dotted;
};
constexpr dotted_letter kDotAbove[] = {
    {'A', 0x226}, {'C', 0x10A}, {'E', 0x116}, {'G', 0x120}, {'O', 0x22E}, {'Z', 0x17B}, {'a', 0x227},
    {'c', 0x10B}, {'e', 0x117}, {'g', 0x121}, {'o', 0x22F}, {'z', 0x17C},
};

std::uint16_t undotted(std::uint16_t c) {
    for (const dotted_letter& d : kDotAbove)
        if (d.dotted == c) return d.base;
    return 0;
}

// The ink of b above its letter's body: above the capital line for a
// capital, above the x-height line for a small letter, with a margin of
// an eighth of the x-height.
long ink_above_body(pix* p, const box* b, std::uint16_t base, int cs) {
    const int hx = x_height(b);
    const int body = (base < 0x80 && std::isupper(base) ? b->m1 : b->m2) - hx / 8;
    long n = 0;
    for (int y = b->y0; y < body && y <= b->y1; y++)
        for (int x = b->x0; x <= b->x1; x++) n += read_pixel(p, x, y) < cs;
    return n;
}

// Puts the alternative of code c first (the weights keep their order);
// false when the box has no such alternative.
bool prefer(box* b, std::uint16_t c) {
    for (int i = 1; i < b->numac; i++) {
        if (b->alt_code[i] != c || b->alt_string[i] != nullptr) continue;
        std::swap(b->alt_code[0], b->alt_code[i]);
        std::swap(b->alt_string[0], b->alt_string[i]);
        b->c = c;
        return true;
    }
    return false;
}

// A comma's tail reaches below the base line and a full stop is a dot on
// it, about as high as wide.  A full stop reading that is half as high
// again as wide and reaches a tenth of the x-height below the base line
// (two pixels at least) is a comma when the rules offered one; a comma
// reading that stays on the base line (not below it nor below the letter
// before it) and is hardly higher than wide is a full stop.
bool stop_or_comma(box* b, const box* prev) {
    const int hx = x_height(b);
    if (hx < 4 || prev == nullptr || !letter(prev->c)) return false;
    const int w = b->x1 - b->x0 + 1, h = b->y1 - b->y0 + 1;
    if (b->c == '.' && 2 * h >= 3 * w && b->y1 >= b->m3 + std::max(2, hx / 10) && prev->y1 <= b->m3 + 1)
        return prefer(b, ',');
    if (b->c == ',' && 5 * h <= 6 * w && b->y1 <= b->m3 && b->y1 <= prev->y1 && 2 * b->y0 > b->m2 + b->m3) {
        if (!prefer(b, '.')) {
            setac(b, '.', b->weights[0]);
            prefer(b, '.');
        }
        return b->c == '.';
    }
    return false;
}

long median(std::vector<long>& v) {
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
}

}  // namespace

int remove_stray_marks(job* j) {
    pix* p = &j->page;
    const int cs = j->thresholdValue;
    box_table t = collect_boxes(&j->box_list);
    std::unordered_map<int, line_boxes> lines;
    for (int id = 0; id < t.size(); id++) {
        const box* b = t.boxes[id];
        if (b->line > 0 && b->c != PICTURE && b->c != ' ' && b->c != '\n') lines[b->line].ids.push_back(id);
    }
    auto neighbour = [&](const line_boxes& l, std::size_t k, int step) -> const box* {
        const long i = static_cast<long>(k) + step;
        return i >= 0 && i < static_cast<long>(l.ids.size()) ? t.boxes[l.ids[i]] : nullptr;
    };

    // The nearest box before the k-th of line l that is still on the line.
    auto previous_alive = [&](const line_boxes& l, std::size_t k) -> int {
        for (std::size_t i = k; i-- > 0;)
            if (t.alive[l.ids[i]]) return l.ids[i];
        return -1;
    };

    // The page's full stops: ink per square x-height, in thousandths.
    std::vector<long> stops, commas;
    for (const auto& [line, l] : lines)
        for (std::size_t k = 0; k < l.ids.size(); k++) {
            const box* b = t.boxes[l.ids[k]];
            const box* prev = neighbour(l, k, -1);
            const box* next = neighbour(l, k, 1);
            const long hx = x_height(b);
            if (sentence_stop(b, prev, next)) stops.push_back(1000 * ink_of(p, b, cs) / (hx * hx));
            if (word_comma(b, prev, next)) commas.push_back(1000 * ink_of(p, b, cs) / (hx * hx));
        }
    // Three measures of a full stop of the page, per square x-height:
    //   - the upper quartile of the sentence stops (specks that passed for
    //     stops are the lighter ones);
    //   - half the median comma after a word (a comma held 1.3 to 2.0
    //     times the ink of the same page's stops);
    //   - 0.6 of the square of the stroke width: a full stop is a dot at
    //     least about as wide as the face's strokes (in bold faces just
    //     that wide), and a round dot nine tenths of the stroke width
    //     across holds 0.6 of its square.
    // The larger of the first two counts, unless it is under half the
    // third, as when specks were most of what was measured; the third
    // stands in where the others give nothing.
    long stop_ink = 0;
    if (static_cast<int>(stops.size()) >= kMinStops) {
        std::sort(stops.begin(), stops.end());
        stop_ink = stops[3 * stops.size() / 4];
    }
    const long comma_ink = static_cast<int>(commas.size()) >= kMinStops ? median(commas) : 0;
    std::vector<long> runs;
    for (const auto& [line, l] : lines)
        for (int id : l.ids)
            if (letter(t.boxes[id]->c)) stroke_runs(p, t.boxes[id], cs, runs);
    long stroke_dot = 0;
    if (static_cast<int>(runs.size()) >= kMinRuns) {
        const long w = median(runs);
        stroke_dot = 6 * w * w / 10000;
    }
    if (j->verbose)
        std::fprintf(stderr, "# stray marks: %zu stops, ink %ld, %zu commas, ink %ld, stroke dot %ld\n", stops.size(),
                     stop_ink, commas.size(), comma_ink, stroke_dot);
    long reference = 0;
    for (long m : {stop_ink, comma_ink / 2})
        if (2 * m >= stroke_dot) reference = std::max(reference, m);
    if (reference == 0) reference = stroke_dot;

    int pieces = 0, dust = 0;
    for (auto& [line, l] : lines)
        for (std::size_t k = 0; k < l.ids.size(); k++) {
            const int id = l.ids[k];
            if (!t.alive[id]) continue;
            box* b = t.boxes[id];
            if (b->c == PICTURE) continue;
            const box* next = neighbour(l, k, 1);
            if (next != nullptr && piece_of_next(b, next)) {
                if (j->verbose & 7)
                    std::fprintf(stderr, "# stray mark %d at %d %d: piece of %c\n", b->c, b->x0, b->y0, next->c);
                merge_boxes(t.boxes[l.ids[k + 1]], b);
                delete_box(t, id);
                j->nC--;
                pieces++;
                continue;
            }
            const int pk = previous_alive(l, k);
            if (pk >= 0 && piece_of_prev(b, t.boxes[pk])) {
                if (j->verbose & 7)
                    std::fprintf(stderr, "# stray mark %d at %d %d: piece of %c\n", b->c, b->x0, b->y0,
                                 t.boxes[pk]->c);
                merge_boxes(t.boxes[pk], b);
                delete_box(t, id);
                j->nC--;
                pieces++;
                continue;
            }
            // A dot accent far lighter than a full stop is a speck that
            // the gluing of broken characters put on the letter.
            if (const std::uint16_t base = undotted(b->c); base != 0) {
                const long hx = x_height(b);
                if (hx >= 4 && reference * hx * hx >= kMinStopPixels * 1000 &&
                    100 * 1000 * ink_above_body(p, b, base, cs) < kDustPercent * reference * hx * hx) {
                    for (int i = 0; i < b->numac; i++)
                        if (b->alt_code[i] == b->c && b->alt_string[i] == nullptr) b->alt_code[i] = base;
                    if (j->verbose & 7)
                        std::fprintf(stderr, "# stray mark: dot on %c at %d %d is dust\n", static_cast<char>(base),
                                     b->x0, b->y0);
                    b->c = base;
                    dust++;
                }
                continue;
            }
            if (comma_for_slash(b) && (j->verbose & 7))
                std::fprintf(stderr, "# stray mark / at %d %d: a comma\n", b->x0, b->y0);
            if (const int pk = previous_alive(l, k); pk >= 0 && stop_or_comma(b, t.boxes[pk]) && (j->verbose & 7))
                std::fprintf(stderr, "# stray mark at %d %d: read as %c by its place\n", b->x0, b->y0,
                             static_cast<char>(b->c));
            const bool two_dots = two_dot_mark(b->c);
            if (!small_mark(b->c) && !two_dots) continue;
            const long hx = x_height(b);
            if (reference * hx * hx < kMinStopPixels * 1000) continue;
            const long ink = ink_of(p, b, cs);
            // A quote has a tail and is taller than wide; a speck of that
            // reading that is neither tall nor as heavy as a
            // full stop is dust too.
            const int w = b->x1 - b->x0 + 1, h = b->y1 - b->y0 + 1;
            const bool tailless = (b->c == '\'' || b->c == '`') && 2 * h < 3 * w &&
                                  1000 * ink < reference * hx * hx;
            // A full stop sits on the base line and a comma's head above
            // it: such a reading wholly below the base line or up in the
            // x-height band, and lighter than a full stop, is dust.
            const bool misplaced = (b->c == '.' || b->c == ',') && 1000 * ink < reference * hx * hx &&
                                   (12 * (b->y0 - b->m3) > hx || (b->c == '.' && 4 * (b->m3 - b->y1) > hx));
            const long dots = two_dots ? 2 : 1;
            if (!tailless && !misplaced && 100 * 1000 * ink >= dots * kDustPercent * reference * hx * hx) continue;
            if (j->verbose & 7)
                std::fprintf(stderr, "# stray mark %c at %d %d: dust, ink %ld\n", static_cast<char>(b->c), b->x0, b->y0,
                             ink);
            delete_box(t, id);
            j->nC--;
            dust++;
        }
    if (j->verbose)
        std::fprintf(stderr, "# stray marks: %d pieces of letters, %d dust\n", pieces, dust);
    return pieces + dust;
}
