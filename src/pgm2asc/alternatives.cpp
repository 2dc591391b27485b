// The ranked alternatives of a box: setac and setas add a candidate code or
// string with a weight, testac asks for the weight of a code,
// raise_alternative lets the context correction promote a candidate, and
// char_filter_accepts applies the -C filter.
//
// The list is kept sorted by weight, highest first, with earlier entries in
// front among equal weights; whenever an entry lands at the top the box's
// code c follows it.  Inconsistencies are reported on standard error and
// repaired on the spot, so no caller ever sees a failure.
#include "pgm2asc/alternatives.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "codes/code_to_text.h"
#include "codes/compose.h"
#include "core/box_listing.h"
#include "main/job.h"

namespace {

// Insertion never fills the last slot of the arrays.
constexpr int max_inserted = MAX_ALTERNATIVES - 1;

int job_verbose() { return current_job ? current_job->verbose : 0; }
const char* job_char_filter() { return current_job ? current_job->char_filter : nullptr; }

int scaled_weight(int weight) {
    int nrun = current_job ? current_job->nrun : 0;
    return static_cast<int>(static_cast<long long>(weight) * (100 - nrun) / 100);
}

char* copy_text(const char* text) {
    std::size_t n = std::strlen(text) + 1;
    char* s = static_cast<char*>(std::malloc(n));
    if (s) std::memcpy(s, text, n);
    return s;
}

// Removes entry i, moving the later ones forward.
void remove_entry(box* b, int i) {
    std::free(b->alt_string[i]);
    for (int k = i; k + 1 < b->numac; ++k) {
        b->alt_code[k] = b->alt_code[k + 1];
        b->weights[k] = b->weights[k + 1];
        b->alt_string[k] = b->alt_string[k + 1];
    }
    b->numac--;
    b->alt_string[b->numac] = nullptr;
}

// Makes room for an entry of the given weight and returns its position, or
// -1 when the list is full and every entry outweighs it.  Entries of equal
// weight stay in front of the new one; a full list drops its last entry.
int open_slot(box* b, int weight) {
    int p = 0;
    while (p < b->numac && b->weights[p] >= weight) ++p;
    int old_n = b->numac;
    if (b->numac < max_inserted) b->numac++;
    int n = b->numac;
    if (p >= n) return -1;
    if (n == old_n) {  // full: the last entry falls off the end
        std::free(b->alt_string[n - 1]);
        b->alt_string[n - 1] = nullptr;
    }
    for (int k = n - 2; k >= p; --k) {
        b->alt_code[k + 1] = b->alt_code[k];
        b->weights[k + 1] = b->weights[k];
        b->alt_string[k + 1] = b->alt_string[k];
    }
    return p;
}

}  // namespace

int testac(box* b, std::uint16_t code) {
    if (!b) return 0;
    if (static_cast<unsigned>(b->numac) > MAX_ALTERNATIVES) {
        std::fprintf(stderr, "\n#DEBUG: There is something wrong with testac()!");
        b->numac = 0;
        return 0;
    }
    for (int i = 0; i < b->numac; ++i)
        if (b->alt_code[i] == code) return b->weights[i];
    return 0;
}

int setac(box* b, std::uint16_t code, int weight) {
    if (!b) {
        std::fprintf(stderr, "\nDBG: This is a bad call to setac()!");
        return 0;
    }
    if (b->numac < 0 || b->numac > MAX_ALTERNATIVES) {
        std::fprintf(stderr, "\nDBG: This is a bad call to setac()!");
        if (job_verbose() & 6) list_box_short(b);
        b->numac = 0;
    }
    if (code == 0 || code == UNKNOWN) {
        std::fprintf(stderr, "\nDBG: setac(0) makes no sense!");
        return 0;
    }
    const char* filter = job_char_filter();
    if (filter && !char_filter_accepts(filter, code)) return 0;
    if (b->mod != 0 && b->mod != ' ') {
        std::uint16_t k = compose(code, b->mod);
        if (k == code) {
            if (job_verbose() & 7)
                std::fprintf(stderr, "\nDBG setac(%s): compose was useless @ %d %d",
                             code_to_text(code, ASCII), b->x0, b->y0);
        } else {
            code = k;
        }
    }
    weight = scaled_weight(weight);
    for (int i = 0; i < b->numac; ++i) {
        if (b->alt_code[i] != code) continue;
        if (weight <= b->weights[i]) return 0;
        remove_entry(b, i);
        break;
    }
    int p = open_slot(b, weight);
    if (p < 0) return 0;
    b->alt_code[p] = code;
    b->alt_string[p] = nullptr;
    b->weights[p] = weight;
    if (p == 0) b->c = code;
    return 0;
}

int setas(box* b, const char* text, int weight) {
    if (!b) {
        std::fprintf(stderr, "\nDBG: This is a bad call to setas()!");
        return 0;
    }
    if (b->numac < 0 || b->numac > MAX_ALTERNATIVES) {
        std::fprintf(stderr, "\nDBG: There is something wrong with setas()!");
        b->numac = 0;
    }
    if (!text) {
        std::fprintf(stderr, "\nDBG: setas(NULL) makes no sense!");
        return 0;
    }
    if (text[0] == 0) {
        std::fprintf(stderr, "\nDBG: setas(\"\") makes no sense! x= %d %d", b->x0, b->y0);
        return 0;
    }
    const char* filter = job_char_filter();
    auto first = static_cast<unsigned char>(text[0]);
    if (filter && text[1] == 0 && first < 128 && !char_filter_accepts(filter, first)) return 0;
    weight = scaled_weight(weight);
    for (int i = 0; i < b->numac; ++i) {
        if (!b->alt_string[i] || std::strcmp(b->alt_string[i], text) != 0) continue;
        if (weight <= b->weights[i]) return 0;
        remove_entry(b, i);
        break;
    }
    int p = open_slot(b, weight);
    if (p < 0) return 0;
    b->alt_code[p] = 0;
    b->alt_string[p] = copy_text(text);  // on failure the entry keeps its place, without text
    b->weights[p] = weight;
    if (p == 0) b->c = 0;
    return 0;
}

int raise_alternative(box* b, std::uint16_t code) {
    if (!b) return 0;
    int w0 = b->numac > 0 ? b->weights[0] : 0;
    int w = testac(b, code);
    if (job_verbose())
        std::fprintf(stderr, "\n#  change %s (%d) to %s (%d to %d) at (%d,%d)",
                     code_to_text(b->c, ASCII), w0, code_to_text(code, ASCII), w, (w + 101) / 2,
                     b->x0, b->y0);
    if (w == 0 || code == b->c) return 0;
    setac(b, code, (w + 101) / 2);
    return 1;
}

bool char_filter_accepts(const char* filter, std::uint16_t code) {
    if (!filter) return false;
    if (code == '-') return std::strstr(filter, "--") != nullptr;
    if (std::strstr(filter, code_to_text(code, UTF8))) return true;
    // Ranges such as 0-9: a hyphen between two other bytes.
    if (filter[0] == 0) return false;
    for (std::size_t i = 1; filter[i] != 0; ++i) {
        if (filter[i] != '-' || filter[i + 1] == 0) continue;
        if (filter[i - 1] == '-' || filter[i + 1] == '-') continue;
        int lo = static_cast<signed char>(filter[i - 1]);
        int hi = static_cast<signed char>(filter[i + 1]);
        if (code >= lo && code <= hi) return true;
    }
    return false;
}
