// Fuzz target for the PNM reader: the input bytes are one reader stream,
// read image after image until the reader reports the last one, no image or
// a fatal error.  Odd-sized inputs also run the verbose trace.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "core/error.h"
#include "image/pix.h"
#include "image/pnm.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Small enough that a header cannot make an iteration slow.
    static const bool limited = (set_image_pixel_limit(1L << 22), true);
    (void)limited;
    if (size == 0) return 0;
    FILE* f = fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
    if (f == nullptr) return 0;
    pnm_use_stream(f);
    const int verbose = static_cast<int>(size & 1);
    for (int result = 1; result == 1;) {
        pix p{};
        try {
            result = readpgm("fuzz-input", &p, verbose);
        } catch (const fatal_error&) {
            result = -1;
        }
        if (result >= 0 && p.pixels == nullptr) std::abort();  // an image must come with pixels
        std::free(p.pixels);
    }
    if (pnm_stream_is_open()) std::abort();  // the reader must not leave its stream behind
    return 0;
}
