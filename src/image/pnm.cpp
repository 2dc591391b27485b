// The portable-anymap reader: stream state, header parsing, the six raster
// forms and the conversion of colour and wide samples to one grey byte.
#include "image/pnm.h"

#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/error.h"
#include "image/converter.h"

namespace {

// Everything the reader keeps between two images of one stream.
struct pnm_reader_state {
    FILE* stream = nullptr;           // nullptr: no image stream open
    const char* converter = nullptr;  // command feeding stream, nullptr for a file or stdin
    int magic1 = 0;                   // "P" of the next image; look-ahead after an image
    int magic2 = 0;                   // type digit of the current image
    std::string name;                 // what stream was opened for
    std::string command;              // the converter's whole command line
    bool any_name = false;            // handed in by pnm_use_stream: read on under any name
};

pnm_reader_state reader;
// How a converter that ended in failure ended, for the entry point to
// report once the pages read before have been printed; empty when none did.
std::string converter_failure;
long pixel_limit = DEFAULT_IMAGE_PIXEL_LIMIT;

// Header fields are clamped here while they are parsed, far above anything
// that fits the 32-bit size check, so that long digit runs cannot overflow.
constexpr std::uint64_t FIELD_CLAMP = std::uint64_t(1) << 40;

// Pixels converted per read call in the raw forms.
constexpr long RAW_CHUNK_PIXELS = 16384;

void error_message(int place, const char* text) {
    std::fprintf(stderr, "\nERROR pnm L%d: %s", place, text);
}

[[noreturn]] void fail(int place, const char* text) {
    error_message(place, text);
    fatal(1);
}

bool is_space(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

bool is_digit(int c) { return c >= '0' && c <= '9'; }

unsigned char grey_of(unsigned r, unsigned g, unsigned b) { return rgb_to_grey(r, g, b); }

// One header field: whitespace, digits, exactly one whitespace character.
std::uint64_t read_header_field(FILE* f) {
    int c;
    do c = next_char(f);
    while (is_space(c));
    if (!is_digit(c)) fail(10, "unexpected character\n");
    std::uint64_t value = 0;
    while (is_digit(c)) {
        value = std::min(value * 10 + static_cast<unsigned>(c - '0'), FIELD_CLAMP);
        c = next_char(f);
    }
    if (!is_space(c)) fail(11, "unexpected character\n");
    return value;
}

int sample_bytes(std::uint64_t maxval) {
    if (maxval >= (std::uint64_t(1) << 24)) return 4;
    if (maxval >= 65536) return 3;
    if (maxval >= 256) return 2;
    return 1;
}

// P5 and P6: components samples of bytes each per pixel, most significant
// byte first.  A raster that ends early is fatal, as it is for the other
// forms: a page with a white band where its end was lost is no page.
void read_raw_raster(FILE* f, unsigned char* pixels, long size, int bytes, int components) {
    const long pixel_bytes = static_cast<long>(bytes) * components;
    if (pixel_bytes == 1) {  // one grey byte a pixel: the raster is the image
        if (size > 0 && std::fread(pixels, 1, static_cast<std::size_t>(size), f) < static_cast<std::size_t>(size))
            fail(41, "read\n");
        return;
    }
    std::vector<unsigned char> chunk(static_cast<std::size_t>(RAW_CHUNK_PIXELS * pixel_bytes));
    for (long start = 0; start < size; start += RAW_CHUNK_PIXELS) {
        const long count = std::min(RAW_CHUNK_PIXELS, size - start);
        const std::size_t want = static_cast<std::size_t>(count * pixel_bytes);
        const std::size_t got = std::fread(chunk.data(), 1, want, f);
        if (got < want) fail(41, "read\n");
        for (long i = 0; i < count; ++i) {
            const unsigned char* s = chunk.data() + i * pixel_bytes;
            pixels[start + i] = components == 1 ? s[0] : grey_of(s[0], s[bytes], s[2 * bytes]);
        }
    }
}

// P2 and P3: decimal samples; the pixel takes the most significant byte.
void read_text_raster(FILE* f, unsigned char* pixels, long size, int bytes, int components) {
    unsigned char sample[3][4];
    for (long i = 0; i < size; ++i) {
        for (int k = 0; k < components; ++k) read_sample_text(f, sample[k], bytes);
        const int top = bytes - 1;
        pixels[i] = components == 1 ? sample[0][top]
                                    : grey_of(sample[0][top], sample[1][top], sample[2][top]);
    }
}

// P1: one digit per pixel, whitespace between them optional.
void read_text_bitmap(FILE* f, unsigned char* pixels, long size) {
    for (long i = 0; i < size && !std::feof(f);) {
        const int c = next_char(f);
        if (is_space(c)) continue;
        if (!is_digit(c)) fail(30, "unexpected char\n");
        pixels[i++] = c == '0' ? 255 : 0;
    }
}

// P4: rows of (width + 7) / 8 bytes, most significant bit first, 1 = black.
void read_raw_bitmap(FILE* f, unsigned char* pixels, int width, int height) {
    const std::size_t row_bytes = (static_cast<std::size_t>(width) + 7) / 8;
    std::vector<unsigned char> packed(row_bytes * static_cast<std::size_t>(height));
    if (!packed.empty() &&
        std::fread(packed.data(), row_bytes, static_cast<std::size_t>(height), f) <
            static_cast<std::size_t>(height))
        fail(40, "read\n");
    // Eight pixels a packed byte, most significant bit first, 1 black.
    static constexpr auto unpacked = [] {
        std::array<std::array<unsigned char, 8>, 256> t{};
        for (int b = 0; b < 256; b++)
            for (int k = 0; k < 8; k++) t[b][k] = (b >> (7 - k) & 1) ? 0 : 255;
        return t;
    }();
    const int whole = width / 8;
    for (int y = 0; y < height; ++y) {
        const unsigned char* row = packed.data() + static_cast<std::size_t>(y) * row_bytes;
        unsigned char* out = pixels + static_cast<std::size_t>(y) * width;
        for (int i = 0; i < whole; ++i) std::memcpy(out + 8 * i, unpacked[row[i]].data(), 8);
        for (int x = 8 * whole; x < width; ++x) out[x] = unpacked[row[x >> 3]][x & 7];
    }
}

// The first character after white space and "#" comments, or EOF: the
// look-ahead for a further image.  Text rasters end in a line end and
// often a blank line before the next image's "P", and a converter may
// separate its images with a line end or a comment.  Unlike next_char it
// is quiet at the end of the input, where a stream normally ends.
int first_after_blanks(FILE* f) {
    for (;;) {
        int c = std::getc(f);
        if (c == '#') {
            do c = std::getc(f);
            while (c != '\n' && c != EOF);
        }
        if (c == EOF || !is_space(c)) return c;
    }
}

// Closes the stream at an end the reader chose; a converter is asked how
// it ended.  Its death by SIGPIPE is no failure: the reader stopped
// listening (bad magic bytes after the last image).
void close_checking_converter() {
    if (reader.stream == nullptr || reader.converter == nullptr) {
        pnm_close_stream();
        return;
    }
    const std::string command = reader.command;
    const int status = pclose(reader.stream);
    reader = pnm_reader_state{};
    if (status == 0 || !converter_failure.empty()) return;
    char how[64];
    if (status == -1)
        std::snprintf(how, sizeof how, "its status is unknown");
    else if (WIFEXITED(status))
        std::snprintf(how, sizeof how, "exit status %d", WEXITSTATUS(status));
    else if (WIFSIGNALED(status) && WTERMSIG(status) != SIGPIPE)
        std::snprintf(how, sizeof how, "killed by signal %d", WTERMSIG(status));
    else
        return;
    converter_failure = "converter failed (" + std::string(how) + "): " + command + "\n";
}

// Opens the stream for name and reads the first magic byte.  Returns false
// at end of input.
bool open_stream(const char* name, int verbose) {
    reader.converter = nullptr;
    reader.name = name;
    if (std::strcmp(name, "-") == 0) {
        reader.stream = stdin;
    } else if ((reader.converter = find_converter(name)) != nullptr) {
        const std::string command = converter_command_line(reader.converter, name);
        if (verbose) std::fprintf(stderr, "# popen( %s )\n", command.c_str());
        reader.command = command;
        reader.stream = popen(command.c_str(), "r");
        if (reader.stream == nullptr) {
            reader.converter = nullptr;
            error_message(1, "opening pipe ");
            std::fprintf(stderr, "%s\n", command.c_str());
            fatal(1);
        }
    } else {
        reader.stream = std::fopen(name, "rb");
        if (reader.stream == nullptr) {
            error_message(2, "opening file ");
            std::fprintf(stderr, "%s\n", name);
            fatal(1);
        }
    }
    reader.magic1 = std::getc(reader.stream);
    return reader.magic1 != EOF;
}

int read_one_image(const char* name, pix* p, int verbose) {
    if (reader.stream == nullptr && !open_stream(name, verbose)) {
        error_message(3, "unexpected EOF\n");
        close_checking_converter();
        return -1;
    }
    FILE* f = reader.stream;

    reader.magic2 = std::getc(f);
    if (reader.magic2 == EOF) {
        error_message(4, "unexpected EOF\n");
        close_checking_converter();
        return -1;
    }
    if (reader.magic1 != 'P' || reader.magic2 < '1' || reader.magic2 > '6') {
        std::fprintf(stderr, "\nread-PNM-error: file number is %2d, position %ld", fileno(f),
                     std::ftell(f));
        std::fprintf(stderr,
                     "\nread-PNM-error: bad magic bytes, expect 0x50 0x3[1-6] but got 0x%02x 0x%02x",
                     reader.magic1 & 0xff, reader.magic2 & 0xff);
        close_checking_converter();
        return -1;
    }
    const int type = reader.magic2 - '0';
    const bool bitmap = type == 1 || type == 4;

    const std::uint64_t width = read_header_field(f);
    const std::uint64_t height = read_header_field(f);
    const std::uint64_t maxval = bitmap ? 1 : read_header_field(f);
    // Each field must be an int before anything is printed or multiplied.
    if (width > INT_MAX || height > INT_MAX) fail(12, "Error integer overflow\n");
    const int w = static_cast<int>(width);
    const int h = static_cast<int>(height);

    if (verbose) {
        std::fprintf(stderr, "# PNM P%c h*w=%d*%d c=%llu head=%ld", reader.magic2, h, w,
                     static_cast<unsigned long long>(maxval), std::ftell(f));
        if (type == 4 && w % 8 != 0) std::fprintf(stderr, " PBM2PGM nx %d", (w + 7) / 8 * 8);
    }
    const int bytes = sample_bytes(maxval);
    std::fflush(stdout);

    const long long exact = static_cast<long long>(w) * h;
    if (exact > INT_MAX) fail(13, "Error integer overflow\n");
    const long size = static_cast<long>(exact);
    // An empty side counts as one, so that "0 x 500000000" cannot hand
    // half a billion rows of nothing to the reader and the passes after it.
    if (static_cast<long long>(std::max(w, 1)) * std::max(h, 1) > pixel_limit) {
        error_message(14, "");
        std::fprintf(stderr, "image too large: %d x %d pixels, at most %ld accepted\n", w, h,
                     pixel_limit);
        fatal(1);
    }
    auto* pixels = static_cast<unsigned char*>(std::malloc(size > 0 ? size : 1));
    if (pixels == nullptr) fail(15, "memory failed\n");
    // The text forms may end early and leave the rest white; the raw ones
    // fill every pixel or fail.
    if (type <= 3) std::memset(pixels, 255, size);

    try {
        switch (type) {
            case 1: read_text_bitmap(f, pixels, size); break;
            case 2: read_text_raster(f, pixels, size, bytes, 1); break;
            case 3: read_text_raster(f, pixels, size, bytes, 3); break;
            case 4: read_raw_bitmap(f, pixels, w, h); break;
            case 5: read_raw_raster(f, pixels, size, bytes, 1); break;
            default: read_raw_raster(f, pixels, size, bytes, 3); break;
        }
    } catch (...) {
        std::free(pixels);
        throw;
    }

    if (verbose) {
        const auto [lo, hi] = std::minmax_element(pixels, pixels + size);
        std::fprintf(stderr, " min=%d max=%d", size ? *lo : 255, size ? *hi : 0);
    }
    p->pixels = pixels;
    p->width = w;
    p->height = h;
    p->bpp = 1;
    if (verbose) std::fprintf(stderr, "\n");

    reader.magic1 = first_after_blanks(f);
    if (reader.magic1 == 'P') return 1;
    if (verbose) std::fprintf(stderr, "# PNM EOF\n");
    close_checking_converter();
    return 0;
}

}  // namespace

unsigned char rgb_to_grey(unsigned r, unsigned g, unsigned b) {
    return static_cast<unsigned char>(((r + 1) * 511 >> 10) + ((396 * g + 511) >> 10) +
                                      ((117 * b + 511) >> 10));
}

int next_char(FILE* f) {
    int c = std::getc(f);
    while (c == '#') {
        do c = std::getc(f);
        while (c != '\n' && c != EOF);
        if (c == '\n') c = std::getc(f);
    }
    if (c == EOF) {
        error_message(20, "read feof\n");
        if (std::ferror(f)) fail(21, "read ferror\n");
    }
    return c;
}

void read_sample_text(FILE* f, unsigned char* sample, int bytes) {
    TARN_CHECK(bytes >= 1 && bytes <= 8, "pnm");
    std::uint64_t value = 0;  // wraps modulo 2^64, a multiple of 2^(8 * bytes)
    bool digits = false;
    while (!std::feof(f)) {
        const int c = next_char(f);
        if (is_space(c)) {
            if (digits) break;
            continue;
        }
        if (!is_digit(c)) fail(31, "unexpected char\n");
        value = value * 10 + static_cast<unsigned>(c - '0');
        digits = true;
    }
    for (int i = 0; i < bytes; ++i) sample[i] = static_cast<unsigned char>(value >> (8 * i));
}

namespace {

// One image of the reader's stream; a fatal error closes the stream.  A
// converter that failed too is named: a broken raster from a converter is
// mostly the converter's failure (a truncated or corrupt file).
int read_image_closing_on_error(const char* name, pix* p, int verbose) {
    try {
        return read_one_image(name, p, verbose);
    } catch (...) {
        close_checking_converter();
        pnm_report_converter_failure();
        throw;
    }
}

}  // namespace

int readpgm(const char* name, pix* p, int verbose) {
    TARN_CHECK(name != nullptr && p != nullptr, "pnm");
    if (reader.stream == nullptr || reader.any_name || reader.name == name)
        return read_image_closing_on_error(name, p, verbose);
    // Another file while a page stream waits between its images (the
    // pattern database loading its patterns during the first page of a
    // multi-image stream): read it from a stream of its own, so that the
    // pattern does not swallow the next page.  Nobody comes back for a
    // further image of that file, so its stream is closed in any case.
    pnm_reader_state waiting = std::exchange(reader, pnm_reader_state{});
    int result;
    try {
        result = read_image_closing_on_error(name, p, verbose);
    } catch (...) {
        reader = std::move(waiting);
        throw;
    }
    pnm_close_stream();
    reader = std::move(waiting);
    return result;
}

void pnm_close_stream() {
    if (reader.stream != nullptr && reader.stream != stdin) {
        if (reader.converter != nullptr)
            pclose(reader.stream);
        else
            std::fclose(reader.stream);
    }
    reader = pnm_reader_state{};
}

void pnm_use_stream(FILE* f) {
    pnm_close_stream();
    reader.stream = f;
    reader.any_name = true;
    reader.magic1 = f != nullptr ? std::getc(f) : 0;
}

bool pnm_stream_is_open() { return reader.stream != nullptr; }

bool pnm_report_converter_failure() {
    if (converter_failure.empty()) return false;
    error_message(5, converter_failure.c_str());
    converter_failure.clear();
    return true;
}

long image_pixel_limit() { return pixel_limit; }

void set_image_pixel_limit(long pixels) { pixel_limit = pixels; }
