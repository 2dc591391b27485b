// Fuzz target for the PCX reader: the input bytes are one PCX file.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "core/error.h"
#include "image/pcx.h"
#include "image/pix.h"
#include "image/pnm.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool limited = (set_image_pixel_limit(1L << 22), true);
    (void)limited;
    if (size == 0) return 0;
    FILE* f = fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
    if (f == nullptr) return 0;
    pix p{};
    try {
        read_pcx_stream(f, &p, static_cast<int>(size & 1));
        if (p.pixels == nullptr || p.width <= 0 || p.height <= 0) std::abort();
        // Touch every pixel so that a buffer shorter than width * height shows.
        unsigned sum = 0;
        for (long i = 0; i < static_cast<long>(p.width) * p.height; ++i) sum += p.pixels[i];
        if (sum == 0xffffffffu) std::fprintf(stderr, "improbable sum\n");
    } catch (const fatal_error&) {
    }
    std::free(p.pixels);
    std::fclose(f);
    return 0;
}
