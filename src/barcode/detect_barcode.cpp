// detect_barcode: groups of tall thin bars with a common top and bottom
// become one box each, whose best alternative is the decoded result
// element (decode_bars.cpp); the boxes of the single bars are removed and
// the page counters recounted.  Two symbols side by side in one group are
// split at their quiet zone; a group that decodes to nothing is an unknown
// barcode only when its bars have several widths, as the bars of every
// symbology do, so rows of text strokes and table rules stay text.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "barcode/bar_group.h"
#include "barcode/barcode.h"
#include "pgm2asc/alternatives.h"
#include "rules/probes.h"

namespace {

constexpr int white = 0;
constexpr int left = 4, right = 3;
constexpr int min_bars = 6;
const char unknown_barcode[] = "<barcode type=\"unknown\" />";

bool maybe_bar_code(const box* b) { return b->c == UNKNOWN || b->c == PICTURE; }

bool inside_page(const box* b, const pix* p) {
    return b->x0 >= 0 && b->y0 >= 0 && b->x1 <= p->width && b->y1 <= p->height;
}

// Black width of the box along its middle row: the box width less the
// white margins on both sides.
int bar_width(const box* b, pix* p, int t) {
    const int dx = b->x1 - b->x0, ym = (b->y0 + b->y1) / 2;
    return dx + 1 - run_length(p, b->x1, ym, dx, t, white, left) - run_length(p, b->x0, ym, dx, t, white, right);
}

bool bar_candidate(const box* b, pix* p, int t) {
    if (!maybe_bar_code(b) || !inside_page(b, p)) return false;
    const int dy = b->y1 - b->y0;
    return dy > 19 && 8 * bar_width(b, p, t) < dy;
}

// The boxes that could join any group (a picture or unknown box inside
// the page, more than 20 rows high), in list order: a group's passes over
// them see what passes over the whole list would.
bar_candidates possible_bars(job* j) {
    std::vector<const box*> v;
    for (list_walk w(&j->box_list); w.more(); w.next()) {
        const box* o = static_cast<const box*>(w.data());
        if (maybe_bar_code(o) && inside_page(o, &j->page) && o->y1 - o->y0 > 19) v.push_back(o);
    }
    return bar_candidates_of(std::move(v));
}

// Tall strokes of text ("IIIIIII", a row of bold l's, "|||||||") group
// like bars, but their strokes are all of one width; the bars of every
// symbology read here include some of at least twice the narrowest.
bool bars_of_several_widths(const box* b, int t) {
    const bar_row row = measure_bar_row(b->image, b->x0, b->x1, (b->y0 + b->y1) / 2, t);
    int narrow = 0, wide = 0;
    for (std::size_t i = 0; i + 1 < row.widths.size(); i += 2) {
        const int bw = row.widths[i];
        if (bw <= 0) continue;
        narrow = narrow ? std::min(narrow, bw) : bw;
        wide = std::max(wide, bw);
    }
    return narrow > 0 && wide >= 2 * narrow;
}

// Two symbols side by side with the same top and bottom, such as an EAN
// symbol and its add-on printed without digits above it, make one group:
// the widest space of its middle row, when it is a quiet zone (five times
// a usual element or more: the add-on's gap is 7 to 12 modules, and thinned
// ink widens the narrow spaces that make most of the usual elements by up
// to a third) with at least six bars on either side, splits it.  Gives the
// column where the right part starts, or 0.
int quiet_zone_split(const box* b, int t, int& left_x1) {
    const bar_row row = measure_bar_row(b->image, b->x0, b->x1, (b->y0 + b->y1) / 2, t);
    if (row.bars < 2 * min_bars) return 0;
    const std::size_t elements = row.widths.size() - 1;  // without the trailing 0
    std::vector<int> sorted(row.widths.begin(), row.widths.begin() + static_cast<std::ptrdiff_t>(elements));
    std::sort(sorted.begin(), sorted.end());
    const int usual = sorted[elements / 4];
    std::size_t widest = 0;
    int at = row.x, widest_x = 0;
    for (std::size_t i = 0; i < elements; at += row.widths[i], ++i) {
        const int bars_left = static_cast<int>(i + 1) / 2;
        if (i % 2 == 1 && bars_left >= min_bars && row.bars - bars_left >= min_bars &&
            (widest == 0 || row.widths[i] > row.widths[widest]))
            widest = i, widest_x = at;
    }
    if (widest == 0 || usual <= 0 || row.widths[widest] < 5 * usual) return 0;
    left_x1 = widest_x - 1;
    return widest_x + row.widths[widest];
}

// Reads the two parts of a group that a quiet zone splits (see
// quiet_zone_split).  When either part decodes, s keeps the left part and
// the box returned, inserted after s, the right one; else nothing changes
// and the result is null.
box* split_group(job* j, box* s, int t, std::optional<std::string>& left_read,
                 std::optional<std::string>& right_read) {
    int left_x1 = 0;
    const int right_x0 = quiet_zone_split(s, t, left_x1);
    if (!right_x0) return nullptr;
    box left = *s, right = *s;
    left.x1 = left_x1;
    right.x0 = right_x0;
    if (j->verbose) std::fprintf(stderr, "\n# ... quiet zone at %d .. %d", left_x1 + 1, right_x0 - 1);
    std::optional<std::string> l = decode_bars(&left, t, j->verbose), r = decode_bars(&right, t, j->verbose);
    if (!l && !r) return nullptr;
    box* second = box_new(s);
    if (!second) return nullptr;
    if (list_ins(&j->box_list, list_next_data(&j->box_list, s), second) != 0) {
        box_free(second);
        return nullptr;
    }
    s->x1 = left_x1;
    second->x0 = right_x0;
    second->num = j->nC;
    second->num_frames = 0;  // the outline traced is the seed bar's, in the left part
    left_read = l;
    right_read = r;
    return second;
}

// Removes the bars inside the barcode: those in its band, as well as those
// that joined the group or cross its middle row without lying in the band
// (on a tilted page the bars drift out of the narrowed band, and would be
// found again as a barcode of their own).
int remove_bars(job* j, const box* seed, const bar_group& g) {
    int removed = 0;
    const int ym = (g.y0 + g.y1) / 2;
    for (list_walk w(&j->box_list); w.more(); w.next()) {
        box* o = static_cast<box*>(w.data());
        if (o == seed || !maybe_bar_code(o)) continue;
        const bool inside = o->x0 >= g.x0 && o->x1 <= g.x1;
        const bool joined = std::find(g.members.begin(), g.members.end(), o) != g.members.end();
        if (!joined && !(inside && (g.in_band(o) || (o->y0 <= ym && ym <= o->y1)))) continue;
        list_remove(&j->box_list, o);
        box_free(o);
        ++removed;
    }
    return removed;
}

void recount(job* j) {
    int boxes = 0;
    j->sumX = j->sumY = j->nC = 0;
    for (list_walk w(&j->box_list); w.more(); w.next()) {
        const box* b = static_cast<const box*>(w.data());
        ++boxes;
        if (b->c == PICTURE) continue;
        j->sumX += b->x1 - b->x0 + 1;
        j->sumY += b->y1 - b->y0 + 1;
        ++j->nC;
    }
    if (j->verbose) std::fprintf(stderr, "\n# ... boxes %d nC %d\n", boxes, j->nC);
}

}  // namespace

int detect_barcode(job* j) {
    pix* p = &j->page;
    const int t = j->thresholdValue;
    if (j->verbose) std::fprintf(stderr, "# barcode detect_barcode ");
    bar_candidates bars = possible_bars(j);
    // Strokes of a group found to be no barcode give the same group again
    // as seeds: they are not tried a second time.
    std::vector<const box*> strokes;
    for (list_walk ws(&j->box_list); ws.more(); ws.next()) {
        box* s = static_cast<box*>(ws.data());
        if (std::find(strokes.begin(), strokes.end(), s) != strokes.end() || !bar_candidate(s, p, t)) continue;
        const bar_group g = grow_group(bars, s, bar_width(s, p, t));
        if (g.bars < min_bars) continue;

        const box before = *s;
        s->c = PICTURE;
        s->x0 = g.x0, s->y0 = g.y0, s->x1 = g.x1, s->y1 = g.y1;
        const int crossings = line_crossings(g.x0, g.x1, (g.y0 + g.y1) / 2, (g.y0 + g.y1) / 2, p, t);
        if (j->verbose) {
            std::fprintf(stderr, "\n# barcode at %3d %3d size %3d %3d nbars %d (%d)", g.x0, g.y0, g.x1 - g.x0 + 1,
                         g.y1 - g.y0 + 1, crossings, g.bars);
            if (crossings != g.bars) std::fprintf(stderr, "\n# ... trouble: num_found_bars != num_cross");
        }
        std::optional<std::string> r = decode_bars(s, t, j->verbose);
        std::optional<std::string> second_r;
        box* second = r ? nullptr : split_group(j, s, t, r, second_r);
        if (!r && !second && !bars_of_several_widths(s, t)) {
            if (j->verbose) std::fprintf(stderr, "\n# ... no barcode: strokes of one width");
            strokes.insert(strokes.end(), g.members.begin(), g.members.end());
            s->c = before.c;
            s->x0 = before.x0, s->y0 = before.y0, s->x1 = before.x1, s->y1 = before.y1;
            continue;
        }
        const std::string text = r ? *r : std::string(unknown_barcode);
        if (j->verbose) std::fprintf(stderr, "\n# ... decoded as: %s", text.c_str());
        setas(s, text.c_str(), 99);
        if (second) {
            const std::string text2 = second_r ? *second_r : std::string(unknown_barcode);
            if (j->verbose) std::fprintf(stderr, "\n# ... decoded as: %s", text2.c_str());
            setas(second, text2.c_str(), 99);
        }
        const int removed = remove_bars(j, s, g);
        if (j->verbose) std::fprintf(stderr, "\n# ... removed boxes: %d", removed);
        bars = possible_bars(j);
    }
    recount(j);
    return 0;
}
