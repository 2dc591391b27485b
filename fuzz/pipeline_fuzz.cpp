// Fuzz target: the whole recognition pipeline on a small page.
//
// The first two bytes give the width and height (1 to 256 each); the rest
// are grey values, row by row, repeated to fill the page.  The input size
// picks the switches: an odd size runs the verbose traces (all but the
// debug pictures, which would write files; the per-box listings and the
// code listing of the recognition pass on pages of at most 64 x 64
// pixels), bit 1 of the size sets mode 4, which finds the
// text lines zone by zone instead of over the whole page, bit 2 runs the
// packing pass (mode 64) on pages of at most 128 x 128 pixels, bit 3
// asks for digits only, and bits 4 and 5 pick the output form (UTF-8,
// XML, hOCR, ALTO: the last two walk the page model of the word-level
// forms).  (Packing compares every box with every later box
// of its size: on a larger page of many same-sized shapes that never match
// it takes longer than the fuzzer's time limit by design.)  The rules
// recognise every box of every page, and the trained classifier is asked
// about every box they leave uncertain.  Each iteration runs a fresh job
// through the pipeline and frees everything, so a leak or a stale pointer
// from one page shows up in the next.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/error.h"
#include "core/list.h"
#include "main/job.h"
#include "pgm2asc/pgm2asc.h"

namespace {

int free_line(void* s) {
    std::free(s);
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    const int width = data[0] + 1;
    const int height = data[1] + 1;
    const std::uint8_t* grey = data + 2;
    const std::size_t n = size - 2;

    static job j;
    current_job = &j;
    job_init(&j);
    j.page.pixels = static_cast<unsigned char*>(std::malloc(static_cast<std::size_t>(width) * height));
    if (!j.page.pixels) return 0;
    j.page.width = width;
    j.page.height = height;
    j.page.bpp = 1;
    // Listing every box with its pixels costs megabytes of text on a page
    // of thousands of boxes.
    if (size & 1) j.verbose = 1 | 16 | (width * height <= 64 * 64 ? 2 | 4 | 8 : 0);
    if (size & 2) j.mode |= 4;
    if ((size & 4) && width * height <= 128 * 128) j.mode |= 64;
    if (size & 8) j.digits_only = 1;
    constexpr int forms[] = {UTF8, XML, HOCR, ALTO};
    j.output_format = forms[(size >> 4) & 3];
    for (int i = 0; i < width * height; ++i) j.page.pixels[i] = grey[static_cast<std::size_t>(i) % n];

    try {
        pgm2asc_main(&j);
    } catch (const fatal_error&) {
        // a fatal error is a clean stop; the job is still freed below
    }
    list_clear_with_data(&j.result_lines, free_line);
    job_free(&j);
    return 0;
}
