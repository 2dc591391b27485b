// Fuzz target for the pattern database: the list file parser, the pattern
// image read, matching a page box against whatever was loaded, and the
// answer decoding of the learning mode.
//
// The input up to its first zero byte is db.lst; the bytes after it are the
// image file p.pbm.  The directory also holds q.pgm, a small valid pattern,
// so that lists naming it get patterns to match.  Lists naming a file
// outside the directory (a name with '/') are not run: the target reads
// only what it wrote, and names that would start a converter program are
// left to the reader's own tests.  An odd input size runs the verbose
// traces.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "core/box.h"
#include "core/error.h"
#include "core/list.h"
#include "database/database.h"
#include "database/db_learn.h"
#include "database/db_list.h"
#include "image/converter.h"
#include "image/pnm.h"
#include "main/job.h"

namespace {

void write_bytes(const std::string& path, const char* data, std::size_t size) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
}

// A plain copy of the directory's name for the exit handler, which runs
// after the string below is gone.
char scratch_path[256];

void remove_scratch_dir() {
    for (const char* name : {"/db.lst", "/p.pbm", "/q.pgm"}) {
        char path[300];
        std::snprintf(path, sizeof path, "%s%s", scratch_path, name);
        std::remove(path);
    }
    rmdir(scratch_path);
}

const std::string& scratch_dir() {
    static const std::string dir = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "tarn-db-fuzz-XXXXXX").string();
        if (pattern.size() >= sizeof scratch_path || !mkdtemp(pattern.data())) std::abort();
        const std::string d = pattern + "/";
        const char q[] = "P5 6 8 255\n"
                         "\xff\x00\x00\x00\x00\xff\xff\x00\xff\xff\x00\xff\xff\x00\xff\xff\x00\xff"
                         "\xff\x00\x00\x00\x00\xff\xff\x00\xff\xff\x00\xff\xff\x00\xff\xff\x00\xff"
                         "\xff\x00\xff\xff\x00\xff\xff\x00\x00\x00\x00\xff";
        write_bytes(d + "q.pgm", q, sizeof q - 1);
        std::snprintf(scratch_path, sizeof scratch_path, "%s", pattern.c_str());
        std::atexit(remove_scratch_dir);
        return d;
    }();
    return dir;
}

// A page with one box of ink for the matcher.
void make_page(job& j) {
    constexpr int w = 12, h = 14;
    j.page.pixels = static_cast<unsigned char*>(std::malloc(w * h));
    if (!j.page.pixels) std::abort();
    j.page.width = w;
    j.page.height = h;
    j.page.bpp = 1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) j.page.pixels[x + y * w] = (x == 3 || y == 4 || x + y == 12) ? 0 : 255;
    box* b = box_new(nullptr);
    if (!b) std::abort();
    b->x0 = 2, b->y0 = 2, b->x1 = 9, b->y1 = 11;
    b->c = UNKNOWN;
    b->image = &j.page;
    list_append(&j.box_list, b);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool limited = (set_image_pixel_limit(1L << 20), true);
    (void)limited;
    const char* bytes = reinterpret_cast<const char*>(data);
    const char* zero = static_cast<const char*>(std::memchr(bytes, 0, size));
    const std::size_t list_size = zero ? static_cast<std::size_t>(zero - bytes) : size;
    const std::string list(bytes, list_size);

    // The parser alone, on every line; and the answer decoding.
    for (std::size_t at = 0; at < list.size();) {
        std::size_t nl = list.find('\n', at);
        if (nl == std::string::npos) nl = list.size();
        const db_entry e = db_parse_line(list.substr(at, nl - at));
        if (e.name.find('/') != std::string::npos) return 0;  // would read outside the directory
        if (find_converter(e.name.c_str())) return 0;         // would start a converter (tested apart)
        if (e.meaning == db_meaning::string && e.text.empty()) std::abort();
        at = nl + 1;
    }
    const db_answer a = parse_answer(list);
    if (a.kind == answer_kind::code && a.text.empty()) std::abort();

    const std::string& dir = scratch_dir();
    write_bytes(dir + "db.lst", bytes, list_size);
    const std::size_t image_at = zero ? list_size + 1 : size;
    write_bytes(dir + "p.pbm", bytes + image_at, size - image_at);

    static job j;
    current_job = &j;
    job_init(&j);
    j.db_path = dir.c_str();
    j.mode = 2;
    j.thresholdValue = 160;
    if (size & 1) j.verbose = 1;
    make_page(j);
    try {
        if (load_db(&j) == 0) {
            box* b = static_cast<box*>(j.box_list.head.next->data);
            ocr_db(&j, b);
        }
    } catch (const fatal_error&) {
        // a broken database ends the run cleanly
    }
    if (pnm_stream_is_open()) std::abort();  // nothing of a pattern read stays open
    job_free(&j);
    return 0;
}
