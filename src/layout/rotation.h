// Slope detection: the mean direction from each character to its right
// neighbour, refined over four passes, gives the page slope dx, dy of the
// job's text_lines.
#pragma once

#include <vector>

#include "core/box.h"
#include "main/job.h"

// Measures the slope and stores it in the job's text_lines (dx, dy);
// warns on standard error when the slope exceeds 1/2; returns 0.
int detect_rotation(job* j);

// The reference direction of a refining pass: the previous pass's mean
// vector (sx, sy) and its mean squared-sine deviation q (in 1/1024).
struct slope_reference {
    long long sx = 0;
    long long sy = 0;
    int q = 0;
};

enum class neighbour_search { indexed, linear };

// For every box (in the given order) its right neighbour as used by the
// slope measurement, as an index into boxes, or -1.  ref is null in the
// first pass.  The indexed search answers exactly like the linear one,
// ties included; the linear one is kept as its reference.
std::vector<int> find_right_neighbours(const std::vector<box*>& boxes, int page_width, int page_height,
                                       const slope_reference* ref, neighbour_search how);

// The right-neighbour candidates of every box, nearest first (an equal
// distance: the earlier box first), found once for all passes: a pass
// takes the first candidate its direction test admits, and so answers
// exactly like find_right_neighbours with the same reference.
struct neighbour_ranking {
    struct centre {
        int cx, cy;
    };
    struct candidate {
        long long d2;  // squared distance of the centres
        int k;         // index of the box
    };
    std::vector<centre> centres;          // of the boxes
    std::vector<std::size_t> first;       // box i's candidates: first[i] .. first[i + 1] - 1
    std::vector<candidate> candidates;
};
neighbour_ranking rank_right_neighbours(const std::vector<box*>& boxes, int page_width, int page_height);
std::vector<int> pick_right_neighbours(const neighbour_ranking& r, const slope_reference* ref);
