// Debug listings of boxes: list_box and list_box_short (fields, outlines,
// alternatives and a picture), list_shapes (the boxes named by -c),
// list_two_patterns (two boxes side by side with their marks) and
// show_box_env (a box within its surroundings, for interactive learning).
//
// Everything goes to standard error; pictures are scaled down to at most
// about 80 columns and 40 rows by showing one character per block.
#include "core/box_listing.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "codes/code_to_text.h"

namespace {

int job_threshold() { return current_job ? current_job->thresholdValue : 0; }

// Grey value of a pixel; an image that is not there reads as white.
int grey_at(pix* p, int x, int y) { return p ? read_pixel(p, x, y) : 248; }

// Index of the first outline point of frame f and one past its last one,
// kept inside the point array whatever the record says.
int frame_begin(const box* b, int f) {
    return f == 0 ? 0 : std::clamp(b->frame_end[f - 1], 0, MAX_FRAME_VECTORS);
}
int frame_stop(const box* b, int f) { return std::clamp(b->frame_end[f], 0, MAX_FRAME_VECTORS); }
int frame_count(const box* b) { return std::clamp(b->num_frames, 0, MaxNumFrames); }
int points_in_use(const box* b) {
    int n = frame_count(b);
    return n == 0 ? 0 : frame_stop(b, n - 1);
}

void print_alternatives(const box* b) {
    if (b->numac == 0) return;
    std::fprintf(stderr, "\n# list box char: ");
    int n = std::min(b->numac, MAX_ALTERNATIVES);
    for (int i = 0; i < n; ++i)
        std::fprintf(stderr, " %s(%d)",
                     b->alt_string[i] ? b->alt_string[i] : code_to_text(b->alt_code[i], ASCII),
                     b->weights[i]);
}

void print_header(const box* b) {
    int nrun = current_job ? current_job->nrun : 0;
    std::fprintf(stderr, "\n# list box      x= %4d %4d d= %3d %3d r= %3d %3d nrun=%d p=%p", b->x0,
                 b->y0, b->x1 - b->x0 + 1, b->y1 - b->y0 + 1, b->ref_x - b->x0, b->ref_y - b->y0,
                 nrun, static_cast<const void*>(b));
    std::fprintf(stderr, "\n#  dots=%d boxes=%d subboxes=%d c=%s mod=%s line=%d m= %d %d %d %d",
                 b->dots, b->boxes, b->subboxes, code_to_text(b->c, ASCII),
                 code_to_text(b->mod, ASCII), b->line, b->m1 - b->y0, b->m2 - b->y0,
                 b->m3 - b->y0, b->m4 - b->y0);
    if (b->num_frames != 0) {
        std::fprintf(stderr, "\n#  frames= %d (sumvects=%d)", b->num_frames, points_in_use(b));
        for (int f = 0; f < frame_count(b); ++f) {
            int begin = frame_begin(b, f), stop = frame_stop(b, f);
            std::fprintf(stderr, "\n#  frame %d (%+4d,%3d,%2d) ", f, b->frame_area[f],
                         b->frame_steps[f], stop - begin);
            for (int k = begin; k < stop; ++k)
                std::fprintf(stderr, " #%02d %2d %2d", k, b->frame_points[k][0] - b->x0,
                             b->frame_points[k][1] - b->y0);
        }
    }
    print_alternatives(b);
    std::fprintf(stderr, "\n");
}

// Is any pixel of the block [bx, bx+w) x [by, by+h) of p darker than t?
bool block_dark(pix* p, int bx, int by, int w, int h, int t) {
    for (int j = by; j < by + h; ++j)
        for (int i = bx; i < bx + w; ++i)
            if (grey_at(p, i, j) < t) return true;
    return false;
}

// Does one of b's outline points fall into the cell (cx, cy) of sx x sy?
bool outline_in_cell(const box* b, int cx, int cy, int sx, int sy) {
    for (int k = 0; k < points_in_use(b); ++k)
        if ((b->frame_points[k][0] - b->x0) / sx == cx && (b->frame_points[k][1] - b->y0) / sy == cy)
            return true;
    return false;
}

bool on_guide_line(const box* b, int y) {
    return y == b->m1 || y == b->m2 || y == b->m3 || y == b->m4;
}

// Start the area at the top line when the box has dots above it.
void include_dots(const box* b, int& y, int& dy) {
    if (b->dots > 0 && b->m2 != 0 && b->m1 < y) {
        dy = b->y1 + 1 - b->m1;
        y = b->m1;
    }
}

// Does the character list name code?  Codes of Latin-1 are looked up as
// bytes, all others as their UTF-8 text.
bool code_in_charlist(const char* charlist, std::uint16_t code) {
    if (code == 0 || code == UNKNOWN || code == PICTURE) return false;
    if (code <= 0xFF && std::strchr(charlist, static_cast<char>(code))) return true;
    return code >= 0x80 && std::strstr(charlist, code_to_text(code, UTF8)) != nullptr;
}

bool alternative_in_charlist(const char* charlist, const box* b) {
    int n = std::clamp(b->numac, 0, MAX_ALTERNATIVES);
    for (int i = 0; i < n; ++i) {
        if (b->alt_string[i] ? std::strstr(charlist, b->alt_string[i]) != nullptr
                             : code_in_charlist(charlist, b->alt_code[i]))
            return true;
    }
    return false;
}

}  // namespace

int list_box(box* b, pix* p, int x, int y, int dx, int dy, int t) {
    if (!p) {
        if (!b) return 0;
        p = b->image;
        x = b->x0;
        y = b->y0;
        dx = b->x1 - b->x0 + 1;
        dy = b->y1 - b->y0 + 1;
    }
    if (t == 0) t = job_threshold();
    if (b) {
        print_header(b);
        include_dots(b, y, dy);
    }
    const int sx = dx / 80 + 1, sy = dy / 40 + 1;
    std::fprintf(stderr, "# list pattern  x= %4d %4d d= %3d %3d t= %d %d\n", x, y, dx, dy, sx, sy);
    if (dx <= 0) return 0;
    // The left picture shows b at its own place, the right one the area of p.
    const int mx = b ? b->x0 - x : 0, my = b ? b->y0 - y : 0;
    for (int yy = y; yy < y + dy; yy += sy) {
        const int h = std::min(sy, y + dy - yy);
        if (b) {
            for (int xx = x; xx < x + dx; xx += sx) {
                const int w = std::min(sx, x + dx - xx);
                const bool dark = block_dark(b->image, xx + mx, yy + my, w, h, t);
                const bool outline = b->num_frames != 0 &&
                                     outline_in_cell(b, (xx - x) / sx, (yy - y) / sy, sx, sy);
                std::fputc(dark ? (outline ? '$' : '@') : (outline ? 'S' : '.'), stderr);
            }
        }
        if (dx <= 39) {
            std::fputs("  ", stderr);
            for (int xx = x; xx < x + dx; xx += sx) {
                const int w = std::min(sx, x + dx - xx);
                std::fputc(block_dark(p, xx, yy, w, h, t) ? '@' : '.', stderr);
            }
        }
        std::fprintf(stderr, "%c%c\n", b && on_guide_line(b, yy + my) ? '<' : ' ',
                     yy == y || yy == y + dy - 1 ? '-' : ' ');
    }
    return 0;
}

int list_box_short(box* b) { return list_box(b, nullptr, 0, 0, 0, 0, 0); }

int list_shapes(job* j) {
    if (!j) return 0;
    const char* charlist = j->charlist;
    std::fprintf(stderr, "\n# list shape for charlist %s", charlist ? charlist : "(null)");
    int number = 0;
    for (list_walk w(&j->box_list); w.more(); w.next(), ++number) {
        box* b = static_cast<box*>(w.data());
        bool match = charlist == nullptr;
        if (!match && alternative_in_charlist(charlist, b)) {
            std::fprintf(stderr, "\n#            box found in charlist");
            match = true;
        }
        if (!match && b->c >= 1 && b->c <= 255 && std::strchr(charlist, static_cast<char>(b->c)))
            match = true;
        if (!match && b->c == UNKNOWN && std::strchr(charlist, '_')) match = true;
        if (!match) continue;
        std::fprintf(stderr, "\n# list shape %3d x=%4d %4d d= %3d %3d vf=%d ac=%d %04x %s", number,
                     b->x0, b->y0, b->x1 - b->x0 + 1, b->y1 - b->y0 + 1, b->num_frames, b->numac,
                     static_cast<unsigned>(b->c), code_to_text(b->c, ASCII));
        if (j->verbose & 4) list_box_short(b);
    }
    std::fprintf(stderr, "\n");
    return 0;
}

int list_two_patterns(box* a, box* b) {
    if (!a || !b || !current_job) return 0;
    pix* page = &current_job->page;
    const int t = current_job->thresholdValue;
    // Dark pixels by their marks, then bright ones.
    static constexpr char shades[] = "OXXXXxx@.,,,,,,,";
    auto shade = [&](int x, int y) {
        int i = read_marks(page, x, y) + (read_pixel(page, x, y) >= t ? 8 : 0);
        return shades[i];
    };
    std::fprintf(stderr, "\n# list 2 patterns");
    const int rows = std::max(a->y1 - a->y0 + 1, b->y1 - b->y0 + 1);
    const int sx = (a->x1 - a->x0) / 40 + 1, sy = (a->y1 - a->y0) / 40 + 1;
    for (int r = 0; r < rows; r += sy) {
        std::fputc('\n', stderr);
        for (int x = a->x0; x <= a->x1; x += sx) std::fputc(shade(x, a->y0 + r), stderr);
        std::fputs("  ", stderr);
        for (int x = b->x0; x <= b->x1; x += sx) std::fputc(shade(x, b->y0 + r), stderr);
    }
    return 0;
}

int show_box_env(box* b) {
    if (!b) return 0;
    const int t = job_threshold();
    int xa = b->x0, xb = b->x1, ya = b->y0 - 2, yb = b->y1 + 2;
    if (b->m4 != 0) {
        ya = std::min(ya, b->m1);
        yb = std::max(yb, b->m4);
    }
    if (xb - xa <= 50) { xa -= 10; xb += 10; }
    if (xb - xa <= 50) { xa -= 10; xb += 10; }
    if (xb - xa <= 60) { xa -= 5; xb += 5; }
    if (yb - ya <= 8) { ya -= 4; yb += 4; }
    if (b->image) {
        xa = std::max(xa, 0);
        ya = std::max(ya, 0);
        xb = std::min(xb, b->image->width - 1);
        yb = std::min(yb, b->image->height - 1);
    }
    int x = xa, y = ya, dx = xb - xa + 1, dy = yb - ya + 1;

    std::fprintf(stderr, "\n# show box + environment");
    std::fprintf(stderr, "\n# show box     x= %4d %4d d= %3d %3d r= %d %d", b->x0, b->y0,
                 b->x1 - b->x0 + 1, b->y1 - b->y0 + 1, b->ref_x - b->x0, b->ref_y - b->y0);
    print_alternatives(b);
    std::fprintf(stderr, "\n");

    include_dots(b, y, dy);
    const int sx = dx / 80 + 1, sy = dy / 40 + 1;
    std::fprintf(stderr, "# show pattern x= %4d %4d d= %3d %3d t= %d %d\n", x, y, dx, dy, sx, sy);
    for (int yy = y; yy < y + dy; yy += sy) {
        const int h = std::min(sy, y + dy - yy);
        for (int xx = x; xx < x + dx; xx += sx) {
            const int w = std::min(sx, x + dx - xx);
            const bool dark = block_dark(b->image, xx, yy, w, h, t);
            const bool inside = xx >= b->x0 && xx <= b->x1 && yy >= b->y0 && yy <= b->y1;
            std::fputc(inside ? (dark ? '#' : '.') : (dark ? 'O' : ','), stderr);
        }
        std::fprintf(stderr, "%c%c\n", on_guide_line(b, yy) ? '<' : ' ',
                     yy == b->y0 || yy == b->y1 ? '-' : ' ');
    }
    return 0;
}
