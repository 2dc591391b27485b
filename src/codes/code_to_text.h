// Turning a character code into the text of an output form.
#pragma once

#include <cstdint>

// Read-only, zero-terminated, at most 31 bytes; taken from a ring of eight
// buffers, so up to eight results may be used at once.
const char* code_to_text(std::uint16_t code, int format);
