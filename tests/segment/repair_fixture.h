// A job with a page and hand-made boxes for the tests of the cleanup and
// repair passes: installed as current_job for the length of a test, with
// threshold 160; frees its page and boxes at the end.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/box.h"
#include "core/list.h"
#include "fixtures/ascii_pix.h"
#include "main/job.h"

struct repair_job {
    job j;
    job* saved;

    explicit repair_job(const std::vector<std::string>& rows) : saved(current_job) {
        setup();
        j.page = make_pix(rows);
    }
    repair_job(int width, int height) : saved(current_job) {
        setup();
        j.page = make_blank_pix(width, height);
    }
    ~repair_job() {
        job_free(&j);
        current_job = saved;
    }
    repair_job(const repair_job&) = delete;
    repair_job& operator=(const repair_job&) = delete;

    pix* page() { return &j.page; }

    // A box with one rectangular outline of the given signed area (the
    // default: the rectangle's pixel count), appended to the box list.
    box* add(int x0, int y0, int x1, int y1, std::uint16_t c = UNKNOWN, int area = 0) {
        box* b = box_new(nullptr);
        b->x0 = x0, b->x1 = x1, b->y0 = y0, b->y1 = y1;
        b->ref_x = x0, b->ref_y = y0;
        b->boxes = 1;
        b->c = c;
        b->num = j.nC;
        b->image = &j.page;
        b->num_frames = 1;
        b->frame_area[0] = area ? area : (x1 - x0 + 1) * (y1 - y0 + 1);
        b->frame_steps[0] = 2 * (x1 - x0 + y1 - y0 + 2);
        const int pts[4][2] = {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
        for (int i = 0; i < 4; i++) b->frame_points[i][0] = pts[i][0], b->frame_points[i][1] = pts[i][1];
        b->frame_end[0] = 4;
        list_append(&j.box_list, b);
        j.nC++;
        j.sumX += x1 - x0 + 1;
        j.sumY += y1 - y0 + 1;
        return b;
    }

    // Paints the rectangle black on the page.
    void ink(int x0, int y0, int x1, int y1) {
        for (int y = y0; y <= y1; y++)
            for (int x = x0; x <= x1; x++) j.page.pixels[x + y * j.page.width] = 0;
    }

    // Paints the rectangle white on the page.
    void erase(int x0, int y0, int x1, int y1) {
        for (int y = y0; y <= y1; y++)
            for (int x = x0; x <= x1; x++) j.page.pixels[x + y * j.page.width] = 255;
    }

    bool dark(int x, int y) const { return (j.page.pixels[x + y * j.page.width] & 0xF8) < 160; }

    std::vector<box*> boxes() {
        std::vector<box*> v;
        for (list_walk w(&j.box_list); w.more(); w.next()) v.push_back(static_cast<box*>(w.data()));
        return v;
    }

    // Rectangles of the boxes in list order, "x0,y0-x1,y1" each.
    std::vector<std::string> rects() {
        std::vector<std::string> v;
        for (box* b : boxes())
            v.push_back(std::to_string(b->x0) + "," + std::to_string(b->y0) + "-" + std::to_string(b->x1) + "," +
                        std::to_string(b->y1));
        return v;
    }

    // The sub-box count written as the plain walk: every box against the
    // boxes before the first one that starts below it.
    static void reference_count_subboxes(std::vector<box>& v) {
        for (size_t i = 0; i < v.size(); i++) {
            box& b = v[i];
            b.subboxes = 0;
            if (b.x1 - b.x0 <= 1 || b.y1 - b.y0 <= 1) continue;
            for (size_t k = 0; k < v.size() && v[k].y0 <= b.y1; k++) {
                const box& o = v[k];
                if (k == i || o.x0 < b.x0) continue;
                if (o.x1 <= b.x1 && o.y0 >= b.y0 && o.y1 <= b.y1 && o.subboxes == 0) b.subboxes++;
            }
        }
    }

  private:
    void setup() {
        job_init(&j);
        j.thresholdValue = 160;
        current_job = &j;
    }
};
