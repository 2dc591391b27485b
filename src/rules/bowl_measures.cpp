// The bowl members' measures that are more than a view call.
#include "rules/bowl_measures.h"

namespace bowl {

bool hangs_below_base(const glyph_view& g) {
    const box* b = g.b;
    if (b->m4 <= b->m3 || b->m3 <= 0) return true;
    return 4 * (g.y1 - b->m3) >= b->m4 - b->m3;
}

std::uint16_t report(const glyph_view& g, std::uint16_t code, int w) {
    g.out.add(code, w);
    return g.b->c;
}

}  // namespace bowl
