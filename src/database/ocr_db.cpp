// ocr_db: matching one box of the page against every pattern of the
// database, and asking the user (db_learn.cpp) when nothing matches and
// learning is on (mode bit 128).
//
// Every pattern at least as close as all before it, and close enough for
// the job's certainty, adds its meanings with the weight 100 - distance;
// the alternatives keep the best weight per meaning.  An exact match ends
// the search, except for the shapes that look alike in many fonts
// ("l1|I0O"): their exact twins further on add their meanings too.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/list.h"
#include "database/database.h"
#include "database/db_learn.h"
#include "database/pattern_match.h"
#include "pgm2asc/alternatives.h"

namespace {

bool is_look_alike(std::uint16_t c) { return c != 0 && c < 0x80 && std::strchr("l1|I0O", c) != nullptr; }

bool has_string(const box* p) { return p->numac > 0 && p->alt_string[0] != nullptr; }

// Adds the meanings of pattern p to b with the weight w.
void add_meanings(box* b, const box* p, int w) {
    const int n = p->numac < MAX_ALTERNATIVES ? p->numac : MAX_ALTERNATIVES;
    for (int i = 0; i < n; ++i) {
        const int weight = w * p->weights[i] / 100;
        if (p->alt_string[i])
            setas(b, p->alt_string[i], weight);
        else
            setac(b, p->alt_code[i], weight);
    }
}

std::uint16_t match_patterns(job* j, box* b) {
    const int t = j->thresholdValue;
    // The farthest distance that can contribute.  A pattern farther than
    // that still lowers the best distance in the plain loop over all
    // patterns, but only to a value that no contributing pattern exceeds,
    // so it changes nothing and its exact distance is never needed.
    const int reach = std::min(99, 100 - j->certainty);
    int best = 1000;
    std::uint16_t result = UNKNOWN;
    for (list_walk w(&j->db_list); w.more(); w.next()) {
        box* p = static_cast<box*>(w.data());
        const int limit = std::min(best, reach);
        const int d = bounded_pattern_distance(p->image, p, b->image, b, t, limit);
        if (d > limit) continue;
        add_meanings(b, p, 100 - d);
        if (p->numac > 0) result = p->alt_code[0];
        if (j->verbose)
            std::fprintf(stderr, " dist=%4d c= %c 0x%02x %s  wc= %3d", d, p->c >= 0x21 && p->c <= 0x7E ? p->c : '.',
                         p->c, has_string(p) ? p->alt_string[0] : "", p->weights[0]);
        best = d;
        if (d == 0 && (has_string(p) || !is_look_alike(p->c))) break;
    }
    return result;
}

}  // namespace

std::uint16_t ocr_db(job* j, box* b) {
    std::uint16_t result = UNKNOWN;
    if (j->db_list.count > 0) {
        if (j->verbose) std::fprintf(stderr, "\n#DEBUG: ocr_db (%d,%d) ", b->x0, b->y0);
        result = match_patterns(j, b);
    }
    if ((j->mode & 128) && result == UNKNOWN) result = ask_for_pattern(j, b, stdin);
    return result;
}
