// Small images drawn as text for the tests: '#' is a black pixel (0), '.'
// a white one (255), and a digit d a white pixel carrying the marks d.
#pragma once

#include <string>
#include <vector>

#include "image/pix.h"
#include "main/job.h"

struct ascii_image {
    std::vector<unsigned char> bytes;
    pix p;

    explicit ascii_image(const std::vector<std::string>& rows) {
        const int h = static_cast<int>(rows.size());
        const int w = h ? static_cast<int>(rows[0].size()) : 0;
        for (const auto& row : rows)
            for (char c : row)
                bytes.push_back(c == '#' ? 0 : c >= '0' && c <= '7' ? 248 | (c - '0') : 255);
        p.pixels = bytes.data();
        p.width = w;
        p.height = h;
        p.bpp = 1;
    }
    ascii_image(const ascii_image&) = delete;
    ascii_image& operator=(const ascii_image&) = delete;
};

// Points current_job at a fresh job for the lifetime of the guard.
struct job_guard {
    job j{};
    job* saved;
    job_guard() : saved(current_job) {
        j.thresholdValue = 160;
        current_job = &j;
    }
    ~job_guard() { current_job = saved; }
    job_guard(const job_guard&) = delete;
    job_guard& operator=(const job_guard&) = delete;
};
