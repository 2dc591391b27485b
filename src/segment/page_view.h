// A fast view of an image for the tracing and filling loops of the
// component scan.  It gives the same answers as read_pixel, read_marks and
// change_pixel (image/pix.h) but reads the bytes directly, which matters in
// loops that touch every pixel of a page.  While the job's nrun is positive
// the grey values come from read_pixel, whose smoothing read then applies.
#pragma once

#include "image/pix.h"
#include "main/job.h"

struct page_view {
    pix* p;
    int threshold;
    bool filtered;
    // The image's size and bytes, copied at the start: a write through a
    // byte pointer may alias anything, so reading them through p would
    // reload them after every mark the loops set.  A view lives within one
    // pass, while the image keeps its size and buffer.
    unsigned char* pixels;
    int width, height;

    page_view(pix* image, int thresh)
        : p(image),
          threshold(thresh),
          filtered(current_job != nullptr && current_job->nrun > 0),
          pixels(image->pixels),
          width(image->width),
          height(image->height) {}

    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    unsigned char& byte(int x, int y) const { return pixels[x + static_cast<long>(y) * width]; }

    // Grey value with the marks cleared; 248 (white) outside.
    int grey(int x, int y) const {
        if (!inside(x, y)) return 248;
        if (filtered) return read_pixel(p, x, y);
        return byte(x, y) & ~7;
    }
    bool dark(int x, int y) const { return grey(x, y) < threshold; }
    int marks(int x, int y) const { return inside(x, y) ? byte(x, y) & 7 : 0; }
    // True when the pixel carries every bit of mark.
    bool has_mark(int x, int y, int mark) const { return (marks(x, y) & mark) == mark; }
    void set_mark(int x, int y, int mark) const {
        if (inside(x, y)) byte(x, y) = static_cast<unsigned char>(byte(x, y) | mark);
    }
};
