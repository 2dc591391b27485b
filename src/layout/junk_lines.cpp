// Junk lines.  Text, even badly read text, is mostly letters and digits:
// a word that the rules cannot read still holds some letters they can, and
// punctuation stands beside words.  What is not text (the dots of a rule,
// the strokes of a hatch or a chart) reads as unknown boxes and as the
// punctuation that tiny marks look like.  A line is dropped whole when its
// letters and digits are less than a quarter of what it would print, or
// less than half with no two of them side by side in a word (two bars,
// "Il", are what the ends of a rule read as, no piece of a word); a badly
// read line of text still has pieces of words ("_org_"), and a line of a
// lone number, a word, a page number like "- 12 -" or a single mark stays.
#include "layout/junk_lines.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/box.h"
#include "segment/box_index.h"

namespace {

bool letter_or_digit(unsigned c) {
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
    if (c >= 0xC0 && c <= 0x24F) return c != 0xD7 && c != 0xF7;  // Latin letters, not the signs
    return (c >= 0x370 && c <= 0x3FF) || (c >= 0x400 && c <= 0x52F);  // Greek, Cyrillic
}

// The code the layout output prints for b: a best weight below the job's
// certainty prints as unknown.
unsigned printed_code(const job* j, const box* b) {
    if (b->numac != 0 && b->weights[0] < j->certainty) return UNKNOWN;
    return b->c;
}

bool markup(const box* b) { return b->numac > 0 && b->alt_string[0] && b->alt_string[0][0] == '<'; }

}  // namespace

// One mark alone is too little to judge: a bullet, a dash, a lone symbol.
bool junk_line(int plausible, int printed, int longest_run) {
    if (printed <= 1) return false;
    return 4 * plausible < printed || (2 * plausible < printed && longest_run < 2);
}

int drop_junk_lines(job* j) {
    box_table t = collect_boxes(&j->box_list);
    // The boxes of one line number, in list order.  The line-end box that
    // the spacing pass puts before the first box of a line carries that
    // line's number and ends the line before it.
    struct group {
        int first, end;  // ids first .. end - 1
    };
    std::vector<group> groups;
    for (int id = 0; id < t.size(); id++)
        if (groups.empty() || t.boxes[id]->line != t.boxes[groups.back().first]->line)
            groups.push_back({id, id + 1});
        else
            groups.back().end = id + 1;

    int dropped = 0;
    bool printed_any = false;
    for (std::size_t g = 0; g < groups.size(); g++) {
        // A run of bars (I, l, 1: what a vertical rule reads as) is no
        // piece of a word by itself.
        int plausible = 0, printed = 0, run = 0, longest = 0;
        bool shaped = false;
        bool keep = false;
        for (int id = groups[g].first; id < groups[g].end; id++) {
            if (!t.alive[id]) continue;  // the line end of a line dropped before
            const box* b = t.boxes[id];
            if (b->c == ' ' || b->c == '\n') {
                run = 0, shaped = false;
                continue;
            }
            if (b->c == PICTURE || markup(b)) keep = true;
            printed++;
            const unsigned code = printed_code(j, b);
            const bool ok = letter_or_digit(code);
            plausible += ok;
            run = ok ? run + 1 : 0;
            shaped = ok && (shaped || (code != 'I' && code != 'l' && code != '1'));
            if (shaped) longest = std::max(longest, run);
        }
        if (keep || !junk_line(plausible, printed, longest)) {
            printed_any = printed_any || printed > 0;
            continue;
        }
        // The line goes with its own line end, so that the line before it
        // ends at the next line's; before any printed line the next line's
        // end would only print an empty line.
        for (int id = groups[g].first; id < groups[g].end; id++) delete_box(t, id);
        if (!printed_any && g + 1 < groups.size() && t.boxes[groups[g + 1].first]->c == '\n')
            delete_box(t, groups[g + 1].first);
        dropped++;
    }
    if (j->verbose && dropped) std::fprintf(stderr, "# junk lines: %d lines of no text dropped\n", dropped);
    return dropped;
}
