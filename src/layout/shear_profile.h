// The column profile of a line's ink sheared by one angle after another.
// The slant measure scores many angles, and from one to the next most
// rows keep their rounded offset or move by a column: the profile is kept
// and only the runs of the rows that move are shifted, so a step costs
// about the number of runs that move rather than a new count of the line.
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

    // The profile as it stands, to come back to later at the cost of a
    // copy rather than of moving every run back.  Rows may stand all moved
    // by one more column than asked where none is cut off, which leaves
    // the score as it is.
    struct mark {
        std::vector<int> offset, count;
        long long sum = 0;
    };
    void save(mark& m) const;
    void restore(const mark& m);

private:
    struct span {
        int x0, end;
    };
    void recount();
    void change(int from, int to, int step);  // columns from .. to, by step
    void move(std::size_t height, int new_off);

    int width_;
    int hmin_ = 0;
    std::vector<std::size_t> first_;  // runs of height hmin_ + i: runs_[first_[i] .. first_[i + 1])
    std::vector<span> runs_;          // ordered by height
    std::vector<std::size_t> filled_; // the heights that have runs
    std::vector<int> lo_, hi_;        // the first and last column of the runs per height
    std::vector<int> offset_;         // the current offset per height
    std::vector<int> target_;         // scratch: the offsets asked for
    std::vector<int> count_;          // per column, and one beyond
    long long sum_ = 0;               // of count_ squared
};
