// correct_by_context: I, l, 1 and | look alike in most fonts, and so do O
// and 0, S and 5.  The rules usually propose several of them; the choice
// is settled from the neighbours in the line: digits beside digits, letters
// beside letters, a capital at the start of a sentence.  For a box left in
// doubt the change only raises an alternative the recognisers proposed.
//
// I, l and 1 are one upright stroke in many faces, so the rules may read
// any of them with certainty and propose no other.  For these the
// neighbours decide even then, and the chosen look-alike is put first
// whether or not the box held it; that is the one place where this pass
// sets a code no recogniser proposed.  Two limits keep it from inventing
// text: a code the character filter (-C) refuses is never chosen, and a
// certain 1 becomes a letter only inside a word of small letters ("1over");
// in a token that mixes digits and letters otherwise (a part number, hex,
// "H1N1", "1A") it stays a 1.  Every change is traced like the others.
//
// Inside a number ("31.I", "4B.2") a look-alike beside a digit is that
// digit: a stroke always, as above, and a round letter in doubt when the
// recognisers proposed the digit; a B or S ending the figures is a unit.
//
// Three spacing faults are mended on the way: a capital that stands much
// farther from the letter before it than from the one after it starts a
// new word; a narrow space before closing punctuation goes; two single
// quote marks close together become one double quote.  The last two look
// at punctuation the rules read with certainty as well: a full stop or a
// quote mark is nearly always certain, and the word spacing puts a space
// before a narrow mark, or prints the two strokes of a double quote as two
// apostrophes, whatever the rules' certainty.
#include "pgm2asc/correct_by_context.h"

#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "core/box.h"
#include "core/list.h"
#include "main/job.h"
#include "codes/code_to_text.h"
#include "pgm2asc/alternatives.h"

namespace {

bool ascii(int c) { return c >= 0 && c < 0x80; }
bool upper(int c) { return c >= 'A' && c <= 'Z'; }
bool lower(int c) { return c >= 'a' && c <= 'z'; }
bool letter(int c) { return upper(c) || lower(c); }
bool digit(int c) { return c >= '0' && c <= '9'; }
bool white(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool in(const char* set, int c) { return ascii(c) && c != 0 && std::strchr(set, c) != nullptr; }

// The neighbours of a box in the list, with what the rules look at.
struct around {
    box* P;     // the box before, or nullptr
    box* N;     // the box after, or nullptr
    box* PP;    // the box before P, or nullptr
};

int code(const box* b) { return b ? b->c : -1; }

// Not worth a second look: one alternative, a string, or a certain best
// weight that no second alternative shares.
bool open_to_change(const box* b) {
    if (b->numac < 2 || b->alt_string[0] != nullptr) return false;
    return b->weights[0] < 100 || b->weights[1] == 100;
}

// I, l, 1 or |: which one fits between p and n.
int choose_Il1(const around& a, int c) {
    const int p = code(a.P), n = code(a.N);
    // A line may start inside a sentence: before a small vowel the stem is
    // an l ("lazy", "left"), which the vowel rule below settles.
    if (letter(n) && !in("aeiouy", n)) {
        if (p == '\n') return 'I';
        if (p == ' ' && a.PP && a.PP->c == '.') return 'I';
    }
    if (c != '1') {
        if (in("bcdfghjklmnpqrstvwxz", n) && (p == '"' || p == ' ' || p == '\n')) return 'I';
    }
    if (in("aeiouy", n)) return 'l';
    if (upper(n) && !in("O0I123456789", n) && !in("O0I123456789", p)) return 'I';
    if (lower(p)) return 'l';
    if (digit(p)) return '1';
    if (digit(n)) return '1';
    if (n == 'O' && !letter(p)) return '1';
    // A stem standing alone between blanks or marks: no word is a lone l,
    // so it is the pronoun I (a lone 1 the rules read as 1 stays).
    if (c == 'l' && !letter(p) && !digit(p) && !letter(n) && !digit(n)) return 'I';
    return 0;
}

// O or 0 (and S or 5, given as letter and digit).
int choose_letter_or_digit(const around& a, int as_letter, int as_digit) {
    const int p = code(a.P), n = code(a.N);
    if ((white(p) && letter(n)) || (letter(p) && upper(n))) return as_letter;
    if (digit(p) || digit(n)) return as_digit;
    return 0;
}

// Puts code at the top of b's alternatives with the best weight b has
// (adding it when b lacks it), unless the character filter refuses it.
// With trace set the change is reported as raise_alternative reports its
// own: old code and weight, new code with its weight before and after.
int promote(box* b, std::uint16_t code, const job& j, bool trace) {
    if (b->c == code) return 0;
    if (j.char_filter && !char_filter_accepts(j.char_filter, code)) return 0;
    const int w = b->numac > 0 ? b->weights[0] : 100;
    int at = -1;
    for (int i = 0; i < b->numac; i++)
        if (b->alt_code[i] == code && b->alt_string[i] == nullptr) at = i;
    if (at < 0 && b->numac >= MAX_ALTERNATIVES - 1) return 0;
    if (trace && j.verbose)
        std::fprintf(stderr, "\n#  change %s (%d) to %s (%d to %d) at (%d,%d)", code_to_text(b->c, ASCII), w,
                     code_to_text(code, ASCII), at < 0 ? 0 : b->weights[at], w, b->x0, b->y0);
    if (at < 0) {
        at = b->numac++;
        b->alt_code[at] = code;
        b->alt_string[at] = nullptr;
    }
    for (int i = at; i > 0; i--) {
        std::swap(b->alt_code[i], b->alt_code[i - 1]);
        std::swap(b->weights[i], b->weights[i - 1]);
        std::swap(b->alt_string[i], b->alt_string[i - 1]);
    }
    b->weights[0] = w;
    b->c = code;
    return 1;
}

// May a 1 read with certainty at element e be a letter?  Only inside a
// word of small letters: its token (the boxes up to the nearest white space
// on either side) holds at least two of them and no capital or other digit
// (a 1 beside it may be a stroke misread like itself).  In any other token
// that mixes digits and letters, a part number, hex, "H1N1", "1A", "1a",
// the 1 is meant as a digit.
bool in_small_word(const element* e) {
    int small = 0, other = 0;
    const auto look = [&](const element* at) {
        const box* b = static_cast<const box*>(at->data);
        if (!b || white(b->c)) return false;
        if (lower(b->c)) small++;
        if (upper(b->c) || (digit(b->c) && b->c != '1')) other++;
        return true;
    };
    for (const element* at = e->prev; look(at);) at = at->prev;
    for (const element* at = e->next; look(at);) at = at->next;
    return small >= 2 && other == 0;
}

struct counts {
    int corrected = 0, removed = 0;
};

// Removes the box of element e, which the walk has at hand.
void remove_box(job* j, element* e) {
    box* b = static_cast<box*>(e->data);
    list_remove_element(&j->box_list, e);
    box_free(b);
}

// The digit a letter stands for inside a number, or 0.
int digit_for(int c) {
    switch (c) {
        case 'I': case 'l': case '|': return '1';
        case 'O': case 'o': return '0';
        case 'B': return '8';
        case 'S': return '5';
        default: return 0;
    }
}

// Letters read inside a number: in a token of digits, number marks and a
// few look-alikes ("31.I", "4B.2", "2,5OO"), with at least two digits and
// fewer look-alikes than digits, a look-alike beside a digit, or beside a
// decimal mark with a digit on its other side, is that digit (a round one
// only when it is in doubt and the recognisers proposed the digit too).  A B or S
// that ends the token's figures is a unit ("10B", "$1.5B") and stays, and
// so does a letter set off by a hyphen ("I-95").
void correct_numbers(job* j, counts& n) {
    std::vector<box*> token;
    auto settle = [&] {
        int digits = 0, alike = 0;
        for (const box* b : token) {
            if (!ascii(b->c)) return;
            if (digit(b->c)) {
                digits++;
            } else if (digit_for(b->c)) {
                alike++;
            } else if (!in(".,%$()-/:+", b->c)) {
                return;
            }
        }
        if (digits < 2 || alike == 0 || alike >= digits) return;
        int last = -1;
        for (int i = 0; i < static_cast<int>(token.size()); i++)
            if (digit(token[i]->c) || digit_for(token[i]->c)) last = i;
        const auto digit_at = [&](int i) { return i >= 0 && i < static_cast<int>(token.size()) && digit(token[i]->c); };
        const auto decimal_at = [&](int i) {
            return i >= 0 && i < static_cast<int>(token.size()) && in(".,", token[i]->c);
        };
        for (int i = 0; i < static_cast<int>(token.size()); i++) {
            const int d = digit_for(token[i]->c);
            if (!d || (i == last && in("BS", token[i]->c))) continue;
            const bool beside = digit_at(i - 1) || digit_at(i + 1) || (decimal_at(i - 1) && digit_at(i - 2)) ||
                                (decimal_at(i + 1) && digit_at(i + 2));
            if (!beside) continue;
            // Only a stroke becomes a digit the recognisers did not propose,
            // as in the stem rule above; a round letter must be open to
            // change and have the digit among its alternatives.
            if (d == '1' || (open_to_change(token[i]) && testac(token[i], static_cast<std::uint16_t>(d)) > 0))
                n.corrected += promote(token[i], static_cast<std::uint16_t>(d), *j, true);
        }
    };
    for (list_walk w(&j->box_list); w.more(); w.next()) {
        box* b = static_cast<box*>(w.data());
        if (white(b->c)) {
            settle();
            token.clear();
        } else {
            token.push_back(b);
        }
    }
    settle();
}

}  // namespace

int correct_by_context(job* j) {
    if (j->verbose) std::fprintf(stderr, "# context correction Il1 0O");
    counts n;
    // The neighbours are read from the walk's own element: the rules remove
    // the box before the current one and insert boxes before it, which the
    // next step's lookup then sees.
    for (list_walk w(&j->box_list); w.more(); w.next()) {
        box* B = static_cast<box*>(w.data());
        element* e = w.current();
        around a{static_cast<box*>(e->prev->data), static_cast<box*>(e->next->data), nullptr};
        if (a.P) a.PP = static_cast<box*>(e->prev->prev->data);
        if (B->c > 0xFF || (a.P && a.P->c > 0xFF) || (a.N && a.N->c > 0xFF)) continue;
        const bool open = open_to_change(B);

        int change = 0;
        // The first box of the page starts a line like any other.
        static box line_start = [] {
            box b{};
            b.c = '\n';
            return b;
        }();
        around stem_around = a;
        if (!stem_around.P && B->c != '1') stem_around.P = &line_start;
        if (!open && stem_around.P && stem_around.N && in("Il1", B->c) && B->alt_string[0] == nullptr &&
            (B->c != '1' || in_small_word(e))) {
            const int stem = choose_Il1(stem_around, B->c);
            if (stem) n.corrected += promote(B, static_cast<std::uint16_t>(stem), *j, true);
        }
        if (open && stem_around.P && a.N && in("Il1|", B->c)) {
            change = choose_Il1(stem_around, B->c);
        } else if (open && a.P && a.N) {
            if (in("O0", B->c))
                change = choose_letter_or_digit(a, 'O', '0');
            else if (in("5S", B->c))
                change = choose_letter_or_digit(a, 'S', '5');
        }
        if (change) {
            n.corrected += raise_alternative(B, static_cast<std::uint16_t>(change));
            // Raised to the best weight it only ties with the best one,
            // which stays in front: the neighbours decided, so it goes first.
            if (B->c != change && testac(B, static_cast<std::uint16_t>(change)) > 0)
                promote(B, static_cast<std::uint16_t>(change), *j, false);
        }

        const int c = B->c;
        // A capital set apart from the small letter before it starts a word.
        if (open && upper(c) && a.P && a.N && lower(a.P->c) && lower(a.N->c) &&
            2 * (B->x0 - a.P->x1) > 3 * (a.N->x0 - B->x1)) {
            box* s = box_new(nullptr);
            if (s) {
                s->x0 = a.P->x1 + 2;
                s->x1 = B->x0 - 2;
                s->y0 = B->y0;
                s->y1 = B->y1;
                s->ref_x = B->x0 - 1;
                s->ref_y = B->y0;
                s->c = ' ';
                setac(s, ' ', 99);
                s->num = -1;
                s->line = a.P->line;
                s->image = &j->page;
                if (list_ins_element(&j->box_list, w.current(), s) != 0) box_free(s);
            }
        }
        // No space before closing punctuation.
        if (a.P && a.P->c == ' ' && a.N && (a.N->c == ' ' || a.N->c == '\n') && in(".,;:!?)", c) &&
            a.P->x1 - a.P->x0 < 2 * j->avX) {
            remove_box(j, w.current()->prev);
            n.removed++;
            a.P = static_cast<box*>(w.current()->prev->data);
            if (!a.P) continue;
        }
        // Two single quotes close together are one double quote.
        const auto quote = [](int q) { return q == '`' || q == '\''; };
        if (a.P && quote(a.P->c) && quote(c) && B->x0 - a.P->x1 < j->avX) {
            B->c = '"';
            remove_box(j, w.current()->prev);
        }
    }
    correct_numbers(j, n);
    if (j->verbose) std::fprintf(stderr, " num_corrected= %d removed_spaces= %d\n", n.corrected, n.removed);
    return 0;
}
