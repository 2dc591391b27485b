// The column profile of a line's ink sheared by one angle after another.
// The slant measure scores many nearby angles, and from one to the next
// only the rows whose rounded offset changes move, by a column or two:
// the profile is kept and only those rows' runs are moved, so a step
// costs little more than the number of distinct row heights.
#pragma once

#include <cstddef>
#include <vector>

// The black pixels of one row of a box, in the laid-out columns of the
// line: x0 to end - 1, h rows above the base line.
struct ink_run {
    int x0, end, h;
};

class sheared_profile {
public:
    // runs lie in the columns 0 .. width - 1 when unsheared.
    sheared_profile(const std::vector<ink_run>& runs, int width);

    // Sum of the squared column counts of the runs sheared by shear: each
    // run moved left by (h * shear + phase) >> 10 columns (rounded down,
    // in 1/1024 columns per row), the columns outside 0 .. width - 1 cut
    // off.  Exact for any order of calls.
    long long score(int shear, int phase);

private:
    void change(int from, int to, int step);  // columns from .. to, by step
    void move(const ink_run& r, int old_off, int new_off);

    const std::vector<ink_run>& runs_;
    int width_;
    int hmin_ = 0;
    std::vector<std::size_t> first_;  // runs of height hmin_ + i: order_[first_[i] .. first_[i + 1])
    std::vector<std::size_t> order_;
    std::vector<int> offset_;  // the current offset per height
    std::vector<int> count_;   // per column
    long long sum_ = 0;        // of count_ squared
};
