// The ranked alternatives (candidate characters with weights) on a box.
#pragma once

#include <cstdint>

#include "core/box.h"

int testac(box* b, std::uint16_t code);
int setac(box* b, std::uint16_t code, int weight);
int setas(box* b, const char* text, int weight);
int raise_alternative(box* b, std::uint16_t code);
bool char_filter_accepts(const char* filter, std::uint16_t code);
