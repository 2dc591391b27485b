// Fuzz target: the barcode decoders on arbitrary element widths, and pages
// of bars through the whole recognition run (bar finding, decoding, the
// layout output of the element in every output form).
//
// Byte 0 even: the remaining bytes are element widths (bar, space, ...),
// given to every decoder with the bar count they make, and with byte 1 as
// a bar count that need not fit them.
// Byte 0 odd: a page of bars.  Byte 1: bit 0 the verbose traces, bits 1-3
// the output form, bit 4 mode 4.  Byte 2: the bar height (20 .. 147).
// Then one byte per element, white and black in turn from the left: the
// low four bits + 1 are its width; for a bar, bits 4-5 move its top and
// bits 6-7 its bottom by up to 3 pixels.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "barcode/decoders.h"
#include "core/error.h"
#include "core/list.h"
#include "main/job.h"
#include "pgm2asc/pgm2asc.h"

namespace {

int free_line(void* s) {
    std::free(s);
    return 0;
}

void decode_widths_input(const std::uint8_t* data, std::size_t size) {
    std::vector<int> w(data + 1, data + size);
    if (w.size() % 2) w.push_back(0);
    const int n = static_cast<int>(w.size() / 2);
    for (int bars : {n, size > 1 ? static_cast<int>(data[1]) : 0}) {
        (void)decode_code128(w, bars);
        (void)decode_ean(w, bars);
        (void)decode_ean_addon(w, bars);
        (void)decode_code39(w, bars);
    }
    if (w.size() >= 9) {
        int idx[9];
        sort_indices_desc(w.data(), idx, 9);
    }
}

void page_input(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return;
    constexpr int margin = 8, max_width = 640;
    const int flags = data[1];
    const int bar_height = 20 + data[2] % 128;
    const int height = bar_height + 2 * margin;
    int width = 2 * margin;
    std::size_t last = 3;
    for (; last < size && width + (data[last] & 15) + 1 <= max_width; ++last) width += (data[last] & 15) + 1;

    static job j;
    current_job = &j;
    job_init(&j);
    j.page.pixels = static_cast<unsigned char*>(std::malloc(static_cast<std::size_t>(width) * height));
    if (!j.page.pixels) return;
    std::memset(j.page.pixels, 255, static_cast<std::size_t>(width) * height);
    j.page.width = width;
    j.page.height = height;
    j.page.bpp = 1;
    if (flags & 1) j.verbose = 1 | 2 | 4 | 8 | 16;
    j.output_format = ((flags >> 1) & 7) % 7;
    if (flags & 16) j.mode |= 4;

    int x = margin;
    for (std::size_t i = 3; i < last; ++i) {
        const int run = (data[i] & 15) + 1;
        if ((i - 3) % 2 == 1) {
            const int top = margin + ((data[i] >> 4) & 3), bottom = margin + bar_height - 1 - (data[i] >> 6);
            for (int y = top; y <= bottom; ++y) std::memset(j.page.pixels + x + y * width, 0, run);
        }
        x += run;
    }

    try {
        pgm2asc_main(&j);
    } catch (const fatal_error&) {
        // a fatal error is a clean stop; the job is still freed below
    }
    list_clear_with_data(&j.result_lines, free_line);
    job_free(&j);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    if (data[0] & 1)
        page_input(data, size);
    else
        decode_widths_input(data, size);
    return 0;
}
