// The sheared column profile, moved from angle to angle: see the header.
#include "layout/shear_profile.h"

#include <algorithm>
#include <cstdlib>

sheared_profile::sheared_profile(const std::vector<ink_run>& runs, int width)
    : width_(std::max(width, 0)), count_(static_cast<std::size_t>(std::max(width, 0)) + 1, 0) {
    if (runs.empty()) return;
    int hmax = runs.front().h;
    hmin_ = hmax;
    for (const ink_run& r : runs) hmin_ = std::min(hmin_, r.h), hmax = std::max(hmax, r.h);
    const std::size_t n = static_cast<std::size_t>(hmax - hmin_) + 1;
    first_.assign(n + 1, 0);
    for (const ink_run& r : runs) first_[static_cast<std::size_t>(r.h - hmin_) + 1]++;
    for (std::size_t i = 0; i < n; i++) first_[i + 1] += first_[i];
    // The runs of one height are moved together: they are kept side by
    // side, so that a step reads them in one sweep.
    runs_.resize(runs.size());
    lo_.assign(n, width_);
    hi_.assign(n, -1);
    std::vector<std::size_t> next(first_.begin(), first_.end() - 1);
    for (const ink_run& r : runs) {
        const std::size_t i = static_cast<std::size_t>(r.h - hmin_);
        runs_[next[i]++] = {r.x0, r.end};
        lo_[i] = std::min(lo_[i], r.x0), hi_[i] = std::max(hi_[i], r.end - 1);
    }
    for (std::size_t i = 0; i < n; i++)
        if (first_[i] < first_[i + 1]) filled_.push_back(i);
    // Every offset is 0 at the start: the runs stand where they were laid out.
    offset_.assign(n, 0);
    target_.assign(n, 0);
    recount();
}

// The counts and their squares anew from the offsets: each run as a step
// up at its first column and down after its last, summed along the line.
void sheared_profile::recount() {
    int* c = count_.data();
    std::fill(count_.begin(), count_.end(), 0);
    for (std::size_t i = 0; i < offset_.size(); i++) {
        const int off = offset_[i];
        for (std::size_t k = first_[i]; k < first_[i + 1]; k++) {
            const int c0 = std::max(runs_[k].x0 - off, 0), c1 = std::min(runs_[k].end - 1 - off, width_ - 1);
            if (c0 > c1) continue;
            c[c0]++;
            c[c1 + 1]--;
        }
    }
    long long s = 0;
    int v = 0;
    for (int x = 0; x < width_; x++) {
        v += c[x];
        c[x] = v;
        s += static_cast<long long>(v) * v;
    }
    c[width_] = 0;
    sum_ = s;
}

void sheared_profile::change(int from, int to, int step) {
    from = std::max(from, 0), to = std::min(to, width_ - 1);
    int* c = count_.data();
    long long s = 0;
    if (step > 0)
        for (int x = from; x <= to; x++) s += 2 * c[x]++ + 1;
    else
        for (int x = from; x <= to; x++) s -= 2 * c[x]-- - 1;
    sum_ += s;
}

// The runs of one height from their columns at the old offset to those at
// new_off: only the columns that one position holds and the other does
// not change.  Most steps move a run by one column, which adds one column
// at one end and takes one away at the other; where no run of the height
// can reach past the columns either way, the columns are not checked.
void sheared_profile::move(std::size_t height, int new_off) {
    const int old_off = offset_[height];
    const int delta = new_off - old_off;
    const span* r = runs_.data() + first_[height];
    const span* last = runs_.data() + first_[height + 1];
    int* c = count_.data();
    const bool inside = lo_[height] - std::max(old_off, new_off) >= 0 && hi_[height] - std::min(old_off, new_off) < width_;
    if (delta == 1 && inside) {
        long long s = 0;
        for (; r < last; r++) s += 2 * (c[r->x0 - new_off]++ - --c[r->end - 1 - old_off]);
        sum_ += s;
    } else if (delta == -1 && inside) {
        long long s = 0;
        for (; r < last; r++) s += 2 * (c[r->end - 1 - new_off]++ - --c[r->x0 - old_off]);
        sum_ += s;
    } else {
        for (; r < last; r++) {
            const int len = r->end - r->x0;
            if (delta > 0 && delta < len) {  // to the left, overlapping
                change(r->x0 - new_off, r->x0 - old_off - 1, 1);
                change(r->end - new_off, r->end - 1 - old_off, -1);
            } else if (delta < 0 && -delta < len) {  // to the right, overlapping
                change(r->end - old_off, r->end - 1 - new_off, 1);
                change(r->x0 - old_off, r->x0 - new_off - 1, -1);
            } else {  // apart
                change(r->x0 - old_off, r->end - 1 - old_off, -1);
                change(r->x0 - new_off, r->end - 1 - new_off, 1);
            }
        }
    }
    offset_[height] = new_off;
}

long long sheared_profile::score(int shear, int phase) {
    // The offsets asked for, whether every run then lies within the
    // columns, and how far each row is from where it stands now.
    bool whole = true;
    int dmin = 0, dmax = 0;
    for (std::size_t k = 0; k < filled_.size(); k++) {
        const std::size_t i = filled_[k];
        const long long h = hmin_ + static_cast<int>(i);
        const int off = static_cast<int>((h * shear + phase) >> 10);  // rounded down, also below the base line
        target_[i] = off;
        whole = whole && lo_[i] - off >= 0 && hi_[i] - off < width_;
        const int d = offset_[i] - off;
        if (k == 0) dmin = dmax = d;
        dmin = std::min(dmin, d), dmax = std::max(dmax, d);
    }
    // With no run cut off, moving every row by one more column leaves the
    // squares' sum as it is: the rows are moved so that most of the runs
    // stay where they are (where that cuts off none either).
    constexpr int kSpan = 16;
    if (whole && !filled_.empty() && dmax - dmin < kSpan) {
        int g = dmin;  // with one distance, every row keeps its place against the others
        if (dmin != dmax) {
            std::size_t weight[kSpan] = {};
            for (std::size_t i : filled_) weight[offset_[i] - target_[i] - dmin] += first_[i + 1] - first_[i];
            int best = 0;
            for (int k = 1; k <= dmax - dmin; k++)
                if (weight[k] > weight[best]) best = k;
            g = best + dmin;
        }
        bool fits = g != 0;
        for (std::size_t k = 0; k < filled_.size() && fits; k++) {
            const std::size_t i = filled_[k];
            fits = lo_[i] - (target_[i] + g) >= 0 && hi_[i] - (target_[i] + g) < width_;
        }
        if (fits)
            for (std::size_t i : filled_) target_[i] += g;
    }
    // The runs to move, weighed by how far: a far jump moves every run
    // by more than its length, and counting the line anew is cheaper.
    long long moved = 0;
    for (std::size_t i : filled_) {
        const int d = std::abs(target_[i] - offset_[i]);
        if (d != 0) moved += static_cast<long long>(first_[i + 1] - first_[i]) * (d == 1 ? 1 : 3 + d);
    }
    if (moved * 2 > static_cast<long long>(runs_.size()) * 3 + width_ / 2) {
        for (std::size_t i : filled_) offset_[i] = target_[i];
        recount();
        return sum_;
    }
    for (std::size_t i : filled_)
        if (target_[i] != offset_[i]) move(i, target_[i]);
    return sum_;
}

void sheared_profile::save(mark& m) const {
    m.offset = offset_;
    m.count = count_;
    m.sum = sum_;
}

void sheared_profile::restore(const mark& m) {
    std::copy(m.offset.begin(), m.offset.end(), offset_.begin());
    std::copy(m.count.begin(), m.count.end(), count_.begin());
    sum_ = m.sum;
}
