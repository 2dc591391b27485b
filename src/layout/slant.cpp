// Slant from the edges of the ink: row by row, how far the left and right
// edges of the strokes move from one row to the next.  Checked against
// the column profile: sheared by the right angle, the stems of a line
// stand upright and pile their ink into few columns, so the sum of the
// squared column counts grows over that of the unsheared line.
#include "layout/slant.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/list.h"
#include "image/light_run.h"
#include "layout/shear_profile.h"

namespace {

struct line_ink {
    std::vector<ink_run> runs;
    std::size_t pixels = 0;
    int width = 0;
};

// Boxes smaller than this (dots, commas, specks) say little about stems.
constexpr int MIN_BOX_HEIGHT = 6;
// Too little ink for a measure: fewer black pixels than this.
constexpr std::size_t MIN_INK = 200;
// The best angle must sharpen the profile by this share over the upright
// one, or the slant is not clear.
constexpr double MIN_GAIN = 1.06;
// A line that leans within PAGE_SLANT_REACH degrees of the page's clearly
// slanted lines needs only this gain.  Upright lines, measured on the
// faces harness's regular and bold pages and the dev pages, stay below
// 1.02.
constexpr double MIN_PAGE_GAIN = 1.025;
constexpr double PAGE_SLANT_REACH = 1.0;
// ... and at least this lean.
constexpr double MIN_PAGE_SLANT_DEGREES = 3.0;
static_assert(SHEAR_ONE == 1 << 10, "the offsets are taken by a shift");

// The black pixels of the boxes as runs along their rows, each box in
// columns of its own (the boxes laid side by side with room to shear
// between them): ink of different letters that happens to meet in one
// column says nothing.
line_ink collect_ink(pix* page, const std::vector<const box*>& boxes, int threshold) {
    line_ink ink;
    int hmax = 0;
    for (const box* b : boxes)
        if (b->y1 - b->y0 + 1 >= MIN_BOX_HEIGHT) hmax = std::max({hmax, std::abs(b->m3 - b->y0), std::abs(b->m3 - b->y1)});
    // the largest offset at the steepest candidate, tan(27 degrees) < 0.51
    const int spread = hmax * 51 / 100 + 2;
    int start = spread;
    std::vector<unsigned char> dark;
    // (b & ~7) < threshold when b is below the threshold rounded up to eight.
    const run_scan paper(threshold);
    for (const box* b : boxes) {
        if (b->y1 - b->y0 + 1 < MIN_BOX_HEIGHT) continue;
        // The box's rows on the bytes themselves when it lies inside the
        // page and no smoothing read is on.
        const bool direct = !(current_job && current_job->nrun > 0) && b->x0 >= 0 && b->y0 >= 0 &&
                            b->x1 < page->width && b->y1 < page->height;
        const int w = b->x1 - b->x0 + 1;
        if (!direct) dark.assign(static_cast<std::size_t>(w) + 1, 0);  // a light end closes the last run
        auto add_run = [&](int from, int end, int y) {  // columns from .. end - 1 of the box
            ink.runs.push_back({start + from, start + end, b->m3 - y});
            ink.pixels += static_cast<std::size_t>(end - from);
        };
        for (int y = b->y0; y <= b->y1; y++) {
            if (direct) {
                // Paper passed a word at a time.
                const unsigned char* row = page->pixels + static_cast<long>(y) * page->width + b->x0;
                for (int i = paper.skip_light(row, 0, w); i < w; i = paper.skip_light(row, i, w)) {
                    const int from = i;
                    i = paper.skip_dark(row, i, w);
                    add_run(from, i, y);
                }
                continue;
            }
            for (int i = 0; i < w; i++) dark[static_cast<std::size_t>(i)] = read_pixel(page, b->x0 + i, y) < threshold;
            for (int i = 0; i < w; i++) {
                if (!dark[static_cast<std::size_t>(i)]) continue;
                const int from = i;
                while (dark[static_cast<std::size_t>(i) + 1]) i++;
                add_run(from, i + 1, y);
            }
        }
        start += w + 2 * spread;
    }
    ink.width = start;
    return ink;
}

int shear_of(double degrees) { return static_cast<int>(std::lround(std::tan(degrees * M_PI / 180.0) * SHEAR_ONE)); }

}  // namespace

slant_measure measure_slant(pix* page, const std::vector<const box*>& boxes, int threshold) {
    const line_ink px = collect_ink(page, boxes, threshold);
    if (px.pixels < MIN_INK) return {};
    // The profile is kept and moved from angle to angle (each score is
    // the same whatever the order of the angles).
    sheared_profile moved(px.runs, px.width);
    // A coarse look first, in steps of two degrees and one phase: most
    // lines are upright, and they end here.  The angles are taken outwards
    // from the upright one, one side and then the other from a copy of the
    // upright profile, so that each step moves few rows; the first best in
    // the order of the angles is kept.
    const double upright = static_cast<double>(moved.score(0, 0));
    constexpr int COARSE_LO = -10, COARSE_HI = 26;
    double coarse_score[(COARSE_HI - COARSE_LO) / 2 + 1];
    auto coarse_at = [&](int d) -> double& { return coarse_score[(d - COARSE_LO) / 2]; };
    coarse_at(0) = upright;
    sheared_profile::mark at_upright;
    moved.save(at_upright);
    for (int d = 2; d <= COARSE_HI; d += 2) coarse_at(d) = static_cast<double>(moved.score(shear_of(d), 0));
    moved.restore(at_upright);
    for (int d = -2; d >= COARSE_LO; d -= 2) coarse_at(d) = static_cast<double>(moved.score(shear_of(d), 0));
    int coarse = 0;
    double best = upright;
    for (int d = COARSE_LO; d <= COARSE_HI; d += 2)
        if (coarse_at(d) > best) best = coarse_at(d), coarse = d;
    if (std::abs(coarse) < MIN_SLANT_DEGREES - 2 || best < upright) return {};
    // Within two and a half degrees of it in steps of 1/8, each score averaged
    // with its neighbours up to half a degree away: a line only so many
    // rows high gives nearly the same profile over a range of angles, and
    // the broad top of the stems beats a narrow chance peak beside it.
    // Where a slanted stem steps over to the next column depends on where
    // the pixel grid happened to fall: each angle scores the best of four
    // such phases, taken phase by phase, to and fro over the angles.
    constexpr int STEPS = 8, REACH = 5 * STEPS / 2, HALF = STEPS / 2;
    std::vector<double> fine(2 * REACH + 1, 0.0);
    for (int phase = 0, q = 0; phase < SHEAR_ONE; phase += SHEAR_ONE / 4, q++)
        for (int i = 0; i <= 2 * REACH; i++) {
            const int k = q % 2 == 0 ? i - REACH : REACH - i;
            double& f = fine[static_cast<std::size_t>(k + REACH)];
            f = std::max(f, static_cast<double>(moved.score(shear_of(coarse + k / double(STEPS)), phase)));
        }
    double degrees = coarse, best_mean = -1;
    int best_k = 0;
    for (int k = -REACH + HALF; k <= REACH - HALF; k++) {
        double sum = 0;
        for (int i = k - HALF; i <= k + HALF; i++) sum += fine[static_cast<std::size_t>(i + REACH)];
        if (sum > best_mean) best_mean = sum, degrees = coarse + k / double(STEPS), best_k = k;
    }
    // the chosen angle's score was found above
    best = std::max(best, fine[static_cast<std::size_t>(best_k + REACH)]);
    return {degrees, upright > 0 ? best / upright : 0.0};
}

int measure_shear(pix* page, const std::vector<const box*>& boxes, int threshold) {
    const slant_measure m = measure_slant(page, boxes, threshold);
    return clear_slant(m) ? shear_of(m.degrees) : 0;
}

bool clear_slant(const slant_measure& m) { return std::fabs(m.degrees) >= MIN_SLANT_DEGREES && m.gain >= MIN_GAIN; }

bool page_slant_candidate(const slant_measure& m) {
    return m.gain >= MIN_PAGE_GAIN && std::fabs(m.degrees) >= MIN_PAGE_SLANT_DEGREES;
}

bool slant_like_page(const slant_measure& m, double page_degrees) {
    return page_slant_candidate(m) && std::fabs(m.degrees - page_degrees) <= PAGE_SLANT_REACH;
}

upright_extent sheared_extent(const box& b, int shear, int threshold) {
    if (shear == 0) return {b.x0, b.x1};
    bool any = false;
    upright_extent e{0, 0};
    // Descenders are left out: the tail of an italic f, j or p runs in
    // under the letter before it, so a word gap is the white between the
    // upright bodies.  A box lying wholly below the base line (a comma)
    // keeps all its rows.
    const int last_row = b.y0 <= b.m3 ? std::min(b.y1, b.m3) : b.y1;
    const pix* p = b.image;
    // Rows that lie on the page are read from the bytes while no smoothing
    // read is on: a byte is light from the threshold rounded up to eight on.
    const bool bytes = !(current_job && current_job->nrun > 0) && b.x0 >= 0 && b.x1 < p->width;
    const int light = (threshold + 7) & ~7;
    for (int y = b.y0; y <= last_row; y++) {
        int first = b.x0, last = b.x1;
        if (bytes && y >= 0 && y < p->height) {
            const unsigned char* row = p->pixels + static_cast<long>(y) * p->width;
            while (first <= b.x1 && row[first] >= light) first++;
            if (first > b.x1) continue;
            while (row[last] >= light) last--;
        } else {
            while (first <= b.x1 && read_pixel(b.image, first, y) >= threshold) first++;
            if (first > b.x1) continue;
            while (read_pixel(b.image, last, y) >= threshold) last--;
        }
        const int off = shear_offset(y, b.m3, shear);
        if (!any || first - off < e.x0) e.x0 = first - off;
        if (!any || last - off > e.x1) e.x1 = last - off;
        any = true;
    }
    if (!any) return {b.x0, b.x1};
    return e;
}

std::vector<int> line_shears(const std::vector<slant_measure>& lines) {
    std::vector<int> shears(lines.size(), 0);
    std::vector<double> leaning;
    bool any_clear = false;
    for (std::size_t l = 0; l < lines.size(); l++) {
        if (clear_slant(lines[l])) shears[l] = shear_of(lines[l].degrees), any_clear = true;
        if (page_slant_candidate(lines[l])) leaning.push_back(lines[l].degrees);
    }
    // A line of heavy or closely set italic letters sharpens its profile
    // less when sheared (bold blobs, serifs glued across), and a face that
    // leans little (4 degrees) may measure a little less on some lines: such
    // a line may miss what a line on its own must show.  Where the page's
    // leaning lines agree (one of them clear, or three of them within a
    // degree of their median), a line leaning as they do is slanted too.
    // Upright lines measure no such lean, so upright pages stay as they are.
    // Without a clear line the three must be half the lines at least: the
    // strips of a hatched picture lean alike too, beside upright text.
    if (leaning.empty()) return shears;
    std::nth_element(leaning.begin(), leaning.begin() + leaning.size() / 2, leaning.end());
    const double page_degrees = leaning[leaning.size() / 2];
    const auto agree = std::count_if(leaning.begin(), leaning.end(),
                                     [&](double d) { return std::fabs(d - page_degrees) <= PAGE_SLANT_REACH; });
    const auto measured =
        std::count_if(lines.begin(), lines.end(), [](const slant_measure& m) { return m.gain > 0; });
    if (!any_clear && (agree < 3 || 2 * agree < measured)) return shears;
    for (std::size_t l = 0; l < lines.size(); l++)
        if (shears[l] == 0 && slant_like_page(lines[l], page_degrees)) shears[l] = shear_of(lines[l].degrees);
    return shears;
}

void measure_slants(job* j) {
    text_line_record& t = j->text_lines;
    std::fill(std::begin(t.shear), std::end(t.shear), 0);
    if (t.num < 2) return;
    std::vector<std::vector<const box*>> lines(static_cast<std::size_t>(t.num));
    for (list_walk w(&j->box_list); w.more(); w.next()) {
        const box* b = static_cast<const box*>(w.data());
        if (b->line > 0 && b->line < t.num && b->c != PICTURE) lines[static_cast<std::size_t>(b->line)].push_back(b);
    }
    std::vector<slant_measure> measured(static_cast<std::size_t>(t.num));
    for (int l = 1; l < t.num; l++) {
        const auto& boxes = lines[static_cast<std::size_t>(l)];
        if (!boxes.empty()) measured[static_cast<std::size_t>(l)] = measure_slant(boxes.front()->image, boxes, j->thresholdValue);
    }
    const std::vector<int> shears = line_shears(measured);
    for (int l = 1; l < t.num; l++) t.shear[l] = shears[static_cast<std::size_t>(l)];
    if (j->verbose & 16)
        for (int l = 1; l < t.num; l++)
            if (t.shear[l] != 0) std::fprintf(stderr, "\n# line %d slanted: shear %d/%d", l, t.shear[l], SHEAR_ONE);
}
