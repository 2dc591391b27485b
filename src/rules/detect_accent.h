// Finding a diacritic mark above the body of a character box, telling
// which of the ten marks it is, and splitting it off the box.
#pragma once

#include <cstdint>

#include "core/box.h"

// Modifier codes of the marks.
constexpr std::uint16_t ACUTE_ACCENT = 0x00B4;
constexpr std::uint16_t GRAVE_ACCENT = 0x0060;
constexpr std::uint16_t MACRON = 0x00AF;
constexpr std::uint16_t DOT_ABOVE = 0x02D9;
constexpr std::uint16_t CIRCUMFLEX = 0x005E;
constexpr std::uint16_t CARON = 0x02C7;
constexpr std::uint16_t BREVE = 0x02D8;
constexpr std::uint16_t TILDE = 0x007E;
constexpr std::uint16_t RING_ABOVE = 0x02DA;
constexpr std::uint16_t DIAERESIS = 0x00A8;

// The number of marks found above the base letter: 0, 1, or 2 for two dots
// side by side.  modifier (may be null) receives the mark's code when one
// was looked at.  Mode bit 2 moves the box's top below the mark; any
// non-zero mode lets the routine write the box's dots and mod.
int detect_accent(box* b, int threshold, int mode, std::uint16_t* modifier);
