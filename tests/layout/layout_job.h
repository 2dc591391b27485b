// A job for the layout tests: a white page, boxes given by their rectangles
// (optionally drawn black into the page), and current_job pointing at it for
// the length of the test.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "core/box.h"
#include "fixtures/ascii_pix.h"
#include "main/job.h"

struct layout_job {
    job j;
    job* saved;

    layout_job(int width, int height) : saved(current_job) {
        job_init(&j);
        current_job = &j;
        j.page = make_blank_pix(width, height, 255);
        j.thresholdValue = 160;
    }
    ~layout_job() {
        job_free(&j);
        current_job = saved;
    }
    layout_job(const layout_job&) = delete;
    layout_job& operator=(const layout_job&) = delete;

    // A box as the component scan leaves it; draw paints it black.
    box* add(int x0, int y0, int x1, int y1, bool draw = false, std::uint16_t code = UNKNOWN) {
        box* b = box_new(nullptr);  // all fields zero
        b->x0 = x0;
        b->x1 = x1;
        b->y0 = y0;
        b->y1 = y1;
        b->ref_x = x0;
        b->ref_y = y0;
        b->boxes = 1;
        b->c = code;
        b->image = &j.page;
        list_append(&j.box_list, b);
        if (draw)
            for (int y = y0; y <= y1; y++)
                for (int x = x0; x <= x1; x++)
                    if (x >= 0 && y >= 0 && x < j.page.width && y < j.page.height) j.page.pixels[x + y * j.page.width] = 0;
        return b;
    }

    std::vector<box*> boxes() {
        std::vector<box*> v;
        for (list_walk w(&j.box_list); w.more(); w.next()) v.push_back(static_cast<box*>(w.data()));
        return v;
    }
};

// Letters 6 px wide at a pitch of 10 from column x, capital top at row
// top, rows moved down by the slope dy/dx at each letter's left edge:
// 'A' capital (top .. top+14), 'x' small letter (top+5 .. top+14), 'g'
// descender letter (top+5 .. top+19), '!' a stroke one row higher than the
// capitals ending 5 rows above the base line plus its dot, ' ' nothing.
inline void add_line(layout_job& t, int top, const std::string& letters, int x = 0, int dx = 0, int dy = 0) {
    for (const char c : letters) {
        const int s = dx ? x * dy / dx : 0;
        switch (c) {
        case 'A': t.add(x, top + s, x + 5, top + 14 + s, true); break;
        case 'x': t.add(x, top + 5 + s, x + 5, top + 14 + s, true); break;
        case 'g': t.add(x, top + 5 + s, x + 5, top + 19 + s, true); break;
        case '!':
            t.add(x + 2, top - 1 + s, x + 3, top + 9 + s, true);
            t.add(x + 2, top + 12 + s, x + 3, top + 14 + s, true);
            break;
        default: break;
        }
        x += 10;
    }
}
