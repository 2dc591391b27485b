// The non-text stage.  The detectors compare every component with the
// page's text: its median height (over the components that fill a tenth of
// their rectangle or more) and its median stroke width, taken over the
// components of about that height.  On a page of text alone they find
// nothing, and the page goes on unchanged.
#include "segment/non_text.h"

#include <algorithm>
#include <cstdio>

#include "segment/component_ink.h"
#include "segment/dotted_rules.h"
#include "segment/line_art.h"

namespace {

constexpr std::size_t kStrokeSample = 300;

}  // namespace

bool non_text_candidate(const box* b) {
    if (b->num_frames < 1 || b->frame_area[0] < 0) return false;
    return !(b->numac > 0 && b->alt_string[0] && b->alt_string[0][0] == '<');
}

text_measures measure_text(pix* p, const box_table& t, int threshold) {
    text_measures m;
    // Letters fill a fair part of their rectangle; the strokes of a hatch
    // or a chart, which can outnumber them, fill almost none of theirs.
    std::vector<int> heights;
    for (int id = 0; id < t.size(); id++) {
        if (!t.alive[id] || !non_text_candidate(t.boxes[id]) || t.boxes[id]->c == PICTURE) continue;
        const box* b = t.boxes[id];
        const long long area = static_cast<long long>(b->x1 - b->x0 + 1) * (b->y1 - b->y0 + 1);
        if (b->y1 - b->y0 >= 2 && 10LL * b->frame_area[0] >= area) heights.push_back(b->y1 - b->y0 + 1);
    }
    if (heights.empty()) return m;
    std::nth_element(heights.begin(), heights.begin() + heights.size() / 2, heights.end());
    m.height = heights[heights.size() / 2];
    // The stroke from a sample of the text-sized components, spread over
    // the page: a few hundred give the median well.
    std::vector<int> sized;
    for (int id = 0; id < t.size(); id++) {
        if (!t.alive[id] || !non_text_candidate(t.boxes[id]) || t.boxes[id]->c == PICTURE) continue;
        const box* b = t.boxes[id];
        const int h = b->y1 - b->y0 + 1, w = b->x1 - b->x0 + 1;
        if (2 * h >= m.height && h <= 2 * m.height && w <= 2 * m.height) sized.push_back(id);
    }
    const std::size_t step = sized.size() / kStrokeSample + 1;
    std::vector<double> strokes;
    for (std::size_t k = 0; k < sized.size(); k += step) {
        const component_ink ink = count_ink(p, t.boxes[sized[k]], threshold);
        if (ink.black > 0) strokes.push_back(stroke_width(ink));
    }
    if (!strokes.empty()) {
        std::nth_element(strokes.begin(), strokes.begin() + strokes.size() / 2, strokes.end());
        m.stroke = strokes[strokes.size() / 2];
    }
    return m;
}

int remove_non_text(job* j) {
    pix* p = &j->page;
    const int cs = j->thresholdValue;
    box_table t = collect_boxes(&j->box_list);
    int removed = 0;
    std::vector<char> whitened;  // pixels of the page whitened here
    auto take_off = [&](const std::vector<char>& found) {
        for (int id = 0; id < t.size(); id++) {
            if (!found[id] || !t.alive[id]) continue;
            const box* b = t.boxes[id];
            if (j->verbose & 16)
                std::fprintf(stderr, "# non-text mark at %d %d size %d %d\n", b->x0, b->y0, b->x1 - b->x0 + 1,
                             b->y1 - b->y0 + 1);
            const component_ink ink = trace_ink(p, b, cs);
            if (whitened.empty()) whitened.assign(static_cast<std::size_t>(p->width) * p->height, 0);
            for (int c : ink.cells) whitened[c] = 1;
            whiten_ink(p, ink);
            // The counters hold the boxes that are no pictures (as the
            // barcode pass leaves them).
            if (b->c != PICTURE) {
                j->nC--;
                j->sumX -= b->x1 - b->x0 + 1;
                j->sumY -= b->y1 - b->y0 + 1;
            }
            delete_box(t, id);
            removed++;
        }
    };
    // The dots of dotted rules first: on a chart with a dotted grid they
    // outnumber the letters, and the text's measures are taken without them.
    const text_measures first = measure_text(p, t, cs);
    take_off(find_dotted_rules(t, first));
    // With nothing taken off, the page and its boxes are as they were, and
    // so are the measures.
    const text_measures m = removed == 0 ? first : measure_text(p, t, cs);
    take_off(find_line_art(p, t, m, cs));
    // The holes of what went (the cells of a table grid, the inside of a
    // frame) are boxes of their own; their traces started on its ink.
    if (!whitened.empty()) {
        std::vector<char> orphan(t.size(), 0);
        for (int id = 0; id < t.size(); id++) {
            if (!t.alive[id]) continue;
            const box* b = t.boxes[id];
            const bool on_page = b->ref_x >= 0 && b->ref_x < p->width && b->ref_y >= 0 && b->ref_y < p->height;
            orphan[id] = on_page && b->num_frames > 0 && b->frame_area[0] < 0 &&
                         whitened[static_cast<std::size_t>(b->ref_y) * p->width + b->ref_x];
        }
        take_off(orphan);
    }
    if (j->verbose && removed)
        std::fprintf(stderr, "# non-text: height= %d stroke= %.1f, %d marks removed, nC= %d\n", m.height, m.stroke,
                     removed, j->nC);
    return removed;
}
