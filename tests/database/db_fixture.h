// Shared pieces of the pattern database tests: a job that is the current
// job for the length of a test, a database directory with files in it, and
// pattern images drawn as ASCII art.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/box.h"
#include "core/list.h"
#include "database/pattern_image.h"
#include "fixtures/ascii_pix.h"
#include "main/job.h"

namespace db_test {

// A fresh directory; db_path() is its name with the final slash.
struct db_dir {
    std::filesystem::path path;
    std::string prefix;
    db_dir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tarn-db-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path = pattern;
        prefix = pattern + "/";
    }
    ~db_dir() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    db_dir(const db_dir&) = delete;
    db_dir& operator=(const db_dir&) = delete;
    std::string file(const std::string& name) const { return prefix + name; }
    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream f(file(name), std::ios::binary | std::ios::trunc);
        f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    std::string read(const std::string& name) const {
        std::ifstream f(file(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    }
    // The names of the files in the directory, sorted.
    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(path)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

// A job initialised for a test and made the current job; freed at the end.
struct db_job {
    job j;
    job* saved = current_job;
    db_job() {
        job_init(&j);
        current_job = &j;
        j.thresholdValue = 160;
    }
    ~db_job() {
        job_free(&j);
        current_job = saved;
    }
    db_job(const db_job&) = delete;
    db_job& operator=(const db_job&) = delete;
    job* operator->() { return &j; }
    job* get() { return &j; }
    std::vector<box*> patterns() {
        std::vector<box*> v;
        for (list_walk w(&j.db_list); w.more(); w.next()) v.push_back(static_cast<box*>(w.data()));
        return v;
    }
};

// A raw PBM of ASCII-art rows ('#' black).
inline std::string pbm_of(const std::vector<std::string>& rows) {
    const int h = static_cast<int>(rows.size()), w = h ? static_cast<int>(rows[0].size()) : 0;
    std::string s = "P4\n" + std::to_string(w) + " " + std::to_string(h) + "\n";
    for (const std::string& r : rows) {
        std::string packed(static_cast<std::size_t>((w + 7) / 8), '\0');
        for (int x = 0; x < w; ++x)
            if (r[static_cast<std::size_t>(x)] == '#') packed[static_cast<std::size_t>(x / 8)] |= static_cast<char>(0x80 >> (x % 8));
        s += packed;
    }
    return s;
}

// Appends a pattern with its own image (ASCII art) and one code meaning to
// the job's db_list, as the loader would; returns it.
inline box* add_code_pattern(job* j, const std::vector<std::string>& rows, std::uint16_t code, int weight = 100) {
    pix* image = new pix(make_pix(rows));
    box* b = new_pattern_box(image);
    b->c = code;
    b->alt_code[0] = code;
    b->weights[0] = weight;
    b->numac = 1;
    list_append(&j->db_list, b);
    return b;
}

// The same with a string meaning.
inline box* add_string_pattern(job* j, const std::vector<std::string>& rows, const char* text) {
    pix* image = new pix(make_pix(rows));
    box* b = new_pattern_box(image);
    b->c = 0;
    b->alt_string[0] = strdup(text);
    b->weights[0] = 100;
    b->numac = 1;
    list_append(&j->db_list, b);
    return b;
}

// A 16 x 20 glyph-like shape with a stem, a bowl and a foot; variants ink
// a block of w x h pixels at its top right.  Against the plain shape the
// distance is 0 for 1 x 1, 2 for 2 x 2, 5 for 2 x 3, 7 for 2 x 4 and 10
// for 2 x 5.
inline std::vector<std::string> glyph(int w = 0, int h = 0) {
    std::vector<std::string> rows = {
        "................",
        "..####..........",
        "..####..........",
        "..####..........",
        "..####..........",
        "..####..........",
        "..####..######..",
        "..####.########.",
        "..#######....###",
        "..#####......###",
        "..####........##",
        "..####........##",
        "..####........##",
        "..####........##",
        "..#####......###",
        "..#######....###",
        "..####.########.",
        "..####..######..",
        "................",
        "................",
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) rows[static_cast<std::size_t>(1 + y)][static_cast<std::size_t>(14 - x)] = '#';
    return rows;
}

// A page with the rows drawn at (x, y), and a page box over them.
struct glyph_page {
    pix page;
    box* b;
    glyph_page(job* j, const std::vector<std::string>& rows, int x = 10, int y = 6) {
        const int h = static_cast<int>(rows.size()), w = static_cast<int>(rows[0].size());
        page = make_blank_pix(w + 2 * x, h + 2 * y);
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c)
                page.pixels[(x + c) + (y + r) * page.width] = ascii_pix_value(rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]);
        j->page = page;  // the job frees it
        b = box_new(nullptr);
        b->x0 = x;
        b->y0 = y;
        b->x1 = x + w - 1;
        b->y1 = y + h - 1;
        b->c = UNKNOWN;
        b->image = &j->page;
        list_append(&j->box_list, b);
    }
};

}  // namespace db_test
