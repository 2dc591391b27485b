// Measures of the bowl letter, symbol and dispatcher letter rules beyond
// the glyph view: where the box hangs against its base line, and the report
// that adds an alternative and answers the box's best code.  These members
// read a margin of a row or column outside the box as all white
// (outside::white).
#pragma once

#include <cstdint>

#include "rules/glyph_view.h"

namespace bowl {

// Whether the box hangs below the base line of its line by at least a
// quarter of the descender depth; true when the line's heights are unknown.
bool hangs_below_base(const glyph_view& g);

// Adds the alternative and returns the box's best code.
std::uint16_t report(const glyph_view& g, std::uint16_t code, int w);

}  // namespace bowl
