// divide_chars: an r touching an n, two touching t's, a ligature: boxes
// the rules cannot read because they hold two to four characters.  Split
// columns are searched left to right where the outline pinches (it crosses
// the column in at most half the box height, with a bow, and both sides
// are tall); each piece is recognised on its own, and every split whose
// pieces are all certain adds its joined text to the box.  Branches whose
// product of weights falls below the best complete split are pruned.
//
// A page of noise or of wide blobs offers thousands of such boxes, each
// searched through many columns: the pass has a budget of piece pixels
// recognised per page, hundreds of times what a page of text needs, and
// stops when it is spent, leaving the boxes after it as they are.
#include "pgm2asc/divide_chars.h"

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "classifier/classify_box.h"
#include "codes/code_to_text.h"
#include "codes/compose.h"
#include "core/box.h"
#include "core/box_geometry.h"
#include "core/box_listing.h"
#include "core/list.h"
#include "main/job.h"
#include "pgm2asc/alternatives.h"
#include "pgm2asc/char_recognition.h"
#include "pgm2asc/f_cut.h"
#include "pgm2asc/upright_box.h"
#include "pgm2asc/whatletter.h"
#include "rules/probes.h"

namespace {

constexpr int max_pieces = 4;
constexpr std::size_t max_text = 63;

// Recognises the columns x0..x1 of b on their own: a copy of the record
// narrowed to them, with its outlines trimmed and no alternatives.
struct piece {
    std::uint16_t code;
    int weight;
};

// Pixels of the pieces recognised, summed over a page: about a second and
// a half of work.
constexpr long long kDefaultDivisionBudget = 6'000'000;
long long division_budget_per_page = kDefaultDivisionBudget;

// Reads a piece record of its own (which owns no alternatives yet) and
// frees what the reading gave it.
piece read_piece(box& copy, int threshold, bool upright) {
    piece p;
    p.code = upright ? whatletter_as_it_stands(&copy, threshold) : whatletter(&copy, threshold);
    p.weight = testac(&copy, p.code);
    // The classifier may name a piece that the rules do not know, so that
    // glued letters of unfamiliar faces can still be split.
    if (!(current_job->mode & CLASSIFIER_OFF) && p.weight < current_job->certainty) {
        classify_box(&copy, threshold);
        // One below its weight: of two divisions that read alike, the one
        // whose pieces the rules read themselves goes first.
        if (box_is_certain(&copy)) p.code = copy.c, p.weight = copy.weights[0] - 1;
    }
    box_free_alternatives(&copy);
    return p;
}

// upright: b is a copy sheared upright, whose pieces are read as they stand.
piece recognise_piece(const box* b, int x0, int x1, int threshold, long long& budget, bool upright) {
    budget -= static_cast<long long>(x1 - x0 + 1) * (b->y1 - b->y0 + 1);
    box copy = *b;
    copy.x0 = x0;
    copy.x1 = x1;
    copy.ref_x = x0;
    copy.ref_y = b->y0;
    copy.numac = 0;
    for (char*& s : copy.alt_string) s = nullptr;
    copy.c = UNKNOWN;
    cut_box(&copy);
    return read_piece(copy, threshold, upright);
}

// The longest black run of row y between columns x0 and x1.
int longest_run(pix* p, int x0, int x1, int y, int t) {
    int best = 0;
    for (int x = x0; x <= x1;) {
        const int white = run_length(p, x, y, x1 - x + 1, t, 0, 3);
        x += white;
        if (x > x1) break;
        const int black = std::min(run_length(p, x, y, x1 - x + 1, t, 1, 3), x1 - x + 1);
        best = std::max(best, black);
        x += std::max(black, 1);
    }
    return best;
}

// The fewest strokes a row of the box crosses: the middle row, the row
// half way down the lower half, and the rows of the x-height band that are
// not one solid bar.  In a copy sheared upright the hooks and tails of
// italic letters reach out beyond the bar that glues two of them (the
// crossbar of "ff" or "ft"), so there a run over two thirds of the width
// counts as the bar.
int stroke_count(box* b, pix* p, int t, bool upright) {
    const int dx = b->x1 - b->x0, ym = (b->y0 + b->y1) / 2;
    int n = line_crossings(b->x0, b->x1, ym, ym, p, t);
    const int yq = (3 * b->y1 + b->y0) / 4;
    n = std::min(n, line_crossings(b->x0, b->x1, yq, yq, p, t));
    if (b->m2 != 0 && b->m3 > b->m2 + 2)
        for (int y = b->m2 + 1; y < b->m3; y++) {
            if (run_length(p, b->x0 + 1, y, dx, t, 1, 3) >= dx - 1) continue;
            if (upright && 3 * longest_run(p, b->x0, b->x1, y, t) >= 2 * (dx + 1)) continue;
            n = std::min(n, line_crossings(b->x0, b->x1, y, y, p, t));
        }
    return n;
}

// A box standing on one narrow stem (an f, a t, a long s) is no glued pair.
bool narrow_foot(box* b, pix* p, int t) {
    const int dx = b->x1 - b->x0, dy = b->y1 - b->y0;
    if (!(2 * b->y1 < b->m3 + b->m4)) return false;
    if (line_crossings(b->x0, b->x1, b->y1 - 1, b->y1 - 1, p, t) != 1) return false;
    if (line_crossings((b->x0 + 2 * b->x1) / 3, (3 * b->x1 + b->x0) / 4, b->y0, b->y1, p, t) > 2) return false;
    if (line_crossings((3 * b->x0 + b->x1) / 4, (2 * b->x0 + b->x1) / 3, b->y0, b->y1, p, t) > 2) return false;
    const int yb = b->y1 - dy / 32;
    return run_length(p, b->x0, yb, dx, t, 0, 3) + run_length(p, b->x1, yb, dx, t, 0, 4) > (dx + 1) / 2;
}

struct column_test {
    bool bow = false;
    int s = 0;
    int ysmin, ysmax, ylmin, ylmax, yrmin, yrmax;
};

// How the outer outline meets column xe, looking only at its points right
// of the current piece's left edge left.
column_test test_column(const box* b, int left, int xe) {
    column_test c;
    c.ysmin = c.ylmin = c.yrmin = b->y1;
    c.ysmax = c.ylmax = c.yrmax = b->y0;
    const int n = b->num_frames > 0 ? b->frame_end[0] : 0;
    for (int i = 0; i < n; i++) {
        const int* P = b->frame_points[i];
        if (!(left < P[0] && P[0] <= b->x1)) continue;
        const int* pre = b->frame_points[(i + n - 1) % n];
        const int* suc = b->frame_points[(i + 1) % n];
        if (std::abs(P[0] - xe) <= 1) {
            int s = 2 * P[1] - suc[1] - pre[1];
            if (suc[0] - pre[0] <= 0) s = -s;
            c.s = s;
            if (s < -(std::abs(suc[0] - pre[0]) / 2)) c.bow = true;
        }
        if ((pre[0] > xe && suc[0] <= xe) || (pre[0] <= xe && suc[0] >= xe) || pre[0] == xe) {
            c.ysmin = std::min(c.ysmin, P[1]);
            c.ysmax = std::max(c.ysmax, P[1]);
        }
        if (P[0] <= xe) {
            c.ylmin = std::min(c.ylmin, P[1]);
            c.ylmax = std::max(c.ylmax, P[1]);
        } else {
            c.yrmin = std::min(c.yrmin, P[1]);
            c.yrmax = std::max(c.yrmax, P[1]);
        }
    }
    return c;
}

// True when an outline other than the first, and no hole, has its leftmost
// point in column x: a letter of its own that the joining of dots and
// broken pieces took into the box (the stem of an i whose dot the hook of
// an f before it touches).  The first outline does not see it, so no bow
// of it marks the cut.
bool outline_starts_at(const box* b, int x) {
    for (int f = 1; f < b->num_frames; f++) {
        if (b->frame_area[f] <= 0) continue;
        int left = b->x1 + 1;
        for (int i = b->frame_end[f - 1]; i < b->frame_end[f]; i++) left = std::min(left, b->frame_points[i][0]);
        if (left == x) return true;
    }
    return false;
}

// The piece after an i or a j of a division, read with a dot above: the
// dot is the i's, which leans over the next letter on an italic line and
// falls into both pieces.  Returns the letter without it.
std::uint16_t without_the_i_dot(std::uint16_t before, std::uint16_t code) {
    if (before != 'i' && before != 'j') return code;
    constexpr std::uint16_t dot_above = 0x2D9;
    for (const char base : {'a', 'c', 'e', 'g', 'o', 'z'})
        if (compose(static_cast<std::uint16_t>(base), dot_above) == code) return static_cast<std::uint16_t>(base);
    return code;
}

void append_code(std::string& text, std::uint16_t code, int format) {
    std::string s = code_to_text(code, format);
    if (s.size() > 20) s.resize(20);
    text += s;
    if (text.size() > max_text) text.resize(max_text);
}

// Returns false when the budget ran out during the search.
bool split_search(job* j, box* b, int w0, long long& budget, bool upright) {
    const int t = j->thresholdValue, certainty = j->certainty;
    const int dy = b->y1 - b->y0;
    const bool trace = j->verbose & 2;
    if (trace) {
        std::fprintf(stderr, "\n#\n# divide box: %4d %4d %3d %3d\n", b->x0, b->y0, b->x1 - b->x0 + 1, dy + 1);
        if (j->verbose & 4) list_box_short(b);
    }
    int xs[8] = {b->x0, b->x0 + 3, b->x1, 0, 0, 0, 0, 0};
    std::uint16_t codes[8] = {};
    int ws[8] = {};
    int k = 0, cbest = 0;
    std::string text;
    // Each step either advances a candidate column, goes one level deeper
    // or backtracks, so columns only move right: the search ends.
    for (;;) {
        const int xe = xs[k + 1];
        bool advance = true;
        if (xe >= b->x1 - 2) {  // backtrack
            if (k == 0) return true;
            xs[k + 1] = b->x1;
            k--;
            xs[k + 1] = xs[k + 1] + 1;
            continue;
        }
        const column_test c = test_column(b, xs[k], xe);
        if (trace)
            std::fprintf(stderr, "\n# test if to split at x%d= %2d %2d %2d bow,(max-min)[i,0,1] %d %3d %3d %3d", k,
                         xs[k] - b->x0, xe - b->x0, xs[k + 2] - b->x0, c.bow ? 1 : 0, c.ysmax - c.ysmin,
                         c.ylmax - c.ylmin, c.yrmax - c.yrmin);
        const bool pinch = c.bow && 4 * (c.ysmax - c.ysmin) <= 2 * dy && dy < 2 * (c.ylmax - c.ylmin) + 2 &&
                           dy < 2 * (c.yrmax - c.yrmin) + 2;
        if (pinch || outline_starts_at(b, xe + 1)) {
            if (trace)
                std::fprintf(stderr, "\n# try to split, newbox[%d].x= %2d ... %2d dy= %d ", k, xs[k] - b->x0,
                             xe - b->x0, c.s);
            if (budget < 0) return false;
            const piece pk = recognise_piece(b, xs[k], xe, t, budget, upright);
            codes[k] = pk.code;
            ws[k] = pk.weight;
            if (trace) std::fprintf(stderr, "\n#  certainty %d  limit= %d  cbest= %d ", ws[k], certainty, cbest);
            int p = w0;
            for (int i = 0; i <= k; i++) p = p * ws[i] / 100;
            if (ws[k] >= certainty && ws[k] >= cbest - 1 && !rejected_piece(codes[k]) && p >= 98 * certainty / 100 &&
                p >= cbest) {
                const int k1 = k + 1;
                if (k1 == max_pieces) return true;
                xs[k1 + 1] = xs[k1 + 2] = b->x1;
                if (trace)
                    std::fprintf(stderr, "\n try end split [%d]=%d [%d]=%d ", k1, xe - b->x0, k1 + 1,
                                 xs[k1 + 1] - b->x0);
                const piece rest = recognise_piece(b, xe + 1, xs[k1 + 1], t, budget, upright);
                codes[k1] = rest.code;
                ws[k1] = rest.weight;
                if (ws[k1] >= certainty && ws[k1] >= cbest - 1 && !rejected_piece(codes[k1])) {
                    if (trace) {
                        std::fprintf(stderr, "\n split at/to: ");
                        for (int i = 0; i <= k1; i++)
                            std::fprintf(stderr, "  %2d %s (%3d)", xs[i + 1] - b->x0, code_to_text(codes[i], ASCII),
                                         ws[i]);
                        std::fprintf(stderr, "\n");
                    }
                    const int q = division_weight(w0, codes, ws, k1 + 1);
                    for (int i = 0; i <= k1; i++)
                        append_code(text, i > 0 ? without_the_i_dot(codes[i - 1], codes[i]) : codes[i],
                                    j->output_format);
                    cbest = std::max(cbest, q);
                    const int W = stored_division_weight(q, certainty);
                    if (trace) std::fprintf(stderr, "\n split result= %s (%3d) ", text.c_str(), W);
                    setas(b, text.c_str(), W);
                    text.clear();
                    xs[k1 + 1] = b->x1;
                } else {
                    // One level deeper: the next piece starts at the split
                    // column (xs[k1] is xe already), at least four wide.
                    xs[k1 + 1] = xe + 3;
                    k = k1;
                    advance = false;
                }
            }
        }
        if (advance) xs[k + 1] = xe + 1;
    }
}

// A box the rules left uncertain, with an outline and room for two
// letters.
bool is_candidate(const job* j, const box* b) {
    if (b->num_frames == 0 || b->frame_end[b->num_frames - 1] <= 8) return false;
    if (!(b->c == UNKNOWN || (b->numac > 0 && b->weights[0] < j->certainty))) return false;
    return b->x1 - b->x0 > 5 && b->y1 - b->y0 > 4;
}

// Searches the divisions of b (its ink on page) when it is a candidate
// crossing two strokes or more and not standing on one narrow foot.
// False when the budget ran out.
bool divide_box(job* j, box* b, pix* page, long long& budget, bool upright) {
    const int t = j->thresholdValue;
    if (!is_candidate(j, b)) return true;
    const int w0 = division_start_weight(stroke_count(b, page, t, upright));
    if (w0 == 0) return true;
    if (narrow_foot(b, page, t)) return true;
    const int ym = (b->y0 + b->y1) / 2;
    if (line_crossings(b->x0, b->x1, ym, ym, page, t) < 2) return true;
    return split_search(j, b, w0, budget, upright);
}

// The marks that the joining of dots and broken pieces to their stem can
// glue to a letter: an apostrophe or quote above, a period or comma below.
bool glued_mark(std::uint16_t code) {
    return code == '\'' || code == '"' || code == '`' || code == ',' || code == '.' || code == 0x2018 ||
           code == 0x2019 || code == 0x201C || code == 0x201D;
}

// True when column x of b holds no ink between b's top and bottom.
bool white_column(const box* b, pix* p, int x, int t) {
    for (int y = b->y0; y <= b->y1; y++)
        if (read_pixel(p, x, y) < t) return false;
    return true;
}

// The rows of columns x0..x1 of b that hold ink: false when none do.
bool ink_rows(const box* b, pix* p, int x0, int x1, int t, int& top, int& bottom) {
    top = b->y1 + 1, bottom = b->y0 - 1;
    for (int y = b->y0; y <= b->y1; y++)
        for (int x = x0; x <= x1; x++)
            if (read_pixel(p, x, y) < t) {
                top = std::min(top, y), bottom = std::max(bottom, y);
                break;
            }
    return top <= bottom;
}

// The joining of an i dot to its stem also takes an apostrophe before a t
// or after a y, or a quote before a capital, into the letter's box, and
// the split search never tries it: no row crosses two strokes, and a piece
// read as a mark is a fragment there.  Here the pieces lie apart, with a
// white column between them: when the piece on one side is small, wholly
// above the middle of the x-height band (or wholly below it), reads as
// such a mark, and the rest reads as a letter, both with certainty, the
// pair is the box's text.  True when it was.
bool split_off_mark(job* j, box* b, pix* page, long long& budget) {
    const int t = j->thresholdValue, certainty = j->certainty;
    if (b->m2 == 0 || b->m3 <= b->m2 + 2) return false;
    const int middle = (b->m2 + b->m3) / 2, body = b->m3 - b->m2;
    // The first and the last white column: the mark is the outer piece.
    int first = -1, last = -1;
    for (int x = b->x0 + 1; x < b->x1; x++)
        if (white_column(b, page, x, t)) {
            if (first < 0) first = x;
            last = x;
        }
    if (first < 0) return false;
    const int spans[2][4] = {{b->x0, first - 1, last + 1, b->x1}, {last + 1, b->x1, b->x0, first - 1}};
    for (int side = 0; side < 2; side++) {
        const int mx0 = spans[side][0], mx1 = spans[side][1], rx0 = spans[side][2], rx1 = spans[side][3];
        int top, bottom;
        if (mx1 - mx0 + 1 > body || !ink_rows(b, page, mx0, mx1, t, top, bottom)) continue;
        if (bottom - top + 1 > body || (bottom >= middle && top <= middle)) continue;
        if (budget < 0) return false;
        const piece mark = recognise_piece(b, mx0, mx1, t, budget, false);
        if (!glued_mark(mark.code) || mark.weight < certainty) continue;
        const piece rest = recognise_piece(b, rx0, rx1, t, budget, false);
        if (rest.weight < certainty || rejected_piece(rest.code) || glued_mark(rest.code)) continue;
        const std::uint16_t codes[2] = {side == 0 ? mark.code : rest.code, side == 0 ? rest.code : mark.code};
        const int ws[2] = {side == 0 ? mark.weight : rest.weight, side == 0 ? rest.weight : mark.weight};
        std::string text;
        for (std::uint16_t c : codes) append_code(text, c, j->output_format);
        const int W = std::min({ws[0], ws[1], 99});
        if (j->verbose & 2) std::fprintf(stderr, "\n# glued mark split: %s (%3d)\n", text.c_str(), W);
        setas(b, text.c_str(), W);
        return true;
    }
    return false;
}

// A glued pair of italic small letters can pass the rules for one letter
// of another size: "an" or "ox" as M, "ft" as X or K, "nd" as d, and an r
// glued to the i after it, dot and all, as n.  Such a letter is divided
// like an uncertain box, and a division whose pieces all read with
// certainty goes before it:
// - a capital (not J or Q, which may descend) that stays within the small
//   letters' height or hangs below the base line;
// - a letter of one stem or bowl whose box is half as wide again as high;
// - a small letter of the x-height whose box rises above it, with no
//   accent or only a dot above (the joining of dots to their stems takes
//   the dot of the i into the letter glued to its stem, as an accent).
bool posing_letter(const job* j, const box* b) {
    if (b->num_frames == 0 || b->frame_end[b->num_frames - 1] <= 8) return false;
    if (b->numac == 0 || b->weights[0] < j->certainty) return false;
    if (b->m2 == 0 || b->m1 >= b->m2 || b->m3 <= b->m2 + 2 || b->m4 <= b->m3) return false;
    if (b->x1 - b->x0 <= 5 || b->y1 - b->y0 <= 4) return false;
    const bool ascends = b->y0 < b->m2 - (b->m2 - b->m1) / 2;
    const bool descends = b->y1 > b->m3 + (b->m4 - b->m3) / 2;
    constexpr char narrow_letters[] = "abdeghknopqsuyz";
    const int w = b->x1 - b->x0 + 1, h = b->y1 - b->y0 + 1;
    if (b->c < 128 && b->c != 0 && std::strchr(narrow_letters, static_cast<char>(b->c)) && 2 * w > 3 * h) return true;
    if (b->c >= 'A' && b->c <= 'Z' && b->c != 'J' && b->c != 'Q') return !ascends || descends;
    constexpr char x_height_letters[] = "acemnorsuvwxz";
    const bool small = b->c < 128 && b->c != 0 && std::strchr(x_height_letters, static_cast<char>(b->c));
    constexpr std::uint16_t dot_above = 0x2D9;
    return small && (b->mod == 0 || b->mod == dot_above) && ascends && !descends;
}

// Divides a copy of b with no alternatives (so that it counts as a
// candidate) on image (b's own page, or the image of its sheared copy) and
// returns its best division, an empty text when none was found.  False
// when the budget ran out.
bool best_division(job* j, const box* b, pix* image, long long& budget, bool upright, std::string& text,
                   int& weight) {
    box copy = *b;
    copy.numac = 0;
    for (char*& s : copy.alt_string) s = nullptr;
    copy.c = UNKNOWN;
    const bool ok = divide_box(j, &copy, image, budget, upright);
    text.clear();
    weight = 0;
    if (copy.numac > 0 && copy.alt_string[0] && copy.weights[0] >= j->certainty) {
        text = copy.alt_string[0];
        weight = copy.weights[0];
    }
    box_free_alternatives(&copy);
    return ok;
}

// Puts the division text first among b's alternatives: the readings b had
// stay behind it, each weighted at most one below it.
void put_division_first(box* b, const std::string& text, int weight) {
    struct entry {
        std::uint16_t code;
        int weight;
        std::string text;
        bool is_text;
    };
    std::vector<entry> old;
    for (int i = 0; i < b->numac; i++)
        old.push_back({b->alt_code[i], b->weights[i], b->alt_string[i] ? b->alt_string[i] : "", b->alt_string[i] != nullptr});
    box_free_alternatives(b);
    b->numac = 0;
    b->c = UNKNOWN;
    setas(b, text.c_str(), weight);
    for (const entry& e : old) {
        const int w = std::min(e.weight, weight - 1);
        if (e.is_text) setas(b, e.text.c_str(), w);
        else if (e.code != 0 && e.code != UNKNOWN) setac(b, e.code, w);
    }
}

// Divides a letter that poses for a glued pair (posing_letter), in its
// sheared copy first.  False when the budget ran out.
bool divide_posing_letter(job* j, box* b, pix* page, int shear, long long& budget) {
    std::string text;
    int weight = 0;
    bool ok = true;
    if (shear != 0) {
        upright_copy u;
        if (upright_copy_of(b, j->thresholdValue, shear, u)) ok = best_division(j, &u.b, &u.image, budget, true, text, weight);
    }
    if (ok && text.empty()) ok = best_division(j, b, page, budget, false, text, weight);
    if (!text.empty()) {
        if (j->verbose & 2)
            std::fprintf(stderr, "\n# %s divided: %s (%3d)\n", code_to_text(b->c, ASCII), text.c_str(), weight);
        put_division_first(b, text, weight);
    }
    return ok;
}

// A stem that is no i: what the cut leaves of an l or a t, whose top the
// f took with the bar.  No letter after an f is read so.
bool bare_stem(std::uint16_t code) {
    return code == 'l' || code == 'L' || code == 'I' || code == '1' || code == '|' || code == '[' || code == ']';
}

// The best cut of an italic f from the letter after it in b, a box sheared
// upright lying in image (f_cut.h): every column and both ways of sharing
// the rows above the bar are tried, and a cut counts only when the f's
// side reads as f and the other side as a letter, both with certainty.
// Neighbouring columns cut much the same pieces, and a column at the edge
// of the bar may leave a stub that changes the reading: the text that the
// most cuts give wins, the surer on a tie, with the weight of its surest
// cut (that of the cut's weaker side).  An empty text when no cut counted.
// capital: b was read as a capital with certainty.
// False when the budget ran out.
bool best_f_cut(job* j, const box* b, pix* image, bool capital, long long& budget, std::string& text, int& weight) {
    const int t = j->thresholdValue, certainty = j->certainty;
    struct reading {
        std::string text;
        int cuts, weight;
    };
    std::vector<reading> readings;
    text.clear();
    weight = 0;
    for (int x = b->x0 + 2; x <= b->x1 - 2; x++)
        for (const f_cut_rows rows : {f_cut_rows::through_bar, f_cut_rows::above_bar}) {
            if (budget < 0) return false;
            f_cut_piece f, rest;
            if (!cut_glued_f(*b, *image, t, x, rows, f, rest)) break;
            budget -= static_cast<long long>(b->x1 - b->x0 + 1) * (b->y1 - b->y0 + 1);
            const piece pf = read_piece(f.b, t, true);
            if (j->verbose & 2) std::fprintf(stderr, "\n# f cut at %d: %s (%d)", x - b->x0, code_to_text(pf.code, ASCII), pf.weight);
            if (pf.code != 'f' || pf.weight < certainty) continue;
            piece pr = read_piece(rest.b, t, true);
            const bool unnamed = pr.code == UNKNOWN;
            pr.code = stem_under_the_bar(f, rest, x, t, pr.code);
            // A stem the rules gave no name is as sure as its shape.
            if (unnamed && pr.code == 'i') pr.weight = certainty;
            if (j->verbose & 2) std::fprintf(stderr, " + %s (%d)", code_to_text(pr.code, ASCII), pr.weight);
            if (pr.weight < certainty || rejected_piece(pr.code) || bare_stem(pr.code)) continue;
            // A pair that passed for a capital rises to the capital line
            // on both sides: the letter after the f is a small letter
            // with an ascender (the t of "ft"), not what the cut leaves of
            // a capital's arms, leg or bowl.
            const bool small = pr.code >= 'a' && pr.code <= 'z';
            if (capital && (!small || rest.b.y0 >= rest.b.m2 - (rest.b.m2 - rest.b.m1) / 4)) continue;
            // Both sides are certain, so the cut is as sure as its weaker
            // side (the product of two weights would fall below certainty).
            std::string cut;
            for (const std::uint16_t c : {pf.code, pr.code}) append_code(cut, c, j->output_format);
            const int q = std::min(pf.weight, pr.weight);
            auto known = std::find_if(readings.begin(), readings.end(), [&](const reading& r) { return r.text == cut; });
            if (known == readings.end()) readings.push_back({cut, 1, q});
            else known->cuts++, known->weight = std::max(known->weight, q);
        }
    int cuts = 0;
    for (const reading& r : readings)
        if (r.cuts > cuts || (r.cuts == cuts && r.weight > weight)) text = r.text, cuts = r.cuts, weight = r.weight;
    return true;
}

// Cuts an italic f from the letter after it in b's copy sheared upright:
// when a cut is found its text goes first among b's readings.  False when
// the budget ran out.
bool cut_f_from_next(job* j, box* b, int shear, bool capital, long long& budget) {
    upright_copy u;
    if (!upright_copy_of(b, j->thresholdValue, shear, u)) return true;
    std::string text;
    int weight = 0;
    const bool ok = best_f_cut(j, &u.b, &u.image, capital, budget, text, weight);
    if (!text.empty()) {
        if (j->verbose & 2) std::fprintf(stderr, "\n# f cut: %s (%3d)\n", text.c_str(), weight);
        put_division_first(b, text, weight);
    }
    return ok;
}

}  // namespace

bool divide_glued_mark(box* b, pix* page) {
    long long budget = division_budget_per_page;
    return split_off_mark(current_job, b, page, budget);
}

long long division_budget() { return division_budget_per_page; }

void set_division_budget(long long pixels) { division_budget_per_page = pixels; }

int division_start_weight(int strokes) { return strokes <= 1 ? 0 : strokes == 2 ? 98 : strokes == 3 ? 99 : 100; }

bool rejected_piece(std::uint16_t code) {
    constexpr std::uint16_t rejected[] = {UNKNOWN, '_', '.', ',', '\'', '!', ';', '?', ':', '-', '=', '(', ')', '/', '\\'};
    for (std::uint16_t r : rejected)
        if (code == r) return true;
    return false;
}

int division_weight(int w0, const std::uint16_t* codes, const int* weights, int n) {
    int q = w0;
    for (int i = 0; i < n; i++) {
        q = q * weights[i] / 100;
        if (i >= 1 && codes[i] == 'n' && codes[i - 1] == 'r') q--;
    }
    return q;
}

int stored_division_weight(int q, int certainty) { return 99 * q / 100 > certainty ? 99 * q / 100 : q; }

int divide_chars(pix* page, int mode) {
    job* j = current_job;
    if (j->verbose) std::fprintf(stderr, "# try to divide unknown chars !(mode&16)");
    // The pieces are read with the shape rules; when they are switched off
    // (mode 256) every box is unknown and the divider alone would read the
    // page with them, an m as "rn" and a w as "vv".
    if (!(mode & 16) && !(mode & 0x100)) {
        const int t = j->thresholdValue;
        long long budget = division_budget_per_page;
        int visited = 0;
        for (list_walk w(&j->box_list); w.more(); w.next()) {
            visited++;
            box* b = static_cast<box*>(w.data());
            // A mark glued to its letter is split off first: no row of
            // the pair crosses two strokes, so the search below never
            // tries it.
            if (b->num_frames > 0 && b->frame_end[b->num_frames - 1] > 8 &&
                (b->c == UNKNOWN || (b->numac > 0 && b->weights[0] < j->certainty)) &&
                split_off_mark(j, b, page, budget))
                continue;
            // A glued pair of italic letters leans: it is cut upright
            // first, in its copy sheared as its line slants, and as the
            // page has it only when that finds no division.
            const int shear = (b->line > 0 && b->line < MAXlines) ? j->text_lines.shear[b->line] : 0;
            bool spent = false;
            if (shear != 0 && is_candidate(j, b)) {
                upright_copy u;
                if (upright_copy_of(b, t, shear, u)) {
                    copy_alternatives(*b, u.b);
                    spent = !divide_box(j, &u.b, &u.image, budget, true);
                    copy_alternatives(u.b, *b);
                    box_free_alternatives(&u.b);
                }
            }
            if (!spent) spent = !divide_box(j, b, page, budget, false);
            const bool posing = !spent && shear != 0 && posing_letter(j, b);
            if (posing) spent = !divide_posing_letter(j, b, page, shear, budget);
            // An italic f glued to the next letter by its bar or hook: no
            // column divides them, so the cut follows the f.  The pair may
            // pass for a capital of a stem and arms ("ft" as K or X).
            const bool capital = b->numac > 0 && !b->alt_string[0] && b->c >= 'A' && b->c <= 'Z' &&
                                 b->weights[0] >= j->certainty && !posing;
            const bool still_unread = b->numac == 0 || b->weights[0] < j->certainty ||
                                      (posing && !b->alt_string[0]);
            if (!spent && shear != 0 && (still_unread || capital) && b->num_frames > 0)
                spent = !cut_f_from_next(j, b, shear, capital && !still_unread, budget);
            if (spent) {
                if (j->verbose)
                    std::fprintf(stderr, "\n# divide_chars: budget of %lld pixels spent, stopped at box %d of %d",
                                 division_budget_per_page, visited, j->nC);
                break;
            }
        }
    }
    if (j->verbose) std::fprintf(stderr, ", numC %d\n", j->nC);
    return 0;
}
