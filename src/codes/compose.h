// Composing a base letter with an accent or other modifier.
#pragma once

#include <cstdint>

std::uint16_t compose(std::uint16_t base, std::uint16_t modifier);
