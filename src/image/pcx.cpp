// The PCX reader: header checks and the row, plane and run decoding.
#include "image/pcx.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "core/error.h"
#include "image/pnm.h"

namespace {

constexpr int HEADER_SIZE = 128;

// The header fields this reader looks at.
struct pcx_header {
    int manufacturer, version, encoding, bits;
    int width, height, hres, vres;
    int planes, bytes_per_line, palette_type;
};

int u16(const unsigned char* b) { return b[0] | (b[1] << 8); }

pcx_header parse_header(const unsigned char* b) {
    pcx_header h;
    h.manufacturer = b[0];
    h.version = b[1];
    h.encoding = b[2];
    h.bits = b[3];
    h.width = u16(b + 8) - u16(b + 4) + 1;
    h.height = u16(b + 10) - u16(b + 6) + 1;
    h.hres = u16(b + 12);
    h.vres = u16(b + 14);
    h.planes = b[65];
    h.bytes_per_line = u16(b + 66);
    h.palette_type = u16(b + 68);
    return h;
}

[[noreturn]] void fail(int place, const char* text) {
    std::fprintf(stderr, "ERROR pcx L%d: %s", place, text);
    fatal(1);
}

// Decodes the image data into pixels (width * height bytes).  Stops with a
// message at the end of the file and leaves the rest as it was.  Returns
// how many leading pixels (in row order) it has set.
long decode(FILE* f, const pcx_header& h, unsigned char* pixels) {
    const int line_pixels = h.bits == 1 ? h.bytes_per_line * 8 : h.bytes_per_line;
    const int pixels_per_byte = 8 / h.bits;
    for (int y = 0; y < h.height; ++y) {
        unsigned char* row = pixels + static_cast<long>(y) * h.width;
        for (int plane = 0; plane < h.planes; ++plane) {
            // A later plane's bits land above the earlier ones, cut to eight
            // bits: from the eighth bit on a plane adds nothing.
            const int shift = plane * h.bits;
            int x = 0;
            while (x < line_pixels) {
                int c = std::getc(f);
                int run = 1;
                if (c != EOF && h.encoding == 1 && c > 191) {
                    run = c & 63;
                    c = std::getc(f);
                }
                if (c == EOF) {
                    std::fprintf(stderr, "\nread error x=%d y=%d\n", x, y);
                    const long row_start = static_cast<long>(y) * h.width;
                    return plane == 0 ? row_start + std::min(x, h.width) : row_start + h.width;
                }
                // Surplus pixels of a run that passes the line end are dropped.
                for (int r = 0; r < run && x < line_pixels; ++r) {
                    for (int k = 0; k < pixels_per_byte; ++k, ++x) {
                        if (x >= h.width || x >= line_pixels) continue;
                        int value = h.bits == 8 ? c : ((c >> (7 - k)) & 1 ? 240 : 0);
                        if (plane == 0)
                            row[x] = static_cast<unsigned char>(value);
                        else if (shift < 8)
                            row[x] |= static_cast<unsigned char>((value << shift) & 255);
                    }
                }
            }
        }
    }
    return static_cast<long>(h.width) * h.height;
}

// An 8-bit one-plane file keeps colour indices in its pixels and its 256
// colours in a block at the very end: the byte 12, then 256 red, green and
// blue triples.  Turns the indices into the grey of their colours; a file
// without that block keeps its indices (older writers stored grey values).
void apply_palette(FILE* f, const pcx_header& h, unsigned char* pixels, long decoded) {
    constexpr long palette_block = 1 + 256 * 3;
    if (h.bits != 8 || h.planes != 1) return;
    if (std::fseek(f, 0, SEEK_END) != 0) return;
    const long end = std::ftell(f);
    if (end < HEADER_SIZE + palette_block || std::fseek(f, end - palette_block, SEEK_SET) != 0) return;
    unsigned char block[palette_block];
    if (std::fread(block, 1, palette_block, f) != palette_block || block[0] != 12) return;
    unsigned char grey[256];
    for (int i = 0; i < 256; ++i) grey[i] = rgb_to_grey(block[1 + 3 * i], block[2 + 3 * i], block[3 + 3 * i]);
    for (long i = 0; i < decoded; ++i) pixels[i] = grey[pixels[i]];
}

}  // namespace

void read_pcx_stream(FILE* f, pix* p, int verbose) {
    TARN_CHECK(f != nullptr && p != nullptr, "pcx");
    unsigned char raw[HEADER_SIZE];
    if (std::fread(raw, 1, HEADER_SIZE, f) != HEADER_SIZE) fail(2, "read PCX header\n");
    const pcx_header h = parse_header(raw);
    if (h.manufacturer != 10) fail(3, "no ZSoft sign\n");
    if (h.encoding > 1) fail(4, "unknown coding\n");
    if (h.bits != 1 && h.bits != 8) fail(5, "only 1 or 8 bits supported\n");
    if (verbose)
        std::fprintf(stderr,
                     "# PCX version=%d bits=%d x=%d y=%d HRes=%d VRes=%d\n"
                     "# NPlanes=%d BytesPerLine=%d Palette=%s",
                     h.version, h.bits, h.width, h.height, h.hres, h.vres, h.planes,
                     h.bytes_per_line, h.palette_type == 1 ? "1=color/bw" : "2=gray");
    std::fflush(stdout);

    // xmax below xmin leaves nothing to decode into.
    if (h.width <= 0 || h.height <= 0) {
        std::fprintf(stderr, "ERROR pcx L%d: bad image size %d x %d\n", 6, h.width, h.height);
        fatal(1);
    }
    const long size = static_cast<long>(h.width) * h.height;
    if (size > image_pixel_limit()) {
        std::fprintf(stderr, "ERROR pcx L%d: image too large: %d x %d pixels, at most %ld accepted\n",
                     7, h.width, h.height, image_pixel_limit());
        fatal(1);
    }
    auto* pixels = static_cast<unsigned char*>(std::malloc(size));
    if (pixels == nullptr) fail(8, "no memory\n");
    // Pixels a short file never reaches stay paper white.
    std::memset(pixels, h.bits == 1 ? 240 : 255, size);
    apply_palette(f, h, pixels, decode(f, h, pixels));

    p->pixels = pixels;
    p->width = h.width;
    p->height = h.height;
    p->bpp = 1;
    if (verbose) std::fprintf(stderr, "\n");
}

void read_pcx_image(const char* name, pix* p, int verbose) {
    TARN_CHECK(name != nullptr, "pcx");
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(name, "rb"), std::fclose);
    if (!f) fail(1, "open\n");
    read_pcx_stream(f.get(), p, verbose);
}
