// compare_chars: a page usually repeats its characters, so a clean, certain
// instance teaches the damaged or doubtful ones.  Every uncertain box is
// compared with every certain box of the page, and takes the code of the
// nearest one when the two are nearly identical.
//
// Boxes whose sizes differ by more than about a sixteenth are 100 apart at
// once, so the certain boxes worth comparing are looked up in a table by
// width and height; the candidates found are tried in list order, which
// gives the same box on ties as a walk over the whole list would.  A box
// that this pass makes certain joins the table at once, as it would count
// for the boxes after it in a walk over the list; a certain box never
// stops being one (weights only grow).
//
// A letter of a page of text meets hundreds of certain boxes of its size:
// a box compared more than once is packed into rows of bits, and the
// comparison works a row at a time on them (box_distance.h).
//
// A page of noise holds tens of thousands of uncertain boxes of one size,
// each compared with thousands of others: the pass then has a budget of
// pixels compared per page, a hundred times what a page of text needs,
// and stops when it is spent, leaving the boxes after it as they are.
#include "pgm2asc/compare_chars.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>
#include <vector>

#include "core/box.h"
#include "core/box_listing.h"
#include "core/list.h"
#include "main/job.h"
#include "main/progress.h"
#include "pgm2asc/alternatives.h"
#include "pgm2asc/box_distance.h"

namespace {

int width(const box* b) { return b->x1 - b->x0 + 1; }
int height(const box* b) { return b->y1 - b->y0 + 1; }

// Every size that box_distance can accept beside size s (a superset:
// |s - t| <= max(s, t) / 16 + 1 holds only inside this range).
int size_low(int s) { return s - s / 16 - 2; }
int size_high(int s) { return s + (s + 1) / 15 + 2; }

struct size_table {
    std::unordered_map<long long, std::vector<int>> cells;  // list positions in order
    static long long key(int w, int h) { return (static_cast<long long>(w) << 32) ^ static_cast<unsigned>(h); }

    // Keeps every cell in list order, also for a box added late.
    void add(const box* b, int pos) {
        std::vector<int>& v = cells[key(width(b), height(b))];
        v.insert(std::upper_bound(v.begin(), v.end(), pos), pos);
    }

    // List positions of every box of a size that may match b's, in order.
    std::vector<int> near(const box* b) const {
        std::vector<int> out;
        const int w = width(b), h = height(b);
        for (int x = size_low(w); x <= size_high(w); x++)
            for (int y = size_low(h); y <= size_high(h); y++) {
                auto it = cells.find(key(x, y));
                if (it == cells.end()) continue;
                // Each cell is in order: merged in, not sorted again.
                const auto middle = static_cast<std::ptrdiff_t>(out.size());
                out.insert(out.end(), it->second.begin(), it->second.end());
                std::inplace_merge(out.begin(), out.begin() + middle, out.end());
            }
        return out;
    }
};

// Pixels of the larger size of two boxes, summed over the comparisons of
// a page: about half a second's work, a hundred times what a dense page
// of text costs.
constexpr long long kDefaultComparisonBudget = 100'000'000;
long long budget_per_page = kDefaultComparisonBudget;

long long comparison_cost(const box* a, const box* b) {
    return static_cast<long long>(std::max(width(a), width(b))) * std::max(height(a), height(b));
}

// What a comparison reads of a box as the second of the pair (see
// box_distance): its size, whether its bottom and top lie above the
// middles of its guide lines, and its pixels, all of them packed.
struct shape_key {
    int w, h, sides;
    std::vector<std::uint64_t> bits;
    bool operator==(const shape_key&) const = default;
};

struct shape_key_hash {
    std::size_t operator()(const shape_key& k) const {
        std::uint64_t v = (static_cast<std::uint64_t>(k.w) << 40) ^ (static_cast<std::uint64_t>(k.h) << 20) ^
                          static_cast<std::uint64_t>(k.sides);
        for (const std::uint64_t row : k.bits) v = (v ^ row) * 0x100000001B3ULL + (v >> 29);
        return static_cast<std::size_t>(v);
    }
};

bool is_candidate(const box* a) {
    return (a->c == UNKNOWN || (a->numac > 0 && a->weights[0] <= 96)) && a->y1 - a->y0 > 4 && a->x1 - a->x0 > 2;
}

bool is_reference(const box* b, int certainty) {
    return b->c != UNKNOWN && (b->numac > 0 ? b->weights[0] : 100) >= certainty;
}

}  // namespace

long long comparison_budget() { return budget_per_page; }

void set_comparison_budget(long long pixels) { budget_per_page = pixels; }

int compare_chars(pix* page, int mode) {
    job* j = current_job;
    if (j->verbose) std::fprintf(stderr, "# try to compare unknown with known chars !(mode&8)");
    if (mode & 8) {
        if (j->verbose) std::fprintf(stderr, " - found %d (nC=%d)\n", 0, 0);
        return 0;
    }
    std::vector<box*> boxes;
    for (list_walk w(&j->box_list); w.more(); w.next()) boxes.push_back(static_cast<box*>(w.data()));
    size_table table;
    std::vector<char> in_table(boxes.size(), 0);
    for (int i = 0; i < static_cast<int>(boxes.size()); i++)
        if (is_reference(boxes[i], j->certainty)) table.add(boxes[i], i), in_table[i] = 1;

    progress_counter* progress = progress_start(static_cast<int>(boxes.size()), "compare_chars");
    const int t = j->thresholdValue;
    // A box compared more than once is packed, once (its pixels do not
    // change here); a packing costs about what a comparison on the pixels
    // costs, so a box compared only once is not.
    //
    // Packed boxes that read alike (shape_key) share a shape number: an
    // uncertain box is as far from each of them, so once it met one of
    // them, the later ones in list order cannot beat it.  A clean page
    // repeats its letters exactly, thousands of times.
    std::vector<box_bits> packed(boxes.size());
    std::vector<unsigned char> uses(boxes.size(), 0);
    std::vector<int> shape(boxes.size(), -1);
    std::unordered_map<shape_key, int, shape_key_hash> shapes;
    std::vector<int> shape_met_by;  // by shape: the last uncertain box that met it
    auto used = [&](int k) {
        const auto at = static_cast<std::size_t>(k);
        if (uses[at] < 2 && ++uses[at] == 2) {
            packed[at] = pack_box_bits(page, boxes[at], t);
            const box* b = boxes[at];
            if (packed[at].whole) {
                shape_key key{width(b), height(b), (2 * b->y1 < b->m3 + b->m4) * 2 + (2 * b->y0 < b->m1 + b->m2),
                              packed[at].bits};
                const auto [it, fresh] = shapes.try_emplace(std::move(key), static_cast<int>(shape_met_by.size()));
                if (fresh) shape_met_by.push_back(-1);
                shape[at] = it->second;
            }
        }
        return uses[at] == 2;
    };
    auto distance = [&](int ia, int ib, int limit) {
        const bool packed_a = used(ia), packed_b = used(ib);
        box* a = boxes[static_cast<std::size_t>(ia)];
        box* b = boxes[static_cast<std::size_t>(ib)];
        return packed_a && packed_b ? box_distance_packed(page, a, packed[static_cast<std::size_t>(ia)], b,
                                                          packed[static_cast<std::size_t>(ib)], t, limit)
                                    : box_distance_within(page, a, page, b, t, limit);
    };
    int found = 0, visited = 0;
    long long budget = budget_per_page;
    for (int i = 0; i < static_cast<int>(boxes.size()); i++) {
        box* a = boxes[i];
        visited = i + 1;
        if (!is_candidate(a)) continue;
        if (budget < 0) {
            if (j->verbose)
                std::fprintf(stderr, "\n# compare_chars: budget of %lld pixels spent, stopped at box %d of %d",
                             budget_per_page, i + 1, static_cast<int>(boxes.size()));
            break;
        }
        int best = 1000;
        std::uint16_t bestcode = UNKNOWN;
        box* bestbox = boxes.front();
        const bool traced = j->verbose & 7;
        for (int k : table.near(a)) {
            box* b = boxes[k];
            if (b == a) continue;
            // Only distances up to 9 give a code, and up to 49 are traced:
            // beyond those, and beyond the best so far, the exact value
            // changes nothing, so the comparison may stop early.  Nothing
            // beats a distance of 0.
            if (best == 0 && !traced) break;
            const int limit = traced ? std::max(9, std::min(best - 1, 49)) : std::min(best - 1, 9);
            // Boxes of clearly different size are 100 apart without a
            // pixel read: they need no packing.
            budget -= comparison_cost(a, b);
            // The trace has a line for every near comparison: traced, every
            // box is compared.
            if (!traced && shape[static_cast<std::size_t>(k)] >= 0 &&
                shape_met_by[static_cast<std::size_t>(shape[static_cast<std::size_t>(k)])] == i)
                continue;
            const int d = box_sizes_comparable(a, b) ? distance(i, k, limit) : 100;
            if (shape[static_cast<std::size_t>(k)] >= 0)  // known once b is packed
                shape_met_by[static_cast<std::size_t>(shape[static_cast<std::size_t>(k)])] = i;
            if (d < best) {
                best = d;
                bestcode = b->c;
                bestbox = b;
            }
        }
        if (best <= 9) {
            const int w = std::max(1, (bestbox->numac > 0 ? bestbox->weights[0] : 97) - best);
            // A box read as a string (a mark split off its letter, "'t")
            // has no one code to lend: its twin takes the string.
            if (bestcode == 0 && bestbox->numac > 0 && bestbox->alt_string[0])
                setas(a, bestbox->alt_string[0], w);
            else
                setac(a, bestcode, w);
            found++;
            if (!in_table[i] && is_reference(a, j->certainty)) table.add(a, i), in_table[i] = 1;
        }
        if (best <= 49 && (j->verbose & 7)) {
            std::fprintf(stderr, "\n#  L%02d best fit was %04x=%c dist=%3d%% i=%d", a->line, bestcode,
                         bestcode <= 0x7F ? static_cast<char>(bestcode) : '_', best, found);
            if (bestbox->numac > 0) std::fprintf(stderr, " w= %3d%%", bestbox->weights[0]);
            if ((j->verbose & 4) && best <= 9) list_two_patterns(a, bestbox);
        }
        progress_report(visited, progress);
    }
    progress_end(progress);
    if (j->verbose) std::fprintf(stderr, " - found %d (nC=%d)\n", found, visited);
    return 0;
}
