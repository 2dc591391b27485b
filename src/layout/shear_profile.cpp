// The sheared column profile, moved from angle to angle: see the header.
#include "layout/shear_profile.h"

#include <algorithm>

sheared_profile::sheared_profile(const std::vector<ink_run>& runs, int width)
    : runs_(runs), width_(width), count_(static_cast<std::size_t>(std::max(width, 0)), 0) {
    if (runs.empty()) return;
    int hmax = runs.front().h;
    hmin_ = hmax;
    for (const ink_run& r : runs) hmin_ = std::min(hmin_, r.h), hmax = std::max(hmax, r.h);
    const std::size_t n = static_cast<std::size_t>(hmax - hmin_) + 1;
    first_.assign(n + 1, 0);
    for (const ink_run& r : runs) first_[static_cast<std::size_t>(r.h - hmin_) + 1]++;
    for (std::size_t i = 0; i < n; i++) first_[i + 1] += first_[i];
    order_.resize(runs.size());
    std::vector<std::size_t> next(first_.begin(), first_.end() - 1);
    for (std::size_t k = 0; k < runs.size(); k++) order_[next[static_cast<std::size_t>(runs[k].h - hmin_)]++] = k;
    // Every offset is 0 at the start: the runs stand where they were laid out.
    offset_.assign(n, 0);
    for (const ink_run& r : runs) change(r.x0, r.end - 1, 1);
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

// The run from its columns at old_off to those at new_off: only the
// columns that one holds and the other does not change.
void sheared_profile::move(const ink_run& r, int old_off, int new_off) {
    const int oa = std::max(r.x0 - old_off, 0), ob = std::min(r.end - 1 - old_off, width_ - 1);
    const int na = std::max(r.x0 - new_off, 0), nb = std::min(r.end - 1 - new_off, width_ - 1);
    if (oa > ob || na > nb || ob < na || nb < oa) {  // apart (or one cut off wholly)
        if (oa <= ob) change(oa, ob, -1);
        if (na <= nb) change(na, nb, 1);
        return;
    }
    change(oa, na - 1, -1), change(nb + 1, ob, -1);
    change(na, oa - 1, 1), change(ob + 1, nb, 1);
}

long long sheared_profile::score(int shear, int phase) {
    for (std::size_t i = 0; i < offset_.size(); i++) {
        const long long h = hmin_ + static_cast<int>(i);
        const int off = static_cast<int>((h * shear + phase) >> 10);  // rounded down, also below the base line
        if (off == offset_[i]) continue;
        for (std::size_t k = first_[i]; k < first_[i + 1]; k++) move(runs_[order_[k]], offset_[i], off);
        offset_[i] = off;
    }
    return sum_;
}
