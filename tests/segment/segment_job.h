// A job for tests of the segmentation passes: initialised, threshold 160,
// installed as current_job for the length of the test; frees the boxes the
// pass appended (the page image stays the test's own).
#pragma once

#include <vector>

#include "core/box.h"
#include "core/list.h"
#include "main/job.h"

struct segment_job {
    job j;
    job* saved;
    segment_job() : saved(current_job) {
        job_init(&j);
        j.thresholdValue = 160;
        current_job = &j;
    }
    ~segment_job() {
        list_clear_with_data(&j.box_list, box_free_data);
        current_job = saved;
    }
    segment_job(const segment_job&) = delete;
    segment_job& operator=(const segment_job&) = delete;

    std::vector<box*> boxes() {
        std::vector<box*> v;
        for (list_walk w(&j.box_list); w.more(); w.next()) v.push_back(static_cast<box*>(w.data()));
        return v;
    }
};
