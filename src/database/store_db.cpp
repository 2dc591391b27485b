// store_db: a box of the page becomes a new pattern of the database
// directory, as a raw PBM image and one line appended to db.lst.
//
// File names have the form "db_%04x_%lu.pbm" (code, seconds since the
// epoch).  The name is taken with an exclusive create, so an existing file
// is never overwritten: when the name of this second is taken (a second
// pattern of the same code stored within one second, or any other file of
// that name), the seconds count up until a free name is found.  Nothing is
// written outside the directory and the directory is never created.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

#include "core/box.h"
#include "database/database.h"
#include "database/db_path.h"
#include "image/pnm_writer.h"

namespace {

// How many later seconds are tried for a free file name.
constexpr unsigned long max_name_tries = 1000;

struct file_closer {
    void operator()(FILE* f) const { std::fclose(f); }
};
using file_ptr = std::unique_ptr<FILE, file_closer>;

bool has_string(const box* b) { return b->numac > 0 && b->alt_string[0] != nullptr; }

bool is_alnum_ascii(unsigned c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

std::string pattern_file_name(unsigned code, unsigned long seconds) {
    char name[64];
    std::snprintf(name, sizeof name, "db_%04x_%lu.pbm", code, seconds);
    return name;
}

// Creates a new empty file under the first free name from the given second
// on; false (path names the failed file) when none can be created.
bool reserve_file_name(const job* j, unsigned code, unsigned long seconds, std::string& name,
                       std::string& path) {
    for (unsigned long s = seconds; s < seconds + max_name_tries; ++s) {
        name = pattern_file_name(code, s);
        if (!db_file_path(j, name, path)) return false;
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            close(fd);
            return true;
        }
        if (errno != EEXIST) return false;
    }
    return false;
}

// db.lst opened for appending, created when missing; a symbolic link in
// its place is not followed, so that the lines go nowhere but into the
// directory.
FILE* open_list_for_appending(const std::string& path) {
    const int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return nullptr;
    FILE* f = fdopen(fd, "a");
    if (!f) close(fd);
    return f;
}

bool answers_lost = false;

}  // namespace

bool learned_answers_lost() { return answers_lost; }

void note_learned_answer_lost() { answers_lost = true; }

int store_db(job* j, box* b) {
    // A string pattern is named after the first byte of its string, taken
    // as a signed value (a byte from 0x80 up gives eight hex digits).
    const unsigned code = has_string(b) ? static_cast<unsigned>(static_cast<int>(static_cast<signed char>(b->alt_string[0][0])))
                                        : b->c;
    const auto seconds = static_cast<unsigned long>(std::time(nullptr));

    std::string list_path;
    file_ptr list;
    if (db_file_path(j, "db.lst", list_path)) list.reset(open_list_for_appending(list_path));
    if (!list) {
        std::fprintf(stderr, " could not access %s\n", list_path.c_str());
        return 1;
    }
    std::string name, path;
    if (!reserve_file_name(j, code, seconds, name, path)) {
        std::fprintf(stderr, " could not access %s\n", path.c_str());
        return 1;
    }
    if (j->verbose) std::fprintf(stderr, "store_db: add file %s to database\n#", name.c_str());

    const long long w = static_cast<long long>(b->x1) - b->x0 + 1;
    const long long h = static_cast<long long>(b->y1) - b->y0 + 1;
    const long long size = w > 0 && h > 0 ? w * h : 0;
    pix copy;
    copy.pixels = size > 0 && size <= (1LL << 30) ? static_cast<unsigned char*>(std::malloc(static_cast<std::size_t>(size)))
                                                  : nullptr;
    if (!copy.pixels && size > 0) {
        std::fprintf(stderr, "\nFATAL: malloc failed, skip store_db");
        std::remove(path.c_str());
        return 2;
    }
    if (!copy.pixels || copybox(b->image, b->x0, b->y0, static_cast<int>(w), static_cast<int>(h), &copy,
                                static_cast<int>(size)) != 0) {
        std::free(copy.pixels);
        std::remove(path.c_str());
        return -1;
    }
    // The bitmap keeps exactly the pixels that recognition sees as dark.
    const int t = j->thresholdValue > 0 ? j->thresholdValue : 160;
    for (long long i = 0; i < size; ++i) copy.pixels[i] = copy.pixels[i] < t ? 0 : 255;
    try {
        write_pbm(path.c_str(), &copy);
    } catch (...) {
        std::free(copy.pixels);
        throw;
    }
    std::free(copy.pixels);

    if (has_string(b))
        std::fprintf(list.get(), "%s \"%s\"\n", name.c_str(), b->alt_string[0]);
    else if (is_alnum_ascii(b->c))
        std::fprintf(list.get(), "%s %c\n", name.c_str(), b->c);
    else
        std::fprintf(list.get(), "%s %04x\n", name.c_str(), static_cast<unsigned>(b->c));
    if (std::fclose(list.release()) != 0) {
        std::fprintf(stderr, " could not access %s\n", list_path.c_str());
        return 1;
    }
    return 0;
}
