// Line art.  Only components at least three text heights long are looked
// at: no character or glyph part is that large, only words glued together,
// and those keep the text's height and stroke.  Such a component is line
// art when
//   - it is flat (at most 0.4 text heights across): a rule, an underline,
//     a border or one stroke of a hatch at a shallow angle; no text is so
//     flat and that long;
//   - it is more than a text height across and its strokes are clearly
//     thinner than the text's (at most 0.7 of its stroke width): hairlines
//     of a hatch, a chart or a frame; glued text has the text's own
//     strokes, and a word of smaller print glued together is flatter;
//   - it spans two text heights or more both ways and its ink covers at
//     most an eighth of its rectangle: a curve, a frame or a connector of
//     a chart or a flowchart; text glued over several lines, large type,
//     a photo and a dark panel are far denser.
#include "segment/line_art.h"

#include <algorithm>

#include "segment/component_ink.h"

namespace {

constexpr double flat_share = 0.4;     // of the text height
constexpr double thin_share = 0.7;     // of the text's stroke width
constexpr double sparse_share = 0.125; // ink of the rectangle

}  // namespace

std::vector<char> find_line_art(pix* p, const box_table& t, const text_measures& m, int threshold) {
    std::vector<char> art(t.size(), 0);
    if (m.height <= 0) return art;
    for (int id = 0; id < t.size(); id++) {
        if (!t.alive[id]) continue;
        const box* b = t.boxes[id];
        if (!non_text_candidate(b)) continue;
        const int w = b->x1 - b->x0 + 1, h = b->y1 - b->y0 + 1;
        const int longer = std::max(w, h), shorter = std::min(w, h);
        if (longer < 3 * m.height) continue;
        if (shorter <= flat_share * m.height) {
            art[id] = 1;
            continue;
        }
        const component_ink ink = count_ink(p, b, threshold);
        if (ink.black == 0) continue;  // its ink cannot be found: leave it
        if (shorter > m.height && m.stroke > 0 && stroke_width(ink) <= thin_share * m.stroke) {
            art[id] = 1;
        } else if (shorter >= 2 * m.height && ink.black <= sparse_share * w * h) {
            art[id] = 1;
        }
    }
    return art;
}
