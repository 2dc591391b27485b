// load_db: reads the database directory's list file "db.lst" and every
// pattern image it names into the job's db_list, one box per pattern; and
// free_db, which releases them at the end of the job.
//
// A missing list only means no patterns.  A pattern image that cannot be
// read ends the run: a broken database is never silently half used.
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "core/error.h"
#include "core/list.h"
#include "database/database.h"
#include "database/db_list.h"
#include "database/db_path.h"
#include "database/pattern_image.h"
#include "image/converter.h"
#include "image/pnm.h"

namespace {

struct file_closer {
    void operator()(FILE* f) const { std::fclose(f); }
};
struct image_freer {
    void operator()(pix* p) const { free_pattern_image(p); }
};
using file_ptr = std::unique_ptr<FILE, file_closer>;
using image_ptr = std::unique_ptr<pix, image_freer>;

// Reads one pattern image; anything but exactly one image ends the run.
image_ptr read_pattern_image(const std::string& path, bool path_ok) {
    image_ptr image(new (std::nothrow) pix{});
    if (!image) {
        std::fprintf(stderr, "malloc error in load_db pix\n");
        return image;
    }
    // A page stream waiting for its next image keeps waiting: the reader
    // reads another file from a stream of its own and closes it.  Without
    // such a stream, the pattern's stream is closed here whatever it holds.
    const bool page_stream_waits = pnm_stream_is_open();
    const int result = path_ok ? readpgm(path.c_str(), image.get(), 0) : -1;
    if (!page_stream_waits) pnm_close_stream();
    if (result != 0) {
        std::fprintf(stderr, "\ndatabase error: readpgm %s\n", path.c_str());
        fatal(-1);
    }
    return image;
}

// Makes the pattern box of one list entry and appends it to db_list.
void add_pattern(job* j, const db_entry& e, image_ptr image) {
    box* b = new_pattern_box(image.get());
    if (!b) {
        std::fprintf(stderr, "malloc error in load_db box1\n");
        return;
    }
    if (e.meaning == db_meaning::code) {
        b->c = e.code;
        b->alt_code[0] = e.code;
        b->weights[0] = 100;
        b->numac = 1;
    } else if (e.meaning == db_meaning::string) {
        b->c = 0;
        b->alt_string[0] = strdup(e.text.c_str());
        if (b->alt_string[0]) {
            b->weights[0] = 100;
            b->numac = 1;
        } else {
            std::fprintf(stderr, "malloc error in load_db s3\n");
        }
    }
    if (list_append(&j->db_list, b) != 0) {
        std::fprintf(stderr, "malloc error in load_db box1\n");
        box_free(b);
        return;
    }
    image.release();  // now the pattern's
}

}  // namespace

int load_db(job* j) {
    const std::string prefix = db_prefix(j);
    if (j->verbose)
        std::fprintf(stderr, "# load database %s %s ... ", prefix.c_str(), j->db_path ? j->db_path : "");
    std::string list_path;
    file_ptr f;
    if (db_file_path(j, "db.lst", list_path)) f.reset(std::fopen(list_path.c_str(), "r"));
    if (!f) {
        std::fprintf(stderr, " DB %s not found\n", list_path.c_str());
        return 1;
    }

    int line_number = 0;
    std::string line;
    bool cut = false;
    while (db_read_line(f.get(), line, cut)) {
        ++line_number;
        const db_entry e = db_parse_line(line);
        if (e.meaning == db_meaning::none) continue;
        if (cut)
            std::fprintf(stderr, "load_db: line longer than %zu bytes cut L%d\n", DB_LINE_LIMIT, line_number);
        if (e.meaning == db_meaning::bad_string)
            std::fprintf(stderr, "load_db: string parse error L%d\n", line_number);
        // A list names patterns of its own directory only, each a PNM file
        // read as it is: a name outside it, or one that would start a
        // converter on the file, is a list that was not made for this.
        if (!db_name_is_confined(e.name) || find_converter(e.name.c_str()) != nullptr) {
            std::fprintf(stderr, "load_db: pattern %s is not a PNM file inside the database directory, refused L%d\n",
                         e.name.c_str(), line_number);
            continue;
        }
        std::string path;
        const bool path_ok = db_file_path(j, e.name, path);
        // With an empty prefix the name "-" is still a file, not standard input.
        if (path == "-") path = "./-";
        image_ptr image = read_pattern_image(path, path_ok);
        if (image) add_pattern(j, e, std::move(image));
    }
    if (j->verbose) std::fprintf(stderr, " %d chars loaded\n", line_number);
    return 0;
}

void free_db(job* j) {
    for (list_walk w(&j->db_list); w.more(); w.next()) {
        box* b = static_cast<box*>(w.data());
        free_pattern_image(b->image);
        b->image = nullptr;
    }
    list_clear_with_data(&j->db_list, box_free_data);
}
