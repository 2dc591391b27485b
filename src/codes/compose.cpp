// compose: combining a base letter with the modifier found on its box (an
// accent, a ligature partner or the Greek marker) into one character code.
// The tables are in compose_tables.h.
#include "codes/compose.h"

#include <cstdio>
#include <span>

#include "codes/compose_tables.h"
#include "core/box.h"

namespace {

using compose_tables::pair;

// The table for a modifier; an empty span for a modifier that is unknown.
std::span<const pair> table_for(std::uint16_t modifier) {
    namespace t = compose_tables;
    switch (modifier) {
        case 0xA8:
        case '"': return t::diaeresis;
        case 0xB4:
        case '\'': return t::acute;
        case '`': return t::grave;
        case '^': return t::circumflex;
        case '~': return t::tilde;
        case 0x2C7: return t::caron;
        case 0x2D8: return t::breve;
        case 0x2D9: return t::dot_above;
        case 0x2DA: return t::ring_above;
        case 0xAF: return t::macron;
        case 0xB8: return t::cedilla;
        case 'E':
        case 'e': return t::ligature_e;
        case 'g': return t::greek;
        default: return {};
    }
}

}  // namespace

std::uint16_t compose(std::uint16_t base, std::uint16_t modifier) {
    if (base == UNKNOWN || base == PICTURE) return base;
    if (modifier == 0 || modifier == ' ') return base;
    if (modifier == '\'')
        std::fprintf(stderr, "COMPOSE: got APOSTROPHE instead of ACUTE_ACCENT");
    std::span<const pair> table = table_for(modifier);
    if (table.empty()) {
        std::fprintf(stderr, " COMPOSE: modifier %04x not defined\n", static_cast<unsigned>(modifier));
        return base;
    }
    for (const pair& p : table)
        if (p.base == base) return p.result;
    return base;
}
