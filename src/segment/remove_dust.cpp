// Cleanup passes of the box list: remove_dust (automatic dust size, dust
// deletion, filling pinholes of large characters), prune_pictures (table
// frames, scanner borders, nested pictures) and remove_dust2 (margin dust
// and isolated specks after the repair passes).
#include "segment/remove_dust.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/error.h"
#include "main/progress.h"
#include "segment/box_index.h"
#include "segment/dot_fields.h"
#include "layout/averages.h"

namespace {

constexpr int kHistogramSize = 220;  // area counters 0 .. 219

int first_frame_area(const box* b) { return b->num_frames > 0 ? b->frame_area[0] : 0; }

// Takes a box out of the job's counters before it is deleted.
void uncount_box(job* j, const box* b) {
    j->nC--;
    j->sumX -= b->x1 - b->x0 + 1;
    j->sumY -= b->y1 - b->y0 + 1;
}

// Picks the dust size from the histogram of component areas: the counts
// fall steeply from the single-pixel specks to the first real components.
void detect_dust_size(job* j, const std::vector<int>& h, int n, long long sum_w, long long sum_h,
                      long long sum_area) {
    const int mean_w = static_cast<int>(sum_w / n), mean_h = static_cast<int>(sum_h / n);
    const int max_dust = (mean_w * mean_h + 16) / 32;
    j->dust_size = max_dust;
    if (j->verbose) {
        std::fprintf(stderr, "# remove remove_dust(): ");
        std::fprintf(stderr, "\n# dust size detection, vol num #obj=%d maxDust=%d mpixel= %3d mxy= %2d %2d", n,
                     max_dust, static_cast<int>(sum_area / n), mean_w, mean_h);
    }
    int v = 1;
    for (; v <= 217; v++) {
        if (j->verbose) std::fprintf(stderr, "\n# dust size histogram %3d %5d", v, h[v]);
        if (h[v] >= n) continue;
        if (v >= max_dust || h[v] == 0 || h[v + 2] + h[v + 3] >= h[v] + h[v + 1] ||
            (1024LL * h[v] < h[v - 1] && 2 * h[v + 1] >= h[v]))
            break;
    }
    if (v > 217) v = 217;
    j->dust_size = v - 1;
    if (j->verbose) {
        std::fprintf(stderr, " break");
        int lines = 0;
        for (int i = v + 1; i < kHistogramSize && lines < 21; i++) {
            if (h[i] == h[i - 1] && h[i] == h[i + 1]) continue;  // a level stretch says nothing new
            std::fprintf(stderr, "\n# dust size histogram %3d %5d", i, h[i]);
            lines++;
        }
        const int mx = j->nC ? (j->nC / 2 + j->sumX) / j->nC : 0;
        const int my = j->nC ? (j->nC / 2 + j->sumY) / j->nC : 0;
        std::fprintf(stderr, "\n# auto dust size = %d nC= %3d .. %3d avD= %2d %2d .. %2d %2d\n", j->dust_size, n,
                     j->nC, mx, my, mean_w, mean_h);
    }
}

}  // namespace

bool boxes_touch(const box* a, const box* b) {
    const bool x_edge = (a->x0 >= b->x0 - 1 && a->x0 <= b->x1 + 1) || (a->x1 >= b->x0 - 1 && a->x1 <= b->x1 + 1);
    const bool y_edge = (a->y0 >= b->y0 - 1 && a->y0 <= b->y1 + 1) || (a->y1 >= b->y0 - 1 && a->y1 <= b->y1 + 1);
    return x_edge && y_edge;
}

int remove_dust(job* j) {
    pix* p = &j->page;
    box_table t = collect_boxes(&j->box_list);
    // Screen dots first: left in, they make the area histogram rise from
    // the smallest areas on, and the dust size would come out as 0.
    remove_dot_fields(j, t);

    // Two extra zero bins: the histogram walk looks three bins ahead.
    std::vector<int> h(kHistogramSize + 3, 0);
    int n = 0;
    long long sum_w = 0, sum_h = 0, sum_area = 0;
    for (int id = 0; id < t.size(); id++) {
        const box* b = t.boxes[id];
        if (!t.alive[id] || b->num_frames < 1 || b->frame_area[0] < 0) continue;
        const int a = b->frame_area[0];
        if (a < kHistogramSize) h[a]++;
        if (b->y1 - b->y0 > 2) {
            n++;
            sum_w += b->x1 - b->x0 + 1;
            sum_h += b->y1 - b->y0 + 1;
            sum_area += a;
        }
    }
    if (j->dust_size < 0 && n > 0) detect_dust_size(j, h, n, sum_w, sum_h, sum_area);

    if (j->dust_size != 0) {
        if (j->verbose) {
            const long long page = static_cast<long long>(p->width) * p->height;
            const long long sq = page > 0 ? static_cast<long long>(h[1]) * h[1] / page : 0;
            const long long cube = page > 0 ? h[1] * sq / page : 0;
            std::fprintf(stderr, "# remove dust of size %2d", j->dust_size);
            std::fprintf(stderr, " histo=%d,%d(?=%d),%d(?=%d),...\n# ...", h[1], h[2], static_cast<int>(sq), h[3],
                         static_cast<int>(cube));
        }
        int removed = 0;
        for (int id = 0; id < t.size(); id++) {
            box* b = t.boxes[id];
            if (!t.alive[id] || b->num_frames < 1 || std::abs(b->frame_area[0]) > j->dust_size) continue;
            // The outline of a pinhole has a negative area: its rectangle is
            // the ink around the hole, which must stay.
            if (b->frame_area[0] >= 0)
                for (int y = b->y0; y <= b->y1; y++)
                    for (int x = b->x0; x <= b->x1; x++) change_pixel(p, x, y, 0, 248);
            uncount_box(j, b);
            delete_box(t, id);
            removed++;
        }
        if (j->verbose) std::fprintf(stderr, " %3d cluster removed, nC= %3d\n", removed, j->nC);
    }

    // Pinholes in large characters: a white pixel walled in on four sides.
    const int cs = j->thresholdValue;
    int filled = 0;
    for (int id = 0; id < t.size(); id++) {
        if (!t.alive[id]) continue;
        const box* b = t.boxes[id];
        if (first_frame_area(b) < 0 || b->x1 - b->x0 <= 16 || b->y1 - b->y0 <= 30) continue;
        // A box inside the page without the smoothing read: its bytes
        // directly, a filled pixel seen as dark by the pixels after it.
        const bool smoothing = current_job && current_job->nrun > 0;
        if (!smoothing && b->x0 >= 0 && b->y0 >= 0 && b->x1 < p->width && b->y1 < p->height) {
            const long W = p->width;
            for (int y = b->y0 + 1; y < b->y1; y++) {
                unsigned char* row = p->pixels + y * W;
                auto dark = [&](const unsigned char* q) { return (*q & ~7) < cs; };
                for (int x = b->x0 + 1; x < b->x1; x++) {
                    unsigned char* q = row + x;
                    if (dark(q)) continue;
                    if (dark(q - 1) && dark(q + 1) && dark(q - W) && dark(q + W)) {
                        *q = 0;
                        filled++;
                    }
                }
            }
            continue;
        }
        for (int y = b->y0 + 1; y < b->y1; y++)
            for (int x = b->x0 + 1; x < b->x1; x++) {
                if (read_pixel(p, x, y) < cs) continue;
                if (read_pixel(p, x - 1, y) < cs && read_pixel(p, x + 1, y) < cs && read_pixel(p, x, y - 1) < cs &&
                    read_pixel(p, x, y + 1) < cs) {
                    change_pixel(p, x, y, 0, 0);
                    filled++;
                }
            }
    }
    if (j->verbose) std::fprintf(stderr, "# ... %3d white pixels removed, cs=%d nC= %3d\n", filled, cs, j->nC);
    return 0;
}

namespace {

void print_picture_status(const job* j, const box_table& t) {
    int pictures = 0, other = 0;
    for (int id = 0; id < t.size(); id++) {
        if (!t.alive[id]) continue;
        if (t.boxes[id]->c == PICTURE)
            pictures++;
        else
            other++;
    }
    std::fprintf(stderr, " status: pictures= %d  other= %d  nC= %d\n# ...", pictures, other, j->nC);
}

bool is_big_picture(const box* b, const pix* p) {
    return b->x1 - b->x0 >= p->width / 2 && b->y1 - b->y0 >= p->height / 2;
}

// A table frame touches many of the boxes it encloses.
int delete_table_frames(job* j, box_table& t) {
    int deleted = 0;
    for (int id = 0; id < t.size(); id++) {
        if (!t.alive[id]) continue;
        box* pic = t.boxes[id];
        if (pic->c != PICTURE || pic->numac != 0 || !is_big_picture(pic, &j->page)) continue;
        int touching = 0;
        for (int o = 0; o < t.size() && touching <= 8; o++)
            if (o != id && t.alive[o] && boxes_touch(t.boxes[o], pic)) touching++;
        if (touching > 8) {
            delete_box(t, id);
            deleted++;
        }
    }
    return deleted;
}

// A scanner border: a dark picture running along three page edges.
int delete_border_pictures(job* j, box_table& t) {
    pix* p = &j->page;
    const int cs = j->thresholdValue;
    int deleted = 0;
    for (int id = 0; id < t.size(); id++) {
        if (!t.alive[id]) continue;
        const box* b = t.boxes[id];
        if (b->c != PICTURE || is_big_picture(b, p)) continue;
        const int edges = (b->x0 == 0) + (b->y0 == 0) + (b->x1 == p->width - 1) + (b->y1 == p->height - 1);
        if (edges < 3) continue;
        const int dark_corners = (read_pixel(p, b->x0, b->y0) < cs) + (read_pixel(p, b->x1, b->y0) < cs) +
                                 (read_pixel(p, b->x0, b->y1) < cs) + (read_pixel(p, b->x1, b->y1) < cs);
        if (dark_corners > 2) {
            delete_box(t, id);
            deleted++;
        }
    }
    return deleted;
}

bool character_sized(const job* j, const box* q) {
    const int w = q->x1 - q->x0, h = q->y1 - q->y0;
    return j->avX / 2 <= w + 1 && w < 2 * j->avX && j->avY / 2 <= h + 1 && h < 2 * j->avY;
}

bool within_widened(const box* q, const box* p) {
    return q->x0 >= p->x0 - 1 && q->x1 <= p->x1 + 1 && q->y0 >= p->y0 - 1 && q->y1 <= p->y1 + 1;
}

// Pictures touching each other become one; a character-sized picture
// beside a picture is left alone unless it lies within it.
int merge_nested_pictures(job* j, box_table& t) {
    std::vector<int> pics;
    for (int id = 0; id < t.size(); id++)
        if (t.alive[id] && t.boxes[id]->c == PICTURE && t.boxes[id]->numac == 0) pics.push_back(id);
    int deleted = 0;
    for (int pid : pics) {
        if (!t.alive[pid]) continue;
        box* p = t.boxes[pid];
        for (bool found = true; found;) {
            found = false;
            for (int qid : pics) {
                if (qid == pid || !t.alive[qid]) continue;
                const box* q = t.boxes[qid];
                if (!boxes_touch(q, p) && !boxes_touch(p, q)) continue;
                if (character_sized(j, q) && !within_widened(q, p)) continue;
                if (q->x0 < p->x0) p->x0 = q->x0;
                if (q->x1 > p->x1) p->x1 = q->x1;
                if (q->y0 < p->y0) p->y0 = q->y0;
                if (q->y1 > p->y1) p->y1 = q->y1;
                delete_box(t, qid);
                deleted++;
                found = true;
                break;
            }
        }
    }
    return deleted;
}

}  // namespace

namespace {

// A photo, a dark panel or a solid chart is at least this dense; a frame,
// a table rule or a box around a paragraph is thin lines and white.
constexpr int dense_picture_percent = 35;

bool dense_picture(job* j, const box* b) {
    const int cs = j->thresholdValue;
    long long black = 0;
    for (int y = b->y0; y <= b->y1; y++)
        for (int x = b->x0; x <= b->x1; x++) black += read_pixel(&j->page, x, y) < cs;
    const long long area = static_cast<long long>(b->x1 - b->x0 + 1) * (b->y1 - b->y0 + 1);
    return 100 * black >= dense_picture_percent * area;
}

// The pieces of a halftone photo or a dark panel (screen clusters, the
// islands inside white lettering) are boxes of their own that lie inside
// the picture's rectangle; they belong to the picture, which prints as one
// element, and must not count as characters.
int delete_pieces_of_pictures(job* j, box_table& t) {
    box_grid g = make_grid_for(t);
    for (int id = 0; id < t.size(); id++)
        if (t.alive[id]) grid_insert(g, t.boxes[id]->x0, t.boxes[id]->y0, t.boxes[id]->x0, t.boxes[id]->y0, id);
    int deleted = 0;
    for (int id = 0; id < t.size(); id++) {
        if (!t.alive[id] || t.boxes[id]->c != PICTURE) continue;
        const box* pic = t.boxes[id];
        if (!dense_picture(j, pic)) continue;
        for (int o : grid_query_sorted(g, pic->x0, pic->y0, pic->x1, pic->y1)) {
            if (o == id || !t.alive[o]) continue;
            const box* b = t.boxes[o];
            if (b->c == PICTURE || b->x0 < pic->x0 || b->x1 > pic->x1 || b->y0 < pic->y0 || b->y1 > pic->y1) continue;
            delete_box(t, o);
            deleted++;
        }
    }
    return deleted;
}

}  // namespace

int prune_pictures(job* j) {
    box_table t = collect_boxes(&j->box_list);
    const bool v = j->verbose != 0;
    if (v) {
        std::fprintf(stderr, "# remove L%d: remove pictures\n# ...", 309);
        print_picture_status(j, t);
    }
    const int frames = j->nC > 8 ? delete_table_frames(j, t) : 0;
    if (v) std::fprintf(stderr, " deleted= %d pictures (table frames)\n# ...", frames);
    const int borders = j->nC >= 2 ? delete_border_pictures(j, t) : 0;
    if (v) {
        std::fprintf(stderr, " deleted= %d pictures (on border)\n# ...", borders);
        print_picture_status(j, t);
    }
    const int nested = merge_nested_pictures(j, t);
    if (v) std::fprintf(stderr, " deleted= %d nested pictures\n# ...", nested);
    if (const int pieces = delete_pieces_of_pictures(j, t); pieces > 0) {
        if (v) std::fprintf(stderr, " deleted= %d pieces of pictures\n# ...", pieces);
        // The pieces went into the averages that the later passes use.
        compute_averages();
        if (v) std::fprintf(stderr, "# ...");
    }
    if (v) {
        for (int id = 0; id < t.size(); id++) {
            if (!t.alive[id] || t.boxes[id]->c != PICTURE) continue;
            const box* b = t.boxes[id];
            std::fprintf(stderr, " found picture at %4d %4d size %4d %4d\n# ...", b->x0, b->y0, b->x1 - b->x0 + 1,
                         b->y1 - b->y0 + 1);
        }
        int pictures = 0, other = 0;
        for (int id = 0; id < t.size(); id++)
            if (t.alive[id]) (t.boxes[id]->c == PICTURE ? pictures : other)++;
        std::fprintf(stderr, " status: pictures= %d  other= %d  nC= %d\n", pictures, other, j->nC);
    }
    return 0;
}

namespace {

bool is_speck(const box* b) { return b->c != PICTURE && b->x1 - b->x0 <= 1 && b->y1 - b->y0 <= 1; }
bool larger_than_speck(const box* o) { return o->x1 - o->x0 >= 2 || o->y1 - o->y0 >= 2; }

// O keeps the speck b alive: b's top left corner lies within one and a half
// of O's sizes from O's centre.
bool guards_speck(const box* o, const box* b) {
    const long dx = std::labs(static_cast<long>((o->x0 + o->x1) / 2) - b->x0);
    const long dy = std::labs(static_cast<long>((o->y0 + o->y1) / 2) - b->y0);
    return 2 * dx < 3L * (o->x1 - o->x0 + 1) && 2 * dy < 3L * (o->y1 - o->y0 + 1);
}

// The rectangle within which O may guard a speck (a little wider than
// needed; guards_speck decides).
void guard_area(const box* o, int& x0, int& y0, int& x1, int& y1) {
    const int cx = (o->x0 + o->x1) / 2, cy = (o->y0 + o->y1) / 2;
    const int w = o->x1 - o->x0 + 1, h = o->y1 - o->y0 + 1;
    x0 = cx - 2 * w, x1 = cx + 2 * w, y0 = cy - 2 * h, y1 = cy + 2 * h;
}

}  // namespace

int remove_dust2() {
    job* j = current_job;
    TARN_CHECK(j != nullptr, "remove_dust");
    const pix* p = &j->page;
    box_table t = collect_boxes(&j->box_list);
    if (j->verbose) std::fprintf(stderr, "# detect dust (avX,nC), ... ");

    int margin = 0;
    for (int id = 0; id < t.size() && j->nC > 1; id++) {
        const box* b = t.boxes[id];
        if (b->c != UNKNOWN || b->m4 != 0) continue;
        if (2LL * j->nC * (b->y1 - b->y0 + 1) >= 3LL * j->sumY) continue;
        if (!(b->y1 < p->height / 4 || b->y0 > 3 * p->height / 4)) continue;
        delete_box(t, id);
        j->nC--;
        margin++;
    }

    // Only boxes larger than 2 x 2 guard specks, and only specks are
    // deleted here, so the guards stay the same throughout.
    box_grid g = make_grid_for(t);
    for (int id = 0; id < t.size(); id++) {
        if (!t.alive[id] || !larger_than_speck(t.boxes[id])) continue;
        int x0, y0, x1, y1;
        guard_area(t.boxes[id], x0, y0, x1, y1);
        grid_insert(g, x0, y0, x1, y1, id);
    }
    int alive = 0;
    for (int id = 0; id < t.size(); id++) alive += t.alive[id];
    progress_counter* pc = progress_start(alive, "remove_dust2");
    int specks = 0, step = 0;
    for (int id = 0; id < t.size(); id++) {
        if (!t.alive[id]) continue;
        progress_report(step++, pc);
        const box* b = t.boxes[id];
        if (!is_speck(b)) continue;
        bool guarded = false;
        grid_visit(g, b->x0, b->y0, b->x0, b->y0, [&](int o) {
            guarded = guards_speck(t.boxes[o], b);
            return !guarded;
        });
        if (guarded) continue;
        delete_box(t, id);
        specks++;
    }
    progress_end(pc);
    if (j->verbose) std::fprintf(stderr, " %3d + %3d boxes deleted, nC= %d ?\n", margin, specks, j->nC);
    return 0;
}
