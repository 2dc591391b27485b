// The raw bitmap writer and the colour picture writer with its fall-backs.
#include "image/pnm_writer.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/error.h"
#include "image/converter.h"

namespace {

void error_message(int place, const char* text) {
    std::fprintf(stderr, "\nERROR pnm L%d: %s", place, text);
}

[[noreturn]] void fail(int place, const char* text) {
    error_message(place, text);
    fatal(1);
}

using file_ptr = std::unique_ptr<FILE, int (*)(FILE*)>;

// While a picture goes into a pipe, a converter that died (or never
// started) must cost the picture, not the process: writes then fail with
// EPIPE instead of raising SIGPIPE.
struct ignore_sigpipe {
    struct sigaction saved {};
    ignore_sigpipe() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        sigaction(SIGPIPE, &ignore, &saved);
    }
    ~ignore_sigpipe() { sigaction(SIGPIPE, &saved, nullptr); }
    ignore_sigpipe(const ignore_sigpipe&) = delete;
    ignore_sigpipe& operator=(const ignore_sigpipe&) = delete;
};

// The whole colour picture as PPM bytes.
std::vector<unsigned char> colour_picture(const pix* p) {
    char header[64];
    const int n = std::snprintf(header, sizeof header, "P6\n%d %d\n255\n", p->width, p->height);
    std::vector<unsigned char> out(header, header + n);
    if (p->pixels == nullptr) return out;
    out.reserve(out.size() + 3 * static_cast<std::size_t>(p->width) * p->height);
    for (int y = 0; y < p->height; ++y) {
        for (int x = 0; x < p->width; ++x) {
            const int v = p->pixels[static_cast<std::size_t>(y) * p->width + x];
            // Dark pixels become 0..120, bright ones 195..255, leaving room
            // for the colours to show on both.
            const auto grey = static_cast<unsigned char>(v <= 159 ? (v & 240) / 2 : (v / 2) | 195);
            unsigned char rgb[3] = {grey, grey, grey};
            if (v & 1) colour_shift(rgb, 0, 0, (x + y) % 2 == 0 ? 8 : 16);
            if (v & 8) colour_shift(rgb, 0, 0, 16);
            if ((v & 6) == 6)
                colour_shift(rgb, 0, 0, 32);
            else if (v & 4)
                colour_shift(rgb, 0, 48, 0);
            else if (v & 2)
                colour_shift(rgb, 32, 0, 0);
            out.insert(out.end(), rgb, rgb + 3);
        }
    }
    return out;
}

bool write_all(FILE* f, const std::vector<unsigned char>& bytes) {
    return std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size() && std::fflush(f) == 0;
}

// Writes the picture into a file.  Returns false when it cannot be opened.
bool write_file(const std::string& name, const std::vector<unsigned char>& bytes) {
    file_ptr f(std::fopen(name.c_str(), "wb"), std::fclose);
    if (!f) return false;
    if (!write_all(f.get(), bytes) || std::fclose(f.release()) != 0) fail(52, "write\n");
    return true;
}

// Pipes the picture into "<command> > target".  Returns false when the pipe
// could not be started or the shell found no such command (a missing
// converter), so that the caller can try the next form; the empty target
// the shell created is removed then.
bool write_pipe(const char* command, const std::string& target,
                const std::vector<unsigned char>& bytes) {
    const std::string line = std::string(command) + " > " + shell_quote(target);
    ignore_sigpipe guard;
    FILE* pipe = popen(line.c_str(), "w");
    if (pipe == nullptr) return false;
    const bool written = write_all(pipe, bytes);
    const int status = pclose(pipe);
    if (status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 127) {
        unlink(target.c_str());
        return false;
    }
    // A picture that did not arrive (the shell could not create the file,
    // the converter failed, the disk is full) fails the run like any
    // other output that cannot be written.
    if (!written || status != 0) fail(53, "write\n");
    return true;
}

std::string truncated(const char* name, std::size_t at_most, const char* ending) {
    return std::string(name, std::min(std::strlen(name), at_most)) + ending;
}

}  // namespace

int write_pbm(const char* name, pix* p) {
    TARN_CHECK(name != nullptr && p != nullptr, "pnm");
    const int w = std::max(p->width, 0);
    const int h = std::max(p->height, 0);
    TARN_CHECK(p->pixels != nullptr || w == 0 || h == 0, "pnm");
    const std::size_t row_bytes = (static_cast<std::size_t>(w) + 7) / 8;
    std::vector<unsigned char> packed(row_bytes * h, 0);
    for (int y = 0; y < h; ++y) {
        const unsigned char* row = p->pixels + static_cast<std::size_t>(y) * w;
        unsigned char* out = packed.data() + static_cast<std::size_t>(y) * row_bytes;
        for (int x = 0; x < w; ++x)
            if (row[x] <= 127) out[x >> 3] |= static_cast<unsigned char>(0x80 >> (x & 7));
    }
    file_ptr f(std::fopen(name, "wb"), std::fclose);
    if (!f) fail(50, "open\n");
    std::fprintf(f.get(), "P4\n%d %d\n", w, h);
    if (h > 0 && row_bytes > 0 &&
        std::fwrite(packed.data(), row_bytes, h, f.get()) < static_cast<std::size_t>(h))
        fail(51, "write\n");
    if (std::fclose(f.release()) != 0) fail(51, "write\n");
    return 0;
}

int write_colour_ppm(const char* name, pix* p) {
    TARN_CHECK(name != nullptr && p != nullptr, "pnm");
    TARN_CHECK(p->pixels != nullptr || p->width <= 0 || p->height <= 0, "pnm");
    if (std::strchr(name, '|') != nullptr) return -1;
    const std::vector<unsigned char> picture = colour_picture(p);
    if (std::strstr(name, ".ppm") != nullptr) {
        if (!write_file(name, picture)) fail(54, "open\n");
        return 0;
    }
    if (write_pipe("pnmtopng", truncated(name, 111, ".png"), picture)) return 0;
    error_message(55, "popen pnmtopng\n");
    if (write_pipe("gzip -c", truncated(name, 109, ".ppm.gz"), picture)) return 0;
    error_message(56, "popen gzip -c\n");
    if (!write_file(truncated(name, 113, ".ppm"), picture)) fail(57, "open\n");
    return 0;
}

void colour_shift(unsigned char* rgb, int dr, int dg, int db) {
    auto saturate = [](int v) { return static_cast<unsigned char>(std::clamp(v, 0, 255)); };
    const int r = rgb[0], g = rgb[1], b = rgb[2];
    if (r + g + b > 479) {
        rgb[0] = saturate(r - (dg + db));
        rgb[1] = saturate(g - (dr + db));
        rgb[2] = saturate(b - (dr + dg));
    } else {
        rgb[0] = saturate(r + 2 * dr);
        rgb[1] = saturate(g + 2 * dg);
        rgb[2] = saturate(b + 2 * db);
    }
}
