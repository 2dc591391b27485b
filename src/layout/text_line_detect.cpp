// The line finder of one zone and the entry of the text line detection.
//
// A line starts at the highest character-sized box not yet above the
// search row.  Its four guide lines are first estimated from the boxes near
// that top (step 1), then averaged over the boxes whose top and bottom fall
// near them (step 2); the x range is widened over every box in the band
// (step 3).  Lines whose top or bottom guide lines could not be told apart
// get a lower quality and guessed heights; once the zone is done, such a
// line of small letters only, or of capitals and digits only, takes the
// missing gaps from the well measured lines instead.  A headline far
// taller than the page's mean height is measured in a unit taken from its
// own letters.  The search row then moves to the middle between base and
// bottom line, which separates lines whose boxes overlap.
//
// Heights are kept slope-corrected: a box at column x is compared through
// its key y0 - off(x0).  The boxes of the zone are sorted by that key once,
// so each line only visits the boxes near it instead of the whole zone.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "layout/text_line_detect.h"
#include "layout/column_zones.h"
#include "main/job.h"
#include "rules/probes.h"

namespace {

struct zone_box {
    box* b;
    int s;    // slope offset at the box's left edge
    int k;    // slope-corrected top, y0 - s
    int idx;  // position in the box list
};

bool by_key(const zone_box& a, const zone_box& b) { return a.k != b.k ? a.k < b.k : a.idx < b.idx; }

// The boxes of a sorted range [lo, hi] of keys.
template <class Key>
std::pair<std::vector<zone_box>::const_iterator, std::vector<zone_box>::const_iterator> key_range(
    const std::vector<zone_box>& v, int lo, int hi, Key key) {
    auto first = std::partition_point(v.begin(), v.end(), [&](const zone_box& z) { return key(z) < lo; });
    auto last = std::partition_point(first, v.end(), [&](const zone_box& z) { return key(z) <= hi; });
    return {first, last};
}

// Is the bottom of b a base line?  Yes when nothing dark lies in the half
// line height below it, when the row at half a line height below is dark
// again (the next line begins), or when the box's middle row crosses more
// than two strokes.
bool bottom_is_base(const box& b, pix* page, int my, int threshold) {
    pix* img = b.image ? b.image : page;
    if (rect_colours(b.x0, b.x1, b.y1 + 1, b.y1 + my / 2, img, threshold, 1) == 0) return true;
    if (rect_colours(b.x0, b.x1, b.y1 + my / 2, b.y1 + my / 2, img, threshold, 1) != 0) return true;
    const int mid = (b.y0 + b.y1) / 2;
    return line_crossings(b.x0, b.x1, mid, mid, img, threshold) > 2;
}

void widen(text_line_record& t, int L, const box& b) {
    if (b.x1 > t.x1[L]) t.x1[L] = b.x1;
    if (b.x0 < t.x0[L]) t.x0[L] = b.x0;
}

// Mean character height of the zone: over the boxes with one hole when
// there are any (their height is not stretched by accents or dots), else
// over all boxes higher than 3 pixels.  0 when the zone has neither.
int mean_height(const std::vector<box*>& boxes, int x0, int y0, int e, int f, int& count) {
    long long holed = 0, plain = 0;
    int nholed = 0, nplain = 0;
    for (const box* b : boxes) {
        if (b->c == PICTURE) continue;
        if (b->y0 < y0 || b->y1 > e || b->x0 < x0 || b->x1 > f) continue;
        const int h = b->y1 - b->y0 + 1;
        if (b->num_frames == 2 && b->frame_area[0] > 0 && b->frame_area[1] < 0) {
            holed += h;
            nholed++;
        }
        if (b->y1 - b->y0 > 2) {
            plain += h;
            nplain++;
        }
    }
    if (nholed > 0) {
        count = nholed;
        return static_cast<int>(holed / nholed);
    }
    count = nplain;
    return nplain > 0 ? static_cast<int>(plain / nplain) : 0;
}

// Can a box taller than three mean heights start a line?  Only as a letter
// of a headline: a single component no taller than six mean heights, not a
// thin rule, with a second such letter of about its height whose top lies
// level with its own.  The sorted boxes are searched around its key.
bool headline_letter(const std::vector<zone_box>& by_k, const zone_box& z, int my) {
    const box& b = *z.b;
    const int h = b.y1 - b.y0;
    if (b.boxes > 1 || h < 3 * my || h >= 6 * my || 5 * (b.x1 - b.x0 + 1) < h) return false;
    auto [first, last] = key_range(by_k, z.k - h / 8, z.k + h / 8, [](const zone_box& q) { return q.k; });
    for (auto it = first; it != last; ++it) {
        const box& n = *it->b;
        if (it->b == z.b || n.boxes > 1) continue;
        const int nh = n.y1 - n.y0;
        if (4 * nh >= 3 * h && 3 * nh <= 4 * h && 5 * (n.x1 - n.x0 + 1) >= nh) return true;
    }
    return false;
}

// The candidates of a line whose top lies below the middle of every
// neighbouring candidate (the next one left and right, at most a mean
// height away): the lower loop of a "g" broken off its upper part, the
// lower half of a letter split by a thin place.  Such a part is not a
// letter of the line's x-height, and taking its top for one would make
// every small letter of the line reach above the x-height.  Sorted, for
// a binary search.
template <class Test>
std::vector<const box*> sunken_parts(const std::vector<zone_box>& near, Test character, int my) {
    std::vector<const zone_box*> c;
    for (const zone_box& z : near)
        if (character(z)) c.push_back(&z);
    std::sort(c.begin(), c.end(), [](const zone_box* a, const zone_box* b) {
        return a->b->x0 != b->b->x0 ? a->b->x0 < b->b->x0 : a->idx < b->idx;
    });
    std::vector<const box*> out;
    for (std::size_t i = 0; i < c.size(); i++) {
        const box& b = *c[i]->b;
        const int top = c[i]->k;
        int neighbours = 0, above = 0;
        auto look = [&](const zone_box* n) {
            const box& nb = *n->b;
            if (nb.x0 > b.x1 + my || nb.x1 < b.x0 - my) return;
            neighbours++;
            const int mid = (n->k + nb.y1 - n->s) / 2;
            if (top > mid) above++;
        };
        if (i > 0) look(c[i - 1]);
        if (i + 1 < c.size()) look(c[i + 1]);
        if (neighbours > 0 && above == neighbours) out.push_back(&b);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// What the finder measured on a line before any guess, and which guesses
// it made, for the repair of flat lines once the zone's lines are known.
struct line_note {
    int L;
    int top;     // the tops that most letters share (m2 after averaging)
    int base;    // m3 after averaging
    bool flat_top, flat_bottom;
    bool dot_top;  // the top line was taken from a mark above the line
    bool own_scale;  // measured with the line's own height unit
};

int median(std::vector<int> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Lines of one height class only have no measure of the other guide lines:
// a line of small letters without ascenders (c, o, s, u, v, w, x, z look
// like capitals there), or a line of digits and capitals (whose tops are
// the capital height, not the x-height).  The averaging leaves their
// common top and their base line right; the missing gaps are taken from
// the typical well separated line of the page.  The line's height from
// its top to its base tells which top it has: near the typical x-height it
// is a line of small letters, near the typical capital height a line of
// capitals and digits.  Lines of another size, and lines whose top came
// from a dot or accent, keep the finder's guess; a headline measured in
// its own unit that shows no descender gets the page's descender depth
// scaled to its size.
void repair_flat_lines(text_line_record& t, const std::vector<line_note>& notes, int v) {
    std::vector<int> d12, d23, d34;
    for (int L = 1; L < t.num; L++) {
        if (t.wt[L] != 100) continue;
        d12.push_back(t.m2[L] - t.m1[L]);
        d23.push_back(t.m3[L] - t.m2[L]);
        d34.push_back(t.m4[L] - t.m3[L]);
    }
    if (d12.size() < 2) return;
    const int g12 = median(d12), g23 = median(d23), g34 = median(d34);
    const int g13 = g12 + g23;
    if (g12 < 2 || g23 < 2) return;
    for (const line_note& n : notes) {
        if (n.L >= t.num) continue;
        if (n.own_scale && n.flat_bottom && !n.flat_top) {
            // A headline without descenders: the page's descender depth
            // in proportion to the headline's capital height.
            const int L = n.L;
            const int h13 = t.m3[L] - t.m1[L];
            t.m4[L] = t.m3[L] + (2 * g34 * h13 + g13) / (2 * g13);
            if (v & 16)
                fprintf(stderr, " flat line %d takes the page's gaps\n#   m= %4d %+3d %+3d %+3d w= %d (line=%d)\n#  ", L,
                        t.m1[L], t.m2[L] - t.m1[L], t.m3[L] - t.m1[L], t.m4[L] - t.m1[L], t.wt[L], L);
            continue;
        }
        if (!n.flat_top || n.dot_top || n.own_scale) continue;
        const int h = n.base - n.top;
        int m1, m2;
        if (4 * h >= 3 * g23 && 2 * h <= g23 + g13) {
            m2 = n.top;  // small letters only
            m1 = m2 - g12;
        } else if (2 * h > g23 + g13 && 4 * h <= 5 * g13) {
            m1 = n.top;  // capitals and digits
            m2 = m1 + g12;
        } else {
            continue;
        }
        const int L = n.L;
        t.m1[L] = m1;
        t.m2[L] = m2;
        t.m3[L] = n.base;
        // Brackets, "$" and commas of such a line reach below the base
        // line but mostly not as far as descenders do: the measured bottom
        // is kept only where it lies lower than the page's descender line.
        if (n.flat_bottom || t.m4[L] < n.base + g34) t.m4[L] = n.base + g34;
        if (v & 16)
            fprintf(stderr, " flat line %d takes the page's gaps\n#   m= %4d %+3d %+3d %+3d w= %d (line=%d)\n#  ", L,
                    t.m1[L], t.m2[L] - t.m1[L], t.m3[L] - t.m1[L], t.m4[L] - t.m1[L], t.wt[L], L);
    }
}

}  // namespace

std::vector<box*> box_list_snapshot() {
    std::vector<box*> boxes;
    for (list_walk w(&current_job->box_list); w.more(); w.next()) boxes.push_back(static_cast<box*>(w.data()));
    return boxes;
}

int detect_lines_in_zone(pix* p, const std::vector<box*>& boxes, int x0, int y0, int dx, int dy) {
    job* j = current_job;
    text_line_record& t = j->text_lines;
    const int v = j->verbose;
    const int e = y0 + dy;
    const int f = x0 + dx;

    if (t.num == 0) {
        t.m1[0] = t.m2[0] = t.m3[0] = t.m4[0] = 0;
        t.x0[0] = p->width;
        t.x1[0] = 0;
        t.pitch[0] = j->spacewidth;
        t.mono[0] = 0;
        t.num = 1;
    }
    int L = t.num;
    if (dy < 4) return 0;

    int count = 0;
    const int my_zone = mean_height(boxes, x0, y0, e, f, count);
    if (count == 0) return 0;
    if (v & 16)
        fprintf(stderr, "\n# detect_lines1(%d %d %d %d) vvv&16 chars=%d my=%d\n#  ", x0, y0, dx, dy, count, my_zone);
    if (my_zone <= 3) return 0;
    // The record is full (an earlier zone filled it): there is no entry to
    // build a line in.
    if (L >= MAXlines) {
        fprintf(stderr, "Warning: lines>MAXlines\n");
        return 0;
    }

    // The candidates: inside the zone, not a picture, not yet on a line.
    std::vector<zone_box> by_k;
    for (int i = 0; i < static_cast<int>(boxes.size()); i++) {
        box* b = boxes[i];
        if (b->line > 0 || b->c == PICTURE) continue;
        if (b->y0 < y0 || b->y1 >= e || b->x0 < x0 || b->x1 >= f) continue;
        const int s = slope_offset(t, b->x0);
        by_k.push_back({b, s, b->y0 - s, i});
    }
    std::sort(by_k.begin(), by_k.end(), by_key);
    // Boxes that may start a line: single components of about one
    // character height, or letters of a headline.
    std::vector<zone_box> tops;
    for (const zone_box& z : by_k) {
        const int h = z.b->y1 - z.b->y0;
        if (z.b->boxes <= 1 && 3 * h > 2 * my_zone && h < 3 * my_zone && h > 4) tops.push_back(z);
        else if (headline_letter(by_k, z, my_zone)) tops.push_back(z);
    }
    std::vector<line_note> notes;

    int yy = y0;
    int prevBase = y0, prevBottom = y0;
    std::vector<zone_box> near;
    for (;;) {
        if (v & 16) fprintf(stderr, "searching new line %d\n#  ", L);
        auto top_it = std::partition_point(tops.begin(), tops.end(), [&](const zone_box& z) { return z.k < yy; });
        if (top_it == tops.end() || top_it->k >= e) break;
        const box& top = *top_it->b;
        if (v & 16)
            fprintf(stderr, " most upper box at new line xy= %4d %4d %+4d %+4d\n#  ", top.x0, top.y0, top.x1 - top.x0,
                    top.y1 - top.y0);

        t.x0[L] = f - 1;
        t.x1[L] = x0;
        int m1 = top_it->k;
        // The height unit of this line.  The line-sized boxes level with
        // the top box are capitals and ascenders, about 1.25 mean heights
        // high in text of the page's usual size.  Where their typical
        // height is more than twice the mean (a headline over smaller text)
        // the page's unit cannot place the base line, which every rule
        // below searches within a few units of the top: the line is then
        // measured in a unit taken from its own letters.
        int my = my_zone;
        int hb = 0;
        {
            std::vector<int> hs;
            for (auto it = top_it; it != tops.end() && it->k <= m1 + my_zone / 4; ++it)
                hs.push_back(it->b->y1 - it->b->y0);
            hb = median(hs);
            if (hb > 2 * my_zone) my = hb * 4 / 5;
        }
        int m2 = m1, m3 = m1 + 2 * my, m4 = m1;
        // Boxes whose middle lies below the top box's bottom belong to a
        // lower line.  The highest box may be only part of a glyph whose
        // bottom stays above the base line (the hook of a "?" or the stroke
        // of a "!" before their dots are glued on), which would turn away
        // every letter with a descender; so the bottom taken is the lowest
        // one of the line-sized boxes that start at the top line too.
        //
        // Lines set tight glue a descender to the ascender below it: such a
        // box, from this line's top to the next line's base, is far taller
        // than any letter (a bracket or a j reaches about 1.3 mean heights,
        // and the letters of a line set larger than the page's text are as
        // high as those level with its top) and neither tells where this
        // line ends nor moves its bottom line, or the next line would be
        // taken into this one.
        const int letter = std::max(my, hb + 1);
        auto two_lines_tall = [&](const box& B) { return 5 * (B.y1 - B.y0 + 1) > 8 * letter; };
        int top_bottom = top.y1 - top_it->s;
        bool measured = !two_lines_tall(top);
        for (auto it = top_it; it != tops.end() && it->k <= m1 + my / 4; ++it) {
            if (two_lines_tall(*it->b)) continue;
            top_bottom = measured ? std::max(top_bottom, it->b->y1 - it->s) : it->b->y1 - it->s;
            measured = true;
        }
        int hiTop = m1 + my;  // top of a small mark above the line (dot, accent)
        int chars = 0;

        // Step 1, in list order: the estimate depends on the order the
        // boxes come in.  Only boxes with keys up to m1 + 9 my / 8 can act.
        {
            auto [first, last] = key_range(by_k, yy, m1 + 9 * my / 8, [](const zone_box& z) { return z.k; });
            near.assign(first, last);
            std::sort(near.begin(), near.end(), [](const zone_box& a, const zone_box& b) { return a.idx < b.idx; });
        }
        // Every comparison is made on slope-corrected rows (bt, bb), the
        // frame the guide lines live in: on a slanted page raw rows of boxes
        // far apart differ by several pixels.
        auto character = [&](const zone_box& z) {
            const box& B = *z.b;
            const int bt = B.y0 - z.s, bb = B.y1 - z.s;
            const int h = B.y1 - B.y0;
            return 3 * (h + 1) > 2 * my && h + 1 < 3 * my && h > 2 && bt >= m1 && bt <= m1 + 9 * my / 8 &&
                   bb <= m1 + 3 * my && bb >= m1 + my / 2 && bt + bb <= 2 * top_bottom;
        };
        const std::vector<const box*> sunken = sunken_parts(near, character, my);
        for (const zone_box& z : near) {
            const box& B = *z.b;
            const int s = z.s;
            const int bt = B.y0 - s, bb = B.y1 - s;
            const int h = B.y1 - B.y0;
            if (bt >= yy && h < my && bb < m1 + my / 4 && bt < hiTop) hiTop = bt;
            if (!character(z) || std::binary_search(sunken.begin(), sunken.end(), &B)) continue;
            chars++;
            if (bt > m2) {
                m2 = bt;
                if (v & 16) fprintf(stderr, " set m2= %d yy= %d\n#  ", m2, s);
            }
            if (bb > m4 && (my > 6 || bb < m3 + my) && !two_lines_tall(B)) m4 = bb;
            if (bb < m3 && ((2 * bb > m2 + m4 && m2 > m1) || 4 * bb > m1 + 3 * m4) &&
                bottom_is_base(B, p, my, j->thresholdValue))
                m3 = bb;
            if (bt + bb > 2 * m3 && bb < m4 - my / 4 - 1 && bb >= (m2 + m4) / 2 && m2 > m1) m3 = bb;
            widen(t, L, B);
        }
        if (v & 16)
            fprintf(stderr, " step 1 y=%4d m= %4d %+3d %+3d %+3d my=%2d chars=%3d\n#  ", yy, m1, m2 - m1, m3 - m1,
                    m4 - m1, my, chars);
        if (m1 == m3) break;

        // Step 2: each top and bottom near the estimate is a sample of the
        // nearer of its two guide lines.
        long long sum[4] = {0, 0, 0, 0};
        int n[4] = {0, 0, 0, 0};
        {
            auto [first, last] =
                key_range(by_k, std::max(yy, m1 - my / 4), m2 + my / 4, [](const zone_box& z) { return z.k; });
            for (auto it = first; it != last; ++it) {
                const box& B = *it->b;
                const int h = B.y1 - B.y0;
                if (!(2 * h > my && h < 4 * my)) continue;
                const int tt = it->k;
                const int bb = B.y1 - it->s;
                if (bb < m3 - my / 4 || bb > m4 + my / 4) continue;
                const int ti = std::abs(tt - m2) < std::abs(tt - m1) ? 1 : 0;
                const int bi = std::abs(bb - m3) < std::abs(bb - m4) ? 2 : 3;
                sum[ti] += tt;
                n[ti]++;
                sum[bi] += bb;
                n[bi]++;
                widen(t, L, B);
            }
        }
        if (n[0]) m1 = static_cast<int>((n[0] / 2 + sum[0]) / n[0]);
        if (n[1]) m2 = static_cast<int>((n[1] / 2 + sum[1]) / n[1]);
        if (n[2]) m3 = static_cast<int>((sum[2] + n[2] - 1) / n[2]);
        if (n[3]) m4 = static_cast<int>((sum[3] + n[3] - 1) / n[3]);

        // Step 3: the x range covers every box in the band.  The band is
        // slope-corrected like the guide lines (or the far end of a slanted
        // line is lost) and has the tolerance of the averaging step: m1 and
        // m4 are means, and quotes, apostrophes and some ascenders reach
        // beyond them.  A mark left outside the range finds no line later.
        {
            auto [first, last] = key_range(by_k, m1 - my / 4, m4, [](const zone_box& z) { return z.k; });
            for (auto it = first; it != last; ++it) {
                const int bb = it->b->y1 - it->s;
                if (bb >= m1 && bb <= m4 + my / 4) widen(t, L, *it->b);
            }
        }
        if (v & 16)
            fprintf(stderr, " step 2 y=%4d m= %4d %+3d %+3d %+3d\n#  ", yy, m1, m2 - m1, m3 - m1, m4 - m1);

        if (m4 == m1) {
            yy = std::max(yy, (m3 + m4) / 2);
        } else {
            // Quality: are capitals and small letters, base and descender
            // lines told apart?
            t.wt[L] = 100;
            const int d12 = m2 - m1, d23 = m3 - m2, d34 = m4 - m3;
            const bool flat_top = 5 * d12 + 5 < d23 || d12 < 2;
            const bool flat_bottom = 5 * d34 + 5 < d23 || d34 < 1;
            if (flat_top) t.wt[L] = 75;
            if (flat_bottom) t.wt[L] = t.wt[L] * 75 / 100;
            if ((flat_top || flat_bottom) && v) {
                fprintf(stderr, " trouble on line %d, wt*100= %d\n", L, t.wt[L]);
                fprintf(stderr, "#   m= %4d %+3d %+3d %+3d\n", m1, d12, d23, d34);
                fprintf(stderr, "#   i=  %3d %3d %3d %3d (counts)\n", n[0], n[1], n[2], n[3]);
                if (flat_top && flat_bottom)
                    fprintf(stderr, "#   all boxes of same high!\n#  ");
                else if (flat_top)
                    fprintf(stderr, "#   all boxes of same upper bound!\n#  ");
                else
                    fprintf(stderr, "#   all boxes of same lower bound!\n#  ");
            }
            line_note note{L, m2, m3, flat_top, flat_bottom, false, my != my_zone};
            if (flat_top && flat_bottom) {
                if (my < m4 - m1) {
                    m2 = m1 + my / 8 + 1;
                    m4 = m3 + my / 8 + 1;
                } else if (hiTop > 0 && hiTop < m1 && hiTop > prevBottom) {
                    // A dot or accent above the line marks its top.
                    m1 = hiTop;
                    note.dot_top = true;
                    m4 = m3 + 1 + (m4 - m1) / 4;
                } else {
                    m2 = m1 + 1 + (m3 - m1) / 4;
                    m4 = m3 + 1 + (m4 - m1) / 4;
                }
            } else if (flat_top) {
                int c = m2 - d23 / 4;
                if (c > prevBase) {
                    if (m1 - prevBottom < m4 - m1) c = (m2 + prevBottom) / 2;
                    m1 = c;
                }
            } else if (flat_bottom) {
                m4 = m3 + 1 + (m4 - m1) / 4;
            }
            if (m2 - m1 < 2) m2 = m1 + 2;
            notes.erase(std::remove_if(notes.begin(), notes.end(), [&](const line_note& n) { return n.L == L; }),
                        notes.end());
            notes.push_back(note);
            if ((flat_top || flat_bottom) && (v & 16))
                fprintf(stderr, " m= %4d %+2d %+2d %+2d  my= %4d\n#  ", m1, m2 - m1, m3 - m2, m4 - m3, my);
        }

        t.m1[L] = m1;
        t.m2[L] = m2;
        t.m3[L] = m3;
        t.m4[L] = m4;
        t.pitch[L] = j->spacewidth;
        t.mono[L] = 0;
        if (v & 16)
            fprintf(stderr, " m= %4d %+3d %+3d %+3d w= %d (line=%d)\n#  ", m1, m2 - m1, m3 - m1, m4 - m1, t.wt[L], L);
        if (m4 - m1 > 4) {
            L++;
            if (L >= MAXlines) {
                fprintf(stderr, "Warning: lines>MAXlines\n");
                break;
            }
        }
        yy = std::max(yy, (m3 + m4) / 2);
        prevBase = std::max(prevBase, m3);
        prevBottom = std::max(prevBottom, m4);

        yy++;
        if (yy >= e) break;
    }
    t.num = L;
    repair_flat_lines(t, notes, v);
    if (v) fprintf(stderr, " num_lines= %d", L - 1);
    return 0;
}

int detect_lines1(pix* p, int x0, int y0, int dx, int dy) {
    return detect_lines_in_zone(p, box_list_snapshot(), x0, y0, dx, dy);
}

// Columns, sidebars and panels (column_zones.h), each zone in reading
// order; a page of one column is read as one zone, as before.
void detect_lines_in_columns(pix* p) {
    const job* j = current_job;
    const std::vector<box*> boxes = box_list_snapshot();
    std::vector<zone_rect> rects;
    rects.reserve(boxes.size());
    for (const box* b : boxes) rects.push_back({b->x0, b->y0, b->x1, b->y1});
    const std::vector<zone_rect> zones = find_column_zones(rects, j->avX, j->avY);
    if (zones.size() < 2) {
        detect_lines_in_zone(p, boxes, 0, 0, p->width, p->height);
        return;
    }
    for (const zone_rect& z : zones) {
        if (j->verbose) fprintf(stderr, "\n# column zone at %4d %4d %4d %4d", z.x0, z.y0, z.x1 - z.x0 + 1, z.y1 - z.y0 + 1);
        detect_lines_in_zone(p, boxes, z.x0, z.y0, z.x1 - z.x0 + 1, z.y1 - z.y0 + 1);
    }
}

int detect_text_lines(pix* p, int mode) {
    const int v = current_job->verbose;
    if (v) fprintf(stderr, "# detect detect_text_lines (vvv=16 for more info) ");
    if (mode & 4) {
        if (v) fprintf(stderr, "# zoning\n# ... ");
        detect_zones(p, 0, 0, p->width, p->height, 0);
    } else if (mode & 1024) {
        detect_lines1(p, 0, 0, p->width, p->height);  // across the page
    } else {
        detect_lines_in_columns(p);
    }
    if (v) fprintf(stderr, "\n");
    return 0;
}
