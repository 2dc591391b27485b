// Helpers shared by the image input and output tests: a scratch directory,
// whole-file reads and writes, reading PNM bytes from memory, and checks for
// the outside converter programs.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/error.h"
#include "image/pix.h"
#include "image/pnm.h"

namespace image_io_test {

// A fresh directory under the system's temporary directory, removed with
// everything in it at the end of the scope.
struct scratch_dir {
    std::filesystem::path path;
    scratch_dir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tarn-image-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path = pattern;
    }
    ~scratch_dir() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string operator/(const std::string& name) const { return (path / name).string(); }
    scratch_dir(const scratch_dir&) = delete;
    scratch_dir& operator=(const scratch_dir&) = delete;
};

// Runs the scope in another working directory.
struct working_dir {
    std::filesystem::path saved = std::filesystem::current_path();
    explicit working_dir(const std::filesystem::path& p) { std::filesystem::current_path(p); }
    ~working_dir() { std::filesystem::current_path(saved); }
};

inline void write_bytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

inline std::string read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The pixel buffer of an image as a vector, for comparisons.
inline std::vector<int> pixels_of(const pix& p) {
    return std::vector<int>(p.pixels, p.pixels + static_cast<long>(p.width) * p.height);
}

// Messages with their place numbers ("L12:") replaced by "L#:", so that
// tests compare the text without tying it to one numbering.
inline std::string without_places(const std::string& messages) {
    return std::regex_replace(messages, std::regex("(ERROR p[nc][mx] L)[0-9]+:"), "$1#:");
}

inline bool have_program(const std::string& name) {
    return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

// Outcome of a readpgm call: result, fatal status (0 when none) and what
// was written on standard error.
struct read_outcome {
    int result = 0;
    int fatal_status = 0;
    std::string messages;
};

// Reads the next image from the reader's current stream (or from name when
// none is open) and captures its messages.
inline read_outcome read_next(const char* name, pix* p, int verbose = 0) {
    read_outcome out;
    testing::internal::CaptureStderr();
    try {
        out.result = readpgm(name, p, verbose);
    } catch (const fatal_error& e) {
        out.fatal_status = e.status;
    }
    out.messages = testing::internal::GetCapturedStderr();
    return out;
}

// Feeds PNM bytes to the reader from memory.  The bytes must outlive the
// reads; pnm_close_stream() in the destructor leaves no stream behind.
struct memory_input {
    std::string bytes;
    explicit memory_input(std::string b) : bytes(std::move(b)) {
        FILE* f = bytes.empty() ? std::fopen("/dev/null", "rb")
                                : fmemopen(bytes.data(), bytes.size(), "rb");
        if (f == nullptr) throw std::runtime_error("cannot open memory stream");
        pnm_use_stream(f);
    }
    ~memory_input() { pnm_close_stream(); }
    memory_input(const memory_input&) = delete;
    memory_input& operator=(const memory_input&) = delete;
};

// An image record that frees its buffer.
struct owned_pix : pix {
    owned_pix() = default;
    ~owned_pix() { std::free(pixels); }
    void reset() {
        std::free(pixels);
        pixels = nullptr;
        width = height = bpp = 0;
    }
    owned_pix(const owned_pix&) = delete;
    owned_pix& operator=(const owned_pix&) = delete;
};

}  // namespace image_io_test
