// The rule dispatcher: decides the character of one box from its shape
// alone, with the punctuation rules, the chain of the rule family and the
// rarer characters after it.
#pragma once

#include <cstdint>

#include "core/box.h"
#include "image/pix.h"

// box_image holds only the box's own pixels, origin at the box's top-left
// corner.  Adds alternatives to the box and may set its code; returns the
// code decided, UNKNOWN when no rule fired.
std::uint16_t recognise_by_rules(box* b, pix* box_image, int threshold);
