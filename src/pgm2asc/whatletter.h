// Recognising one box: tight bounds, the accent split off, a private copy
// of its own pixels, and the rules on that copy.
#pragma once

#include <cstdint>

#include "core/box.h"

// Returns the recognised code (UNKNOWN when nothing is known) and adds
// alternatives to the box; its bounds are the same after the call.
std::uint16_t whatletter(box* b, int threshold);
